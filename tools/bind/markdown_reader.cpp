#include "bind/markdown_reader.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "bind/cp437_text.h"
#include "bind/markdown_blocks.h"
#include "viewer/line_decoder.h"
#include "viewer/manuscript_image.h"

namespace quire {

namespace {

using H = ManuscriptHeader;
constexpr size_t kSections = H::kMaxSections;

constexpr int kScreenColumns = 80;

// Code page 437 for the Markdown's characters; what the code page lacks,
// and the characters that stored text reads as something else, become "?".
class QuestionMarks : public BookCharacters {
 public:
  std::string Convert(std::string_view utf8, int line, int column,
                      bool count) override {
    std::vector<SourceChar> chars;
    int bad;
    std::string out;
    if (!DecodeUtf8(utf8, &chars, &bad)) return std::string(utf8.size(), '?');
    for (const SourceChar& c : chars) {
      uint8_t b;
      if (c.code == '\t' || c.code == '\n') {
        b = ' ';
      } else if (!cp437_.ToByte(c.code, &b) || MarkCodes::IsMark(b) ||
                 b == kTabByte || b == kLineEndByte || b == kFormFeedByte ||
                 b == 0x0A) {
        b = '?';
        if (count && replaced_++ == 0) {
          firstLine_ = line;
          firstColumn_ = column + c.column - 1;
          firstCode_ = c.code;
        }
      }
      out.push_back(static_cast<char>(b));
    }
    return out;
  }

  int replaced() const { return replaced_; }
  std::string Note(const std::string& file) const {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X",
                  static_cast<unsigned>(firstCode_));
    return file + ": " + std::to_string(replaced_) +
           " characters replaced (the first at " + std::to_string(firstLine_) +
           ":" + std::to_string(firstColumn_) + ": " + code + " as \"?\")";
  }

 private:
  Cp437Text cp437_;
  int replaced_ = 0, firstLine_ = 0, firstColumn_ = 0;
  char32_t firstCode_ = 0;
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
  std::unique_ptr<cmark_parser, ParserDeleter> parser(
      cmark_parser_new(CMARK_OPT_SOURCEPOS | CMARK_OPT_UNSAFE));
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
    if (ev == CMARK_EVENT_ENTER && cmark_node_get_type(n) == CMARK_NODE_HEADING)
      levels.insert(cmark_node_get_heading_level(n));
  }
  cmark_iter_free(it);
  return {levels.begin(), levels.end()};
}

bool CheckUtf8(const std::string& file, std::string_view text,
               std::string* err) {
  int number = 0;
  while (!text.empty()) {
    ++number;
    size_t end = text.find('\n');
    std::vector<SourceChar> chars;
    int bad;
    if (!DecodeUtf8(text.substr(0, end), &chars, &bad)) {
      *err = file + ":" + std::to_string(number) + ":" + std::to_string(bad) +
             ": invalid UTF-8";
      return false;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return true;
}

std::string LevelsText(int from, int to) {
  return from == to
             ? "level " + std::to_string(from)
             : "levels " + std::to_string(from) + " to " + std::to_string(to);
}

// Chooses the headings that start sections: the levels asked for, fewer
// (the deepest going first) when they give more sections than a book
// holds, and then only the first ones.
void MakeSections(const std::string& file,
                  const std::vector<RenderedHeading>& headings,
                  const std::vector<int>& used, int sectionLevel,
                  BookSource* book, std::vector<std::string>* warnings) {
  std::vector<int> levels;
  for (int level : used)
    if (sectionLevel > 0 ? level <= sectionLevel : levels.size() < 2)
      levels.push_back(level);
  if (levels.empty()) return;
  auto count = [&](int deepest) {
    size_t n = 0;
    for (const RenderedHeading& h : headings)
      if (h.level <= deepest && !h.title.empty()) ++n;
    return n;
  };
  size_t asked = count(levels.back());
  while (levels.size() > 1 && count(levels.back()) > kSections)
    levels.pop_back();
  int deepest = levels.back();
  if (asked > kSections) {
    std::string kept =
        count(deepest) > kSections
            ? "only the first " + std::to_string(kSections) + " of " +
                  LevelsText(levels.front(), deepest)
            : "only the headings of " + LevelsText(levels.front(), deepest);
    warnings->push_back(file + ": warning: " + std::to_string(asked) +
                        " headings would start sections, more than the " +
                        std::to_string(kSections) + " a book holds; " + kept +
                        " start one");
  }
  for (const RenderedHeading& h : headings) {
    if (h.level > deepest || h.title.empty()) continue;
    if (book->sections.size() == kSections) break;
    BookSection section;
    section.title = h.title.substr(0, H::kSectionTitleMax);
    section.firstLine = static_cast<int>(h.line) + 1;
    section.sourceLine = h.sourceLine;
    book->sections.push_back(std::move(section));
  }
}

}  // namespace

bool IsMarkdownName(const std::string& file) {
  return file.ends_with(".md") || file.ends_with(".markdown");
}

bool ReadMarkdownSource(const std::string& file, std::string_view text,
                        const MarkdownOptions& options, BookSource* book,
                        std::vector<std::string>* warnings, std::string* err) {
  // The file name as the title, as the other readers give it.
  ReadBookSource(file, "", book, err);
  err->clear();
  if (!CheckUtf8(file, text, err)) return false;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  auto document = Parse(text);
  std::vector<int> levels = HeadingLevels(document.get());
  BlockLayout layout;
  layout.margin = static_cast<size_t>(options.margin);
  layout.width = static_cast<size_t>(
      options.wrap > 0 ? options.wrap : kScreenColumns - options.margin);
  for (size_t k = 0; k < 2 && k < levels.size(); ++k)
    layout.ruleLevels[k] = levels[k];

  QuestionMarks characters;
  BlockRenderer renderer(layout, &characters);
  renderer.Render(document.get());

  if (renderer.lines().size() > static_cast<size_t>(H::kMaxLines)) {
    *err = file + ":" +
           std::to_string(renderer.lines()[H::kMaxLines].sourceLine) +
           ":1: more than " + std::to_string(H::kMaxLines) + " lines";
    return false;
  }
  for (const RenderedLine& rendered : renderer.lines()) {
    BookLine line;
    line.sourceLine = rendered.sourceLine;
    line.text = rendered.text;
    line.columns.assign(line.text.size(), 1);
    book->lines.push_back(std::move(line));
  }
  for (const RenderedHeading& h : renderer.headings())
    if (h.level == 1 && !h.title.empty()) {
      book->title = h.title.substr(0, H::kTitleMax);
      book->titleSet = true;
      break;
    }
  book->banner = {book->title};
  MakeSections(file, renderer.headings(), levels, options.sectionLevel, book,
               warnings);
  if (characters.replaced() > 0) warnings->push_back(characters.Note(file));
  return true;
}

}  // namespace quire
