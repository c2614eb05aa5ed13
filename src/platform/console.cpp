// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace quire {

int64_t Console::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Console::Beep() {
  // The terminal's own bell: the byte goes out beside the screen updates
  // and moves no cursor.
  if (isatty(STDOUT_FILENO)) {
    ssize_t written = write(STDOUT_FILENO, "\a", 1);
    (void)written;  // a bell that did not ring loses nothing
  }
}

bool Console::ReadKeyUnlessResized(KeyEvent* key) {
  if (SizeChanged()) return false;
  *key = ReadKey();
  return true;
}

void Console::QuitWhileTooSmall() {
  if (quit_while_too_small_) quit_while_too_small_();
  ExitNow(0);
  std::abort();  // ExitNow does not come back
}

}  // namespace quire
