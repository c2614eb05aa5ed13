// SPDX-License-Identifier: MIT
// How a long scan (F, R, / and ?) looks at the keyboard and shows how far
// it got: before every line whose number is a multiple of kSearchPollLines,
// as the searches always did, and besides whenever kSearchPollMs have
// passed since the last look, so that a slow stretch of lines (a hard
// pattern, long lines, a loaded machine) never keeps an Esc waiting.
#ifndef QUIRE_SEARCH_SCAN_POLL_H_
#define QUIRE_SEARCH_SCAN_POLL_H_

#include <cstdint>

#include "viewer/screen_services.h"

namespace quire {

/// Lines between two looks at the keyboard and the progress figure.
constexpr int kSearchPollLines = 80;
/// The longest time between two looks, in milliseconds: with the lone
/// Esc's own wait, an Esc is answered well within a quarter of a second.
constexpr int kSearchPollMs = 40;

/// The last line of the group of ScanPoll::kClockLines lines that holds
/// line `n`: the groups a scan judges at once, each begun by a look at the
/// keyboard when it is due (every kSearchPollLines-th line begins one).
int GroupEnd(int n);
/// How far past its group a forward scan has the filter judge lines at
/// once (LineFilter::NextMayMatch's `ahead`): judging a line without
/// decoding it takes well under a microsecond, so a run this long keeps
/// no Esc waiting, and the groups after it cost next to nothing.
constexpr int kJudgedAheadLines = 1024;

class ScanPoll {
 public:
  static constexpr int kClockLines = 16;

  /// Writes nothing yet; the screen must outlive this.
  explicit ScanPoll(const ScreenServices& screen);

  /// Whether the scan looks before line `n`. A line the scan passes over
  /// undecoded (`costly` false) takes well under a microsecond: the clock
  /// is then read only before every kClockLines-th such line.
  bool Due(int n, bool costly = true);

  /// The look: a waiting key is read, true for a plain Esc (any other key
  /// is swallowed); otherwise `percent` is written right-aligned with "%"
  /// between the parentheses of " Searching (    ) " on the bottom row,
  /// and the screen is presented unless that was done within the last
  /// kSearchPollMs.
  bool EscPressed(int percent);

 private:
  ScreenServices screen_;
  int64_t last_look_ms_;
  int cheap_lines_ = 0;  // lines passed over since the clock was read
  int64_t last_present_ms_;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_SCAN_POLL_H_
