// SPDX-License-Identifier: MIT
#include "bind/markdown_inline.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bind/html_reader.h"
#include "bind/link_text.h"
#include "bind/styled_text.h"
#include "book/line_decoder.h"

namespace quire {

namespace {

// Turns the inline children of a cmark node into one string of converted text and emphasis
// switches. Render resets the state of the last call, then Children and Node recurse through the
// tree, with raw tags going to Html and anything nested too deep to FlatText. Markdown emphasis
// and HTML tags share one depth counter, and both kinds of link share inLink_. Title makes the
// same walk with title_ set and then strips the styling. Cited note numbers and the first line
// nested too deep outlive a call, for the block renderer to collect.
bool IsType(cmark_node* node, const char* name) {
  const char* type = cmark_node_get_type_string(node);
  return type && std::strcmp(type, name) == 0;
}

// The tags that GitHub's Markdown shows as text rather than pass on.
bool IsRefusedTag(std::string_view name) {
  for (const char* refused : {"title", "textarea", "xmp", "iframe", "noembed",
                              "noframes", "plaintext"})
    if (name == refused) return true;
  return false;
}

// The first element of an inline tag, as the HTML reader reads it.
class FirstElement : public HtmlSink {
 public:
  void Start(const std::string& n, const HtmlAttributes& a) override {
    // Only the first element counts; later ones leave its name and attributes alone.
    if (!seen) name = n, attrs = a;
    seen = true;
  }
  void End(const std::string&) override {}
  void Text(std::string_view) override {}
  bool seen = false;
  std::string name;
  HtmlAttributes attrs;
};

// True when the children of a link are all images (a badge).
bool OnlyImages(cmark_node* link) {
  // Stays false for a link without children, which is therefore no badge.
  bool any = false;
  for (cmark_node* n = cmark_node_first_child(link); n;
       n = cmark_node_next(n)) {
    if (cmark_node_get_type(n) != CMARK_NODE_IMAGE) return false;
    any = true;
  }
  return any;
}

}  // namespace

std::string InlineRenderer::Render(cmark_node* parent, bool bold) {
  std::string out;
  depth_ = 0;
  // A tag left open in one block must not hide or mark the text of the next.
  inLink_ = hidden_ = 0;
  // Open links hold offsets into the previous output string, which mean nothing in the new one.
  links_.clear();
  if (bold) Open(MarkCodes::kBoldOn, &out);
  Children(parent, &out);
  if (bold) Close(&out);
  return out;
}

std::string InlineRenderer::Title(cmark_node* parent) {
  // While this is set, no link addresses or strike marks are written and no citations recorded, so
  // a heading rendered both as text and as title cites its notes once.
  title_ = true;
  std::string styled = Render(parent);
  title_ = false;
  std::string title = PlainOfStyled(styled);
  while (title.ends_with(' '))
    title.pop_back();
  // For an empty title the search gives npos; the minimum turns that into the size, and substr
  // returns an empty string.
  return title.substr(std::min(title.size(), title.find_first_not_of(' ')));
}

void InlineRenderer::Open(uint8_t on, std::string* out) {
  // Only the outermost emphasis is written. Italic inside bold takes the depth from 1 to 2 and
  // back without a switch; the outer Close then reaches 0 and writes the bold-off kept in
  // closing_.
  if (depth_++ > 0) return;
  PutSwitch(on, out);
  closing_ =
      on == MarkCodes::kBoldOn ? MarkCodes::kBoldOff : MarkCodes::kItalicOff;
}

void InlineRenderer::Close(std::string* out) {
  if (--depth_ > 0) return;
  PutSwitch(closing_, out);
}

void InlineRenderer::Children(cmark_node* parent, std::string* out) {
  // Past the deepest nesting drawn, the rest of the tree is walked without
  // going deeper: its text in the emphasis it is already in.
  if (nesting_ >= kMaxInlineNesting) {
    // Only the first such line is kept, 0 meaning none so far.
    if (deepLine_ == 0) deepLine_ = cmark_node_get_start_line(parent);
    FlatText(parent, out);
    return;
  }
  ++nesting_;
  for (cmark_node* n = cmark_node_first_child(parent); n;
       n = cmark_node_next(n))
    Node(n, out);
  --nesting_;
}

// Writes text, code and breaks alone: links lose their addresses here, and an image's description
// comes out as plain words without brackets.
void InlineRenderer::FlatText(cmark_node* parent, std::string* out) {
  cmark_iter* it = cmark_iter_new(parent);
  for (cmark_event_type ev; (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it);
    if (ev != CMARK_EVENT_ENTER) continue;
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE: {
        const char* literal = cmark_node_get_literal(n);
        Text(n, literal ? literal : "", out);
        break;
      }
      case CMARK_NODE_SOFTBREAK:
        out->push_back(' ');
        break;
      case CMARK_NODE_LINEBREAK:
        PutHardBreak(out);
        break;
      default:
        break;
    }
  }
  cmark_iter_free(it);
}

