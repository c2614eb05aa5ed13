// SPDX-License-Identifier: MIT
// A book source read into its parts: the settings of the directive lines
// and the book's lines as code page 437 bytes, each byte with the source
// column it came from (for messages). This is what every kind of source
// is read into (see source_reader.h); below it, the reader of the markup
// source.
//
// The markup source (UTF-8):
//   .title TEXT  .margin N  .colours N  .menu-style N  .banner TEXT (x3)
//   .info TEXT (x10)  .output none|print|file|both  .section TITLE
// A directive line starts with a dot in column 1; a text line starting
// with a dot is written with two. Every other line is a text line:
// <b>..</b>, <i>..</i>, <u>..</u> mark emphasis, "~" is a page break.
// Escapes: "\<" a plain "<", "\~" a tilde, "\\" a backslash, and at the
// start of a line "\[X" and "\-C-" the characters themselves (no program
// tag, no screen-only marker). A line holding ANSI colour sequences
// (ESC [ ... m) is a line of coloured cells.
#ifndef QUIRE_BIND_BOOK_SOURCE_H_
#define QUIRE_BIND_BOOK_SOURCE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

struct Cell {
  uint8_t attribute;
  uint8_t character;
  bool operator==(const Cell&) const = default;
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
  std::vector<Cell> cells;
  bool normalCells = false;
  /// A cell line that holds text as characters in the normal attribute,
  /// because a text line would misread it (see character_line.h).
  bool textCells = false;
};

struct BookSection {
  std::string title;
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
};

struct SourceOptions;
class SourceDiagnostics;

/// The markup reader (a SourceReader, see source_reader.h): reads markup
/// `text` from `file`, reporting every mistake to `*diag`. The title
/// defaults to the file name without directory and extension, cut to 30
/// characters. Returns false when it reported an error.
bool ReadMarkupSource(const std::string& file, std::string_view text,
                      const SourceOptions& options, BookSource* book,
                      SourceDiagnostics* diag);

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_SOURCE_H_
