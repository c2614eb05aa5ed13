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

/// More than any book source or viewer can be.
inline constexpr size_t kMaxInputBytes = size_t{1} << 30;
/// What is read at the most from a pipe or a device, which may never end.
inline constexpr size_t kMaxStreamBytes = size_t{64} << 20;
/// More than any book can be: a viewer and a wide block of the largest
/// text the wide layout holds.
inline constexpr size_t kMaxBookBytes = (size_t{4} << 30) + (size_t{64} << 20);

/// The wide block of the book `exe` (named `name` in messages) whose
/// header is `header`, into `*wide`. Fails when it lies past the end of
/// the file.
bool FindWideBlock(std::string_view exe, const std::string& name,
                   const ManuscriptHeader& header, std::string* wide,
                   std::string* err);

struct BoundBook;

/// The extras of the classic book `exe` whose blocks start at `offset`:
/// its soft-break bits into `book->softBreaks` (empty when it has none),
/// its own phrase table into `book->phrases` (none for a book coded with
/// the fixed table). Fails when they lie past the end of the file or the
/// trailer is damaged.
bool FindExtras(std::string_view exe, const std::string& name, size_t offset,
                BoundBook* book, std::string* err);

/// True when the viewer `exe` (blocks at `offset`) reads a book's own
/// phrase table; one made before books had them reads only the fixed
/// table, and its books are bound with that.
bool ViewerReadsPhraseTables(std::string_view exe, size_t offset);

/// Puts `book` into the viewer executable `*exe` (named `name`): the two
/// blocks after the marker, and at the end of the file a classic book's
/// extras (named by the place after the blocks, where the viewer has one;
/// its own phrase table only where the viewer reads one) or a wide book's
/// block (named by the header). A viewer that holds a book already loses
/// what that book appended first. Fails when the book has a phrase table
/// of its own and the viewer reads none.
bool PutBookIntoViewer(const BoundBook& book, const std::string& name,
                       std::string* exe, std::string* err);

/// Reads all of `path` ("-": standard input), refusing more than `limit`
/// bytes (kMaxStreamBytes from a pipe or a device), so that a device
/// without end (/dev/zero) ends with a message. `spare` bytes more are
/// reserved in `*out` for what the caller will append.
bool ReadWholeFile(const std::string& path, std::string* out, std::string* err,
                   size_t limit = kMaxInputBytes, size_t spare = 0);

/// Writes `bytes` to `path` as an executable: into a file without a name
/// in the same directory (O_TMPFILE), named once it is whole and renamed
/// over `path`, so no ending of the process, SIGKILL included, leaves a
/// half-written file (and an existing `path` is untouched until then).
/// Where the file system has no such files, a temporary name is used,
/// which every catchable ending signal removes before the process ends.
/// A file size limit (SIGXFSZ, ignored meanwhile) is a write error.
/// `beforeRename` (tests) runs once the bytes are written; `unnamed`
/// false (tests) takes the temporary name whatever the file system has.
bool WriteExecutable(const std::string& path, std::string_view bytes,
                     std::string* err,
                     const std::function<void()>& beforeRename = nullptr,
                     bool unnamed = true);

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_FILE_H_
