// SPDX-License-Identifier: MIT
// The text search's scan over the book's lines, apart from its dialogues:
// this part runs for every line of a search and is built for speed, the
// rest for size (cmake/book_code.cmake).
#include <algorithm>

#include "book/book_image.h"
#include "book/line_decoder.h"
#include "search/find_pos.h"
#include "search/line_filter.h"
#include "search/scan_poll.h"
#include "search/searchable_line.h"
#include "search/text_search.h"
#include "viewer/bars.h"
#include "viewer/page_display.h"

namespace quire {

TextSearch::ScanEnd TextSearch::Scan(int from, bool repeat,
                                     LineNumber* hit_line, size_t* hit_pos,
                                     std::string* hit_text) {
  // No line holds a character code page 437 lacks.
  if (!findable_) return ScanEnd::Miss;
  if (utf8_matcher_) return ScanUtf8(from, repeat, hit_line, hit_pos, hit_text);
  last_hit_length_ = search_pattern_.size();
  // The pattern is upper-cased already; the lines are upper-cased as they
  // are matched, which finds what FindPos finds in an upper-cased copy.
  const HorspoolPattern pattern(search_pattern_,
                                HorspoolPattern::Case::UpperText);
  ScanPoll poll(screen_);
  SearchableLine searchable(decoder_);
  // Only lines whose stored bytes can give the text are decoded and
  // matched: for most texts, that is most of the work of a scan saved.
  LineFilter filter(decoder_, {search_pattern_}, LineFilter::Reach::kStart,
                    true);
  *hit_line = 0;
  const int last = static_cast<int>(range_.SearchLastLine);
  // The keyboard is looked at before each line decoded and before each
  // group of ScanPoll::kClockLines lines, which the filter judges at once.
  int polled = 0;
  auto stopped_before = [&](int n) {
    if (n == polled) return false;
    polled = n;
    return Stopped(poll, poll.Due(n), n, repeat && n == from);
  };
  // Line numbers are counted in int: a range that ends at 65535 must not
  // wrap around.
  for (int n = from; n <= last && *hit_line == 0;) {
    const int group_end = std::min(last, GroupEnd(n));
    if (stopped_before(n)) {
      *hit_line = kCancelledLine;
      break;
    }
    for (int k = n; k <= group_end;) {
      const auto m = static_cast<int>(filter.NextMayMatch(
          static_cast<LineNumber>(k), static_cast<LineNumber>(group_end),
          static_cast<LineNumber>(
              std::min(last, group_end + kJudgedAheadLines))));
      if (m > group_end) break;
      if (stopped_before(m)) {
        *hit_line = kCancelledLine;
        break;
      }
      if (HitOn(pattern, searchable, static_cast<LineNumber>(m))) {
        *hit_line = static_cast<LineNumber>(m);
        break;
      }
      k = m + 1;
    }
    n = group_end + 1;
  }
  if (*hit_line == kCancelledLine) return ScanEnd::Cancelled;
  if (*hit_line == 0) return ScanEnd::Miss;
  *hit_pos = pattern.Find(searchable.text());
  *hit_text = searchable.text();
  return ScanEnd::Hit;
}

TextSearch::ScanEnd TextSearch::ScanUtf8(int from, bool repeat,
                                         LineNumber* hit_line, size_t* hit_pos,
                                         std::string* hit_text) {
  // A UTF-8 book's lines are matched one by one on their characters.
  ScanPoll poll(screen_);
  SearchableLine searchable(decoder_);
  const int last = static_cast<int>(range_.SearchLastLine);
  for (int n = from; n <= last; ++n) {
    if (Stopped(poll, poll.Due(n), n, repeat && n == from))
      return ScanEnd::Cancelled;
    const auto number = static_cast<LineNumber>(n);
    const std::string& text = searchable.Build(number);
    LineMatch match;
    if (utf8_matcher_->FindIn(text, 0, &match) &&
        match.pos < searchable.starts_before()) {
      *hit_line = number;
      *hit_pos = match.pos + 1;
      *hit_text = text;
      last_hit_length_ = match.length;
      return ScanEnd::Hit;
    }
  }
  return ScanEnd::Miss;
}

bool TextSearch::Stopped(ScanPoll& poll, bool due, int n,
                         bool first_pass_of_repeat) {
  if (!due || first_pass_of_repeat ||
      !poll.EscPressed(
          SearchProgress(n, range_.SearchFirstLine, range_.SearchLastLine)))
    return false;
  screen_.bars.DrawBars();
  page_.DrawPage();
  return true;
}

bool TextSearch::HitOn(const HorspoolPattern& pattern,
                       SearchableLine& searchable, LineNumber n) {
  // The first match: line n's when it starts in its own text (or on the
  // blank that joins the next line on), a later line's otherwise.
  const size_t pos = pattern.Find(searchable.Build(n));
  return pos > 0 && pos - 1 < searchable.starts_before();
}

}  // namespace quire
