// SPDX-License-Identifier: MIT
#include "bind/markdown_blocks.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "bind/book_marks.h"
#include "bind/html_blocks.h"
#include "bind/line_wrap.h"
#include "bind/markdown_table.h"
#include "bind/styled_text.h"
#include "bind/unicode_chars.h"
#include "book/line_decoder.h"

namespace quire {

namespace {

constexpr size_t kCodeIndent = 4;
constexpr size_t kScreenColumns = 80;
constexpr size_t kTabStop = 8;
// Deeply nested text still gets this many columns, the lines growing
// wider than the screen rather than narrower than a word or two.
constexpr size_t kMinRoom = 20;

bool IsType(cmark_node* node, const char* name) {
  const char* type = cmark_node_get_type_string(node);
  return type && std::strcmp(type, name) == 0;
}

void TrimRight(std::string* s) {
  while (!s->empty() && s->back() == ' ')
    s->pop_back();
}

// A code line cut into pieces of at most `width` columns, every character
// kept, each continuation starting with the continuation mark. Wrapped as
// a line of characters, one column each, whatever their byte.
std::vector<std::string> WrapCode(const std::string& text, size_t width) {
  // Wrapped as cells, one per column: a kept character as its stand-ins,
  // known by their column, and put back whole in its piece.
  BookLine line;
  line.isCells = line.verbatim = true;
  for (char c : StoredOfStyled(text, &line.columns))
    line.cells.push_back({0, static_cast<uint8_t>(c)});
  std::vector<std::string> pieces;
  for (const BookLine& piece :
       WrapLine(std::move(line), static_cast<int>(width),
                /*standIns=*/true)) {
    std::string& out = pieces.emplace_back();
    for (size_t k = 0; k < piece.cells.size(); ++k) {
      const uint8_t c = piece.cells[k].character;
      const int column = k < piece.columns.size() ? piece.columns[k] : 1;
      if (column < 0 && c == kUnicodeLead) {
        const bool wide = k + 1 < piece.cells.size() &&
                          piece.cells[k + 1].character == kUnicodeRightHalf;
        PutKept(column, wide ? 2 : 1, &out);
      } else if (column >= 0 || c != kUnicodeRightHalf) {
        out.push_back(static_cast<char>(c));
      }
    }
  }
  return pieces;
}

BlockRenderer::Container QuoteBar() {
  return {{kQuoteBar, ' '}, {kQuoteBar, ' '}};
}

}  // namespace

void BlockRenderer::Render(cmark_node* document) {
  // The parser puts the notes that are cited at the end, in the order of
  // their numbers; each is drawn at the end of the section citing it.
  for (cmark_node* n = cmark_node_first_child(document); n;
       n = cmark_node_next(n))
    if (cmark_node_get_type(n) == CMARK_NODE_FOOTNOTE_DEFINITION)
      notes_.push_back(n);
  Blocks(document, false);
  FlushBadges();
  Notes();
}

void BlockRenderer::Notes() {
  while (!inline_.cited().empty()) {
    std::vector<int> cited = inline_.cited();
    inline_.cited().clear();
    std::sort(cited.begin(), cited.end());
    for (int number : cited) {
      if (number < 1 || static_cast<size_t>(number) > notes_.size() ||
          !notesDrawn_.insert(number).second)
        continue;
      std::string mark = "[" + std::to_string(number) + "] ";
      containers_.push_back({mark, std::string(mark.size(), ' ')});
      Blocks(notes_[static_cast<size_t>(number) - 1], true);
      containers_.pop_back();
      blankDue_ = true;
    }
  }
}

bool BlockRenderer::Alert(cmark_node* quote) {
  // GitHub's alerts: a quote whose first line is "[!NOTE]" alone.
  static constexpr const char* kWords[] = {"Note", "Tip", "Important",
                                           "Warning", "Caution"};
  cmark_node* para = cmark_node_first_child(quote);
  if (!para || cmark_node_get_type(para) != CMARK_NODE_PARAGRAPH) return false;
  cmark_node* text = cmark_node_first_child(para);
  if (!text || cmark_node_get_type(text) != CMARK_NODE_TEXT) return false;
  cmark_node* after = cmark_node_next(text);
  if (after && cmark_node_get_type(after) != CMARK_NODE_SOFTBREAK &&
      cmark_node_get_type(after) != CMARK_NODE_LINEBREAK)
    return false;
  std::string literal = cmark_node_get_literal(text);
  const char* found = nullptr;
  for (const char* word : kWords) {
    std::string tag = "[!" + std::string(word) + "]";
    if (literal.size() == tag.size() &&
        std::equal(literal.begin(), literal.end(), tag.begin(),
                   [](char a, char b) {
                     return std::toupper(static_cast<unsigned char>(a)) ==
                            std::toupper(static_cast<unsigned char>(b));
                   }))
      found = word;
  }
  if (!found) return false;
  // The marker goes; the alert's word is the quote's first line.
  cmark_node_free(text);
  if (after) cmark_node_free(after);
  if (!cmark_node_first_child(para)) cmark_node_free(para);
  containers_.push_back(QuoteBar());
  std::string word;
  PutSwitch(MarkCodes::kBoldOn, &word);
  word += found;
  PutSwitch(MarkCodes::kBoldOff, &word);
  Emit(word, cmark_node_get_start_line(quote));
  Blocks(quote, false);
  containers_.pop_back();
  return true;
}

// True for a paragraph of nothing but badges: links whose only content
// is an image, and the blanks and breaks between them.
static bool OnlyBadges(cmark_node* para) {
  bool any = false;
  for (cmark_node* n = cmark_node_first_child(para); n;
       n = cmark_node_next(n)) {
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
        break;
      case CMARK_NODE_TEXT: {
        std::string_view t = cmark_node_get_literal(n);
        if (t.find_first_not_of(' ') != std::string_view::npos) return false;
        break;
      }
      case CMARK_NODE_LINK: {
        cmark_node* image = cmark_node_first_child(n);
        if (!image || cmark_node_get_type(image) != CMARK_NODE_IMAGE ||
            cmark_node_next(image))
          return false;
        any = true;
        break;
      }
      default:
        return false;
    }
  }
  return any;
}