void InlineRenderer::Text(cmark_node* node, std::string_view utf8,
                          std::string* out) {
  *out += characters_->Convert(utf8, cmark_node_get_start_line(node),
                               cmark_node_get_start_column(node), !title_);
}

void InlineRenderer::Node(cmark_node* node, std::string* out) {
  const char* literal = cmark_node_get_literal(node);
  switch (cmark_node_get_type(node)) {
    case CMARK_NODE_TEXT:
      // What stands between hidden tags arrives as ordinary text nodes, so it has to be dropped
      // here.
      if (hidden_ == 0) Text(node, literal ? literal : "", out);
      return;
    case CMARK_NODE_CODE:
      // As written: nothing in it is markup; set apart in the emphasis
      // colour.
      if (!title_) Open(MarkCodes::kItalicOn, out);
      Text(node, literal ? literal : "", out);
      if (!title_) Close(out);
      return;
    case CMARK_NODE_SOFTBREAK:
      out->push_back(' ');
      return;
    case CMARK_NODE_LINEBREAK:
      PutHardBreak(out);
      return;
    case CMARK_NODE_HTML_INLINE:
      Html(node, literal ? literal : "", out);
      return;
    case CMARK_NODE_FOOTNOTE_REFERENCE:
      // The parser numbers the notes in the order they are first cited.
      if (literal) {
        Text(node, "[" + std::string(literal) + "]", out);
        if (!title_) cited_.push_back(std::atoi(literal));
      }
      return;
    case CMARK_NODE_EMPH:
      Open(MarkCodes::kItalicOn, out);
      Children(node, out);
      Close(out);
      return;
    case CMARK_NODE_STRONG:
      Open(MarkCodes::kBoldOn, out);
      Children(node, out);
      Close(out);
      return;
    case CMARK_NODE_LINK: {
      const bool badge = OnlyImages(node);
      ++inLink_;
      // The text goes out before the address, with inLink_ raised so that images inside take the
      // short bracket form.
      Children(node, out);
      --inLink_;
      const char* url = cmark_node_get_url(node);
      std::string address = url ? url : "";
      if (title_ || !ShowsLinkAddress(PlainUtf8(node), address, badge)) return;
      if (cmark_node_first_child(node)) out->push_back(' ');
      Text(node, "<" + address + ">", out);
      return;
    }
    case CMARK_NODE_IMAGE:
      // The description is the text of the image's child nodes, so emphasis within it is lost.
      Text(node, ImageText(PlainUtf8(node), inLink_ > 0), out);
      return;
    default:
      // In a title this falls through to the plain walk, which keeps the struck words without
      // their marks.
      if (IsType(node, "strikethrough") && !title_) {
        Text(node, kStrikeMark, out);
        Children(node, out);
        Text(node, kStrikeMark, out);
        return;
      }
      // Anything else the parser's extensions may add shows its text.
      Children(node, out);
      return;
  }
}

