// SPDX-License-Identifier: MIT
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "platform/terminal_signals.h"

namespace quire {

namespace {

// The console that gives the terminal back should an exception end the
// process (one console per process).
TerminalConsole* g_console = nullptr;

// During long work (a search) the screen is brought up to date at most this
// often, from KeyWaiting().
constexpr int64_t kBusyPresentMs = 50;

constexpr int kMinColumns = VideoMemory::kColumns;
constexpr int kMinRows = VideoMemory::kMinRows;

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

// Started in the background (`book &`): stops, as the terminal would stop
// it, until the shell brings it to the foreground. Done here rather than
// left to the terminal, because an ending signal noted meanwhile (`kill %1`
// sends SIGCONT with it) must end the viewer; inside the start-up it
// would only be noted, and the viewer stopped again. Nothing of the
// terminal has been changed yet. Where nothing could ever continue the
// viewer (an orphaned group) or SIGTTOU is ignored, the start goes on.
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
// cursor, the line-drawing set. From the terminal's own description where
// it has one.
void AddModeReset(ByteList* list) {
  const bool xterm_mouse = RawCap("kmous") != nullptr;
  if (const char* mouse = RawCap("XM")) list->Add(CapWith(mouse, 0).c_str());
  if (xterm_mouse)
    list->Add("\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[?1015l");
  const char* paste = RawCap("BD");
  list->Add(paste != nullptr ? paste : xterm_mouse ? "\033[?2004l" : nullptr);
  list->Add(RawCap("rmkx"));
  list->Add(RawCap("cnorm"));
  list->Add(RawCap("rmacs"));
}

// Why the terminal cannot be used: a window far larger than any screen is
// named by its size; otherwise the type is what is wrong.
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

std::unique_ptr<TerminalConsole> TerminalConsole::Open(
    const TerminalOptions& options, std::string* err) {
  // The user's locale decides between Unicode glyphs and the ASCII /
  // line-drawing fallback.
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(options, utf8));
  if (!console->Start(err)) return nullptr;
  return console;
}

TerminalConsole::TerminalConsole(const TerminalOptions& options, bool utf8)
    : options_(options), utf8_(utf8), writer_(caps_, utf8), input_(utf8) {}

bool TerminalConsole::Start(std::string* err) {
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
  if (out_ == nullptr) {
    *err = "cannot use the terminal: " + std::string(std::strerror(errno));
    return false;
  }
  // Our handlers go in first: nothing of the terminal is changed before
  // they can give it back.
  if (options_.handle_signals) {
    InstallTerminalSignals();
    StopUntilForeground(in_fd_);
  }
  const int out_fd = fileno(out_);
  // A window far larger than any screen cannot be held; otherwise the
  // type is what is wrong.
  struct winsize size = {};
  const bool huge =
      ioctl(out_fd, TIOCGWINSZ, &size) == 0 &&
      static_cast<unsigned long>(size.ws_col) * size.ws_row > 1UL << 24;
  if (huge || !caps_.Load(term, out_fd)) {
    *err = WhyNoTerminal(term, out_fd);
    if (options_.handle_signals) UninstallTerminalSignals();
    return false;
  }
  // Everything is drawn by cursor positioning; without it (TERM=dumb) the
  // screen would be a scribble.
  if (!caps_.cup) {
    *err = "cannot use the terminal type \"" + std::string(term) +
           "\": it cannot move the cursor";
    if (options_.handle_signals) UninstallTerminalSignals();
    return false;
  }
  // The terminal's own modes, for a fault that leaves no time for more.
  has_modes_ = tcgetattr(in_fd_, &shell_modes_) == 0;
  raw_modes_ = shell_modes_;
  // Every key as it comes (Ctrl-C, Ctrl-S and Ctrl-Z included: the key
  // decoder reads the bytes itself), and bytes out as they are sent.
  raw_modes_.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw_modes_.c_iflag &= static_cast<tcflag_t>(
      ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK));
  raw_modes_.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw_modes_.c_cflag |= CS8;
  raw_modes_.c_cc[VMIN] = 1;
  raw_modes_.c_cc[VTIME] = 0;
  // An exception nobody caught still gives the terminal back before the
  // runtime reports it and aborts.
  previous_terminate_ = std::set_terminate(LeaveAtTerminate);
  alternate_screen_ = !caps_.smcup.empty();
  ByteList reset;
  AddModeReset(&reset);
  mode_reset_ = reset.view();
  if (options_.handle_signals) {
    ByteList leave;
    leave.Add(caps_.sgr0.c_str());
    if (caps_.csr) leave.Add("\033[r");
    AddModeReset(&leave);
    leave.Add(caps_.rmcup.c_str());
    SetEmergencyRestore(out_fd, has_modes_ ? &shell_modes_ : nullptr,
                        leave.view());
  }
  SetUpColours();
  UpdateSize();
  video_.Resize(TerminalRows());
  video_.set_monochrome(depth_ == ColourDepth::kMonochrome);
  g_console = this;
  TakeTerminal();
  started_ = true;
  return true;
}

