// SPDX-License-Identifier: MIT
// HTML read as a stream of tags and text, as a browser's tokenizer reads
// it (libxml2's HTML parser, without building a tree, so that nesting of
// any depth costs nothing more): entities decoded in text and attribute
// values, a "<" that starts no tag taken as text, comments and the
// contents of script and style left out. The tags that GitHub's Markdown
// refuses to pass on (title, textarea, xmp, iframe, noembed, noframes,
// plaintext) are read as the text they are written with.
#ifndef QUIRE_BIND_HTML_READER_H_
#define QUIRE_BIND_HTML_READER_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quire {

/// An element's attributes, names in lower case, values decoded (UTF-8).
using HtmlAttributes = std::vector<std::pair<std::string, std::string>>;

class HtmlSink {
 public:
  virtual ~HtmlSink() = default;
  /// `name` in lower case.
  virtual void Start(const std::string& name, const HtmlAttributes& attrs) = 0;
  virtual void End(const std::string& name) = 0;
  /// UTF-8 text, whitespace as written.
  virtual void Text(std::string_view utf8) = 0;
};

/// Reads `html` (UTF-8), telling `*sink` what it meets in order.
void ReadHtml(std::string_view html, HtmlSink* sink);

/// The value of attribute `name` (empty when missing).
std::string HtmlAttribute(const HtmlAttributes& attrs, std::string_view name);

/// True for the names of elements that stand on lines of their own
/// (paragraphs, headings, list items, table rows, quotes, rules...).
bool IsHtmlBlockName(std::string_view name);

}  // namespace quire

#endif  // QUIRE_BIND_HTML_READER_H_
