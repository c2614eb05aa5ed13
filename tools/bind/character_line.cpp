// SPDX-License-Identifier: MIT
#include "bind/character_line.h"

#include "book/line_decoder.h"
#include "book/line_walker.h"

namespace quire {

namespace {

// Light grey on black: the default colours of a coloured line (the nul
// form stores no attribute and follows the colour scheme instead).
constexpr uint8_t kNormalAttr = 0x07;

}  // namespace

bool MisreadInText(uint8_t b) {
  return MarkCodes::IsMark(b) || b == kTabByte || b == kFormFeedByte ||
         b == kLineEndByte || b == kPageBreakMark;
}

bool MisreadAsText(std::string_view chars) {
  if (chars.starts_with(kScreenOnlyMarker) ||
      chars.starts_with(kProgramLinePrefix))
    return true;
  for (char c : chars)
    if (MisreadInText(static_cast<uint8_t>(c))) return true;
  return false;
}

BookLine CharacterLine(std::string_view chars, std::vector<int> columns,
                       int sourceLine) {
  BookLine line;
  line.sourceLine = sourceLine;
  line.columns = std::move(columns);
  if (!MisreadAsText(chars)) {
    line.text = chars;
    return line;
  }
  line.isCells = line.normalCells = line.textCells = true;
  for (char c : chars)
    line.cells.push_back({kNormalAttr, static_cast<uint8_t>(c)});
  return line;
}

bool FoldMarginIntoLines(BookSource* book) {
  if (book->margin == 0) return false;
  bool needed = false;
  for (const BookLine& line : book->lines)
    needed = needed || line.textCells;
  if (!needed) return false;
  const size_t m = book->margin;
  for (BookLine& line : book->lines) {
    line.columns.resize(line.isCells ? line.cells.size() : line.text.size(),
                        line.columns.empty() ? 1 : line.columns.back());
    if (!line.isCells) {
      size_t at = HiddenStartBytes(line.text);
      int column = at < line.columns.size() ? line.columns[at] : 1;
      line.text.insert(at, m, ' ');
      line.columns.insert(line.columns.begin() + static_cast<long>(at), m,
                          column);
    } else {
      // Coloured lines too: once the margin is in the lines, a line
      // without it would stand out of the text on the screen and paper.
      int column = line.columns.empty() ? 1 : line.columns.front();
      line.cells.insert(line.cells.begin(), m, BookCell{kNormalAttr, ' '});
      line.columns.insert(line.columns.begin(), m, column);
    }
  }
  book->margin = 0;
  return true;
}

}  // namespace quire
