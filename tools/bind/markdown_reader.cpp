// SPDX-License-Identifier: MIT
#include "bind/markdown_reader.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <memory>
#include <set>

#include "bind/character_line.h"
#include "bind/cp437_text.h"
#include "bind/header_utf8.h"
#include "bind/html_blocks.h"
#include "bind/markdown_blocks.h"
#include "bind/source_columns.h"
#include "bind/source_settings.h"
#include "bind/styled_text.h"
#include "bind/typography.h"
#include "book/line_decoder.h"
#include "book/manuscript_image.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {

namespace {

using H = ManuscriptHeader;
constexpr size_t kSections = H::kMaxSections;

constexpr int kScreenColumns = 80;
// A width no line reaches: lines wider than a book holds are reported.
constexpr size_t kUnlimited = 100000;

// The Markdown's characters in code page 437, through the replacement
// step every reader shares.
class SharedCharacters : public BookCharacters {
 public:
  /// `source` is the whole Markdown source, for placing text in it.
  SharedCharacters(std::string_view source, bool strict,
                   SourceDiagnostics* diag)
      : typography_(strict, diag) {
    ForEachSourceLine(
        source, [&](int, std::string_view line) { lines_.push_back(line); });
  }

  /// From now on the book's text keeps every character beyond ASCII as
  /// written, in `*chars` (which must outlive this); titles still take
  /// code page 437.
  void KeepAsWritten(UnicodeChars* chars) { keep_ = chars; }
  const Cp437Text& cp437() const { return typography_.cp437(); }

  /// `styled` with each kept character in its code page 437 form.
  std::string Cp437Of(std::string_view styled) const {
    if (keep_ == nullptr) return std::string(styled);
    return ReplaceKept(styled, [&](int column) {
      std::vector<SourceChar> chars;
      int bad;
      std::string form;
      if (const std::string* kept = keep_->Find(0, column);
          kept && DecodeUtf8(*kept, &chars, &bad)) {
        for (const SourceChar& c : chars) {
          if (uint8_t b; typography_.cp437().ToByte(c.code, &b))
            form.push_back(static_cast<char>(b));
          else
            form += typography_.PlainForm(c.code);
        }
      }
      return form;
    });
  }

  /// `styled` in UTF-8, each kept character as written; empty for a book
  /// that keeps none.
  std::string Utf8Of(std::string_view styled) const {
    if (keep_ == nullptr) return {};
    return ReplaceKept(
        styled,
        [&](int column) {
          const std::string* kept = keep_->Find(0, column);
          return kept ? *kept : std::string();
        },
        [](std::string_view bytes) { return Cp437ToUtf8(bytes); });
  }

  std::string Convert(std::string_view utf8, int line, int column,
                      bool count) override {
    std::vector<SourceChar> chars;
    int bad;
    std::string out;
    if (!DecodeUtf8(utf8, &chars, &bad)) return out;  // checked before
    // A title too keeps its characters: the header keeps them as written.
    if (keep_ != nullptr) return Kept(chars);
    // Messages count the source's characters: "&amp;" is five of them.
    // Text without a column of its own (1) goes on from the text before
    // it on its line.
    if (count && line >= 1 && static_cast<size_t>(line) <= lines_.size()) {
      if (line != placedLine_) {
        placed_ = SourceLine(lines_[line - 1]);
        placedLine_ = line;
        next_ = 0;
      }
      next_ = PlaceInSource(placed_.chars(),
                            column > 1 ? placed_.IndexOfByte(column) : next_,
                            &chars);
    }
    typography_.Prepare(&chars, line, count);
    for (SourceChar c : chars) {
      if (c.code == '\t' || c.code == '\n' || c.code == 0) c.code = ' ';
      if (count) {
        typography_.Append(c, line, &out);
      } else if (uint8_t b; typography_.cp437().ToByte(c.code, &b)) {
        out.push_back(static_cast<char>(b));
      } else {
        out += typography_.PlainForm(c.code);
      }
    }
    // Byte 00h leads a switch in styled text; as a character it is a blank.
    for (char& b : out)
      if (b == kStyleLead) b = ' ';
    return out;
  }

