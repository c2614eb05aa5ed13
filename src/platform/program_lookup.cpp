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
    std::string entry = list.substr(
        start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty or relative entry would search the current directory (or a
    // place below it) for a bare name: left out.
    if (!entry.empty() && entry[0] == '/') dirs.push_back(std::move(entry));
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

bool FindAlong(const std::string& name, const std::vector<std::string>& dirs,
               bool as_written, std::string* found) {
  if (as_written) {
    // As written, any file that is not a directory is the one meant; if it
    // cannot be run, starting it says why.
    struct stat st;
    if (name.size() < PATH_MAX && stat(name.c_str(), &st) == 0 &&
        !S_ISDIR(st.st_mode)) {
      *found = name;
      return true;
    }
    return false;
  }
  for (const std::string& dir : dirs) {
    std::string candidate = JoinPath(dir, name);
    // A path too long to open is no match; nothing is cut to make it fit.
    if (candidate.size() >= PATH_MAX) continue;
    if (IsRunnableFile(candidate)) {
      *found = std::move(candidate);
      return true;
    }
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
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return access(path.c_str(), X_OK) == 0;
}

bool FindProgram(const std::string& name, const char* path_env,
                 std::string* found) {
  if (name.empty()) return false;
  const bool as_written = name.find('/') != std::string::npos;
  std::vector<std::string> dirs;
  if (!as_written) dirs = SearchDirectories(path_env);
  if (FindAlong(name, dirs, as_written, found)) return true;
  if (LastComponentHasDot(name)) return false;
  return FindAlong(name + ".com", dirs, as_written, found) ||
         FindAlong(name + ".exe", dirs, as_written, found);
}

}  // namespace quire
