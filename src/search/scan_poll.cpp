// SPDX-License-Identifier: MIT
#include "search/scan_poll.h"

#include "platform/console.h"
#include "platform/key_event.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "viewer/colours.h"

namespace quire {

namespace {
// The figure's column, over the blanks between the parentheses.
constexpr int kProgressColumn = 13;
}  // namespace

int GroupEnd(int n) {
  static_assert(kSearchPollLines % ScanPoll::kClockLines == 0);
  return n - n % ScanPoll::kClockLines + ScanPoll::kClockLines - 1;
}

ScanPoll::ScanPoll(const ScreenServices& screen)
    : screen_(screen),
      last_look_ms_(screen.console.NowMs()),
      last_present_ms_(last_look_ms_) {}

bool ScanPoll::Due(int n, bool costly) {
  const bool counted = n % kSearchPollLines == 0;
  // The clock is read for every line decoded: it costs far less than a
  // line's decoding, and a single line may take long.
  if (!counted && !costly && ++cheap_lines_ < kClockLines) return false;
  cheap_lines_ = 0;
  const int64_t now = screen_.console.NowMs();
  if (!counted && now - last_look_ms_ < kSearchPollMs) return false;
  last_look_ms_ = now;
  return true;
}

bool ScanPoll::EscPressed(int percent) {
  if (screen_.keyboard.KeyWaiting()) {
    const KeyEvent key = screen_.keyboard.ReadKeyEvent();
    if (!key.extended && key.code == keys::kEsc) return true;
  }
  // Three places, right-aligned, and the sign: built in place, as this
  // runs every 80 lines.
  std::string figure = "   %";
  for (int i = 2, v = percent < 0 ? 0 : percent; i >= 0; --i, v /= 10) {
    figure[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
    if (v < 10) break;
  }
  screen_.writer.WriteAttrText(kProgressColumn, screen_.colours.ScreenRows(),
                               screen_.colours.PromptAttr(), figure);
  const int64_t now = screen_.console.NowMs();
  if (now - last_present_ms_ >= kSearchPollMs) {
    screen_.console.Present();
    last_present_ms_ = now;
  }
  return false;
}

}  // namespace quire
