// SPDX-License-Identifier: MIT
// Where a parser's text stands in the source: a Markdown parser hands
// over text with its entities and escapes decoded ("&amp;" is "&") and
// places it by byte, while messages count the source's characters. This
// finds each character of the text in its source line again.
#ifndef QUIRE_BIND_SOURCE_COLUMNS_H_
#define QUIRE_BIND_SOURCE_COLUMNS_H_

#include <string_view>
#include <vector>

#include "bind/cp437_text.h"

namespace quire {

/// Sets the column of each of `*chars`, text a parser read from source
/// `line` (UTF-8, without its line end) starting at byte `byteColumn`
/// (1-based), to the column of the source character it came from,
/// counting characters from 1 at the line's start. Each is looked for in
/// turn, from where the one before it was found: as itself, as an entity
/// ("&amp;", "&#x201C;") or a backslash escape ("\*") that stands for it,
/// past tags and other characters the parser took as markup. From the
/// first character not found on, the columns count on from the last one
/// found (or from the text's start).
void PlaceInSource(std::string_view line, int byteColumn,
                   std::vector<SourceChar>* chars);

/// A source line decoded once, for placing many texts in it: its
/// characters and the byte at which each starts.
struct DecodedLine {
  explicit DecodedLine(std::string_view line);
  bool valid = false;
  std::vector<SourceChar> chars;
  std::vector<size_t> byteStart;
};

/// The same in a line decoded before: costs no more than the part of the
/// line it looks at, so a long line's many texts cost a pass over it.
void PlaceInSource(const DecodedLine& line, int byteColumn,
                   std::vector<SourceChar>* chars);

}  // namespace quire

#endif  // QUIRE_BIND_SOURCE_COLUMNS_H_