void InlineRenderer::Html(cmark_node* node, std::string_view tag,
                          std::string* out) {
  // The parser gives one tag, comment, declaration or processing
  // instruction per node; only tags do anything.
  if (tag.size() < 3 || tag[0] != '<' || tag[1] == '!' || tag[1] == '?') return;
  const bool closing = tag[1] == '/';
  std::string name;
  for (size_t i = closing ? 2 : 1;
       i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i])); ++i)
    name.push_back(
        static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i]))));
  if (IsRefusedTag(name)) {
    // The tag itself is shown as written, opening or closing; what follows it is still rendered as
    // usual.
    if (hidden_ == 0) Text(node, tag, out);
    return;
  }
  HtmlAttributes attrs;
  if (!closing) {
    FirstElement element;
    ReadHtml(tag, &element);
    attrs = element.attrs;
  }
  if (name == "a") {
    if (!closing) {
      // The output size marks where the link's text begins, to be cut out again at the closing
      // tag.
      links_.push_back({HtmlAttribute(attrs, "href"), out->size()});
      ++inLink_;
    } else if (!links_.empty()) {
      --inLink_;
      HtmlLink link = links_.back();
      links_.pop_back();
      // The link's text is what was written since it opened.
      std::string text = PlainOfStyled(
          std::string_view(*out).substr(std::min(link.at, out->size())));
      size_t blanks =
          static_cast<size_t>(std::count(text.begin(), text.end(), ' '));
      // Blanks between images do not spoil a badge. "[CI] [Docs]" has 4 + 6 image characters and 1
      // blank, which covers all 11.
      bool badge =
          link.imageChars > 0 && link.imageChars + blanks >= text.size();
      if (!title_ && ShowsLinkAddress(text, link.href, badge))
        Text(node, " <" + link.href + ">", out);
    }
    return;
  }
  if (name == "img") {
    if (closing || hidden_ > 0) return;
    size_t before = out->size();
    Text(node, ImageText(HtmlAttribute(attrs, "alt"), inLink_ > 0), out);
    // Credited to the innermost open link, for the badge test at its closing tag.
    if (!links_.empty()) links_.back().imageChars += out->size() - before;
    return;
  }
  switch (StyleOfTag(name)) {
    case TagStyle::Bold:
      closing ? Close(out) : Open(MarkCodes::kBoldOn, out);
      return;
    case TagStyle::Italic:
    case TagStyle::Code:
      closing ? Close(out) : Open(MarkCodes::kItalicOn, out);
      return;
    case TagStyle::Strike:
      if (!title_) Text(node, kStrikeMark, out);
      return;
    case TagStyle::Break:
      PutHardBreak(out);
      return;
    case TagStyle::Hidden:
      // Kept from going below zero: after a stray closing tag, -1 would fail the hidden_ == 0 test
      // and drop the text that follows.
      hidden_ = std::max(hidden_ + (closing ? -1 : 1), 0);
      return;
    case TagStyle::Block:
      // A block element inside a paragraph still starts a line.
      if (!out->empty()) PutHardBreak(out);
      return;
    // The tag vanishes, while the text around it stays, being nodes of its own.
    case TagStyle::None:
      return;
  }
}

std::string InlineRenderer::PlainUtf8(cmark_node* parent) {
  // Walked, not recursed: a title may hold emphasis nested thousands deep.
  std::string out;
  cmark_iter* it = cmark_iter_new(parent);
  for (cmark_event_type ev; (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it);
    // The iterator also visits the parent itself, which is not part of its content.
    if (ev != CMARK_EVENT_ENTER || n == parent) continue;
    const char* literal = cmark_node_get_literal(n);
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
        // Left unconverted, so that callers can compare it with an address or convert it once
        // through Text.
        out += literal ? literal : "";
        break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
        // A blank keeps the words on either side of a break apart.
        out += ' ';
        break;
      default:
        break;
    }
  }
  cmark_iter_free(it);
  return out;
}

}  // namespace quire
