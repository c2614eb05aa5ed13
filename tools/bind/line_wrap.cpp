// SPDX-License-Identifier: MIT
#include "bind/line_wrap.h"

#include <string_view>

#include "viewer/line_decoder.h"

namespace quire {

namespace {

// Columns that text byte `b` takes on the screen.
int TextWidth(uint8_t b) {
  if (MarkCodes::IsMark(b) || b == kPageBreakMark) return 0;
  return b == kTabByte ? kTabBlanks : 1;
}

// The part of a text line that the screen hides: the "-C-" marker, or a
// program tag up to and including its "]".
size_t HiddenStart(std::string_view text) {
  if (text.starts_with(kScreenOnlyMarker)) return kScreenOnlyMarker.size();
  if (text.starts_with(kProgramLinePrefix)) {
    size_t end = text.find(']');
    return end == std::string_view::npos ? text.size() : end + 1;
  }
  return 0;
}

// A continuation must not turn into a program or screen-only line.
bool BadContinuation(std::string_view rest) {
  return rest.starts_with(kProgramLinePrefix) ||
         rest.starts_with(kScreenOnlyMarker);
}

// The mark codes that switch on and off each of the three emphases.
constexpr uint8_t kOn[3] = {MarkCodes::kBoldOn, MarkCodes::kItalicOn,
                            MarkCodes::kUnderlineOn};
constexpr uint8_t kOff[3] = {MarkCodes::kBoldOff, MarkCodes::kItalicOff,
                             MarkCodes::kUnderlineOff};

void Track(uint8_t b, bool open[3]) {
  for (int k = 0; k < 3; ++k) {
    if (b == kOn[k]) open[k] = true;
    if (b == kOff[k]) open[k] = false;
  }
}

std::vector<BookLine> WrapText(const BookLine& line, size_t width) {
  const std::string& t = line.text;
  const size_t n = t.size();
  const size_t hidden = HiddenStart(t);
  const bool screenOnly = t.starts_with(kScreenOnlyMarker);
  std::vector<BookLine> pieces;
  bool open[3] = {false, false, false};
  size_t start = hidden;
  std::string lead(t, 0, hidden);  // what the next piece starts with
  std::vector<int> leadColumns(
      line.columns.begin(), line.columns.begin() + static_cast<long>(hidden));
  for (;;) {
    // The first byte that no longer fits.
    size_t used = 0, i = start;
    while (i < n && used + TextWidth(static_cast<uint8_t>(t[i])) <= width)
      used += TextWidth(static_cast<uint8_t>(t[i++]));
    if (i == start) ++i;  // an item wider than the width goes alone
    size_t end = n, next = n;
    if (i < n) {
      // Break at the last blank that leaves a harmless continuation, else
      // cut the word where it stops fitting.
      end = next = i;
      for (size_t k = i; k > start; --k) {
        if (t[k] != ' ' && t[k - 1] != ' ') continue;
        size_t after = k;
        while (after < n && t[after] == ' ')
          ++after;
        size_t before = k;
        while (before > start && t[before - 1] == ' ')
          --before;
        if (before == start ||
            (after < n && BadContinuation(std::string_view(t).substr(after))))
          continue;
        end = before, next = after;
        break;
      }
      if (end == i && BadContinuation(std::string_view(t).substr(i)) &&
          i > start + 1)
        end = next = i - 1;
    }
    BookLine piece = line;
    piece.text = lead + t.substr(start, end - start);
    piece.columns = leadColumns;
    piece.columns.insert(piece.columns.end(),
                         line.columns.begin() + static_cast<long>(start),
                         line.columns.begin() + static_cast<long>(end));
    for (size_t k = start; k < end; ++k)
      Track(static_cast<uint8_t>(t[k]), open);
    if (next >= n && end == n) {
      pieces.push_back(std::move(piece));
      break;
    }
    // Marks between the piece's end and the next piece's start still count.
    for (size_t k = end; k < next; ++k)
      Track(static_cast<uint8_t>(t[k]), open);
    int column = line.columns[next < n ? next : n - 1];
    lead = screenOnly ? std::string(kScreenOnlyMarker) : std::string();
    leadColumns.assign(lead.size(), column);
    for (int k = 0; k < 3; ++k)
      if (open[k]) {
        piece.text.push_back(static_cast<char>(kOff[k]));
        piece.columns.push_back(column);
        lead.push_back(static_cast<char>(kOn[k]));
        leadColumns.push_back(column);
      }
    pieces.push_back(std::move(piece));
    start = next;
    if (start >= n) break;
  }
  return pieces;
}

std::vector<BookLine> WrapCells(const BookLine& line, size_t width) {
  const std::vector<Cell>& c = line.cells;
  const size_t n = c.size();
  std::vector<BookLine> pieces;
  size_t start = 0;
  do {
    size_t end = n, next = n;
    if (n - start > width) {
      end = next = start + width;
      for (size_t k = start + width; k > start; --k) {
        if (c[k].character != ' ' && c[k - 1].character != ' ') continue;
        size_t after = k, before = k;
        while (after < n && c[after].character == ' ')
          ++after;
        while (before > start && c[before - 1].character == ' ')
          --before;
        if (before == start) continue;
        end = before, next = after;
        break;
      }
    }
    BookLine piece = line;
    piece.cells.assign(c.begin() + static_cast<long>(start),
                       c.begin() + static_cast<long>(end));
    piece.columns.assign(line.columns.begin() + static_cast<long>(start),
                         line.columns.begin() + static_cast<long>(end));
    pieces.push_back(std::move(piece));
    start = next;
  } while (start < n);
  return pieces;
}

}  // namespace

std::vector<BookLine> WrapLine(const BookLine& given, int width) {
  if (width <= 0) return {given};
  auto w = static_cast<size_t>(width);
  // One source column for every byte or cell, whatever the reader gave.
  BookLine line = given;
  line.columns.resize(line.isCells ? line.cells.size() : line.text.size(),
                      line.columns.empty() ? 1 : line.columns.back());
  if (line.isCells) {
    if (line.cells.size() <= w) return {line};
    return WrapCells(line, w);
  }
  size_t total = 0;
  for (char b : line.text)
    total += TextWidth(static_cast<uint8_t>(b));
  size_t hidden = 0;
  for (size_t k = 0; k < HiddenStart(line.text); ++k)
    hidden += TextWidth(static_cast<uint8_t>(line.text[k]));
  if (total - hidden <= w) return {line};
  return WrapText(line, w);
}

void WrapBookLines(int width, BookSource* book) {
  if (width <= 0) return;
  std::vector<BookLine> lines;
  std::vector<int> firstPiece;  // new number of each old line
  for (const BookLine& line : book->lines) {
    firstPiece.push_back(static_cast<int>(lines.size()) + 1);
    for (BookLine& piece : WrapLine(line, width))
      lines.push_back(std::move(piece));
  }
  for (BookSection& s : book->sections)
    if (s.firstLine >= 1 && s.firstLine <= static_cast<int>(firstPiece.size()))
      s.firstLine = firstPiece[static_cast<size_t>(s.firstLine) - 1];
  book->lines = std::move(lines);
}

}  // namespace quire
