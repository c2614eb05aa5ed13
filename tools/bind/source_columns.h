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

/// One source line as characters, with the byte each starts at.
class SourceLine {
 public:
  /// `utf8` without its line end; bad UTF-8 gives no characters.
  explicit SourceLine(std::string_view utf8 = {});
  const std::vector<SourceChar>& chars() const { return chars_; }
  /// The index of the character at byte column `byteColumn` (1-based, as
  /// the parser counts), or the number of characters past the end.
  size_t IndexOfByte(int byteColumn) const;

 private:
  std::vector<SourceChar> chars_;
  std::vector<size_t> bytes_;  // where chars_[i] starts
};

/// Sets the column of each of `*chars`, text a parser read from source
/// line `line` starting at its character `from`, to the column of the
/// source character it came from (columns count characters from 1 at the
/// line's start). Each is looked for in turn, from where the one before it
/// was found and at most a few hundred characters on: as itself, as an
/// entity ("&amp;", "&#x201C;") or a backslash escape ("\*") that stands
/// for it, past tags and other characters the parser took as markup. From
/// the first character not found on, the columns count on from the last
/// one found. Returns the index just past the last one found, where the
/// text that follows on the line is looked for.
size_t PlaceInSource(const std::vector<SourceChar>& line, size_t from,
                     std::vector<SourceChar>* chars);

}  // namespace quire

#endif  // QUIRE_BIND_SOURCE_COLUMNS_H_
