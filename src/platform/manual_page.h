// SPDX-License-Identifier: MIT
// Whether a manual page is installed where man looks for it, so that
// --help points to it only when it can be read.
#ifndef QUIRE_PLATFORM_MANUAL_PAGE_H_
#define QUIRE_PLATFORM_MANUAL_PAGE_H_

#include <string>

namespace quire {

/// True when section 1 page `name` (plain or compressed) lies under one of
/// the MANPATH folders, or, where MANPATH is unset or holds an empty entry,
/// under the usual folders and the prefix quire was built for.
bool ManualPageInstalled(const std::string& name);

}  // namespace quire

#endif  // QUIRE_PLATFORM_MANUAL_PAGE_H_