void TerminalConsole::TakeTerminal() {
  if (has_modes_) tcsetattr(in_fd_, TCSADRAIN, &raw_modes_);
  writer_.Append(caps_.smcup);
  // The line-drawing set is the second one where the terminal has it so.
  if (!utf8_) writer_.Append(caps_.enacs);
  writer_.Forget();
  cursor_drawn_ = false;
}

void TerminalConsole::LeaveAtTerminate() {
  // The abort that follows must not leave the screen a second time over
  // the runtime's report.
  SetEmergencyRestore(-1, nullptr, {});
  if (g_console != nullptr && !g_console->ended_) {
    g_console->ended_ = true;
    g_console->writer_.Leave();
    g_console->writer_.Append(g_console->caps_.cnorm);
    g_console->writer_.Append(g_console->caps_.rmcup);
    g_console->Flush();
    if (g_console->has_modes_)
      tcsetattr(g_console->in_fd_, TCSADRAIN, &g_console->shell_modes_);
  }
#if defined(__GLIBCXX__)
  __gnu_cxx::__verbose_terminate_handler();
#else
  std::abort();
#endif
}

TerminalConsole::~TerminalConsole() {
  RunExitCleanups();
  GiveTerminalBack();
  if (started_) std::set_terminate(previous_terminate_);
  if (g_console == this) g_console = nullptr;
  if (options_.handle_signals) UninstallTerminalSignals();
  if (owned_fd_ >= 0) {
    if (out_ != nullptr) fclose(out_);
    close(owned_fd_);
  }
}

void TerminalConsole::SetUpColours() {
  depth_ = ColourDepth::kMonochrome;
  const bool can_colour =
      (caps_.setaf && caps_.setab) || (caps_.setf && caps_.setb);
  if (!NoColorRequested() && can_colour) {
    if (caps_.colors >= 16 && caps_.pairs >= 256)
      depth_ = ColourDepth::kSixteen;
    else if (caps_.colors >= 8 && caps_.pairs >= 64)
      depth_ = ColourDepth::kEight;
  }
  // Light grey on black, the PC's normal text, is drawn in the terminal's
  // own colours where it has them: blank rows and row ends of normal text
  // can then be erased instead of written. A terminal that says its
  // background is light gets grey on black drawn as such instead, so that
  // normal text does not turn dark on light between cells drawn in the
  // PC's colours.
  const bool normal_default =
      depth_ == ColourDepth::kMonochrome ||
      (!caps_.op.empty() && !BackgroundIsLight(std::getenv("COLORFGBG")));
  writer_.SetColours(depth_, normal_default);
}

// --- Output ---------------------------------------------------------------

bool TerminalConsole::TooSmall() const {
  return lines_ < kMinRows || cols_ < kMinColumns;
}

int TerminalConsole::TerminalRows() {
  return std::clamp(lines_, kMinRows, VideoMemory::kMaxRows);
}

void TerminalConsole::Invalidate() {
  writer_.Forget();
}

void TerminalConsole::UpdateSize() {
  // The window's size; where the output is no terminal, LINES and
  // COLUMNS, then the description's own, then 24 x 80.
  struct winsize ws = {};
  int lines = 0, cols = 0;
  if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
      ws.ws_col > 0) {
    lines = ws.ws_row;
    cols = ws.ws_col;
  } else {
    const char* env_lines = std::getenv("LINES");
    const char* env_cols = std::getenv("COLUMNS");
    lines = env_lines != nullptr ? std::atoi(env_lines) : 0;
    cols = env_cols != nullptr ? std::atoi(env_cols) : 0;
    if (lines <= 0)
      lines = caps_.described_lines > 0 ? caps_.described_lines : 24;
    if (cols <= 0) cols = caps_.described_cols > 0 ? caps_.described_cols : 80;
  }
  lines_ = lines;
  cols_ = cols;
  writer_.Resize(lines_, cols_);
  notice_shown_ = false;
  cursor_drawn_ = false;
}

