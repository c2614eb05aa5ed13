// SPDX-License-Identifier: MIT
// The console on a real terminal, described by its terminfo entry. Video
// memory cells go out through the cell writer as code page 437 glyphs
// (Unicode, or the terminal's line-drawing set and ASCII on other locales)
// in the terminal's colours; keys come from the tty's bytes through the
// key decoder.
#ifndef QUIRE_PLATFORM_TERMINAL_CONSOLE_H_
#define QUIRE_PLATFORM_TERMINAL_CONSOLE_H_

#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <termios.h>

#include "platform/cell_writer.h"
#include "platform/console.h"
#include "platform/key_input.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_cell.h"

namespace quire {

struct TerminalOptions {
  /// Where keys come from and cells go; -1 / nullptr: standard input and
  /// output when both are terminals, else the controlling terminal.
  int in_fd = -1;
  FILE* out = nullptr;
  /// Terminal type; nullptr: $TERM.
  const char* term = nullptr;
  /// Handle SIGWINCH, SIGTERM, SIGHUP and SIGINT (one console per process).
  bool handle_signals = true;
};

class TerminalConsole : public Console {
 public:
  /// Takes the terminal: alternate screen, raw keys, colours. Returns
  /// nullptr with a message in `*err` when there is no usable terminal.
  static std::unique_ptr<TerminalConsole> Open(const TerminalOptions& options,
                                               std::string* err);
  /// Runs the exit clean-ups and gives the terminal back.
  ~TerminalConsole() override;

  VideoMemory& video() override { return video_; }
  void Present() override;
  bool KeyWaiting() override;
  KeyEvent ReadKey() override;
  bool ReadKeyUnlessResized(KeyEvent* key) override;
  void Pause(int ms) override;
  int TerminalRows() override;
  bool Monochrome() override { return depth_ == ColourDepth::kMonochrome; }
  void Suspend() override;
  void Resume() override;
  void RepaintAll() override;
  void StopForShell() override;
  void AddExitCleanup(std::function<void()> cleanup) override;
  [[noreturn]] void Fatal(const std::string& message) override;
  [[noreturn]] void ExitNow(int status) override;
  void HandlePendingSignals() override { HandleSignals(); }
  // The plain terminal while suspended (terminal_console_plain.cpp).
  void ClearPlainScreen() override;
  void WritePlainLine(const std::string& text) override;
  void PlainKeyWait(const std::string& text, uint8_t attr) override;

  /// What the terminal shows of the colours.
  ColourDepth depth() const { return depth_; }
  bool utf8() const { return utf8_; }

 private:
  struct CursorState {
    int col = 0, row = 0;  // 1-based
    bool visible = false;
    int style = 0;  // the cursor-style parameter: 1 block, 3 underline
    bool operator==(const CursorState&) const = default;
  };

  TerminalConsole(const TerminalOptions& options, bool utf8);
  bool Start(std::string* err);
  void SetUpColours();
  /// The terminal's own modes off, the viewer's on (raw keys, no output
  /// processing), and its screen taken.
  void TakeTerminal();
  /// Sends what the cell writer gathered.
  void Flush();
  void DrawNotice();
  CursorState WantedCursor() const;
  void PlaceCursor(const CursorState& wanted);
  /// Writes `sequence` to the terminal after what is gathered.
  void SendRaw(const char* sequence);
  void ResetCursorStyle();
  void Invalidate();
  bool TooSmall() const;
  void UpdateSize();

  // Input and signals.
  void ReadAvailable();
  bool NextKey(KeyEvent* key);
  void Wait(int timeout_ms);
  /// The wait of ReadKey; with `stop_on_resize`, returns false when the
  /// terminal's rows no longer match video()'s.
  bool WaitForKey(KeyEvent* key, bool stop_on_resize);
  /// Takes the keys typed while the notice stands: Q or Ctrl-C ends the
  /// viewer, every other key is dropped.
  void TakeKeysWhileTooSmall();
  /// Acts on pending signals: ends the process for SIGTERM and the like;
  /// true when the terminal's size was taken anew.
  bool HandleSignals();
  [[noreturn]] void EndProcess(int signal);
  void RunExitCleanups();
  void GiveTerminalBack();
  /// `text` as the terminal shows code page 437: UTF-8 glyphs, or ASCII.
  std::string PlainGlyphs(const std::string& text) const;
  /// Gives the terminal back at once, for an exception nobody caught.
  static void LeaveAtTerminate();

  TerminalOptions options_;
  bool utf8_;
  int in_fd_ = -1;
  int owned_fd_ = -1;
  FILE* out_ = nullptr;
  bool started_ = false;
  bool ended_ = false;
  /// Where the terminal has no screen of its own to go back to, shows the
  /// last state of the video memory (the cleared screen) before the
  /// terminal is given back, so the page does not stay under what comes
  /// next.
  void PresentBeforeLeaving();
  int suspend_depth_ = 0;

  TerminalCaps caps_;
  CellWriter writer_;
  struct termios shell_modes_ = {};
  struct termios raw_modes_ = {};
  bool has_modes_ = false;

  VideoMemory video_;
  ColourDepth depth_ = ColourDepth::kMonochrome;
  int lines_ = 0;  // the terminal's size
  int cols_ = 0;

  uint64_t drawn_generation_ = 0;
  CursorState drawn_cursor_;
  bool cursor_drawn_ = false;  // false: the cursor's state is unknown
  bool notice_shown_ = false;

  KeyInput input_;
  std::deque<KeyEvent> keys_;  // decoded, not yet taken (KeyWaiting looks)
  int64_t last_present_ms_ = 0;
  bool in_fatal_ = false;
  std::terminate_handler previous_terminate_ = nullptr;
  /// Turns off the modes a program may leave on (mouse reporting,
  /// bracketed paste, keypad and cursor-key modes) and shows the cursor:
  /// sent after every program and when the terminal is given back.
  std::string mode_reset_;
  /// The terminal keeps the viewer's screen apart from its own (smcup).
  bool alternate_screen_ = false;
  /// Inside PresentBeforeLeaving: a pending ending signal is already on
  /// its way out and must not be handled again from Present().
  bool leaving_ = false;
  bool style_sent_ = false;
  std::vector<std::function<void()>> cleanups_;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_TERMINAL_CONSOLE_H_
