// SPDX-License-Identifier: MIT
// An HTML block of a Markdown document laid out as the pieces of a book:
// the block elements (p, div, h1-h6, li, ul, ol, table rows, blockquote,
// pre, hr) on lines of their own and in their order, br a line break,
// headings emphasised, lists marked, tables as grids, links and images as
// Markdown's read (see link_text.h).
#ifndef QUIRE_BIND_HTML_BLOCKS_H_
#define QUIRE_BIND_HTML_BLOCKS_H_

#include <string>
#include <string_view>
#include <vector>

#include "bind/markdown_inline.h"
#include "bind/markdown_table.h"

namespace quire {

struct HtmlPiece {
  enum class Kind { Text, Heading, Code, Rule, Table };
  Kind kind = Kind::Text;
  /// In front of the piece's first line (quote bars, list indent and
  /// marker), and of its others (the same width).
  std::string first, rest;
  /// Text and Heading: styled text (see styled_text.h); Code: one line of
  /// characters as written.
  std::string text;
  int level = 0;      // Heading: 1..6
  std::string title;  // Heading: its text alone
  TableGrid table;
  bool blankBefore = false;  // a paragraph's or heading's margin
};

/// The pieces of HTML `html`, which starts on source line `line`; its
/// characters converted by `*characters`.
std::vector<HtmlPiece> LayOutHtml(std::string_view html, int line,
                                  BookCharacters* characters);

/// The levels (1..6) of the headings in `html`, in order.
std::vector<int> HtmlHeadingLevels(std::string_view html);

}  // namespace quire

#endif  // QUIRE_BIND_HTML_BLOCKS_H_
