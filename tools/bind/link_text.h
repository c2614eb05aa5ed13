// SPDX-License-Identifier: MIT
// How links, images and the inline styles read in a book, whether they
// come from Markdown or from HTML inside it: quiet where the author was
// not speaking to the reader (badges, links within the page, images
// without a description), and inline code and struck text set apart.
#ifndef QUIRE_BIND_LINK_TEXT_H_
#define QUIRE_BIND_LINK_TEXT_H_

#include <string>
#include <string_view>

namespace quire {

/// Struck text stands between these (a line holding them is stored as
/// its characters, as every line with a "~" is).
inline constexpr std::string_view kStrikeMark = "~~";

/// Whether a link's address is written after its text: not when it has
/// none, points into the same page ("#..."), holds nothing but images (a
/// badge), or its text says the address already (an autolink).
bool ShowsLinkAddress(const std::string& text, const std::string& url,
                      bool onlyImages);

/// An image as text: its description in brackets, "[alt]" inside a link
/// (a badge), "[image: alt]" elsewhere; nothing without a description.
std::string ImageText(const std::string& alt, bool inLink);

/// What an inline HTML element does to the text it holds.
enum class TagStyle { None, Bold, Italic, Code, Strike, Break, Block, Hidden };
TagStyle StyleOfTag(std::string_view name);

}  // namespace quire

#endif  // QUIRE_BIND_LINK_TEXT_H_
