// SPDX-License-Identifier: MIT
#include "platform/manual_page.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#ifndef QUIRE_INSTALL_PREFIX
#define QUIRE_INSTALL_PREFIX "/usr/local"
#endif

namespace quire {

namespace {

bool PageIn(const std::string& folder, const std::string& name) {
  static constexpr const char* kEndings[] = {"", ".gz", ".bz2", ".xz", ".zst"};
  for (const char* ending : kEndings) {
    struct stat st;
    const std::string path = folder + "/man1/" + name + ".1" + ending;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  }
  return false;
}

bool InSystemFolders(const std::string& name) {
  return PageIn(QUIRE_INSTALL_PREFIX "/share/man", name) ||
         PageIn("/usr/local/share/man", name) ||
         PageIn("/usr/share/man", name) || PageIn("/usr/local/man", name);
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
    const std::string folder(rest.substr(0, colon));
    if (folder.empty() ? InSystemFolders(name) : PageIn(folder, name))
      return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace quire
