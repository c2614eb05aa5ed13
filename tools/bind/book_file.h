// SPDX-License-Identifier: MIT
// The viewer executable as quire-bind sees it: bytes in which the book's
// marker occurs exactly once, followed by the two blocks.
#ifndef QUIRE_BIND_BOOK_FILE_H_
#define QUIRE_BIND_BOOK_FILE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "book/manuscript_image.h"

namespace quire {

/// The 32 marker bytes.
std::string BookMarker();

/// Finds where the blocks start (just past the marker) in the executable
/// `exe`, named `name` in messages. Fails when the marker is missing,
/// occurs more than once, or the blocks would run past the end.
bool FindBookBlocks(std::string_view exe, const std::string& name,
                    size_t* offset, std::string* err);

/// More than any book source, viewer or book can be.
inline constexpr size_t kMaxInputBytes = size_t{64} << 20;

/// Reads all of `path` ("-": standard input), refusing more than `limit`
/// bytes, so that a device without end (/dev/zero) ends with a message.
bool ReadWholeFile(const std::string& path, std::string* out, std::string* err,
                   size_t limit = kMaxInputBytes);

/// Writes `bytes` to `path` as an executable: into a file without a name
/// in the same directory (O_TMPFILE), named once it is whole and renamed
/// over `path`, so no ending of the process, SIGKILL included, leaves a
/// half-written file (and an existing `path` is untouched until then).
/// Where the file system has no such files, a temporary name is used,
/// which every catchable ending signal removes before the process ends.
/// A file size limit (SIGXFSZ, ignored meanwhile) is a write error.
/// `beforeRename` (tests) runs once the bytes are written.
bool WriteExecutable(const std::string& path, std::string_view bytes,
                     std::string* err,
                     const std::function<void()>& beforeRename = nullptr);

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_FILE_H_
