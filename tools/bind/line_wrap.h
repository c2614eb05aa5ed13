// SPDX-License-Identifier: MIT
// The wrapping step that every source reader shares: a line wider than the
// width is cut at blanks into continuation lines, as a pager wraps at the
// screen's edge. A word wider than the width is cut, never lost. A line's
// wrapping costs one pass over it, however long it is.
#ifndef QUIRE_BIND_LINE_WRAP_H_
#define QUIRE_BIND_LINE_WRAP_H_

#include <vector>

#include "bind/book_source.h"

namespace quire {

/// The pieces of `line` that are each at most `width` columns wide, as
/// the screen counts them (a tab 8, an emphasis switch or "~" none; the
/// hidden "-C-" marker or program tag none). The blanks at a break are
/// dropped, unless the line is `verbatim`: then every character stays, the
/// blanks at a break end the piece before it, and each continuation starts
/// with the continuation mark (one column of its width). An emphasis open at a
/// break is closed at the end of the piece and opened again at the start of the
/// next; the pieces of a screen-only line are all screen-only. No piece of a
/// text line starts with "[X" or
/// "-C-" that did not before. Every piece after the first `continues`.
/// A line that fits is returned as it is. With `standIns` (a book that
/// keeps its characters as written) no piece ends between the two columns
/// of a wide character.
std::vector<BookLine> WrapLine(BookLine line, int width, bool standIns = false);

/// Wraps every line of `book` at `width` columns (0: none); the sections
/// keep starting at the first piece of their first line.
void WrapBookLines(int width, BookSource* book);

}  // namespace quire

#endif  // QUIRE_BIND_LINE_WRAP_H_