  void Report() { typography_.ReportReplacements(); }

 private:
  // The characters as written: ASCII as itself, anything else, with the
  // marks and joiners that go on it (what the width table gives no
  // column), as one kept character.
  std::string Kept(const std::vector<SourceChar>& chars) {
    std::string out;
    for (size_t i = 0; i < chars.size();) {
      char32_t base = chars[i].code;
      if (base == '\t' || base == '\n' || base == 0) base = ' ';
      size_t end = i + 1;
      while (base != '\t' && end < chars.size() && chars[end].code >= 0x80 &&
             CharWidth(chars[end].code) == 0)
        ++end;
      if (base < 0x80 && end == i + 1) {
        // Byte 00h leads a switch in styled text; as a character it is a
        // blank.
        out.push_back(base == static_cast<char32_t>(kStyleLead)
                          ? ' '
                          : static_cast<char>(base));
      } else {
        std::string cluster;
        AppendUtf8(base, &cluster);
        for (size_t k = i + 1; k < end; ++k)
          AppendUtf8(chars[k].code, &cluster);
        const int width = StandInWidth(base);
        PutKept(keep_->KeepShared(cluster, width), width, &out);
      }
      i = end;
    }
    return out;
  }

  Typography typography_;
  UnicodeChars* keep_ = nullptr;
  std::vector<std::string_view> lines_;
  // The line the last text was placed in, and where on it to go on.
  SourceLine placed_;
  int placedLine_ = 0;
  size_t next_ = 0;
};

struct DocumentDeleter {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};
struct ParserDeleter {
  void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};

std::unique_ptr<cmark_node, DocumentDeleter> Parse(std::string_view text) {
  cmark_gfm_core_extensions_ensure_registered();
  // Raw HTML is kept in the tree (the renderer drops its tags itself).
  std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(
      CMARK_OPT_SOURCEPOS | CMARK_OPT_UNSAFE | CMARK_OPT_FOOTNOTES));
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"})
    if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
      cmark_parser_attach_syntax_extension(parser.get(), ext);
  cmark_parser_feed(parser.get(), text.data(), text.size());
  return std::unique_ptr<cmark_node, DocumentDeleter>(
      cmark_parser_finish(parser.get()));
}

// The heading levels the document uses, highest (smallest number) first.
std::vector<int> HeadingLevels(cmark_node* document) {
  std::set<int> levels;
  cmark_iter* it = cmark_iter_new(document);
  for (cmark_event_type ev; (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it);
    if (ev != CMARK_EVENT_ENTER) continue;
    if (cmark_node_get_type(n) == CMARK_NODE_HEADING)
      levels.insert(cmark_node_get_heading_level(n));
    if (cmark_node_get_type(n) == CMARK_NODE_HTML_BLOCK)
      for (int level : HtmlHeadingLevels(
               cmark_node_get_literal(n) ? cmark_node_get_literal(n) : ""))
        levels.insert(level);
  }
  cmark_iter_free(it);
  return {levels.begin(), levels.end()};
}

// Bad UTF-8 is an error, placed and with its advice, as for every source
// (the parser would take it quietly as U+FFFD).
bool CheckUtf8(std::string_view text, SourceDiagnostics* diag) {
  const int before = diag->errorCount();
  ForEachSourceLine(text, [&](int number, std::string_view raw) {
    std::vector<SourceChar> chars;
    DecodeSourceLine(number, raw, &chars, diag);
  });
  return diag->errorCount() == before;
}

std::string LevelsText(int from, int to) {
  return from == to
             ? "level " + std::to_string(from)
             : "levels " + std::to_string(from) + " to " + std::to_string(to);
}

