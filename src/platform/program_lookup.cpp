// SPDX-License-Identifier: MIT
#include "platform/program_lookup.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/swap_file.h"

namespace quire {

namespace {

std::vector<std::string> SplitPath(const std::string& list) {
  std::vector<std::string> dirs;
  size_t start = 0;
  for (;;) {
    const size_t colon = list.find(':', start);
    dirs.push_back(list.substr(
        start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return dirs;
}

bool LastComponentHasDot(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t from = slash == std::string::npos ? 0 : slash + 1;
  return name.find('.', from) != std::string::npos;
}

bool IsFileNotDirectory(const std::string& path) {
  struct stat st;
  return path.size() < PATH_MAX && stat(path.c_str(), &st) == 0 &&
         !S_ISDIR(st.st_mode);
}

// One try of `name` along `dirs`. A file that cannot be run is remembered
// in `*refused` (the first one only) and the search goes on.
bool FindAlong(const std::string& name, const std::vector<std::string>& dirs,
               std::string* found, std::string* refused) {
  for (const std::string& dir : dirs) {
    // An empty entry is the current directory; "./" keeps the name a path.
    std::string candidate = JoinPath(dir.empty() ? "." : dir, name);
    // A path too long to open is no match; nothing is cut to make it fit.
    if (!IsFileNotDirectory(candidate)) continue;
    if (access(candidate.c_str(), X_OK) == 0) {
      *found = std::move(candidate);
      return true;
    }
    if (refused->empty()) *refused = std::move(candidate);
  }
  return false;
}

}  // namespace

std::vector<std::string> SearchDirectories(const char* path_env) {
  if (path_env != nullptr) return SplitPath(path_env);
  const size_t n = confstr(_CS_PATH, nullptr, 0);
  if (n == 0) return {};
  std::string buf(n, '\0');
  confstr(_CS_PATH, buf.data(), n);
  buf.resize(n - 1);
  return SplitPath(buf);
}

bool IsRunnableFile(const std::string& path) {
  return IsFileNotDirectory(path) && access(path.c_str(), X_OK) == 0;
}

LookupResult FindProgram(const std::string& name, const char* path_env,
                         std::string* found) {
  if (name.empty()) return LookupResult::kNotFound;
  std::vector<std::string> tries = {name};
  if (!LastComponentHasDot(name)) {
    tries.push_back(name + ".com");
    tries.push_back(name + ".exe");
  }
  if (name.find('/') != std::string::npos) {
    // As written, any file that is not a directory is the one meant; if it
    // cannot be run, starting it says why.
    for (const std::string& t : tries) {
      if (IsFileNotDirectory(t)) {
        *found = t;
        return LookupResult::kFound;
      }
    }
    return LookupResult::kNotFound;
  }
  const std::vector<std::string> dirs = SearchDirectories(path_env);
  std::string refused;
  for (const std::string& t : tries)
    if (FindAlong(t, dirs, found, &refused)) return LookupResult::kFound;
  if (refused.empty()) return LookupResult::kNotFound;
  *found = std::move(refused);
  return LookupResult::kNotExecutable;
}

}  // namespace quire
