// SPDX-License-Identifier: MIT
// The text search's scan over the book's lines, apart from its dialogues:
// this part runs for every line of a search and is built for speed, the
// rest for size (cmake/book_code.cmake).
#include <algorithm>

#include "book/book_image.h"
#include "book/decoded_char_sieve.h"
#include "book/line_decoder.h"
#include "search/find_pos.h"
#include "search/folded_line_run.h"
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
  const SoftBreakBits breaks = image_.softBreaks();
  // Only lines whose stored bytes could give the pattern's rarest
  // character are decoded and matched: for a text that few lines hold,
  // that is most of the work of a scan saved.
  const PhraseTable* phrases = decoder_.phraseTable();
  DecodedCharSieve sieve(
      decoder_.SelectTextBlock(1), phrases,
      DecodedCharSieve::RarestChar(search_pattern_, phrases));
  if (!sieve.Sieves() && !search_pattern_.empty()) {
    *hit_line = ScanRuns(pattern, poll, searchable, from, repeat);
  } else {
    *hit_line = 0;
    const int last = static_cast<int>(range_.SearchLastLine);
    // Line numbers are counted in int: a range that ends at 65535 must not
    // wrap around.
    for (int n = from; n <= last; ++n) {
      if (Stopped(poll, poll.Due(n), n, repeat && n == from)) {
        *hit_line = kCancelledLine;
        break;
      }
      const auto number = static_cast<LineNumber>(n);
      if (MayHoldJoined(sieve, breaks, number) &&
          HitOn(pattern, searchable, number)) {
        *hit_line = number;
        break;
      }
    }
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

LineNumber TextSearch::ScanRuns(const HorspoolPattern& pattern, ScanPoll& poll,
                                SearchableLine& searchable, int from,
                                bool repeat) {
  const int last = static_cast<int>(range_.SearchLastLine);
  FoldedLineRun run(decoder_);
  // A run ends before the next line where the keyboard is due (every
  // kSearchPollLines lines, or by time), so the keyboard is looked at
  // where the line-by-line scan looks at it, before any later line.
  bool due = poll.Due(from);
  for (int start = from; start <= last;) {
    if (Stopped(poll, due, start, repeat && start == from))
      return kCancelledLine;
    int end = start;
    due = false;
    while (end < last && !(due = poll.Due(end + 1)))
      ++end;
    run.Fill(start, end);
    // A candidate is the hit when its line's own searchable text has the
    // match where a hit lies; otherwise the run goes on after it.
    for (int n = run.FindFrom(start, search_pattern_); n != 0;
         n = run.FindFrom(n + 1, search_pattern_))
      if (HitOn(pattern, searchable, static_cast<LineNumber>(n)))
        return static_cast<LineNumber>(n);
    start = end + 1;
  }
  return 0;
}

bool TextSearch::MayHoldJoined(DecodedCharSieve& sieve,
                               const SoftBreakBits& breaks,
                               LineNumber n) const {
  if (sieve.MayHold(decoder_.LineStart(n))) return true;
  // The lines joined on after soft breaks may hold it.
  for (int k = 1; k <= SearchableLine::kMaxJoinedLines; ++k) {
    const LineNumber next = n + static_cast<LineNumber>(k);
    if (!breaks.Test(next)) break;
    if (sieve.MayHold(decoder_.LineStart(next))) return true;
  }
  return false;
}

}  // namespace quire