// Chooses the headings that start sections: the levels asked for, fewer
// (the deepest going first) when they give more sections than a book
// holds, and then only the first ones.
void MakeSections(const std::vector<RenderedHeading>& headings,
                  const std::vector<int>& used, int sectionLevel,
                  BookSource* book, SourceDiagnostics* diag) {
  auto countAt = [&](int level) {
    size_t n = 0;
    for (const RenderedHeading& h : headings)
      if (h.level == level && !h.title.empty()) ++n;
    return n;
  };
  // A level of one heading (a document's title) is not one of the two when
  // a deeper level has two or more: the menu shows the deeper structure.
  auto alone = [&](int level) {
    if (countAt(level) != 1) return false;
    for (int deeper : used)
      if (deeper > level && countAt(deeper) >= 2) return true;
    return false;
  };
  std::vector<int> levels;
  for (int level : used) {
    if (sectionLevel > 0 ? level > sectionLevel : levels.size() == 2) continue;
    if (sectionLevel > 0 || !alone(level)) levels.push_back(level);
  }
  if (levels.empty()) return;
  // Headings above the levels chosen start no section.
  const int highest = levels.front();
  auto starts = [&](const RenderedHeading& h, int deepest) {
    return h.level >= highest && h.level <= deepest && !h.title.empty();
  };
  auto count = [&](int deepest) {
    size_t n = 0;
    for (const RenderedHeading& h : headings)
      if (starts(h, deepest)) ++n;
    return n;
  };
  const int sectionLevelAsked = levels.back();
  size_t asked = count(sectionLevelAsked);
  // Too many: the deeper level goes; when even the highest level has more
  // than a book holds, its first ones start sections.
  while (levels.size() > 1 && count(levels.back()) > kSections)
    levels.pop_back();
  int deepest = levels.back();
  std::string kept =
      count(deepest) > kSections
          ? "only the first " + std::to_string(kSections) + " of " +
                LevelsText(levels.front(), deepest)
          : "only the headings of " + LevelsText(levels.front(), deepest);
  bool warned = asked <= kSections;
  size_t made = 0;
  for (const RenderedHeading& h : headings) {
    if (!starts(h, sectionLevelAsked)) continue;
    if (h.level <= deepest && made < kSections) {
      ++made;
      continue;
    }
    // Placed at the first heading asked for that starts no section.
    if (!warned)
      diag->Warning(h.sourceLine, 1,
                    std::to_string(asked) +
                        " headings would start sections, more than the " +
                        std::to_string(kSections) + " a book holds; " + kept +
                        " start one");
    warned = true;
  }
  for (const RenderedHeading& h : headings) {
    if (!starts(h, deepest)) continue;
    if (book->sections.size() == kSections) break;
    BookSection section;
    section.title = h.title.substr(0, H::kSectionTitleMax);
    section.titleUtf8 = CutToCharacters(h.titleUtf8, H::kSectionTitleMax);
    section.firstLine = static_cast<int>(h.line) + 1;
    section.sourceLine = h.sourceLine;
    book->sections.push_back(std::move(section));
  }
}

// Text before the first heading that starts a section (a logo, badges,
// an opening paragraph) would otherwise be shown under that section's
// title: it gets a section of its own, named by the book's title.
void AddOpeningSection(BookSource* book) {
  if (book->sections.empty() || book->sections.size() >= kSections) return;
  const int first = book->sections.front().firstLine;
  bool text = false;
  for (int n = 1; n < first && !text; ++n) {
    const BookLine& line = book->lines[static_cast<size_t>(n - 1)];
    text = line.isCells ? !line.cells.empty()
                        : line.text.find_first_not_of(' ') != std::string::npos;
  }
  if (!text) return;
  // The first section already says the book's title (the title heading
  // under a logo or badges): it starts at the top instead.
  if (book->sections.front().title ==
      book->title.substr(0, H::kSectionTitleMax)) {
    book->sections.front().firstLine = 1;
    return;
  }
  BookSection opening;
  opening.title = book->title.substr(0, H::kSectionTitleMax);
  opening.titleUtf8 = CutToCharacters(book->titleUtf8, H::kSectionTitleMax);
  opening.firstLine = 1;
  opening.sourceLine = book->lines.front().sourceLine;
  book->sections.insert(book->sections.begin(), std::move(opening));
}

}  // namespace

bool IsMarkdownName(const std::string& file) {
  return file.ends_with(".md") || file.ends_with(".markdown");
}

