// SPDX-License-Identifier: MIT
#include "bind/line_wrap.h"

#include "bind/unicode_chars.h"

#include <string_view>
#include <utility>

#include "bind/book_marks.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"

namespace quire {

namespace {

// Light grey on black: the colours a continuation mark of a cell line
// takes (those of the nul form's normal text).
constexpr uint8_t kMarkAttr = 0x07;

// Columns that text byte `b` takes on the screen.
size_t TextWidth(uint8_t b) {
  if (MarkCodes::IsMark(b) || b == kPageBreakMark) return 0;
  return b == kTabByte ? kTabBlanks : 1;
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

// Where one piece ends and the next begins, found by one forward pass over
// the piece (so that a whole line costs a pass over it, whatever its
// length). `width(k)` is the columns item k takes, `blank(k)` whether it
// is a blank; `bad(k)` whether a continuation may not start at k.
struct Cut {
  size_t end, next;
};

template <typename Width, typename Blank, typename Bad>
Cut FindCut(size_t start, size_t n, size_t room, bool verbatim, size_t* runEnd,
            Width width, Blank blank, Bad bad) {
  size_t used = 0, i = start;
  bool content = false;  // something other than blanks since `start`
  size_t end = std::string_view::npos, next = end;
  while (i < n) {
    if (blank(i)) {
      // A run of blanks is measured once, even when pieces are cut in it.
      if (*runEnd <= i) {
        *runEnd = i;
        while (*runEnd < n && blank(*runEnd))
          ++*runEnd;
      }
      const size_t run = *runEnd;
      if (!verbatim && content && (run >= n || !bad(run)))
        end = i, next = run;  // the blanks at the break go
      const size_t fits = std::min(run - i, room - used);
      used += fits;
      i += fits;
      if (i < run) {
        if (verbatim && content) end = next = i;  // the rest go on after
        break;
      }
      if (verbatim && i < n && i > start) end = next = i;  // they stay
      continue;
    }
    const size_t w = width(i);
    if (used + w > room) break;
    used += w;
    content = true;
    ++i;
  }
  if (i >= n) return {n, n};
  if (end != std::string_view::npos) return {end, next};
  if (i == start) return {i + 1, i + 1};  // an item wider than the width
  if (!verbatim && bad(i) && i > start + 1) return {i - 1, i - 1};
  return {i, i};
}

// The line without its text, columns and cells: what every piece shares.
BookLine Shell(const BookLine& line) {
  BookLine shell;
  shell.sourceLine = line.sourceLine;
  shell.isCells = line.isCells;
  shell.normalCells = line.normalCells;
  shell.textCells = line.textCells;
  shell.verbatim = line.verbatim;
  return shell;
}

std::vector<BookLine> WrapText(const BookLine& line, size_t width,
                               bool standIns) {
  const std::string& t = line.text;
  const size_t n = t.size();
  const size_t hidden = HiddenStartBytes(t);
  const bool screenOnly = t.starts_with(kScreenOnlyMarker);
  const BookLine shell = Shell(line);
  std::vector<BookLine> pieces;
  bool open[3] = {false, false, false};
  size_t start = hidden, runEnd = 0;
  std::string lead(t, 0, hidden);  // what the next piece starts with
  std::vector<int> leadColumns(
      line.columns.begin(), line.columns.begin() + static_cast<long>(hidden));
  size_t resumeAt = 0;
  for (;;) {
    const bool first = pieces.empty();
    size_t room = width;
    if (line.verbatim && !first && room > 1) --room;  // the mark's column
    Cut cut = FindCut(
        start, n, room, line.verbatim, &runEnd,
        [&](size_t k) { return TextWidth(static_cast<uint8_t>(t[k])); },
        [&](size_t k) { return t[k] == ' '; },
        [&](size_t k) {
          return BadContinuation(std::string_view(t).substr(k));
        });
    // A wide character's two columns stay on one piece.
    if (standIns && cut.end == cut.next && cut.end < n && cut.end > start + 1 &&
        static_cast<uint8_t>(t[cut.end]) == kUnicodeRightHalf)
      cut.end = cut.next = cut.end - 1;
    BookLine piece = shell;
    piece.continues = !first;
    piece.resumeAt = first ? 0 : resumeAt;
    piece.text.reserve(lead.size() + cut.end - start + 3);
    piece.text = lead;
    piece.text.append(t, start, cut.end - start);
    piece.columns = leadColumns;
    piece.columns.insert(piece.columns.end(),
                         line.columns.begin() + static_cast<long>(start),
                         line.columns.begin() + static_cast<long>(cut.end));
    for (size_t k = start; k < cut.next; ++k)
      Track(static_cast<uint8_t>(t[k]), open);
    if (cut.next >= n) {
      pieces.push_back(std::move(piece));
      break;
    }
    int column = line.columns[cut.next];
    lead = screenOnly ? std::string(kScreenOnlyMarker) : std::string();
    if (line.verbatim) lead.push_back(kContinuationMark);
    resumeAt = lead.size();
    leadColumns.assign(lead.size(), column);
    for (int k = 0; k < 3; ++k)
      if (open[k]) {
        piece.text.push_back(static_cast<char>(kOff[k]));
        piece.columns.push_back(column);
        lead.push_back(static_cast<char>(kOn[k]));
        leadColumns.push_back(column);
      }
    pieces.push_back(std::move(piece));
    start = cut.next;
  }
  return pieces;
}

std::vector<BookLine> WrapCells(const BookLine& line, size_t width,
                                bool standIns) {
  const std::vector<BookCell>& c = line.cells;
  const size_t n = c.size();
  const BookLine shell = Shell(line);
  std::vector<BookLine> pieces;
  size_t start = 0, runEnd = 0;
  do {
    const bool first = pieces.empty();
    size_t room = width;
    const bool mark = line.verbatim && !first && room > 1;
    if (mark) --room;
    Cut cut = FindCut(
        start, n, room, line.verbatim, &runEnd, [](size_t) { return 1u; },
        [&](size_t k) { return c[k].character == ' '; },
        [](size_t) { return false; });
    // A wide character's two columns stay on one piece.
    if (standIns && cut.end == cut.next && cut.end < n && cut.end > start + 1 &&
        c[cut.end].character == kUnicodeRightHalf)
      cut.end = cut.next = cut.end - 1;
    BookLine piece = shell;
    piece.continues = !first;
    if (mark) {
      piece.cells.push_back(
          {kMarkAttr, static_cast<uint8_t>(kContinuationMark)});
      piece.columns.push_back(line.columns[start]);
      piece.resumeAt = 1;
    }
    piece.cells.insert(piece.cells.end(), c.begin() + static_cast<long>(start),
                       c.begin() + static_cast<long>(cut.end));
    piece.columns.insert(piece.columns.end(),
                         line.columns.begin() + static_cast<long>(start),
                         line.columns.begin() + static_cast<long>(cut.end));
    pieces.push_back(std::move(piece));
    start = cut.next;
  } while (start < n);
  return pieces;
}

}  // namespace

std::vector<BookLine> WrapLine(BookLine line, int width, bool standIns) {
  if (width <= 0) return {std::move(line)};
  auto w = static_cast<size_t>(width);
  // One source column for every byte or cell, whatever the reader gave.
  line.columns.resize(line.isCells ? line.cells.size() : line.text.size(),
                      line.columns.empty() ? 1 : line.columns.back());
  if (line.isCells) {
    if (line.cells.size() <= w) return {std::move(line)};
    return WrapCells(line, w, standIns);
  }
  size_t total = 0;
  for (char b : line.text)
    total += TextWidth(static_cast<uint8_t>(b));
  size_t hidden = 0;
  for (size_t k = 0; k < HiddenStartBytes(line.text); ++k)
    hidden += TextWidth(static_cast<uint8_t>(line.text[k]));
  if (total - hidden <= w) return {std::move(line)};
  return WrapText(line, w, standIns);
}

void WrapBookLines(int width, BookSource* book) {
  if (width <= 0) return;
  std::vector<BookLine> lines;
  lines.reserve(book->lines.size());
  std::vector<int> firstPiece;  // new number of each old line
  firstPiece.reserve(book->lines.size());
  for (BookLine& line : book->lines) {
    firstPiece.push_back(static_cast<int>(lines.size()) + 1);
    for (BookLine& piece : WrapLine(std::move(line), width, book->utf8))
      lines.push_back(std::move(piece));
  }
  for (BookSection& s : book->sections)
    if (s.firstLine >= 1 && s.firstLine <= static_cast<int>(firstPiece.size()))
      s.firstLine = firstPiece[static_cast<size_t>(s.firstLine) - 1];
  book->lines = std::move(lines);
}

}  // namespace quire
