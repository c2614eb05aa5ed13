// SPDX-License-Identifier: MIT
// Which reader reads a source: the one an option names, or the one the
// source's name and first line choose.
#ifndef QUIRE_BIND_READER_CHOICE_H_
#define QUIRE_BIND_READER_CHOICE_H_

#include <string>
#include <string_view>

namespace quire {

enum class SourceKind {
  FromSource,  // chosen by SourceKindOf
  Markup,
  Plain,
  Markdown,
};

/// The reader a source gets when no option names one: Markdown for a name
/// ending in ".md" or ".markdown"; markup when the first line that is not
/// blank is a directive the markup reader knows (".title Notes"); plain
/// text, every line as written, for anything else (a C file, a man page,
/// notes starting with ".NET").
SourceKind SourceKindOf(const std::string& name, std::string_view text);

/// The first line (1-based) of `text` that is a directive the markup
/// reader knows, or 0: in a source read as plain text, a sign that it was
/// meant as markup.
int FirstDirectiveLine(std::string_view text);

}  // namespace quire

#endif  // QUIRE_BIND_READER_CHOICE_H_
