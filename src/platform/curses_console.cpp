// SPDX-License-Identifier: MIT
#include "platform/curses_console.h"

#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <exception>

#include "platform/terminal_signals.h"

namespace quire {

namespace {

// During long work (a search) the screen is brought up to date at most this
// often, from KeyWaiting().
constexpr int64_t kBusyPresentMs = 50;

constexpr int kMinColumns = VideoMemory::kColumns;
constexpr int kMinRows = VideoMemory::kMinRows;
constexpr size_t kRowBytes = VideoMemory::kRowBytes;

// A string capability, or nullptr when the terminal lacks it.
const char* StringCap(const char* name) {
  char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return nullptr;
  return cap;
}

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

// Started in the background (`book &`): stops, as the terminal would stop
// it, until the shell brings it to the foreground. Done here rather than
// left to the terminal, because an ending signal noted meanwhile (`kill %1`
// sends SIGCONT with it) must end the viewer; inside curses' start-up it
// would only be noted, and the viewer stopped again. Nothing of the
// terminal has been changed yet. Where nothing could ever continue the
// viewer (an orphaned group) or SIGTTOU is ignored, curses goes on as ever.
void StopUntilForeground(int fd) {
  struct sigaction ttou = {};
  sigaction(SIGTTOU, nullptr, &ttou);
  if (ttou.sa_handler == SIG_IGN) return;
  for (;;) {
    const pid_t foreground = tcgetpgrp(fd);
    if (foreground <= 0 || foreground == getpgrp()) return;
    const pid_t parent = getppid();
    if (parent <= 1 || getpgid(parent) == getpgrp() ||
        getsid(parent) != getsid(0))
      return;
    if (int signal = PendingEndSignal()) EndWithSignal(signal);
    kill(0, SIGTTOU);
    if (int signal = PendingEndSignal()) EndWithSignal(signal);
  }
}

// Terminal bytes gathered in one buffer (every book carries this code,
// so no string is grown piece by piece).
struct ByteList {
  char bytes[kMaxRestoreBytes];
  size_t length = 0;
  [[gnu::noinline]] void Add(const char* text) {
    if (text == nullptr) return;
    const size_t n = std::min(std::strlen(text), sizeof bytes - length);
    std::memcpy(bytes + length, text, n);
    length += n;
  }
  std::string_view view() const { return {bytes, length}; }
};

// The bytes that turn off what a program may leave on: mouse reporting and
// bracketed paste (where the terminal has them: it names them, or reports
// the mouse as xterm does), the keypad and cursor-key modes, a hidden
// cursor. From the terminal's own description where it has one.
void AddModeReset(ByteList* list) {
  const bool xterm_mouse = StringCap("kmous") != nullptr;
  if (const char* mouse = StringCap("XM")) list->Add(tiparm(mouse, 0));
  if (xterm_mouse)
    list->Add("\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[?1015l");
  const char* paste = StringCap("BD");
  list->Add(paste != nullptr ? paste : xterm_mouse ? "\033[?2004l" : nullptr);
  list->Add(StringCap("rmkx"));
  list->Add(StringCap("cnorm"));
}

// Why curses could not start on a terminal of a type it knows: a window
// far larger than any screen (curses cannot hold it) is named by its size;
// otherwise the type is what is wrong.
[[gnu::cold]] std::string WhyNoTerminal(const char* term, int fd) {
  constexpr unsigned long kMostCells = 1UL << 24;
  char text[160];
  struct winsize size = {};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 &&
      static_cast<unsigned long>(size.ws_col) * size.ws_row > kMostCells)
    std::snprintf(text, sizeof text,
                  "cannot use a terminal of %u columns and %u rows: too large "
                  "to set up",
                  size.ws_col, size.ws_row);
  else
    std::snprintf(text, sizeof text, "cannot use the terminal type \"%.100s\"",
                  term);
  return text;
}

}  // namespace

std::unique_ptr<CursesConsole> CursesConsole::Open(const CursesOptions& options,
                                                   std::string* err) {
  // The user's locale decides between Unicode glyphs and the ASCII /
  // line-drawing fallback.
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::unique_ptr<CursesConsole> console(new CursesConsole(options, utf8));
  if (!console->Start(err)) return nullptr;
  return console;
}

