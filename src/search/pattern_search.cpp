// SPDX-License-Identifier: MIT
#include "search/pattern_search.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/line_decoder.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/dialogues.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "search/line_filter.h"
#include "search/match_marks.h"
#include "search/match_view.h"
#include "search/regex_pattern.h"
#include "search/required_literals.h"
#include "search/scan_poll.h"
#include "search/searchable_line.h"
#include "search/text_search.h"
#include "viewer/bars.h"
#include "viewer/colours.h"
#include "viewer/page_display.h"
#include "viewer/view_state.h"

namespace quire {

namespace {
// The message and the "Press Esc." after it share the bottom row's 80
// columns with two leading blanks: a long reason from the pattern library
// is cut at a word, so the way out is always shown.
constexpr size_t kMaxBadPatternMessage = 80 - 2 - 13;  // ".  Press Esc."
// With the full stop the message ends in, a cut reason ends in "...".
constexpr std::string_view kCutMark = "..";

std::string BadPatternMessage(const std::string& reason) {
  std::string message = kBadPatternPrefix + reason;
  if (message.size() <= kMaxBadPatternMessage) return message;
  const size_t room = kMaxBadPatternMessage - kCutMark.size();
  const size_t blank = message.rfind(' ', room);
  message.resize(blank > std::string_view(kBadPatternPrefix).size() ? blank
                                                                    : room);
  message += kCutMark;
  return message;
}
}  // namespace

PatternSearch::PatternSearch(const ScreenServices& screen,
                             const BookImage& image, const LineDecoder& decoder,
                             ViewState& view, PageDisplay& page,
                             TextSearch& text_search, MatchMarks& marks)
    : screen_(screen),
      image_(image),
      decoder_(decoder),
      view_(view),
      page_(page),
      text_search_(text_search),
      marks_(marks) {}

int PatternSearch::BottomRow() const {
  return screen_.colours.ScreenRows();
}

void PatternSearch::Find(bool backward) {
  Dialogues& dialogues = screen_.dialogues;
  const std::string text =
      history_.Ask(dialogues, kPatternPrompt, pattern_text_);
  if (dialogues.LastExitKey() == Dialogues::kCancelled) return;
  history_.Add(text);
  pattern_text_ = text;
  // The same pattern again goes on from its last hit, as n does; any
  // other starts where the reader looks.
  const Start start = pattern_ && text == searched_text_ ? Start::kNextToLastHit
                                                         : Start::kScreen;
  if (!TakePattern(text)) return;
  backward_ = backward;
  Run(true, backward, start);
}

bool PatternSearch::TakePattern(const std::string& text) {
  std::shared_ptr<const RegexPattern> compiled;
  std::vector<std::string> required;
  if (!text.empty()) {
    std::string err;
    // The book's text is code page 437: a pattern of its characters is
    // matched on its bytes; one with a character it lacks (which may still
    // match, as in [^...]) in UTF mode on the characters the bytes show.
    // A UTF-8 book's lines are matched in UTF mode as they are.
    std::string cp437;
    const bool bytes =
        image_.coding() != TextCoding::Utf8 && Utf8ToCp437(text, &cp437);
    compiled = image_.coding() == TextCoding::Utf8
                   ? RegexPattern::Compile(text, &err, PatternCoding::kUtf8)
               : bytes ? RegexPattern::Compile(cp437, &err)
                       : RegexPattern::Compile(text, &err,
                                               PatternCoding::kUtf8OnCp437);
    if (!compiled) {
      screen_.dialogues.ShowMessage(BadPatternMessage(err));
      return false;
    }
    // What every match holds is known only of a pattern matched on the
    // bytes of code page 437 lines.
    if (bytes) RequiredLiterals(cp437, &required);
  }
  pattern_ = std::move(compiled);
  required_ = std::move(required);
  searched_text_ = text;
  return true;
}

void PatternSearch::FindFromStart(const std::string& text) {
  pattern_text_ = text;
  history_.Add(text);
  if (!TakePattern(text)) return;
  backward_ = false;
  Run(true, false, Start::kBookStart);
}

void PatternSearch::Repeat(bool reverse) {
  if (!pattern_) return;
  Run(false, backward_ != reverse, Start::kNextToLastHit);
}

void PatternSearch::Run(bool new_search, bool backward, Start start) {
  // A new search takes the marks of the last one off; if it finds
  // nothing, the page is drawn again without them.
  const bool old_marks = new_search && marks_.Clear();
  // Like F's empty text, an empty pattern finds nothing.
  if (!pattern_) {
    ShowNotFound();
    if (old_marks) page_.DrawPage();
    screen_.bars.DrawBars();
    return;
  }

  const int rows = screen_.colours.ScreenRows();
  const LineNumber last_in_view =
      std::min(view_.LastLineInView(rows), view_.lineCount);
  int from;
  if (start == Start::kBookStart) {
    from = 1;
  } else if (start == Start::kScreen) {
    // The whole screen is searched: from its top line down, or from its
    // bottom line up.
    from = static_cast<int>(backward ? last_in_view : view_.firstLine);
  } else {
    // Next to the last hit while it is in view, else next to the top line.
    const bool hit_in_view =
        last_hit_line_ >= view_.firstLine && last_hit_line_ <= last_in_view;
    const int near =
        static_cast<int>(hit_in_view ? last_hit_line_ : view_.firstLine);
    from = backward ? near - 1 : near + 1;
  }

  screen_.writer.WriteAttrText(1, BottomRow(), screen_.colours.PromptAttr(),
                               kSearchingText);
  LineNumber hit_line = 0;
  LineMatch hit;
  std::string hit_text;
  const ScanEnd end = Scan(from, backward, &hit_line, &hit, &hit_text);
  switch (end) {
    case ScanEnd::Cancelled:
      return;  // bars and page are back already
    case ScanEnd::Hit:
      ShowHit(hit_line, hit_text, hit);
      break;
    case ScanEnd::Miss:
      ShowNotFound();
      if (old_marks) page_.DrawPage();
      break;
    case ScanEnd::TooComplex:
    case ScanEnd::Failed:
      if (old_marks) page_.DrawPage();
      screen_.dialogues.ShowMessage((end == ScanEnd::TooComplex
                                         ? kPatternTooComplex
                                         : kPatternSearchFailed) +
                                    std::to_string(hit_line));
      break;
  }
  screen_.bars.DrawBars();
}

PatternSearch::ScanEnd PatternSearch::Scan(int from, bool backward,
                                           LineNumber* hit_line, LineMatch* hit,
                                           std::string* hit_text) {
  const int end = backward ? 1 : view_.lineCount;
  ScanPoll poll(screen_);
  SearchableLine searchable(decoder_);
  // Only the lines whose stored bytes can give the text every match holds
  // are decoded and matched.
  LineFilter filter(decoder_, required_, LineFilter::Reach::kAnywhere,
                    !backward);
  // The look at the keyboard before line n, when due: true when Esc
  // stopped the scan.
  int polled = from;  // not before the first line
  auto stopped_before = [&](int n, bool costly) {
    if (n == polled) return false;
    polled = n;
    // The share of the scan done, whichever way it runs.
    if (poll.Due(n, costly) &&
        poll.EscPressed(backward ? SearchProgress(from - n + 1, 1, from)
                                 : SearchProgress(n, from, end))) {
      screen_.bars.DrawBars();
      page_.DrawPage();
      return true;
    }
    return false;
  };
  // Line n decoded and matched: true when the scan ends there.
  ScanEnd outcome = ScanEnd::Miss;
  auto ends_on = [&](int n) {
    const std::string& line = searchable.Build(static_cast<LineNumber>(n));
    switch (pattern_->Match(line, 0, hit)) {
      case MatchOutcome::Found:
        // A first match past the line's own text is a later line's.
        if (hit->pos >= searchable.starts_before()) return false;
        *hit_line = static_cast<LineNumber>(n);
        *hit_text = line;
        outcome = ScanEnd::Hit;
        return true;
      case MatchOutcome::NotFound:
        return false;
      // A line whose matching stopped short is no miss: the scan ends
      // there and says so, rather than pass over a line that may match.
      case MatchOutcome::TooComplex:
        *hit_line = static_cast<LineNumber>(n);
        outcome = ScanEnd::TooComplex;
        return true;
      case MatchOutcome::Failed:
        *hit_line = static_cast<LineNumber>(n);
        outcome = ScanEnd::Failed;
        return true;
    }
    return false;
  };

  if (backward) {
    for (int n = from; n >= end; --n) {
      const bool may = filter.MayMatch(static_cast<LineNumber>(n));
      if (stopped_before(n, may)) return ScanEnd::Cancelled;
      if (may && ends_on(n)) return outcome;
    }
    return ScanEnd::Miss;
  }
  // Forward, the filter judges groups of lines at once; the keyboard is
  // looked at before each group and each line decoded.
  for (int n = from; n <= end;) {
    const int group_end = std::min(end, GroupEnd(n));
    if (stopped_before(n, true)) return ScanEnd::Cancelled;
    for (int k = n; k <= group_end;) {
      const auto m = static_cast<int>(filter.NextMayMatch(
          static_cast<LineNumber>(k), static_cast<LineNumber>(group_end),
          static_cast<LineNumber>(
              std::min(end, group_end + kJudgedAheadLines))));
      if (m > group_end) break;
      if (stopped_before(m, true)) return ScanEnd::Cancelled;
      if (ends_on(m)) return outcome;
      k = m + 1;
    }
    n = group_end + 1;
  }
  return ScanEnd::Miss;
}

void PatternSearch::ShowHit(LineNumber n, const std::string& line,
                            LineMatch hit) {
  last_hit_line_ = n;
  // The line goes where F puts its hits: the eleventh text row, or its
  // own row of the first page.
  view_.MoveTo(n >= kHitRow - 1 ? static_cast<LineNumber>(n - (kHitRow - 2))
                                : LineNumber{1});
  // Sideways as F brings its hits into view: the part on the hit line (a
  // match may run on over soft breaks; `line` is the searchable text).
  SearchableLine joined(decoder_);
  joined.Build(n);
  (void)line;
  const std::vector<MatchPart> parts = joined.Parts(hit.pos, hit.length);
  if (!parts.empty())
    BringMatchIntoView(decoder_, image_, page_, n, joined.LineText(0),
                       parts.front().pos + 1, parts.front().length);
  marks_.Follow(pattern_, n, hit);
  page_.DrawPage();
}

void PatternSearch::ShowNotFound() {
  text_search_.ClearBottomRow();
  screen_.writer.WriteCentred(1, 80, BottomRow(), 14, 0, kPatternNotFound);
  screen_.keyboard.Pause(kSearchFailedMs);
}

}  // namespace quire
