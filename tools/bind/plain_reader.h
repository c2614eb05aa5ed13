// SPDX-License-Identifier: MIT
// The plain reader: every line of a text file is a line of the book,
// shown, found, sent to a file and printed exactly as written. Nothing is
// markup: "~", "<b>", a backslash, a leading "[X", "-C-" or dot are
// ordinary characters. Tabs move to the next tab stop of 8 columns, a form
// feed stays a page break, colour sequences colour the line.
#ifndef QUIRE_BIND_PLAIN_READER_H_
#define QUIRE_BIND_PLAIN_READER_H_

#include <string>
#include <string_view>

#include "bind/book_source.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

namespace quire {

/// A SourceReader for plain text: the book has no directives' settings,
/// only its lines, and the title is the file name without its extension.
bool ReadPlainSource(const std::string& file, std::string_view text,
                     const SourceOptions& options, BookSource* book,
                     SourceDiagnostics* diag);

}  // namespace quire

#endif  // QUIRE_BIND_PLAIN_READER_H_