CursesConsole::CursesConsole(const CursesOptions& options, bool utf8)
    : options_(options), utf8_(utf8), input_(utf8) {}

bool CursesConsole::Start(std::string* err) {
  in_fd_ = options_.in_fd;
  out_ = options_.out;
  if (in_fd_ < 0 || out_ == nullptr) {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
      in_fd_ = STDIN_FILENO;
      out_ = stdout;
    } else {
      owned_fd_ = open("/dev/tty", O_RDWR | O_CLOEXEC);
      if (owned_fd_ < 0) {
        *err = "needs a terminal (no /dev/tty: " +
               std::string(std::strerror(errno)) + ")";
        return false;
      }
      in_fd_ = owned_fd_;
      out_ = fdopen(fcntl(owned_fd_, F_DUPFD_CLOEXEC, 0), "w");
    }
  }
  const char* term = options_.term ? options_.term : std::getenv("TERM");
  if (term == nullptr || term[0] == '\0') {
    *err = "needs a terminal (TERM is not set)";
    return false;
  }
  // Copies, not the descriptors themselves, and close-on-exec like
  // everything the viewer opens: a program it starts gets 0, 1 and 2 only.
  in_file_ = fdopen(fcntl(in_fd_, F_DUPFD_CLOEXEC, 0), "r");
  if (out_ == nullptr || in_file_ == nullptr) {
    *err = "cannot use the terminal: " + std::string(std::strerror(errno));
    return false;
  }
  // Our handlers go in first, so curses installs none of its own for
  // these signals.
  if (options_.handle_signals) {
    InstallTerminalSignals();
    StopUntilForeground(in_fd_);
  }
  // The terminal's own modes, for a fault that leaves no time for curses.
  struct termios shell_modes;
  const bool has_shell_modes = tcgetattr(in_fd_, &shell_modes) == 0;
  screen_ = newterm(term, out_, in_file_);
  if (screen_ == nullptr) {
    *err = WhyNoTerminal(term, in_fd_);
    if (options_.handle_signals) UninstallTerminalSignals();
    return false;
  }
  set_term(screen_);
  // Everything is drawn by cursor positioning; without it (TERM=dumb) the
  // screen would be a scribble.
  if (StringCap("cup") == nullptr) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    *err = "cannot use the terminal type \"" + std::string(term) +
           "\": it cannot move the cursor";
    if (options_.handle_signals) UninstallTerminalSignals();
    return false;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the key decoder reads the bytes itself
  meta(stdscr, TRUE);
  typeahead(-1);        // never leave an update half done for a key
  idlok(stdscr, TRUE);  // let curses scroll regions when rows move
  idcok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // An exception nobody caught still gives the terminal back before the
  // runtime reports it and aborts.
  previous_terminate_ = std::set_terminate([] {
    // The abort that follows must not leave the screen a second time over
    // the runtime's report.
    SetEmergencyRestore(-1, nullptr, {});
    endwin();
#if defined(__GLIBCXX__)
    __gnu_cxx::__verbose_terminate_handler();
#else
    std::abort();
#endif
  });
  alternate_screen_ = StringCap("smcup") != nullptr;
  ByteList reset;
  AddModeReset(&reset);
  mode_reset_ = reset.view();
  if (options_.handle_signals) {
    ByteList leave;
    leave.Add(StringCap("sgr0"));
    AddModeReset(&leave);
    leave.Add(StringCap("rmcup"));
    SetEmergencyRestore(fileno(out_), has_shell_modes ? &shell_modes : nullptr,
                        leave.view());
  }
  cursor_style_ = StringCap("Ss");
  cursor_style_reset_ = StringCap("Se");
  SetUpColours();
  lines_ = LINES;
  cols_ = COLS;
  UpdateSize();
  video_.Resize(TerminalRows());
  video_.set_monochrome(depth_ == ColourDepth::kMonochrome);
  return true;
}

CursesConsole::~CursesConsole() {
  RunExitCleanups();
  GiveTerminalBack();
  if (screen_ != nullptr) {
    std::set_terminate(previous_terminate_);
    delscreen(screen_);
  }
  if (options_.handle_signals) UninstallTerminalSignals();
  if (in_file_ != nullptr) fclose(in_file_);
  if (owned_fd_ >= 0) {
    if (out_ != nullptr) fclose(out_);
    close(owned_fd_);
  }
}

