// SPDX-License-Identifier: MIT
#include "bind/viewer_path.h"

#include <unistd.h>

namespace quire {

const char* InstalledViewerFromBin() {
  return QUIRE_VIEWER_FROM_BIN;
}

std::string DefaultViewerPath(const std::string& selfPath) {
  size_t slash = selfPath.find_last_of('/');
  // The slash stays in the folder: "/opt/bin/quire-bind" gives "/opt/bin/". Without a slash the
  // folder is empty, and both paths are relative to the current directory.
  std::string folder = slash == std::string::npos
                           ? std::string()
                           : selfPath.substr(0, slash + 1);
  std::string installed = folder + QUIRE_VIEWER_FROM_BIN;
  // F_OK tests only that the path exists, not that it can be run.
  if (access(installed.c_str(), F_OK) == 0) return installed;
  std::string beside = folder + "quire-viewer";
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return installed;
}

}  // namespace quire
