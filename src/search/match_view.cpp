// SPDX-License-Identifier: MIT
#include "search/match_view.h"

#include "platform/unicode_text.h"

#include <algorithm>

#include "book/book_image.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "viewer/page_display.h"

namespace quire {

namespace {

// How many characters of text line `n`, as the decoder gives it, the page
// hides in front of what it shows (see LineWalker's hidden start).
size_t HiddenLineStart(const LineDecoder& decoder, LineNumber n) {
  LineWalker walk = WalkLine(decoder, n, 0);
  LineItem item;
  return walk.Next(&item) && item.kind == ItemKind::HiddenStart ? item.decoded
                                                                : 0;
}

}  // namespace

std::vector<int> MatchLineColumns(const LineDecoder& decoder,
                                  const BookImage& image, LineNumber n,
                                  const std::string& line, size_t pos,
                                  size_t length) {
  std::vector<int> columns;
  const bool cell_line =
      decoder.KindAt(decoder.LineStart(n)) == LineKind::CellLine;
  // What the page hides at the start of a text line, and where its first
  // shown character goes (a cell line has no margin and hides nothing).
  size_t hidden = 0;
  int col = 0;  // column of the character before the first
  if (!cell_line) {
    col = image.header().leftMargin();
    hidden = HiddenLineStart(decoder, n);
  }
  const size_t end = std::min(pos + length, line.size() + 1);
  if (image.coding() == TextCoding::Utf8) {
    // A UTF-8 line's characters take the columns the page gives them: a
    // wide one two, a mark that joins the one before none.
    const std::string_view text(line.data(), end - 1);
    for (size_t p = std::min(hidden, text.size()); p < text.size();) {
      const size_t at = p;
      char32_t c;
      if (!NextCodePoint(text, &p, &c)) break;
      if (c == kPageBreakMark && !cell_line) continue;
      const int w = CharWidth(c);
      const int cols = w == 2                                 ? 2
                       : (w == 0 && at > hidden && c >= 0x80) ? 0
                                                              : 1;
      for (int i = 0; i < cols; ++i) {
        ++col;
        if (at + 1 >= pos) columns.push_back(col);
      }
    }
    return columns;
  }
  for (size_t k = hidden + 1; k < end; ++k) {
    // A page-break mark is not drawn and takes no column.
    if (!cell_line && static_cast<uint8_t>(line[k - 1]) == kPageBreakMark)
      continue;
    ++col;
    if (k >= pos) columns.push_back(col);
  }
  return columns;
}

void BringMatchIntoView(const LineDecoder& decoder, const BookImage& image,
                        PageDisplay& page, LineNumber n,
                        const std::string& line, size_t pos, size_t length) {
  const std::vector<int> columns =
      MatchLineColumns(decoder, image, n, line, pos, length);
  if (columns.empty()) return;
  page.ScrollIntoView(n, columns.front(), columns.back() - columns.front() + 1);
}

}  // namespace quire