void CursesConsole::SetUpColours() {
  depth_ = ColourDepth::kMonochrome;
  if (NoColorRequested() || !has_colors() || start_color() == ERR) return;
  pairs_ = COLOR_PAIRS;
  if (COLORS >= 16 && pairs_ >= 256) {
    depth_ = ColourDepth::kSixteen;
    colours_ = 16;
  } else if (COLORS >= 8 && pairs_ >= 64) {
    depth_ = ColourDepth::kEight;
    colours_ = 8;
  } else {
    return;
  }
  // Pair 0, light grey on black, becomes the terminal's own colours where
  // it has them: curses can then erase blank rows and row ends of normal
  // text instead of writing blanks. The other pairs are declared as they
  // are first drawn. A terminal that says its background is light gets
  // grey on black as a pair of its own instead, so that normal text does
  // not turn dark on light between cells drawn in the PC's colours.
  use_default_colors();
  colour_pairs_ =
      ColourPairs(!BackgroundIsLight(std::getenv("COLORFGBG")), pairs_);
}

// Made as a cell is first drawn in an attribute (its CellBlock keeps it),
// so that start-up pays only for the characters of the first screen.
CursesConsole::Glyph CursesConsole::GlyphOf(uint8_t b) const {
  CellGlyph glyph = GlyphFor(b);
  Glyph out;
  out.wide = 0;
  out.narrow = static_cast<unsigned char>(glyph.ascii);
  if (utf8_) {
    // A glyph the locale would not show in exactly one column would
    // shift the rest of the row: use the ASCII stand-in.
    wchar_t wide = static_cast<wchar_t>(glyph.unicode);
    if (wcwidth(wide) == 1) out.wide = wide;
  } else if (glyph.acs != 0) {
    // Only where the terminal really has the line-drawing character;
    // curses's own stand-ins for missing ones are cruder than ours.
    chtype acs = acs_map[static_cast<unsigned char>(glyph.acs)];
    if (acs & A_ALTCHARSET) out.narrow = static_cast<unsigned>(acs);
  }
  return out;
}

// --- Output ---------------------------------------------------------------

bool CursesConsole::TooSmall() const {
  return lines_ < kMinRows || cols_ < kMinColumns;
}

int CursesConsole::TerminalRows() {
  return std::clamp(lines_, kMinRows, VideoMemory::kMaxRows);
}

void CursesConsole::Invalidate() {
  shadow_valid_ = false;
}

void CursesConsole::UpdateSize() {
  struct winsize ws = {};
  int fd = fileno(out_);
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  if (lines_ != LINES || cols_ != COLS) {
    lines_ = LINES;
    cols_ = COLS;
  }
  clearok(curscr, TRUE);
  notice_shown_ = false;
  Invalidate();
}

struct CursesConsole::CellBlock {
  cchar_t cell[256];
  std::bitset<256> built;
};

int CursesConsole::PairFor(uint8_t attr, unsigned* attrs, bool* blank) {
  ColourDepth depth = video_.monochrome() ? ColourDepth::kMonochrome : depth_;
  CellLook look = LookForAttr(attr, depth, video_.bright_backgrounds());
  attr_t renditions = A_NORMAL;
  if (look.bold) renditions |= A_BOLD;
  if (look.underline) renditions |= A_UNDERLINE;
  if (look.reverse) renditions |= A_REVERSE;
  *attrs = static_cast<unsigned>(renditions);
  *blank = look.blank;
  // Monochrome renditions on a colour terminal stay in pair 0.
  if (depth == ColourDepth::kMonochrome) return 0;
  bool fresh = false;
  int pair = colour_pairs_.PairFor(look.fg, look.bg, &fresh);
  if (fresh) init_extended_pair(pair, look.fg, look.bg);
  return pair;
}

struct CursesConsole::UnicodeDraw {
  cchar_t cell[2];
};

