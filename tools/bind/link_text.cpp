// SPDX-License-Identifier: MIT
#include "bind/link_text.h"

#include "bind/html_reader.h"

namespace quire {

// Stateless choices about how links, images and HTML tags show up in the book's text. None of the
// functions calls another or keeps anything between calls, so the inline renderer can use them
// alike for Markdown nodes and raw tags.
bool ShowsLinkAddress(const std::string& text, const std::string& url,
                      bool onlyImages) {
  if (url.empty() || url.starts_with('#') || onlyImages) return false;
  for (const char* scheme : {"", "http://", "https://", "mailto:"})
    if (url == scheme + text) return false;
  return true;
}

std::string ImageText(const std::string& alt, bool inLink) {
  // A description of blanks alone counts as none.
  if (alt.find_first_not_of(" \t\n") == std::string::npos) return {};
  return inLink ? "[" + alt + "]" : "[image: " + alt + "]";
}

TagStyle StyleOfTag(std::string_view name) {
  if (name == "b" || name == "strong") return TagStyle::Bold;
  if (name == "i" || name == "em" || name == "cite" || name == "var" ||
      name == "dfn" || name == "u" || name == "ins" || name == "mark")
    return TagStyle::Italic;
  if (name == "code" || name == "kbd" || name == "samp" || name == "tt")
    return TagStyle::Code;
  if (name == "del" || name == "s" || name == "strike") return TagStyle::Strike;
  if (name == "br") return TagStyle::Break;
  if (name == "script" || name == "style" || name == "template")
    return TagStyle::Hidden;
  // Asked last, so the names listed above keep their own style.
  if (IsHtmlBlockName(name)) return TagStyle::Block;
  return TagStyle::None;
}

}  // namespace quire
