// SPDX-License-Identifier: MIT
// The literal storage of a line of characters. A stored text line reads
// "~" as a page-break mark, a leading "[X" as a program tag, a leading
// "-C-" as the screen-only marker, and some bytes as emphasis switches,
// tabs, form feeds or its end. A line that holds any of these as
// characters is stored as a cell line in the nul form instead: its cells
// are drawn in the normal text colour (following the colour scheme), and
// a cell line is never a program line or a screen-only line, never has a
// page break, and is searched, sent to a file and printed as characters.
//
// Cell lines have no margin on the screen, while file output and printing
// put the margin before every line. A book with a margin that needs such
// lines has its margin written into every line instead (FoldMarginIntoLines),
// so that the screen and the output agree.
#ifndef QUIRE_BIND_CHARACTER_LINE_H_
#define QUIRE_BIND_CHARACTER_LINE_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "bind/book_source.h"

namespace quire {

/// True for the bytes that a text line reads as something other than a
/// character wherever they stand: mark codes, tab, form feed, 0Dh, "~".
bool MisreadInText(uint8_t b);

/// True when `chars` (code page 437 bytes, each meant as a character)
/// stored as a text line would not read back as those characters.
bool MisreadAsText(std::string_view chars);

/// The line that shows exactly `chars`: a text line when it reads back as
/// written, otherwise a cell line of characters (textCells, nul form).
/// `columns[i]` is the source column of chars[i]; `sourceLine` the line.
BookLine CharacterLine(std::string_view chars, std::vector<int> columns,
                       int sourceLine);

/// For a book with a margin that holds textCells lines: writes the margin
/// into every line as blanks (text lines after their hidden "-C-" marker
/// or program tag, cell lines in front, coloured ones in the normal text
/// colour) and sets the book's margin to 0. Returns whether it did.
bool FoldMarginIntoLines(BookSource* book);

}  // namespace quire

#endif  // QUIRE_BIND_CHARACTER_LINE_H_
