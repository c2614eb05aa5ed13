// SPDX-License-Identifier: MIT
// The reader's small state files: $XDG_STATE_HOME/quire/ (by default
// ~/.local/state/quire/). Reading a file that is not there gives nothing;
// a file is replaced whole (written beside it, then renamed) or not at all,
// and nothing is written where the folder cannot be made or written.
#ifndef QUIRE_PLATFORM_STATE_FILE_H_
#define QUIRE_PLATFORM_STATE_FILE_H_

#include <string>

namespace quire {

/// The folder for quire's state, from XDG_STATE_HOME or HOME; empty when
/// neither names one (or QUIRE_NO_STATE is set and not "0"), which turns
/// the state off.
std::string StateDirectory();

/// The contents of `name` in `folder` (at most 64 KB), or false.
bool ReadStateFile(const std::string& folder, const char* name,
                   std::string* contents);

/// Makes `folder` (mode 0700, with its parents) and replaces `name` in it
/// with `contents`. False, with nothing changed, on any failure.
bool WriteStateFile(const std::string& folder, const char* name,
                    const std::string& contents);

}  // namespace quire

#endif  // QUIRE_PLATFORM_STATE_FILE_H_