void CursesConsole::DrawRun(int row, int col, int count) {
  cchar_t run[VideoMemory::kColumns];
  int n = 0;
  for (int c = col; c < col + count; ++c) {
    const long offset = VideoMemory::CellOffset(c + 1, row + 1);
    const uint8_t ch = video_.Byte(offset), attr = video_.Byte(offset + 1);
    if (!video_.UnicodeAt(c + 1, row + 1).empty()) {
      UnicodeDraw drawn;
      const int made = DrawUnicodeCell(row, c, attr, &drawn);
      for (int i = 0; i < made && n < VideoMemory::kColumns; ++i)
        run[n++] = drawn.cell[i];
      continue;
    }
    std::unique_ptr<CellBlock>& block = cell_blocks_[attr];
    if (block == nullptr) block = std::make_unique<CellBlock>();
    if (!block->built[ch]) {
      unsigned attrs = 0;
      bool blank = false;
      int pair = PairFor(attr, &attrs, &blank);
      const Glyph glyph = GlyphOf(blank ? 0x20 : ch);
      wchar_t text[2] = {glyph.wide, 0};
      if (glyph.wide == 0) {
        text[0] = static_cast<wchar_t>(glyph.narrow & A_CHARTEXT);
        attrs |= static_cast<unsigned>(glyph.narrow & A_ALTCHARSET);
      }
      setcchar(&block->cell[ch], text, static_cast<attr_t>(attrs), 0, &pair);
      block->built[ch] = true;
    }
    run[n++] = block->cell[ch];
  }
  // The n-string form neither moves the cursor nor wraps, so the bottom
  // right cell is as safe as any other.
  mvwadd_wchnstr(stdscr, row, col, run, n);
}

int CursesConsole::DrawUnicodeCell(int row, int col, uint8_t attr,
                                   UnicodeDraw* drawn) {
  cchar_t* out = drawn->cell;
  const ShownCell shown = ShowUnicodeCell(video_, col + 1, row + 1);
  if (shown.width == 0) return 0;  // the wide character on the left
  unsigned attrs = 0;
  bool blank = false;
  int pair = PairFor(attr, &attrs, &blank);
  wchar_t text[1 + kMaxMarks + 1] = {};
  for (size_t i = 0; i < shown.count; ++i)
    text[i] = static_cast<wchar_t>(shown.chars[i]);
  // Invisible text shows blanks; a locale that cannot show the character,
  // or counts its columns otherwise than the screen does, gets a question
  // mark. Either takes one column: a wide character's second one gets a
  // blank of its own, so the row keeps its columns.
  wchar_t stand_in = 0;
  if (blank)
    stand_in = L' ';
  else if (text[0] >= 0x80 && (!utf8_ || wcwidth(text[0]) != shown.width))
    stand_in = L'?';
  if (stand_in == 0) {
    if (!utf8_) text[1] = 0;  // marks mean nothing to such a locale
    setcchar(out, text, static_cast<attr_t>(attrs), 0, &pair);
    return 1;
  }
  const wchar_t one[2] = {stand_in, 0};
  const wchar_t space[2] = {L' ', 0};
  setcchar(&out[0], one, static_cast<attr_t>(attrs), 0, &pair);
  if (shown.width < 2) return 1;
  setcchar(&out[1], space, static_cast<attr_t>(attrs), 0, &pair);
  return 2;
}

void CursesConsole::WidenForHalves(int row, int* first, int* last) const {
  // A cell written next to a wide character may have cut it in two (or
  // made it whole again): the neighbours are drawn anew as well. A run
  // never starts on the right half of a character drawn whole, nor ends
  // on its left half.
  *first = std::max(*first - 1, 0);
  *last = std::min(*last + 1, kMinColumns - 1);
  if (ShowUnicodeCell(video_, *first + 1, row + 1).width == 0 &&
      !video_.UnicodeAt(*first + 1, row + 1).empty())
    --*first;
  if (*last + 1 < kMinColumns &&
      !video_.UnicodeAt(*last + 1, row + 1).empty() &&
      ShowUnicodeCell(video_, *last + 1, row + 1).width == 2)
    ++*last;
}

