// SPDX-License-Identifier: MIT
// The curses console's plain-terminal services: while the viewer is
// suspended around a child program, a line at the terminal's cursor and a
// message on its bottom row with a wait for one key, in the terminal's own
// modes and without curses' screen. The colours and the cursor controls
// come from the terminal's description, as on the viewer's own screen, so
// NO_COLOR and a terminal without colours are honoured here too.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/curses_console.h"
#include "platform/terminal_cell.h"
#include "platform/terminal_signals.h"

namespace quire {

namespace {

// Where the control sequences of tputs and vid_puts are collected.
std::string* g_collected = nullptr;

int Collect(int c) {
  g_collected->push_back(static_cast<char>(c));
  return c;
}

/// A string capability of the terminal with its padding done, or "".
std::string Cap(const char* name, int row = -1, int col = -1) {
  char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return "";
  if (row >= 0) cap = tparm(cap, row, col);
  if (cap == nullptr) return "";
  std::string out;
  g_collected = &out;
  tputs(cap, 1, Collect);
  g_collected = nullptr;
  return out;
}

}  // namespace

std::string CursesConsole::RenditionFor(const uint8_t* attr) {
  // The look the screen gives `attr`: the same colour pair and renditions
  // (bright as a bright colour where the terminal has 16, bold where it
  // has 8; the monochrome looks under NO_COLOR), sent as the terminal's
  // own sequences.
  int pair = 0;
  attr_t renditions = A_NORMAL;
  if (attr != nullptr) {
    unsigned attrs = 0;
    bool blank = false;
    pair = PairFor(*attr, &attrs, &blank);
    renditions = static_cast<attr_t>(attrs);
  }
  std::string out;
  g_collected = &out;
  vid_puts(renditions, static_cast<short>(pair), nullptr, Collect);
  g_collected = nullptr;
  return out;
}

std::string CursesConsole::PlainGlyphs(const std::string& text) const {
  // Control bytes would act on the terminal: their glyphs, or blanks.
  if (utf8_) return Cp437ToUtf8(text);
  std::string out;
  for (unsigned char b : text)
    out.push_back(b >= 0x20 && b < 0x7F ? static_cast<char>(b)
                                        : GlyphFor(b).ascii);
  return out;
}

void CursesConsole::ClearPlainScreen() {
  // Home, then erase the whole display; ED 3, which would erase the
  // scrollback too, is not sent.
  std::fflush(out_);
  std::fputs("\033[H\033[2J", out_);
  std::fflush(out_);
}

void CursesConsole::WritePlainLine(const std::string& text) {
  std::fflush(out_);
  std::string line = PlainGlyphs(text) + "\r\n";
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

void CursesConsole::PlainKeyWait(const std::string& text, uint8_t attr) {
  struct winsize ws = {};
  int rows = 24;
  if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0)
    rows = ws.ws_row;
  const int width = static_cast<int>(text.size());
  const int col = width >= 80 ? 1 : 1 + (80 - width) / 2;
  // The cursor is hidden while the prompt waits (DECTCEM) and shown again
  // on every way out of the wait.
  std::string out = "\r\n" + Cap("cup", rows - 1, col - 1) +
                    RenditionFor(&attr) + PlainGlyphs(text) +
                    RenditionFor(nullptr) + Cap("civis");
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
      std::fputs(Cap("cnorm").c_str(), out_);
      std::fflush(out_);
      HandleSignals();  // an ending signal ends the process here
      std::fputs(Cap("civis").c_str(), out_);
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
  std::fputs(("\r" + Cap("el") + Cap("cnorm")).c_str(), out_);
  std::fflush(out_);
}

}  // namespace quire
