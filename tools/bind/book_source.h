// SPDX-License-Identifier: MIT
// A book source read into its parts: the settings of the directive lines
// and the book's lines as code page 437 bytes, each byte with the source
// column it came from (for messages). This is what every kind of source
// is read into (see source_reader.h): the markup of markup_reader.h, plain
// text and Markdown.
#ifndef QUIRE_BIND_BOOK_SOURCE_H_
#define QUIRE_BIND_BOOK_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bind/unicode_chars.h"

namespace quire {

/// One cell of a stored cell line: a code page 437 character and its
/// attribute (the screen's own Cell, screen/screen_writer.h, holds more).
struct BookCell {
  uint8_t attribute;
  uint8_t character;
  bool operator==(const BookCell&) const = default;
};

struct BookLine {
  int sourceLine = 0;  // 1-based line of the source
  bool isCells = false;
  /// Text lines: the bytes (mark codes, tabs, form feeds included).
  std::string text;
  /// The source column of each byte of `text`, or of each cell.
  std::vector<int> columns;
  /// Cell lines: the cells, and whether every cell is in the viewer's
  /// normal attribute (the line used only plain resets).
  std::vector<BookCell> cells;
  bool normalCells = false;
  /// A UTF-8 book's cell line as it is stored: the UTF-8 of each cell (a
  /// stand-in's character, a code page 437 one's, an ASCII byte), empty
  /// for the right half of a wide character. Empty in any other book.
  std::vector<std::string> cellUtf8;
  /// A cell line that holds text as characters in the normal attribute,
  /// because a text line would misread it (see character_line.h).
  bool textCells = false;
  /// Wrapped keeping every character (code, plain text): the blanks at a
  /// break and at the end stay, and each continuation starts with the
  /// continuation mark (book_marks.h).
  bool verbatim = false;
  /// A piece of a wrapped line other than its first: it continues the line
  /// before, whose text goes on at byte (or cell) `resumeAt` of this one,
  /// past what the piece starts with of its own (a hidden "-C-", the
  /// indent of its block, the continuation mark).
  bool continues = false;
  size_t resumeAt = 0;
};

struct BookSection {
  std::string title;
  std::string titleUtf8;  // a UTF-8 book's title as written (see below)
  int firstLine = 0;  // 1-based line of the book
  int sourceLine = 0;
};

struct BookSource {
  std::string file;  // the name messages use
  std::string title;
  bool titleSet = false;
  uint8_t margin = 0;
  uint8_t colours = 0;
  uint8_t menuStyle = 0;
  uint8_t output = 3;  // both
  std::vector<std::string> banner;
  std::vector<std::string> info;
  std::vector<BookSection> sections;
  std::vector<BookLine> lines;
  /// The book keeps its characters as written: its lines hold stand-ins
  /// for what is not ASCII (unicode_chars.h), and it is stored in UTF-8.
  bool utf8 = false;
  UnicodeChars unicode;
  /// A UTF-8 book's header strings as written, beside their code page 437
  /// forms above, each cut to as many characters as its field holds bytes.
  /// An empty one (and any of another book) is said by its form.
  std::string titleUtf8;
  std::vector<std::string> bannerUtf8;
  std::vector<std::string> infoUtf8;
};

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_SOURCE_H_