void TerminalConsole::Flush() {
  std::string& bytes = writer_.bytes();
  if (bytes.empty()) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
  bytes.clear();
}

void TerminalConsole::DrawNotice() {
  std::string notice[] = {
      "quire needs a terminal of at least 80 columns and 24 rows;",
      "this one has " + std::to_string(cols_) + " columns and " +
          std::to_string(lines_) + " rows.",
      "Make the window larger to go on, or press Q to quit.",
  };
  std::vector<std::string> rows;
  for (const std::string& line : notice) {
    // Wrap at the terminal's width, at blanks where possible.
    size_t pos = 0;
    while (pos < line.size()) {
      size_t width = static_cast<size_t>(std::max(cols_, 1));
      size_t take = std::min(width, line.size() - pos);
      if (pos + take < line.size()) {
        size_t blank = line.rfind(' ', pos + take);
        if (blank != std::string::npos && blank > pos) take = blank - pos + 1;
      }
      rows.push_back(line.substr(pos, take));
      pos += take;
    }
  }
  writer_.Append(caps_.civis);
  writer_.DrawText(rows);
  Flush();
  cursor_drawn_ = false;
  notice_shown_ = true;
}

TerminalConsole::CursorState TerminalConsole::WantedCursor() const {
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

void TerminalConsole::PlaceCursor(const CursorState& wanted) {
  // A hidden cursor stays wherever the last update left it: moving it
  // would cost bytes nobody sees.
  if (wanted.visible) writer_.MoveTo(wanted.row - 1, wanted.col - 1);
  if (wanted.visible != drawn_cursor_.visible || !cursor_drawn_)
    writer_.Append(wanted.visible ? caps_.cnorm : caps_.civis);
  if (wanted.visible && caps_.cursor_style &&
      (!style_sent_ || wanted.style != drawn_cursor_.style)) {
    std::string style;
    TerminalCaps::Append(caps_.cursor_style, wanted.style, &style);
    writer_.Append(style);
    style_sent_ = true;
  }
  drawn_cursor_ = wanted;
  cursor_drawn_ = true;
}

void TerminalConsole::Present() {
  if (ended_ || suspend_depth_ > 0) return;
  if (!leaving_) HandleSignals();
  last_present_ms_ = NowMs();
  if (TooSmall()) {
    if (!notice_shown_) DrawNotice();
    return;
  }
  const bool cells_changed =
      !writer_.valid() || drawn_generation_ != video_.generation();
  const CursorState cursor = WantedCursor();
  const bool cursor_changed = !cursor_drawn_ || !(cursor == drawn_cursor_);
  if (!cells_changed && !cursor_changed) return;  // nothing to send
  if (cells_changed) {
    writer_.Draw(video_);
    drawn_generation_ = video_.generation();
  }
  PlaceCursor(cursor);
  Flush();
}

void TerminalConsole::SendRaw(const char* sequence) {
  Flush();
  std::fputs(sequence, out_);
  std::fflush(out_);
}

// --- Input ----------------------------------------------------------------

void TerminalConsole::ReadAvailable() {
  char buffer[512];
  ssize_t n = read(in_fd_, buffer, sizeof buffer);
  if (n > 0) {
    input_.Append(std::string_view(buffer, static_cast<size_t>(n)), NowMs());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal went away: end as a hang-up would.
    EndProcess(SIGHUP);
  }
}

bool TerminalConsole::NextKey(KeyEvent* key) {
  if (keys_.empty()) {
    KeyEvent decoded;
    if (!input_.Take(NowMs(), &decoded)) return false;
    keys_.push_back(decoded);
  }
  *key = keys_.front();
  keys_.pop_front();
  return true;
}

void TerminalConsole::Wait(int timeout_ms) {
  if (WaitForInput(in_fd_, timeout_ms) == WaitResult::kReady) ReadAvailable();
}

bool TerminalConsole::KeyWaiting() {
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

KeyEvent TerminalConsole::ReadKey() {
  KeyEvent key;
  WaitForKey(&key, false);
  return key;
}

bool TerminalConsole::ReadKeyUnlessResized(KeyEvent* key) {
  return WaitForKey(key, true);
}

bool TerminalConsole::WaitForKey(KeyEvent* key, bool stop_on_resize) {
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

void TerminalConsole::TakeKeysWhileTooSmall() {
  KeyEvent key;
  while (NextKey(&key))
    if (QuitsWhileTooSmall(key)) QuitWhileTooSmall();
}

void TerminalConsole::Pause(int ms) {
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

bool TerminalConsole::HandleSignals() {
  if (!options_.handle_signals) return false;
  if (int signal = PendingEndSignal()) EndProcess(signal);
  if (!TakeResizeSignal()) return false;
  if (suspend_depth_ > 0 || ended_) return false;  // Resume() measures anew
  UpdateSize();
  return true;
}

void TerminalConsole::EndProcess(int signal) {
  RunExitCleanups();
  GiveTerminalBack();
  EndWithSignal(signal);
}

void TerminalConsole::RunExitCleanups() {
  while (!cleanups_.empty()) {
    std::function<void()> cleanup = std::move(cleanups_.back());
    cleanups_.pop_back();
    cleanup();
  }
}

void TerminalConsole::GiveTerminalBack() {
  if (ended_ || !started_) return;
  if (suspend_depth_ == 0) PresentBeforeLeaving();
  ended_ = true;
  if (suspend_depth_ == 0) {
    ResetCursorStyle();
    writer_.Leave();
    writer_.Append(caps_.cnorm);
    writer_.Append(caps_.rmcup);
    Flush();
    if (has_modes_) tcsetattr(in_fd_, TCSADRAIN, &shell_modes_);
  }
  // Given back already (a program runs) or just now: the modes a program
  // may have left on go off either way, and a fault from now on finds the
  // terminal in its own modes.
  SendRaw(mode_reset_.c_str());
  SetEmergencyRestore(-1, nullptr, {});
}

void TerminalConsole::ResetCursorStyle() {
  // Only a style we set is reset: the user's own stays untouched otherwise.
  if (style_sent_ && caps_.cursor_style_reset != nullptr)
    writer_.Append(caps_.cursor_style_reset);
  style_sent_ = false;
}

void TerminalConsole::AddExitCleanup(std::function<void()> cleanup) {
  cleanups_.push_back(std::move(cleanup));
}

void TerminalConsole::Fatal(const std::string& message) {
  if (in_fatal_) _exit(EXIT_FAILURE);  // a clean-up failed in turn
  in_fatal_ = true;
  RunExitCleanups();
  GiveTerminalBack();
  std::fprintf(stderr, "quire: %s\n", message.c_str());
  if (options_.handle_signals) UninstallTerminalSignals();
  std::exit(EXIT_FAILURE);
}

void TerminalConsole::ExitNow(int status) {
  if (in_fatal_) _exit(status);  // a clean-up failed in turn
  in_fatal_ = true;
  RunExitCleanups();
  GiveTerminalBack();
  if (options_.handle_signals) UninstallTerminalSignals();
  std::exit(status);
}

void TerminalConsole::PresentBeforeLeaving() {
  // Nothing drawn yet: the terminal's screen is still the user's own.
  if (alternate_screen_ || !writer_.valid() || leaving_) return;
  leaving_ = true;
  Present();
  leaving_ = false;
}

void TerminalConsole::Suspend() {
  if (suspend_depth_ == 0 && !ended_) PresentBeforeLeaving();
  if (suspend_depth_++ > 0 || ended_) return;
  ResetCursorStyle();
  cursor_drawn_ = false;
  writer_.Leave();
  writer_.Append(caps_.cnorm);
  writer_.Append(caps_.rmcup);
  Flush();
  if (has_modes_) tcsetattr(in_fd_, TCSADRAIN, &shell_modes_);
}

void TerminalConsole::RepaintAll() {
  if (suspend_depth_ > 0 || ended_) return;
  cursor_drawn_ = false;
  Invalidate();
  Present();
}

void TerminalConsole::StopForShell() {
  if (suspend_depth_ > 0 || ended_) return;
  Suspend();
  StopForJobControl();
  // Continued (fg, or a signal that ends the viewer: Resume acts on it).
  Resume();
}

void TerminalConsole::Resume() {
  if (suspend_depth_ == 0 || --suspend_depth_ > 0 || ended_) return;
  // Whatever modes the program left on go off before the screen returns.
  SendRaw(mode_reset_.c_str());
  HandleSignals();
  // The viewer's modes and screen again; the size may have changed
  // meanwhile.
  TakeTerminal();
  UpdateSize();
  Present();
}

}  // namespace quire
