// SPDX-License-Identifier: MIT
// The Markdown source reader: CommonMark with GitHub's tables,
// strikethrough, autolinks and task lists, read by cmark-gfm and rendered
// into the same BookSource that the other readers fill. Its headings start
// the sections; nothing in it becomes a directive, program line,
// screen-only line or page break.
#ifndef QUIRE_BIND_MARKDOWN_READER_H_
#define QUIRE_BIND_MARKDOWN_READER_H_

#include <string>
#include <string_view>

#include "bind/book_source.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

namespace quire {

/// Blanks in front of every line of a Markdown book unless --margin says.
inline constexpr int kMarkdownMargin = 2;

/// True for a source name that ends in ".md" or ".markdown".
bool IsMarkdownName(const std::string& file);

/// A SourceReader for Markdown. The margin is written into the lines (the
/// book's own margin is 0), so that lines stored as characters keep it on
/// the screen too. Paragraphs are reflowed to `options.wrap` columns, or
/// to 80 minus the margin. The title is `options.title`, else the first
/// level-1 heading (cut to 30 characters), else the file name; it is the
/// section menu's banner too.
bool ReadMarkdownSource(const std::string& file, std::string_view text,
                        const SourceOptions& options, BookSource* book,
                        SourceDiagnostics* diag);

}  // namespace quire

#endif  // QUIRE_BIND_MARKDOWN_READER_H_
