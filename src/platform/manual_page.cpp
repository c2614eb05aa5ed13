// SPDX-License-Identifier: MIT
#include "platform/manual_page.h"

#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifndef QUIRE_INSTALL_PREFIX
#define QUIRE_INSTALL_PREFIX "/usr/local"
#endif

namespace quire {

namespace {

bool PageIn(std::string_view folder, const std::string& name) {
  static constexpr const char* kEndings[] = {"", ".gz", ".bz2", ".xz", ".zst"};
  for (const char* ending : kEndings) {
    char path[PATH_MAX];
    // The folder may be a slice of MANPATH with no terminating zero, so its length goes along as
    // the precision.
    const int n = std::snprintf(path, sizeof path, "%.*s/man1/%s.1%s",
                                static_cast<int>(folder.size()), folder.data(),
                                name.c_str(), ending);
    struct stat st;
    // A path cut off at PATH_MAX is passed over, not looked up under its shortened name. stat
    // follows symbolic links, so a link to a regular file counts as a page.
    if (n > 0 && n < static_cast<int>(sizeof path) && stat(path, &st) == 0 &&
        S_ISREG(st.st_mode))
      return true;
  }
  return false;
}

bool InSystemFolders(const std::string& name) {
  static constexpr const char* kFolders[] = {
      QUIRE_INSTALL_PREFIX "/share/man", "/usr/local/share/man",
      "/usr/share/man", "/usr/local/man"};
  for (const char* folder : kFolders)
    if (PageIn(folder, name)) return true;
  return false;
}

}  // namespace

bool ManualPageInstalled(const std::string& name) {
  const char* manpath = std::getenv("MANPATH");
  if (manpath == nullptr || manpath[0] == '\0') return InSystemFolders(name);
  // An empty entry (a leading, trailing or doubled colon) stands for the
  // system's own folders, as man reads it.
  std::string_view rest = manpath;
  for (;;) {
    const size_t colon = rest.find(':');
    // For the last entry `colon` is npos, and substr then takes all that is left.
    const std::string_view folder = rest.substr(0, colon);
    if (folder.empty() ? InSystemFolders(name) : PageIn(folder, name))
      return true;
    // Tested only after the entry was searched, so "/a:" still goes round once more with an empty
    // entry and reaches the system folders.
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace quire