void BlockRenderer::FlushBadges() {
  if (badges_.empty()) return;
  std::string text = std::move(badges_);
  badges_.clear();
  Paragraph(text, badgeLine_);
  blankDue_ = true;
}

void BlockRenderer::Blocks(cmark_node* parent, bool tight) {
  for (cmark_node* n = cmark_node_first_child(parent); n;
       n = cmark_node_next(n))
    Block(n, tight);
}

void BlockRenderer::Block(cmark_node* node, bool tight) {
  int sourceLine = cmark_node_get_start_line(node);
  const cmark_node_type type = cmark_node_get_type(node);
  if (type == CMARK_NODE_FOOTNOTE_DEFINITION) return;  // see Notes()
  // Badges, one paragraph of them or several, make one run of them; its
  // breaks are blanks.
  if (type == CMARK_NODE_PARAGRAPH && containers_.empty() && OnlyBadges(node)) {
    if (badges_.empty()) badgeLine_ = sourceLine;
    std::string styled = inline_.Render(node);
    for (size_t at; (at = styled.find(std::string{
                         kStyleLead, kHardBreakCode})) != std::string::npos;)
      styled.replace(at, 2, " ");
    badges_ += (badges_.empty() ? "" : " ") + styled;
    return;
  }
  FlushBadges();
  switch (type) {
    case CMARK_NODE_PARAGRAPH:
      Paragraph(inline_.Render(node), sourceLine);
      break;
    case CMARK_NODE_HEADING:
      // The notes cited in a section end it.
      if (int level = cmark_node_get_heading_level(node);
          level == layout_.ruleLevels[0] || level == layout_.ruleLevels[1])
        Notes();
      Heading(node);
      break;
    case CMARK_NODE_CODE_BLOCK:
      CodeBlock(node);
      break;
    case CMARK_NODE_HTML_BLOCK:
      HtmlBlock(node);
      break;
    case CMARK_NODE_THEMATIC_BREAK:
      Rule(sourceLine);
      break;
    case CMARK_NODE_BLOCK_QUOTE:
      if (containers_.size() >= kMaxBlockNesting) {
        Flattened(node);
        break;
      }
      if (Alert(node)) break;
      containers_.push_back(QuoteBar());
      Blocks(node, false);
      containers_.pop_back();
      break;
    case CMARK_NODE_LIST:
      if (containers_.size() >= kMaxBlockNesting)
        Flattened(node);
      else
        List(node);
      break;
    default:
      if (IsType(node, "table"))
        Table(node);
      else
        Blocks(node, tight);
      break;
  }
  // Inside the item of a tight list blocks follow each other directly.
  if (!tight) blankDue_ = true;
}

size_t BlockRenderer::Room() const {
  size_t used = 0;
  for (const Container& c : containers_)
    used += c.rest.size();
  return used + kMinRoom > layout_.width ? kMinRoom : layout_.width - used;
}

