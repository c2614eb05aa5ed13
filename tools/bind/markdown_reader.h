// The Markdown source reader: CommonMark with GitHub's tables,
// strikethrough, autolinks and task lists, read by cmark-gfm and rendered
// into the same BookSource that the other readers fill. Its headings start
// the sections; nothing in it becomes a directive, program line,
// screen-only line or page break.
#ifndef QUIRE_BIND_MARKDOWN_READER_H_
#define QUIRE_BIND_MARKDOWN_READER_H_

#include <string>
#include <string_view>
#include <vector>

#include "bind/book_source.h"

namespace quire {

struct MarkdownOptions {
  int margin = 2;        // blanks written in front of every line, 0..80
  int wrap = 0;          // columns of text after the margin; 0: 80 − margin
  int sectionLevel = 0;  // 1..6: every level down to it starts a section;
                         // 0: the two highest levels the document uses
};

/// True for a source name that ends in ".md" or ".markdown".
bool IsMarkdownName(const std::string& file);

/// Reads Markdown `text` from `file` into `*book`. The title is the first
/// level-1 heading (cut to 30 characters), else the file name; it is the
/// section menu's banner too. Notes that still let the book bind (headings
/// that could not all start sections, replaced characters) go to
/// `*warnings` as "file: warning: ...". On failure returns false with
/// "file:line:col: message" in `*err`.
bool ReadMarkdownSource(const std::string& file, std::string_view text,
                        const MarkdownOptions& options, BookSource* book,
                        std::vector<std::string>* warnings, std::string* err);

}  // namespace quire

#endif  // QUIRE_BIND_MARKDOWN_READER_H_