void CursesConsole::DrawNotice() {
  werase(stdscr);
  std::string notice[] = {
      "quire needs a terminal of at least 80 columns and 24 rows;",
      "this one has " + std::to_string(cols_) + " columns and " +
          std::to_string(lines_) + " rows.",
      "Make the window larger to go on, or press Q to quit.",
  };
  int row = 0;
  for (const std::string& line : notice) {
    // Wrap at the terminal's width, at blanks where possible.
    size_t pos = 0;
    while (pos < line.size() && row < lines_) {
      size_t width = static_cast<size_t>(std::max(cols_, 1));
      size_t take = std::min(width, line.size() - pos);
      if (pos + take < line.size()) {
        size_t blank = line.rfind(' ', pos + take);
        if (blank != std::string::npos && blank > pos) take = blank - pos + 1;
      }
      mvwaddnstr(stdscr, row++, 0, line.c_str() + pos, static_cast<int>(take));
      pos += take;
    }
  }
  curs_set(0);
  cursor_drawn_ = false;
  wnoutrefresh(stdscr);
  doupdate();
  notice_shown_ = true;
  Invalidate();
}

CursesConsole::CursorState CursesConsole::WantedCursor() const {
  CursorState state;
  state.col = video_.cursor_column();
  state.row = video_.cursor_row();
  state.visible = !video_.cursor_hidden() && state.col >= 1 &&
                  state.col <= kMinColumns && state.row >= 1 &&
                  state.row <= std::min(video_.rows(), lines_);
  // A cursor of three or more scan lines is a block; the normal one is an
  // underline (both blinking, as on the PC).
  state.style = video_.cursor_end() - video_.cursor_start() >= 3 ? 1 : 3;
  return state;
}

void CursesConsole::PlaceCursor(const CursorState& wanted) {
  if (wanted.visible != drawn_cursor_.visible || !cursor_drawn_) {
    curs_set(wanted.visible ? 1 : 0);
  }
  if (wanted.visible && cursor_style_ != nullptr &&
      (!style_sent_ || wanted.style != drawn_cursor_.style))
    style_to_send_ = wanted.style;
  // A hidden cursor stays wherever the last update left it: moving it
  // would cost bytes nobody sees.
  leaveok(stdscr, wanted.visible ? FALSE : TRUE);
  if (wanted.visible) wmove(stdscr, wanted.row - 1, wanted.col - 1);
  drawn_cursor_ = wanted;
  cursor_drawn_ = true;
}

void CursesConsole::Present() {
  if (ended_ || suspend_depth_ > 0) return;
  if (!leaving_) HandleSignals();
  last_present_ms_ = NowMs();
  if (TooSmall()) {
    if (!notice_shown_) DrawNotice();
    return;
  }
  if (drawn_bright_backgrounds_ != video_.bright_backgrounds() ||
      drawn_monochrome_ != video_.monochrome() || drawn_rows_ != video_.rows())
    Invalidate();
  bool cells_changed =
      !shadow_valid_ || drawn_generation_ != video_.generation();
  CursorState cursor = WantedCursor();
  bool cursor_changed = !cursor_drawn_ || !(cursor == drawn_cursor_);
  if (!cells_changed && !cursor_changed) return;  // nothing to send

  if (cells_changed) {
    int rows = std::min(video_.rows(), lines_);
    size_t bytes = static_cast<size_t>(rows) * VideoMemory::kRowBytes;
    // Cells beyond code page 437 are compared as well once the screen has
    // held any; until then the bytes say everything.
    const bool unicode = video_.HoldsUnicode() || !shadow_unicode_.empty();
    if (unicode) shadow_unicode_.resize(bytes / 2);
    const auto copy_unicode = [&](int row, int first, int last) {
      for (int col = first; unicode && col <= last; ++col)
        shadow_unicode_[static_cast<size_t>(row) * kMinColumns + col] =
            video_.UnicodeAt(col + 1, row + 1);
    };
    if (!shadow_valid_) {
      // Whatever lies outside the 80 x rows grid stays blank.
      werase(stdscr);
      for (std::unique_ptr<CellBlock>& block : cell_blocks_)
        if (block != nullptr) block->built.reset();
      shadow_.assign(video_.data(), video_.data() + bytes);
      for (int row = 0; row < rows; ++row) {
        copy_unicode(row, 0, kMinColumns - 1);
        DrawRun(row, 0, kMinColumns);
      }
    } else {
      // Per row, the span from the first to the last cell that differs
      // from what curses holds; curses then finds rows that moved and
      // scrolls them instead of repainting, and skips what is unchanged.
      const uint8_t* cells = video_.data();
      for (int row = 0; row < rows; ++row) {
        size_t start = static_cast<size_t>(row) * kRowBytes;
        const uint8_t* want = cells + start;
        uint8_t* have = shadow_.data() + start;
        const auto same = [&](int col) {
          return want[2 * col] == have[2 * col] &&
                 want[2 * col + 1] == have[2 * col + 1] &&
                 (!unicode ||
                  video_.UnicodeAt(col + 1, row + 1) ==
                      shadow_unicode_[static_cast<size_t>(row) * kMinColumns +
                                      col]);
        };
        int first = 0, last = kMinColumns - 1;
        while (first <= last && same(first))
          ++first;
        if (first > last) continue;
        while (same(last))
          --last;
        if (unicode) WidenForHalves(row, &first, &last);
        std::copy(want + 2 * first, want + 2 * last + 2, have + 2 * first);
        copy_unicode(row, first, last);
        DrawRun(row, first, last - first + 1);
      }
    }
    shadow_valid_ = true;
    drawn_generation_ = video_.generation();
    drawn_rows_ = video_.rows();
    drawn_bright_backgrounds_ = video_.bright_backgrounds();
    drawn_monochrome_ = video_.monochrome();
  }
  PlaceCursor(cursor);
  wnoutrefresh(stdscr);
  doupdate();
  if (style_to_send_ >= 0) {
    // Curses has flushed its own output; the style follows it.
    SendRaw(tiparm(cursor_style_, style_to_send_));
    style_to_send_ = -1;
    style_sent_ = true;
  }
}