size_t BlockRenderer::Emit(const std::string& content, int sourceLine,
                           bool keepBlanks) {
  auto push = [&](std::string line, bool keep) {
    if (!keep) TrimRight(&line);
    if (!line.empty()) line.insert(0, layout_.margin, ' ');
    lines_.push_back({std::move(line), sourceLine});
  };
  if (blankDue_ && !lines_.empty()) {
    // The empty line between blocks keeps the bars of the quotes it is in.
    std::string blank;
    for (const Container& c : containers_) {
      if (!c.used) break;
      blank += c.rest;
    }
    push(blank, false);
  }
  blankDue_ = false;
  std::string line;
  for (Container& c : containers_) {
    line += c.used ? c.rest : c.first;
    c.used = true;
  }
  push(line + content, keepBlanks && !content.empty());
  return lines_.size() - 1;
}

void BlockRenderer::Paragraph(const std::string& styled, int sourceLine) {
  // A paragraph that shows nothing (an image without a description) adds
  // no empty line.
  if (PlainOfStyled(styled).find_first_not_of(' ') == std::string::npos) return;
  bool first = true;
  for (const std::string& line : WrapStyled(styled, Room())) {
    const size_t at = Emit(line, sourceLine);
    // Every line after the first is the paragraph going on after a soft
    // break: a search finds a phrase across it.
    lines_[at].continues = !first;
    first = false;
  }
}

void BlockRenderer::Heading(cmark_node* node) {
  HeadingLines(cmark_node_get_heading_level(node), inline_.Render(node, true),
               inline_.Title(node), cmark_node_get_start_line(node));
}

void BlockRenderer::HeadingLines(int level, const std::string& styled,
                                 const std::string& title, int sourceLine) {
  size_t widest = 0, first = 0;
  bool any = false;
  for (const std::string& line : WrapStyled(styled, Room())) {
    size_t at = Emit(line, sourceLine);
    lines_[at].continues = any;  // a long heading goes on after a soft break
    if (!any) first = at;
    any = true;
    widest = std::max(widest, StyledWidth(line));
  }
  headings_.push_back({level, title, first, sourceLine, {}});
  if (widest > 0 && level == layout_.ruleLevels[0])
    Emit(std::string(widest, kDoubleRule), sourceLine);
  else if (widest > 0 && level == layout_.ruleLevels[1])
    Emit(std::string(widest, kThinRule), sourceLine);
}

void BlockRenderer::Rule(int sourceLine) {
  // Across the text, and never wider than the screen.
  Emit(std::string(std::min(Room(), kScreenColumns - std::min(kScreenColumns,
                                                              layout_.margin)),
                   kThinRule),
       sourceLine);
}

void BlockRenderer::CodeLine(const std::string& text, int sourceLine) {
  for (const std::string& piece : WrapCode(text, Room())) {
    size_t at = Emit(piece, sourceLine, /*keepBlanks=*/true);
    if (piece.starts_with(kContinuationMark)) {
      lines_[at].continues = true;
      lines_[at].resumeAt = lines_[at].text.size() - piece.size() + 1;
    }
  }
}

void BlockRenderer::CodeBlock(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  std::string_view code = literal ? literal : "";
  if (code.ends_with('\n')) code.remove_suffix(1);
  if (code.empty()) return;  // a fence with nothing inside
  int line = cmark_node_get_start_line(node);
  // A fence's first line is the fence itself.
  int fenceLength, fenceOffset;
  char fence;
  if (cmark_node_get_fenced(node, &fenceLength, &fenceOffset, &fence)) ++line;
  containers_.push_back(
      {std::string(kCodeIndent, ' '), std::string(kCodeIndent, ' ')});
  for (size_t start = 0; start <= code.size(); ++line) {
    size_t end = code.find('\n', start);
    if (end == std::string_view::npos) end = code.size();
    // Tabs to the next tab stop, counted in the columns of the book's
    // characters (a replaced character may take more than one).
    std::string text;
    std::string_view rest = code.substr(start, end - start);
    for (;;) {
      size_t tab = rest.find('\t');
      text += characters_->Convert(rest.substr(0, tab), line, 1);
      if (tab == std::string_view::npos) break;
      text.append(kTabStop - StyledWidth(text) % kTabStop, ' ');
      rest.remove_prefix(tab + 1);
    }
    CodeLine(text, line);
    start = end + 1;
  }
  containers_.pop_back();
}

void BlockRenderer::HtmlBlock(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  int line = cmark_node_get_start_line(node);
  bool first = true;
  for (HtmlPiece& piece :
       LayOutHtml(literal ? literal : "", line, characters_)) {
    // One block: its pieces follow each other, parted only where the HTML
    // puts a margin.
    if (!first) blankDue_ = piece.blankBefore;
    first = false;
    containers_.push_back({piece.first, piece.rest});
    switch (piece.kind) {
      case HtmlPiece::Kind::Text:
        Paragraph(piece.text, line);
        break;
      case HtmlPiece::Kind::Heading:
        HeadingLines(piece.level, piece.text, piece.title, line);
        break;
      case HtmlPiece::Kind::Code:
        CodeLine(piece.text, line);
        break;
      case HtmlPiece::Kind::Rule:
        Rule(line);
        break;
      case HtmlPiece::Kind::Table:
        for (const std::string& text : LayOutTable(piece.table, Room()))
          Emit(text, line);
        break;
    }
    containers_.pop_back();
  }
}

