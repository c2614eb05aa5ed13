// SPDX-License-Identifier: MIT
// Inline Markdown (the children of a paragraph, heading or table cell)
// rendered as styled text (see styled_text.h): emphasis as the viewer's
// switches, links with their address, images as their description, raw
// HTML tags and comments left out.
#ifndef QUIRE_BIND_MARKDOWN_INLINE_H_
#define QUIRE_BIND_MARKDOWN_INLINE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct cmark_node;

namespace quire {

/// Turns the UTF-8 of a Markdown source into the code page 437 bytes of a
/// book, characters the code page lacks replaced. `line` and `column` say
/// where in the source the text starts (for the replacement note). The
/// result never holds a byte that a text line reads as other than a
/// character (emphasis switches, tab, form feed, line end).
class BookCharacters {
 public:
  virtual ~BookCharacters() = default;
  /// With `count` false the replacements are not counted (text converted
  /// a second time, for a section title).
  virtual std::string Convert(std::string_view utf8, int line, int column,
                              bool count = true) = 0;
};

/// Inline nesting (emphasis, links, struck text) deeper than this is drawn
/// as at this depth: its text in the emphasis it is in.
inline constexpr int kMaxInlineNesting = 64;

class InlineRenderer {
 public:
  explicit InlineRenderer(BookCharacters* characters)
      : characters_(characters) {}

  /// The children of `parent` as styled text. With `bold` the whole is
  /// emphasised (headings, table headers). Emphasis inside emphasis adds
  /// nothing: the viewer has one highlight, and "<" ">" in file output
  /// read best unnested.
  std::string Render(cmark_node* parent, bool bold = false);

  /// The children of `parent` as a title: the text alone, without
  /// emphasis or link addresses.
  std::string Title(cmark_node* parent);

  /// The UTF-8 text of the children of `parent`, without any markup.
  static std::string PlainUtf8(cmark_node* parent);

  /// The source line of the first inline nesting drawn shallower than it
  /// is (0: none).
  int deepLine() const { return deepLine_; }

  /// The numbers of the notes cited since this was last emptied.
  std::vector<int>& cited() { return cited_; }

 private:
  void Children(cmark_node* parent, std::string* out);
  void Node(cmark_node* node, std::string* out);
  void FlatText(cmark_node* parent, std::string* out);
  /// An inline HTML tag: its effect on the text around it.
  void Html(cmark_node* node, std::string_view tag, std::string* out);
  void Text(cmark_node* node, std::string_view utf8, std::string* out);
  void Open(uint8_t on, std::string* out);
  void Close(std::string* out);

  BookCharacters* characters_;
  bool title_ = false;   // rendering a title
  int depth_ = 0;        // emphasis nesting
  uint8_t closing_ = 0;  // the switch that ends the outermost emphasis
  int nesting_ = 0;      // inline nodes open around the one rendered
  int inLink_ = 0;       // links open around it
  int hidden_ = 0;       // inside a <script> or <style> of the paragraph
  struct HtmlLink {
    std::string href;
    size_t at;              // where its text starts in the output
    size_t imageChars = 0;  // how much of that its images wrote
  };
  std::vector<HtmlLink> links_;
  std::vector<int> cited_;
  int deepLine_ = 0;
};

}  // namespace quire

#endif  // QUIRE_BIND_MARKDOWN_INLINE_H_
