// SPDX-License-Identifier: MIT
#include "search/scan_poll.h"

#include "platform/console.h"
#include "platform/key_event.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "viewer/bars.h"
#include "viewer/colours.h"

namespace quire {

namespace {
// The figure's column, over the blanks between the parentheses.
constexpr int kProgressColumn = 13;
}  // namespace

ScanPoll::ScanPoll(const ScreenServices& screen)
    : screen_(screen),
      last_look_ms_(screen.console.NowMs()),
      last_present_ms_(last_look_ms_) {}

bool ScanPoll::Due(int n) {
  // The clock is read for every line: it costs far less than a line's
  // decoding, and a single line may take long.
  const int64_t now = screen_.console.NowMs();
  if (n % kSearchPollLines != 0 && now - last_look_ms_ < kSearchPollMs)
    return false;
  last_look_ms_ = now;
  return true;
}

bool ScanPoll::EscPressed(int percent) {
  if (screen_.keyboard.KeyWaiting()) {
    const KeyEvent key = screen_.keyboard.ReadKeyEvent();
    if (!key.extended && key.code == keys::kEsc) return true;
  }
  screen_.writer.WriteAttrText(kProgressColumn, screen_.colours.ScreenRows(),
                               screen_.colours.PromptAttr(),
                               NumberText(percent, 3) + "%");
  const int64_t now = screen_.console.NowMs();
  if (now - last_present_ms_ >= kSearchPollMs) {
    screen_.console.Present();
    last_present_ms_ = now;
  }
  return false;
}

}  // namespace quire