// The marker in front of the first line of list item `item`, numbered
// `number` of a list whose highest number has `digits` digits.
std::string BlockRenderer::Marker(cmark_node* item, int number, size_t digits) {
  std::string marker;
  if (cmark_node_get_list_type(cmark_node_parent(item)) == CMARK_ORDERED_LIST) {
    std::string n = std::to_string(number);
    marker = std::string(digits - std::min(digits, n.size()), ' ') + n + ". ";
  } else {
    marker = {kBulletMark, ' '};
  }
  if (IsType(item, "tasklist"))
    marker +=
        cmark_gfm_extensions_get_tasklist_item_checked(item) ? "[x] " : "[ ] ";
  return marker;
}

void BlockRenderer::List(cmark_node* node) {
  bool tight = cmark_node_get_list_tight(node) != 0;
  int number = cmark_node_get_list_start(node);
  int items = 0;
  for (cmark_node* n = cmark_node_first_child(node); n; n = cmark_node_next(n))
    ++items;
  // Numbers right-aligned, so that the items' text lines up.
  size_t digits = std::to_string(number + std::max(items - 1, 0)).size();
  for (cmark_node* item = cmark_node_first_child(node); item;
       item = cmark_node_next(item), ++number) {
    std::string marker = Marker(item, number, digits);
    containers_.push_back({marker, std::string(marker.size(), ' ')});
    Blocks(item, tight);
    if (!containers_.back().used)  // an empty item still shows its marker
      Emit("", cmark_node_get_start_line(item));
    containers_.pop_back();
    if (!tight) blankDue_ = true;
  }
}

void BlockRenderer::Flattened(cmark_node* node) {
  if (deepLine_ == 0) deepLine_ = cmark_node_get_start_line(node);
  // The deepest level drawn: a quote's bar, or the marker of the item met
  // last, which each item replaces.
  containers_.push_back(cmark_node_get_type(node) == CMARK_NODE_BLOCK_QUOTE
                            ? QuoteBar()
                            : Container{});
  struct OpenList {
    int number;
    bool tight;
  };
  std::vector<OpenList> lists;
  cmark_iter* it = cmark_iter_new(node);
  for (cmark_event_type ev; (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it);
    const bool enter = ev == CMARK_EVENT_ENTER;
    const bool tight = !lists.empty() && lists.back().tight;
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_LIST:
        if (enter)
          lists.push_back({cmark_node_get_list_start(n),
                           cmark_node_get_list_tight(n) != 0});
        else
          lists.pop_back();
        break;
      case CMARK_NODE_ITEM:
        if (enter) {
          std::string marker = Marker(n, lists.back().number++, 1);
          containers_.back() = {marker, std::string(marker.size(), ' ')};
        } else {
          if (!containers_.back().used) Emit("", cmark_node_get_start_line(n));
          if (!tight) blankDue_ = true;
        }
        break;
      case CMARK_NODE_BLOCK_QUOTE:
      case CMARK_NODE_DOCUMENT:
        break;
      default:
        // A block that holds no blocks is drawn as ever, its inline
        // content by the inline renderer; the walk goes on after it.
        if (enter) {
          Block(n, tight);
          cmark_iter_reset(it, n, CMARK_EVENT_EXIT);
        }
        break;
    }
  }
  cmark_iter_free(it);
  containers_.pop_back();
}

void BlockRenderer::Table(cmark_node* node) {
  TableGrid grid;
  uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
  const uint8_t* align = cmark_gfm_extensions_get_table_alignments(node);
  for (uint16_t c = 0; align && c < columns; ++c)
    grid.align.push_back(align[c] == 'c'   ? CellAlign::Centre
                         : align[c] == 'r' ? CellAlign::Right
                                           : CellAlign::Left);
  grid.hasHeader = false;
  for (cmark_node* row = cmark_node_first_child(node); row;
       row = cmark_node_next(row)) {
    bool header = IsType(row, "table_header");
    if (header && grid.rows.empty()) grid.hasHeader = true;
    grid.rows.emplace_back();
    for (cmark_node* cell = cmark_node_first_child(row); cell;
         cell = cmark_node_next(cell))
      grid.rows.back().push_back(inline_.Render(cell, header));
  }
  int line = cmark_node_get_start_line(node);
  for (const std::string& text : LayOutTable(grid, Room()))
    Emit(text, line);
}

}  // namespace quire
