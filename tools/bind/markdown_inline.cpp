// SPDX-License-Identifier: MIT
#include "bind/markdown_inline.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <cstdint>

#include "bind/styled_text.h"
#include "book/line_decoder.h"

namespace quire {

namespace {

// True when a link's text says its address already: an autolink, or a
// bare "www." or e-mail address that the parser turned into one.
bool TextIsAddress(const std::string& text, const std::string& url) {
  for (const char* scheme : {"", "http://", "https://", "mailto:"})
    if (url == scheme + text) return true;
  return false;
}

// <br>, <br/>, <br /> in any case.
bool IsLineBreakTag(std::string_view tag) {
  if (tag.size() < 4 || tag[0] != '<' || (tag[1] | 0x20) != 'b' ||
      (tag[2] | 0x20) != 'r')
    return false;
  tag.remove_prefix(3);
  while (tag.starts_with(' '))
    tag.remove_prefix(1);
  if (tag.starts_with('/')) tag.remove_prefix(1);
  return tag == ">";
}

}  // namespace

std::string InlineRenderer::Render(cmark_node* parent, bool bold) {
  std::string out;
  depth_ = 0;
  if (bold) Open(MarkCodes::kBoldOn, &out);
  Children(parent, &out);
  if (bold) Close(&out);
  return out;
}

std::string InlineRenderer::Title(cmark_node* parent) {
  title_ = true;
  std::string styled = Render(parent);
  title_ = false;
  std::string title = PlainOfStyled(styled);
  while (title.ends_with(' '))
    title.pop_back();
  return title.substr(std::min(title.size(), title.find_first_not_of(' ')));
}

void InlineRenderer::Open(uint8_t on, std::string* out) {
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
    case CMARK_NODE_CODE:  // as written: nothing in it is markup
      Text(node, literal ? literal : "", out);
      return;
    case CMARK_NODE_SOFTBREAK:
      out->push_back(' ');
      return;
    case CMARK_NODE_LINEBREAK:
      PutHardBreak(out);
      return;
    case CMARK_NODE_HTML_INLINE:
      // The tag (or comment) goes, the text between tags stays; a <br>
      // is the line break it asks for.
      if (IsLineBreakTag(literal ? literal : "")) PutHardBreak(out);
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
      Children(node, out);
      const char* url = cmark_node_get_url(node);
      std::string address = url ? url : "";
      if (title_ || address.empty() || TextIsAddress(PlainUtf8(node), address))
        return;
      if (cmark_node_first_child(node)) out->push_back(' ');
      Text(node, "<" + address + ">", out);
      return;
    }
    case CMARK_NODE_IMAGE:
      Text(node, "[image: " + PlainUtf8(node) + "]", out);
      return;
    default:
      // Strikethrough shows its text; so does anything else the parser's
      // extensions may add.
      Children(node, out);
      return;
  }
}

std::string InlineRenderer::PlainUtf8(cmark_node* parent) {
  // Walked, not recursed: a title may hold emphasis nested thousands deep.
  std::string out;
  cmark_iter* it = cmark_iter_new(parent);
  for (cmark_event_type ev; (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it);
    if (ev != CMARK_EVENT_ENTER || n == parent) continue;
    const char* literal = cmark_node_get_literal(n);
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
        out += literal ? literal : "";
        break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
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