bool ReadMarkdownSource(const std::string& file, std::string_view text,
                        const SourceOptions& options, BookSource* book,
                        SourceDiagnostics* diag) {
  *book = BookSource();
  book->file = file;
  ApplySourceSettings(options, book);
  const int before = diag->errorCount();
  if (!CheckUtf8(text, diag)) return false;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  auto document = Parse(text);
  std::vector<int> levels = HeadingLevels(document.get());
  BlockLayout layout;
  // The margin goes into the lines themselves.
  const int margin = options.margin >= 0 ? options.margin : kMarkdownMargin;
  book->margin = 0;
  layout.margin = static_cast<size_t>(margin);
  int width = options.wrap;
  if (width == SourceOptions::kWrapDefault ||
      width == SourceOptions::kWrapScreen)
    width = std::max(kScreenColumns - margin, SourceOptions::kMinWrap);
  // --wrap=0: a paragraph is one line, a table as wide as it comes.
  layout.width = width > 0 ? static_cast<size_t>(width) : kUnlimited;
  for (size_t k = 0; k < 2 && k < levels.size(); ++k)
    layout.ruleLevels[k] = levels[k];

  SharedCharacters characters(text, options.strict, diag);
  if (!options.cp437 && NeedsUnicode(text, characters.cp437())) {
    book->utf8 = true;
    characters.KeepAsWritten(&book->unicode);
  }
  BlockRenderer renderer(layout, &characters);
  renderer.Render(document.get());
  characters.Report();
  if (renderer.deepLine() != 0)
    diag->Warning(renderer.deepLine(), 1,
                  "lists and quotes nested more than " +
                      std::to_string(kMaxBlockNesting) +
                      " deep are drawn as the deepest of them");
  if (renderer.deepInlineLine() != 0)
    diag->Warning(renderer.deepInlineLine(), 1,
                  "emphasis and links nested more than " +
                      std::to_string(kMaxInlineNesting) +
                      " deep are drawn as the deepest of them");

  for (const RenderedLine& rendered : renderer.lines()) {
    // A line that a text line would misread ("~", a leading "[X" or "-C-",
    // a glyph whose byte is an emphasis switch, tab, form feed or line
    // end) is stored as its characters, without its emphasis.
    std::vector<int> columns;
    std::string plain = StoredOfStyled(PlainOfStyled(rendered.text), &columns);
    if (MisreadAsText(plain)) {
      book->lines.push_back(
          CharacterLine(plain, std::move(columns), rendered.sourceLine));
      book->lines.back().continues = rendered.continues;
      book->lines.back().resumeAt = rendered.resumeAt;
      continue;
    }
    BookLine line;
    line.sourceLine = rendered.sourceLine;
    line.text = StoredOfStyled(rendered.text, &line.columns);
    line.continues = rendered.continues;
    line.resumeAt = rendered.resumeAt;
    book->lines.push_back(std::move(line));
  }
  // The headings' titles are header text, in code page 437 (an HTML
  // heading's title is the text its line shows).
  std::vector<RenderedHeading> headings = renderer.headings();
  for (RenderedHeading& h : headings) {
    h.titleUtf8 = characters.Utf8Of(h.title);
    h.title = characters.Cp437Of(h.title);
  }
  // The title: the first level-1 heading, else the first heading.
  for (bool anyLevel : {false, true})
    for (const RenderedHeading& h : headings) {
      if (book->titleSet) break;
      if ((anyLevel || h.level == 1) && !h.title.empty()) {
        book->title = h.title.substr(0, H::kTitleMax);
        book->titleUtf8 = CutToCharacters(h.titleUtf8, H::kTitleMax);
        book->titleSet = true;
      }
    }
  if (!book->titleSet) book->title = DefaultTitle(file, &book->titleUtf8);
  book->titleSet = true;
  book->banner = {book->title};
  book->bannerUtf8 = {book->titleUtf8};
  MakeSections(headings, levels, options.sectionLevel, book, diag);
  AddOpeningSection(book);

  // The lines are laid out already: the shared step only checks them.
  SourceOptions laidOut = options;
  laidOut.wrap = 0;
  FinishBookSource(laidOut, 0, book, diag);
  return diag->errorCount() == before;
}

}  // namespace quire