void CursesConsole::SendRaw(const char* sequence) {
  std::fputs(sequence, out_);
  std::fflush(out_);
}

// --- Input ----------------------------------------------------------------

void CursesConsole::ReadAvailable() {
  char buffer[512];
  ssize_t n = read(in_fd_, buffer, sizeof buffer);
  if (n > 0) {
    input_.Append(std::string_view(buffer, static_cast<size_t>(n)), NowMs());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal went away: end as a hang-up would.
    EndProcess(SIGHUP);
  }
}

bool CursesConsole::NextKey(KeyEvent* key) {
  if (keys_.empty()) {
    KeyEvent decoded;
    if (!input_.Take(NowMs(), &decoded)) return false;
    keys_.push_back(decoded);
  }
  *key = keys_.front();
  keys_.pop_front();
  return true;
}

void CursesConsole::Wait(int timeout_ms) {
  if (WaitForInput(in_fd_, timeout_ms) == WaitResult::kReady) ReadAvailable();
}

bool CursesConsole::KeyWaiting() {
  if (suspend_depth_ > 0) return false;  // the terminal is someone else's
  if (HandleSignals() || NowMs() - last_present_ms_ >= kBusyPresentMs)
    Present();
  while (WaitForInput(in_fd_, 0) == WaitResult::kReady)
    ReadAvailable();
  if (TooSmall()) {  // keys wait until the terminal is large enough
    TakeKeysWhileTooSmall();
    return false;
  }
  KeyEvent key;
  if (keys_.empty() && input_.Take(NowMs(), &key)) keys_.push_back(key);
  return !keys_.empty();
}

KeyEvent CursesConsole::ReadKey() {
  KeyEvent key;
  WaitForKey(&key, false);
  return key;
}

bool CursesConsole::ReadKeyUnlessResized(KeyEvent* key) {
  return WaitForKey(key, true);
}

bool CursesConsole::WaitForKey(KeyEvent* key, bool stop_on_resize) {
  Present();
  for (;;) {
    if (HandleSignals()) Present();
    if (TooSmall()) {
      TakeKeysWhileTooSmall();
    } else if (stop_on_resize && SizeChanged()) {
      return false;
    } else if (NextKey(key)) {
      return true;
    }
    Wait(input_.TimeoutMs(NowMs()));
  }
}

void CursesConsole::TakeKeysWhileTooSmall() {
  KeyEvent key;
  while (NextKey(&key))
    if (QuitsWhileTooSmall(key)) QuitWhileTooSmall();
}

