// SPDX-License-Identifier: MIT
#include "search/text_search.h"

#include <algorithm>

#include "book/book_image.h"
#include "book/line_decoder.h"
#include "book/phrase_table.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/dialogues.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "search/find_pos.h"
#include "search/match_view.h"
#include "search/searchable_line.h"
#include "viewer/bars.h"
#include "viewer/colours.h"
#include "viewer/page_display.h"
#include "viewer/view_state.h"

namespace quire {

const char* SearchFailedMessage(bool repeat, bool global) {
  if (repeat)
    return global ? "- Repeat (global) search unsuccessful -"
                  : "- Repeat (local) search unsuccessful -";
  return global ? "- Global search unsuccessful -"
                : "- Local search unsuccessful -";
}

int SearchProgress(int line, int first, int last) {
  const int span = last - first + 1;
  if (span <= 0) return 0;
  // In whole numbers, halves rounded up: the viewer needs no maths library
  // (one shared library fewer to load at every start).
  const long long done = static_cast<long long>(line) - first;
  if (done <= 0) return 0;
  const long long percent = (done * 200 + span) / (2LL * span);
  return static_cast<int>(std::min(percent, 100LL));
}

TextSearch::TextSearch(const ScreenServices& screen, const BookImage& image,
                       const LineDecoder& decoder, ViewState& view,
                       PageDisplay& page)
    : screen_(screen),
      image_(image),
      decoder_(decoder),
      view_(view),
      page_(page) {}

void TextSearch::InitSearch(bool colour_display) {
  search_text_.clear();
  search_pattern_.clear();
  findable_ = true;
  global_search_ = true;
  repeat_on_enter_ = false;
  resume_line_ = 0;
  highlight_attr_ = colour_display ? ScreenWriter::ComposeAttr(0, 3)
                                   : ScreenWriter::ComposeAttr(0, 7);
}

int TextSearch::BottomRow() const {
  return screen_.colours.ScreenRows();
}

void TextSearch::FindText(bool repeat) {
  screen_.dialogues.set_last_exit_key(0);
  if (!repeat) {
    // The text. A cancelled prompt returns the old text, so it stays.
    // The field holds any character, and fewer than 80 of them.
    search_text_ =
        history_.Ask(screen_.dialogues, kTextToFindPrompt, search_text_);
    repeat_on_enter_ = screen_.dialogues.LastExitKey() != Dialogues::kCancelled;
    if (repeat_on_enter_) history_.Add(search_text_);
    if (!repeat_on_enter_) {
      screen_.bars.DrawBars();
      return;
    }
    // A code page 437 book: a text with a character it lacks is in no
    // line. A UTF-8 book's lines are matched on their characters.
    std::string text;
    findable_ = Utf8ToCp437(search_text_, &text);
    search_pattern_ = Keyboard::UpperCaseText(text.substr(0, kMaxSearchText));
    utf8_matcher_.reset();
    if (image_.coding() == TextCoding::Utf8) {
      findable_ = true;
      utf8_matcher_ = std::make_shared<Utf8TextMatcher>(search_text_);
    }

    // The scope, over the left part of the bars.
    const std::string prompt =
        std::string(kScopePrompt) + (global_search_ ? "G " : "L ");
    const uint8_t key = screen_.dialogues.AskKey(
        prompt, {keys::kEnter, keys::kEsc, 'G', 'L'}, false);
    if (key == keys::kEsc)
      screen_.dialogues.set_last_exit_key(Dialogues::kCancelled);
    else if (key != keys::kEnter)
      global_search_ = key == 'G';
    screen_.colours.UseNormalAttr();
    screen_.bars.DrawBars();

    // The range is set even when the scope question was cancelled.
    if (global_search_) {
      range_.SearchFirstLine = 1;
      range_.SearchLastLine = view_.lineCount;
    } else {
      range_.SearchFirstLine = SectionFirstLine(image_, view_.firstLine);
      range_.SearchLastLine =
          SectionLastLine(image_, view_.firstLine, view_.lineCount);
    }
  }

  if (screen_.dialogues.LastExitKey() != Dialogues::kCancelled) {
    screen_.writer.WriteAttrText(1, BottomRow(), screen_.colours.PromptAttr(),
                                 kSearchingText);
    int from;
    if (repeat)
      // Before the first hit there is no line after it: start at the
      // range's start (line 0 is no line).
      from = resume_line_ != 0 ? resume_line_ : range_.SearchFirstLine;
    else
      from = global_search_ ? 1 : range_.SearchFirstLine;

    LineNumber hit_line = 0;
    size_t hit_pos = 0;
    std::string hit_text;
    switch (Scan(from, repeat, &hit_line, &hit_pos, &hit_text)) {
      case ScanEnd::Cancelled:
        return;  // bars and page are back already
      case ScanEnd::Hit:
        ShowHit(hit_line, hit_text, hit_pos);
        break;
      case ScanEnd::Miss:
        ClearBottomRow();
        ShowSearchFailed(repeat, global_search_);
        screen_.keyboard.Pause(kSearchFailedMs);
        break;
    }
  }
  screen_.bars.DrawBars();
}

void TextSearch::ShowHit(LineNumber n, const std::string& line, size_t pos) {
  resume_line_ = static_cast<LineNumber>(n + 1);
  last_hit_pos_ = pos;
  ++hit_count_;
  int row;
  if (n >= kHitRow - 1) {
    view_.MoveTo(static_cast<LineNumber>(n - (kHitRow - 2)));
    row = kHitRow;
  } else {
    view_.MoveTo(1);
    row = n + 1;
  }
  // The match's parts, one for each line it runs over after soft breaks
  // (`line` is the hit line's searchable text); the first, on the hit
  // line, is brought into view.
  SearchableLine joined(decoder_);
  if (joined.Build(n) != line) return;
  const std::vector<MatchPart> parts = joined.Parts(pos - 1, last_hit_length_);
  if (!parts.empty())
    BringMatchIntoView(decoder_, image_, page_, n, joined.LineText(0),
                       parts.front().pos + 1, parts.front().length);
  page_.DrawPage();
  // The characters shown stay (whatever their script); only their colour
  // changes. Every part on the page is coloured.
  const int last_row = screen_.colours.ScreenRows() - 1;
  for (const MatchPart& part : parts) {
    const int part_row = row + static_cast<int>(part.line - n);
    if (part_row > last_row) break;
    for (int col : HighlightColumns(part.line, joined.LineText(part.line - n),
                                    part.pos + 1, part.length))
      screen_.writer.SetAttrRun(col, part_row, highlight_attr_, 1);
  }
}

std::vector<int> TextSearch::HighlightColumns(LineNumber n,
                                              const std::string& line,
                                              size_t pos, size_t length) const {
  std::vector<int> columns;
  // Sideways, column 1 shows "«" and column 80 may show "»": those cells
  // are the page's, not the match's.
  const int first = view_.hScroll > 0 ? 2 : 1;
  for (int col : MatchLineColumns(decoder_, image_, n, line, pos, length)) {
    col -= view_.hScroll;
    if (col >= first && col <= VideoMemory::kColumns) columns.push_back(col);
  }
  if (!columns.empty() && columns.back() == VideoMemory::kColumns &&
      page_.LastInkColumn(n) > view_.hScroll + VideoMemory::kColumns)
    columns.pop_back();
  return columns;
}

std::shared_ptr<const LineMatcher> TextSearch::Matcher() const {
  if (utf8_matcher_) return utf8_matcher_;
  return std::make_shared<TextMatcher>(search_pattern_);
}

void TextSearch::ShowSearchFailed(bool repeat, bool global) {
  screen_.writer.WriteCentred(1, 80, BottomRow(), 14, 0,
                              SearchFailedMessage(repeat, global));
}

void TextSearch::ClearBottomRow() {
  screen_.writer.WriteAttrText(1, BottomRow(), screen_.colours.NormalAttr(),
                               Windows::FilledString(' ', 80));
}

}  // namespace quire
