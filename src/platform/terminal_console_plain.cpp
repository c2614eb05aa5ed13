// SPDX-License-Identifier: MIT
// The terminal console's plain-terminal services: while the viewer is
// suspended around a child program, a line at the terminal's cursor and a
// message on its bottom row with a wait for one key, in the terminal's own
// modes and without the viewer's screen. The colours and the cursor controls
// come from the terminal's description, as on the viewer's own screen, so
// NO_COLOR and a terminal without colours are honoured here too.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal_cell.h"
#include "platform/terminal_console.h"
#include "platform/terminal_signals.h"

namespace quire {

std::string TerminalConsole::PlainGlyphs(const std::string& text) const {
  // Control bytes would act on the terminal: their glyphs, or blanks.
  if (utf8_) return Cp437ToUtf8(text);
  std::string out;
  for (unsigned char b : text)
    out.push_back(b >= 0x20 && b < 0x7F ? static_cast<char>(b)
                                        : GlyphFor(b).ascii);
  return out;
}

void TerminalConsole::ClearPlainScreen() {
  // Home, then erase the whole display; ED 3, which would erase the
  // scrollback too, is not sent.
  std::fflush(out_);
  std::fputs("\033[H\033[2J", out_);
  std::fflush(out_);
}

void TerminalConsole::WritePlainLine(const std::string& text) {
  std::fflush(out_);
  std::string line = PlainGlyphs(text) + "\r\n";
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

void TerminalConsole::PlainKeyWait(const std::string& text, uint8_t attr) {
  struct winsize ws = {};
  int rows = 24;
  if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0)
    rows = ws.ws_row;
  const int width = static_cast<int>(text.size());
  const int col = width >= 80 ? 1 : 1 + (80 - width) / 2;
  // The cursor is hidden while the prompt waits (DECTCEM) and shown again
  // on every way out of the wait.
  std::string out = "\r\n";
  TerminalCaps::Append(caps_.cup, rows - 1, col - 1, &out);
  out += writer_.RenditionFor(&attr) + PlainGlyphs(text) +
         writer_.RenditionFor(nullptr);
  out += caps_.civis;
  std::fputs(out.c_str(), out_);
  std::fflush(out_);

  // One key in raw mode; the terminal's own modes come back afterwards.
  // Ctrl-C, Ctrl-\ and Ctrl-Z are keys here too, as in the viewer: a late
  // Ctrl-C meant for the program must not end the viewer.
  struct termios saved, raw;
  const bool have_modes = tcgetattr(in_fd_, &saved) == 0;
  if (have_modes) {
    raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(in_fd_, TCSANOW, &raw);
  }
  char buf[64];
  for (;;) {
    WaitResult r = WaitForInput(in_fd_, -1);
    if (r == WaitResult::kSignal) {
      if (have_modes) tcsetattr(in_fd_, TCSANOW, &saved);
      std::fputs(caps_.cnorm.c_str(), out_);
      std::fflush(out_);
      HandleSignals();  // an ending signal ends the process here
      std::fputs(caps_.civis.c_str(), out_);
      std::fflush(out_);
      if (have_modes) tcsetattr(in_fd_, TCSANOW, &raw);
      continue;
    }
    ssize_t n = read(in_fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    break;  // a key, or the end of input: either way the wait is over
  }
  // The rest of a multi-byte key (an escape sequence) belongs to it.
  while (WaitForInput(in_fd_, 30) == WaitResult::kReady) {
    if (read(in_fd_, buf, sizeof buf) <= 0) break;
  }
  if (have_modes) tcsetattr(in_fd_, TCSANOW, &saved);
  // The answered prompt goes: the terminal's own screen keeps the program's
  // output, and what the shell writes later starts on a clean row.
  std::fputs("\r", out_);
  std::fputs(caps_.el.c_str(), out_);
  std::fputs(caps_.cnorm.c_str(), out_);
  std::fflush(out_);
}

}  // namespace quire
