// SPDX-License-Identifier: MIT
#include "bind/html_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "bind/book_marks.h"
#include "bind/html_reader.h"
#include "bind/link_text.h"
#include "bind/styled_text.h"
#include "book/line_decoder.h"

namespace quire {

namespace {

int HeadingLevel(std::string_view name) {
  if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
    return name[1] - '0';
  return 0;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The link being read. Outside Layout: clang does not count a nested
// struct with default member initializers as default-constructible inside
// its enclosing class, and std::optional::emplace() asks for that.
struct Link {
  std::string href;
  std::string text;
  bool images = false, hasText = false;
};

// Lays the events out into pieces.
class Layout : public HtmlSink {
 public:
  Layout(int line, BookCharacters* characters)
      : line_(line), characters_(characters) {}

  void Start(const std::string& name, const HtmlAttributes& attrs) override {
    if (hidden_ > 0) {
      if (StyleOfTag(name) == TagStyle::Hidden) ++hidden_;
      return;
    }
    if (int level = HeadingLevel(name)) {
      Flush();
      heading_ = level;
      Open(MarkCodes::kBoldOn);
      return;
    }
    if (name == "a") {
      if (!link_) {
        link_ = Link();
        link_->href = HtmlAttribute(attrs, "href");
      }
      return;
    }
    if (name == "img") {
      std::string alt = HtmlAttribute(attrs, "alt");
      std::string text = ImageText(alt, bool(link_));
      if (heading_)
        headingTitle_ += " " + characters_->Convert(alt, line_, 1, false) + " ";
      if (!text.empty()) {
        Put(text, /*isText=*/false);
        if (link_) link_->images = true;
      }
      return;
    }
    if (table_ > 0 && Cell(name, true)) return;
    switch (StyleOfTag(name)) {
      case TagStyle::Bold:
        Open(MarkCodes::kBoldOn);
        return;
      case TagStyle::Italic:
      case TagStyle::Code:
        Open(MarkCodes::kItalicOn);
        return;
      case TagStyle::Strike:
        Put(std::string(kStrikeMark), false);
        return;
      case TagStyle::Break:
        if (table_ > 0) {
          Put(" ", false);
        } else if (heading_) {
          // A heading broken in two lines is still one heading.
          if (!AtLineStart()) PutHardBreak(&line_text_);
        } else {
          Flush(/*evenEmpty=*/true);
        }
        return;
      case TagStyle::Hidden:
        ++hidden_;
        return;
      case TagStyle::Block:
        break;
      case TagStyle::None:
        return;
    }
    if (table_ > 0) {
      if (name == "table") ++table_;
      return;  // the blocks inside a cell run together
    }
    Flush();
    if (name == "table") {
      table_ = 1;
      grid_ = TableGrid();
      grid_.hasHeader = false;
    } else if (name == "ul" || name == "ol") {
      int start = 1;
      if (name == "ol") {
        std::string s = HtmlAttribute(attrs, "start");
        start = s.empty() ? 1 : std::atoi(s.c_str());
      }
      lists_.push_back({name == "ol", start, 0, false});
    } else if (name == "li") {
      if (lists_.empty()) lists_.push_back({false, 1, 0, true});
      List& list = lists_.back();
      marker_ = list.ordered ? std::to_string(list.number++) + ". "
                             : std::string{kBulletMark, ' '};
      list.markerWidth = marker_.size();
    } else if (name == "blockquote") {
      ++quotes_;
    } else if (name == "pre") {
      ++pre_;
      preStart_ = true;
    } else if (name == "hr") {
      HtmlPiece rule;
      rule.kind = HtmlPiece::Kind::Rule;
      Push(std::move(rule));
    }
  }

  void End(const std::string& name) override {
    if (hidden_ > 0) {
      if (StyleOfTag(name) == TagStyle::Hidden) --hidden_;
      return;
    }
    if (int level = HeadingLevel(name); level && heading_) {
      Close();
      Flush();
      margin_ = true;
      return;
    }
    if (name == "a") {
      // A link with nothing in it shows nothing, as a browser shows it.
      if (link_ && (link_->hasText || link_->images) &&
          ShowsLinkAddress(link_->text, link_->href,
                           link_->images && !link_->hasText))
        Put(" <" + link_->href + ">", false);
      link_.reset();
      return;
    }
    if (table_ > 0 && Cell(name, false)) return;
    switch (StyleOfTag(name)) {
      case TagStyle::Bold:
      case TagStyle::Italic:
      case TagStyle::Code:
        Close();
        return;
      case TagStyle::Strike:
        Put(std::string(kStrikeMark), false);
        return;
      case TagStyle::Block:
        break;
      default:
        return;
    }
    if (table_ > 0) {
      if (name == "table" && --table_ == 0) EndTable();
      return;
    }
    Flush();
    if ((name == "ul" || name == "ol") && !lists_.empty()) {
      lists_.pop_back();
      if (!lists_.empty() && lists_.back().implied) lists_.pop_back();
      margin_ = lists_.empty();
    } else if (name == "li") {
      marker_.clear();
    } else if (name == "blockquote") {
      quotes_ = std::max(quotes_ - 1, 0);
      margin_ = true;
    } else if (name == "pre") {
      pre_ = std::max(pre_ - 1, 0);
      margin_ = true;
    } else if (name == "p" || name == "div" || name == "center") {
      margin_ = true;
    }
  }

  void Text(std::string_view utf8) override {
    if (hidden_ > 0) return;
    if (pre_ > 0 && table_ == 0) {
      // As written, line by line; a line end just after <pre> is not text.
      if (preStart_ && utf8.starts_with('\n')) utf8.remove_prefix(1);
      preStart_ = false;
      for (;;) {
        size_t end = utf8.find('\n');
        code_ += characters_->Convert(utf8.substr(0, end), line_, 1);
        if (end == std::string_view::npos) break;
        FlushCode(/*evenEmpty=*/true);
        utf8.remove_prefix(end + 1);
      }
      return;
    }
    // Whitespace collapsed, as a browser shows it.
    std::string text;
    for (char c : utf8) {
      if (IsSpace(c)) {
        if (!text.empty() && text.back() == ' ') continue;
        text.push_back(' ');
      } else {
        text.push_back(c);
      }
    }
    if (text.empty()) return;
    if (text.front() == ' ' && AtLineStart()) text.erase(0, 1);
    if (text.empty()) return;
    Put(characters_->Convert(text, line_, 1), text != " ");
  }

  std::vector<HtmlPiece> Finish() {
    Flush();
    if (table_ > 0) {
      table_ = 0;
      EndTable();
    }
    return std::move(pieces_);
  }

 private:
  struct List {
    bool ordered;
    int number;
    size_t markerWidth;
    bool implied = false;  // an <li> outside any list
  };

  // A table's rows and cells; true when `name` was one of them.
  bool Cell(const std::string& name, bool start) {
    if (name == "tr") {
      EndCell();
      if (start) grid_.rows.emplace_back();
      return true;
    }
    if (name == "td" || name == "th") {
      EndCell();
      if (start) {
        inCell_ = true;
        header_ = name == "th";
        if (header_) Open(MarkCodes::kBoldOn);
      }
      return true;
    }
    return name == "thead" || name == "tbody" || name == "tfoot" ||
           name == "caption";
  }

  void EndCell() {
    if (!inCell_) return;
    if (header_) Close();
    while (cell_.ends_with(' '))
      cell_.pop_back();
    if (grid_.rows.empty()) grid_.rows.emplace_back();
    if (header_ && grid_.rows.size() == 1) grid_.hasHeader = true;
    grid_.rows.back().push_back(std::move(cell_));
    cell_.clear();
    inCell_ = header_ = false;
  }

  void EndTable() {
    EndCell();
    std::erase_if(grid_.rows, [](const auto& row) { return row.empty(); });
    HtmlPiece table;
    table.kind = HtmlPiece::Kind::Table;
    table.table = std::move(grid_);
    grid_ = TableGrid();
    if (!table.table.rows.empty()) Push(std::move(table));
    margin_ = true;
  }

  // True while the line (or cell) holds no character but blanks. Read
  // from its end, so that a long line costs no more than a short one: a
  // switch is kStyleLead and its code, and no character is kStyleLead.
  bool AtLineStart() const {
    const std::string& s = table_ > 0 ? cell_ : line_text_;
    for (size_t i = s.size(); i-- > 0;) {
      if (s[i] == kStyleLead || (i > 0 && s[i - 1] == kStyleLead)) continue;
      if (s[i] != ' ') return false;
    }
    return true;
  }

  void Put(const std::string& styled, bool isText) {
    if (heading_ && isText) headingTitle_ += PlainOfStyled(styled);
    if (link_) {
      if (isText) {
        link_->hasText = true;
        link_->text += PlainOfStyled(styled);
      }
    }
    if (table_ > 0) {
      if (!inCell_) return;  // text between cells
      cell_ += styled;
    } else if (pre_ > 0) {
      code_ += PlainOfStyled(styled);
    } else {
      line_text_ += styled;
    }
  }

  void Open(uint8_t on) {
    std::string& s = table_ > 0 ? cell_ : line_text_;
    if (depth_++ > 0) return;
    PutSwitch(on, &s);
    closing_ =
        on == MarkCodes::kBoldOn ? MarkCodes::kBoldOff : MarkCodes::kItalicOff;
  }

  void Close() {
    if (depth_ == 0) return;
    std::string& s = table_ > 0 ? cell_ : line_text_;
    if (--depth_ > 0) return;
    PutSwitch(closing_, &s);
  }

  // What stands in front of a line: quote bars, the list's indent, and the
  // item's marker on its first line.
  std::string Lead(bool first) const {
    std::string s;
    for (int q = 0; q < quotes_; ++q)
      s += {kQuoteBar, ' '};
    for (size_t k = 0; k + 1 < lists_.size(); ++k)
      s.append(lists_[k].markerWidth, ' ');
    if (!lists_.empty())
      s += first && !marker_.empty()
               ? marker_
               : std::string(lists_.back().markerWidth, ' ');
    return s;
  }

  void Push(HtmlPiece piece) {
    if (piece.first.empty() && piece.rest.empty()) {
      piece.first = Lead(true);
      piece.rest = Lead(false);
    }
    piece.blankBefore = margin_ && !pieces_.empty();
    margin_ = false;
    marker_.clear();
    pieces_.push_back(std::move(piece));
  }

  // Ends the line of text (a heading's too) as a piece.
  void Flush(bool evenEmpty = false) {
    if (table_ > 0) return;
    FlushCode(false);
    std::string plain = PlainOfStyled(line_text_);
    bool empty = plain.find_first_not_of(' ') == std::string::npos;
    if (empty && !evenEmpty) {
      heading_ = 0;
      headingTitle_.clear();
      if (depth_ == 0) line_text_.clear();
      return;
    }
    // Breaks with nothing after them, and an empty line after another
    // (<br><br><br>), would only add empty lines.
    DropTrailingBreaks(&line_text_);
    if (empty && (pieces_.empty() ||
                  (pieces_.back().kind == HtmlPiece::Kind::Text &&
                   PlainOfStyled(pieces_.back().text).find_first_not_of(' ') ==
                       std::string::npos))) {
      if (depth_ == 0) line_text_.clear();
      return;
    }
    bool open = depth_ > 0;
    if (open) PutSwitch(closing_, &line_text_);
    HtmlPiece piece;
    piece.text = std::move(line_text_);
    if (heading_) {
      piece.kind = HtmlPiece::Kind::Heading;
      piece.level = heading_;
      // The title: the heading's words, an image's description for the
      // image, blanks collapsed.
      for (char c : headingTitle_)
        if (c != ' ' || (!piece.title.empty() && piece.title.back() != ' '))
          piece.title.push_back(c);
      while (piece.title.ends_with(' '))
        piece.title.pop_back();
      margin_ = true;
    }
    heading_ = 0;
    headingTitle_.clear();
    Push(std::move(piece));
    line_text_.clear();
    if (open)
      PutSwitch(closing_ == MarkCodes::kBoldOff ? MarkCodes::kBoldOn
                                                : MarkCodes::kItalicOn,
                &line_text_);
  }

  static void DropTrailingBreaks(std::string* styled) {
    // Styled text is characters and two-byte items led by kStyleLead.
    std::string kept, tail;
    for (size_t i = 0; i < styled->size();) {
      const bool item = (*styled)[i] == kStyleLead && i + 1 < styled->size();
      std::string_view piece(styled->data() + i, item ? 2 : 1);
      i += piece.size();
      const bool isBreak = item && piece[1] == kHardBreakCode;
      if (!item && piece[0] != ' ') {
        kept += tail;
        tail.clear();
        kept += piece;
      } else if (!isBreak || !tail.empty() || !kept.empty()) {
        tail += piece;
      }
    }
    // What followed the last character: switches stay, breaks and blanks go.
    for (size_t i = 0; i < tail.size(); ++i)
      if (tail[i] == kStyleLead && i + 1 < tail.size()) {
        if (tail[i + 1] != kHardBreakCode) kept += tail.substr(i, 2);
        ++i;
      }
    *styled = std::move(kept);
  }

  // Ends a line of preformatted text as a piece.
  void FlushCode(bool evenEmpty) {
    if (code_.empty() && !evenEmpty) return;
    HtmlPiece piece;
    piece.kind = HtmlPiece::Kind::Code;
    piece.text = std::move(code_);
    code_.clear();
    Push(std::move(piece));
  }

  int line_;
  BookCharacters* characters_;
  std::vector<HtmlPiece> pieces_;
  std::string line_text_, code_, marker_, cell_, headingTitle_;
  std::vector<List> lists_;
  std::optional<Link> link_;
  TableGrid grid_;
  int heading_ = 0, quotes_ = 0, pre_ = 0, hidden_ = 0, table_ = 0;
  int depth_ = 0;
  uint8_t closing_ = MarkCodes::kBoldOff;
  bool margin_ = false, inCell_ = false, header_ = false, preStart_ = false;
};

class HeadingLevels : public HtmlSink {
 public:
  void Start(const std::string& name, const HtmlAttributes&) override {
    if (int level = HeadingLevel(name)) levels.push_back(level);
  }
  void End(const std::string&) override {}
  void Text(std::string_view) override {}
  std::vector<int> levels;
};

}  // namespace

std::vector<HtmlPiece> LayOutHtml(std::string_view html, int line,
                                  BookCharacters* characters) {
  Layout layout(line, characters);
  ReadHtml(html, &layout);
  return layout.Finish();
}

std::vector<int> HtmlHeadingLevels(std::string_view html) {
  HeadingLevels sink;
  ReadHtml(html, &sink);
  return sink.levels;
}

}  // namespace quire