void CursesConsole::Pause(int ms) {
  Present();
  int64_t deadline = NowMs() + ms;
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0) return;
    // Waits for no input: keys stay queued in the tty for later.
    if (WaitForInput(-1, static_cast<int>(left)) == WaitResult::kSignal &&
        HandleSignals())
      Present();
  }
}

// --- Signals, suspending and the ways out -----------------------------------

bool CursesConsole::HandleSignals() {
  if (!options_.handle_signals) return false;
  if (int signal = PendingEndSignal()) EndProcess(signal);
  if (!TakeResizeSignal()) return false;
  if (suspend_depth_ > 0 || ended_) return false;  // Resume() measures anew
  UpdateSize();
  return true;
}

void CursesConsole::EndProcess(int signal) {
  RunExitCleanups();
  GiveTerminalBack();
  EndWithSignal(signal);
}

void CursesConsole::RunExitCleanups() {
  while (!cleanups_.empty()) {
    std::function<void()> cleanup = std::move(cleanups_.back());
    cleanups_.pop_back();
    cleanup();
  }
}

void CursesConsole::GiveTerminalBack() {
  if (ended_ || screen_ == nullptr) return;
  if (suspend_depth_ == 0) PresentBeforeLeaving();
  ended_ = true;
  if (suspend_depth_ == 0) {
    ResetCursorStyle();
    curs_set(1);
    endwin();
  }
  // Given back already (a program runs) or just now: the modes a program
  // may have left on go off either way, and a fault from now on finds the
  // terminal in its own modes.
  SendRaw(mode_reset_.c_str());
  SetEmergencyRestore(-1, nullptr, {});
}

void CursesConsole::ResetCursorStyle() {
  // Only a style we set is reset: the user's own stays untouched otherwise.
  if (style_sent_ && cursor_style_reset_ != nullptr)
    SendRaw(cursor_style_reset_);
  style_sent_ = false;
}

void CursesConsole::AddExitCleanup(std::function<void()> cleanup) {
  cleanups_.push_back(std::move(cleanup));
}

void CursesConsole::Fatal(const std::string& message) {
  if (in_fatal_) _exit(EXIT_FAILURE);  // a clean-up failed in turn
  in_fatal_ = true;
  RunExitCleanups();
  GiveTerminalBack();
  std::fprintf(stderr, "quire: %s\n", message.c_str());
  if (options_.handle_signals) UninstallTerminalSignals();
  std::exit(EXIT_FAILURE);
}

void CursesConsole::ExitNow(int status) {
  if (in_fatal_) _exit(status);  // a clean-up failed in turn
  in_fatal_ = true;
  RunExitCleanups();
  GiveTerminalBack();
  if (options_.handle_signals) UninstallTerminalSignals();
  std::exit(status);
}

void CursesConsole::PresentBeforeLeaving() {
  // Nothing drawn yet: the terminal's screen is still the user's own.
  if (alternate_screen_ || !shadow_valid_ || leaving_) return;
  leaving_ = true;
  Present();
  leaving_ = false;
}

void CursesConsole::Suspend() {
  if (suspend_depth_ == 0 && !ended_) PresentBeforeLeaving();
  if (suspend_depth_++ > 0 || ended_) return;
  ResetCursorStyle();
  cursor_drawn_ = false;
  curs_set(1);
  endwin();
  std::fflush(out_);
}

void CursesConsole::RepaintAll() {
  if (suspend_depth_ > 0 || ended_) return;
  clearok(curscr, TRUE);
  cursor_drawn_ = false;
  Invalidate();
  Present();
}

void CursesConsole::StopForShell() {
  if (suspend_depth_ > 0 || ended_) return;
  Suspend();
  StopForJobControl();
  // Continued (fg, or a signal that ends the viewer: Resume acts on it).
  Resume();
}

void CursesConsole::Resume() {
  if (suspend_depth_ == 0 || --suspend_depth_ > 0 || ended_) return;
  // Whatever modes the program left on go off before the screen returns.
  SendRaw(mode_reset_.c_str());
  HandleSignals();
  // The first update after endwin() puts the terminal back into the
  // program's modes; the size may have changed meanwhile.
  UpdateSize();
  Present();
}

}  // namespace quire
