// SPDX-License-Identifier: MIT
// The markup reader: a source of directive lines and text lines with
// emphasis tags, page breaks and program lines, read into a BookSource.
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
#ifndef QUIRE_BIND_MARKUP_READER_H_
#define QUIRE_BIND_MARKUP_READER_H_

#include <string>
#include <string_view>

#include "bind/book_source.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

namespace quire {

/// True when `line` (one line of a source, without its line end) is a
/// directive this reader knows: ".title Notes", ".section", not ".NET".
bool IsKnownDirective(std::string_view line);

/// The markup reader (a SourceReader, see source_reader.h): reads markup
/// `text` from `file`, reporting every mistake to `*diag`. The title
/// defaults to the file name without directory and extension, cut to 30
/// characters. Returns false when it reported an error. When the reader
/// was chosen from the source (`options.kindFromSource`), the first "~"
/// taken as a page break or line taken as a program line is a warning
/// that names --plain.
bool ReadMarkupSource(const std::string& file, std::string_view text,
                      const SourceOptions& options, BookSource* book,
                      SourceDiagnostics* diag);

}  // namespace quire

#endif  // QUIRE_BIND_MARKUP_READER_H_
