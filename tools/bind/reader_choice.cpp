// SPDX-License-Identifier: MIT
#include "bind/reader_choice.h"

#include "bind/markdown_reader.h"
#include "bind/markup_reader.h"
#include "bind/source_reader.h"

namespace quire {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view line) {
  // An empty line also counts as blank, as does a lone form feed.
  return line.find_first_not_of(" \t\f") == std::string_view::npos;
}

}  // namespace

SourceKind SourceKindOf(const std::string& name, std::string_view text) {
  if (IsMarkdownName(name)) return SourceKind::Markdown;
  // Left in, the mark would make an empty first line count as text and hide a directive there.
  if (text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());
  SourceKind kind = SourceKind::Plain;
  bool decided = false;
  ForEachSourceLine(text, [&](int, std::string_view line) {
    if (decided || IsBlank(line)) return;
    decided = true;
    if (IsKnownDirective(line)) kind = SourceKind::Markup;
  });
  return kind;
}

int FirstDirectiveLine(std::string_view text) {
  int found = 0;
  ForEachSourceLine(text, [&](int number, std::string_view line) {
    // Lines count from 1, so 0 means none yet and later directives do not replace the first.
    if (found == 0 && IsKnownDirective(line)) found = number;
  });
  return found;
}

}  // namespace quire
