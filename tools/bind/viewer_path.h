// SPDX-License-Identifier: MIT
// Where quire-bind finds the viewer that books are made from when no
// --viewer is given: in an installed tree the helpers' folder beside the
// programs' folder, in the build tree the file beside quire-bind.
#ifndef QUIRE_BIND_VIEWER_PATH_H_
#define QUIRE_BIND_VIEWER_PATH_H_

#include <string>

namespace quire {

/// The installed viewer's path relative to the folder of the installed
/// quire-bind, such as "../libexec/quire/quire-viewer".
const char* InstalledViewerFromBin();

/// The default viewer for the quire-bind at `selfPath` (its own
/// executable, as /proc/self/exe names it): the installed viewer relative
/// to quire-bind's folder if that exists, else the "quire-viewer" beside
/// quire-bind if that exists, else the installed path (for the message).
std::string DefaultViewerPath(const std::string& selfPath);

}  // namespace quire

#endif  // QUIRE_BIND_VIEWER_PATH_H_
