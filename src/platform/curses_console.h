// SPDX-License-Identifier: MIT
// The console on a real terminal, through ncursesw. Video memory cells go
// out as code page 437 glyphs (Unicode, or the terminal's line-drawing set
// and ASCII on other locales) in the terminal's colours; keys come from the
// tty's bytes through the key decoder.
#ifndef QUIRE_PLATFORM_CURSES_CONSOLE_H_
#define QUIRE_PLATFORM_CURSES_CONSOLE_H_

#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_input.h"
#include "platform/terminal_cell.h"

// From <curses.h>; kept out of this header so nothing above src/platform
// sees curses.
struct screen;

namespace quire {

struct CursesOptions {
  /// Where keys come from and cells go; -1 / nullptr: standard input and
  /// output when both are terminals, else the controlling terminal.
  int in_fd = -1;
  FILE* out = nullptr;
  /// Terminal type; nullptr: $TERM.
  const char* term = nullptr;
  /// Handle SIGWINCH, SIGTERM, SIGHUP and SIGINT (one console per process).
  bool handle_signals = true;
};

class CursesConsole : public Console {
 public:
  /// Takes the terminal: alternate screen, raw keys, colours. Returns
  /// nullptr with a message in `*err` when there is no usable terminal.
  static std::unique_ptr<CursesConsole> Open(const CursesOptions& options,
                                             std::string* err);
  /// Runs the exit clean-ups and gives the terminal back.
  ~CursesConsole() override;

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
  // The plain terminal while suspended (curses_console_plain.cpp).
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

  CursesConsole(const CursesOptions& options, bool utf8);
  bool Start(std::string* err);
  void SetUpColours();
  struct Glyph {
    wchar_t wide;     // 0 when `narrow` is used
    unsigned narrow;  // a chtype: ASCII, or a line-drawing character
  };
  /// How the terminal shows the code page 437 byte `b`.
  Glyph GlyphOf(uint8_t b) const;

  // Output.
  /// The ready curses cells of one attribute byte, by character byte,
  /// built as first drawn (curses_console.cpp).
  struct CellBlock;
  /// Declares the colour pair attribute `attr` needs (once) and returns
  /// the pair; `*attrs` gets its renditions (an attr_t), `*blank` whether
  /// it hides its characters.
  int PairFor(uint8_t attr, unsigned* attrs, bool* blank);
  /// Hands the cells from `col` (0-based) to `col + count - 1` of `row`
  /// of the video memory to curses.
  void DrawRun(int row, int col, int count);
  /// Up to two ready curses cells (curses_console.cpp).
  struct UnicodeDraw;
  /// Builds the curses cells of the cell beyond code page 437 at `col`
  /// (0-based) of `row` in `*out`: none for the right half of a wide
  /// character drawn whole, one, or two for a wide character shown as a
  /// stand-in of one column and a blank. Returns how many.
  int DrawUnicodeCell(int row, int col, uint8_t attr, UnicodeDraw* out);
  /// Widens the changed span [*first, *last] (0-based) of `row` by the
  /// neighbours that a wide character's halves tie to it.
  void WidenForHalves(int row, int* first, int* last) const;
  void DrawNotice();
  CursorState WantedCursor() const;
  void PlaceCursor(const CursorState& wanted);
  /// Writes a control sequence curses does not know straight to the
  /// terminal, after curses's own output.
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
  /// The terminal's sequence that draws what follows as the screen draws
  /// `*attr`; for nullptr, in the terminal's own colours again.
  std::string RenditionFor(const uint8_t* attr);

  CursesOptions options_;
  bool utf8_;
  int in_fd_ = -1;
  int owned_fd_ = -1;
  FILE* out_ = nullptr;
  FILE* in_file_ = nullptr;
  screen* screen_ = nullptr;
  bool ended_ = false;
  /// Where the terminal has no screen of its own to go back to, shows the
  /// last state of the video memory (the cleared screen) before curses
  /// lets go, so the page does not stay under what comes next.
  void PresentBeforeLeaving();
  int suspend_depth_ = 0;

  VideoMemory video_;
  ColourDepth depth_ = ColourDepth::kMonochrome;
  int colours_ = 0;  // 8 or 16 in use
  int pairs_ = 0;
  ColourPairs colour_pairs_;
  // Cells built since the last full repaint (which the facts they depend
  // on force when they change), by attribute byte.
  std::unique_ptr<CellBlock> cell_blocks_[256];
  int lines_ = 0;  // the terminal's size
  int cols_ = 0;

  // What curses holds: the cells last drawn (rows x 160 bytes) and the
  // facts they were drawn under. A mismatch of the facts redraws all.
  std::vector<uint8_t> shadow_;
  // Their characters beyond code page 437, once the screen held any.
  std::vector<UnicodeCell> shadow_unicode_;
  bool shadow_valid_ = false;
  bool drawn_bright_backgrounds_ = false;
  bool drawn_monochrome_ = false;
  int drawn_rows_ = 0;
  uint64_t drawn_generation_ = 0;
  CursorState drawn_cursor_;
  bool cursor_drawn_ = false;  // false: curses's cursor state is unknown
  bool notice_shown_ = false;

  KeyInput input_;
  std::deque<KeyEvent> keys_;  // decoded, not yet taken (KeyWaiting looks)
  int64_t last_present_ms_ = 0;
  bool in_fatal_ = false;
  std::terminate_handler previous_terminate_ = nullptr;
  // The terminal's cursor-style strings (DECSCUSR), when it has them.
  const char* cursor_style_ = nullptr;
  const char* cursor_style_reset_ = nullptr;
  /// Turns off the modes a program may leave on (mouse reporting,
  /// bracketed paste, keypad and cursor-key modes) and shows the cursor:
  /// sent after every program and when the terminal is given back.
  std::string mode_reset_;
  /// The terminal keeps the viewer's screen apart from its own (smcup).
  bool alternate_screen_ = false;
  /// Inside PresentBeforeLeaving: a pending ending signal is already on
  /// its way out and must not be handled again from Present().
  bool leaving_ = false;
  int style_to_send_ = -1;
  bool style_sent_ = false;
  std::vector<std::function<void()>> cleanups_;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_CURSES_CONSOLE_H_
