// SPDX-License-Identifier: MIT
// A console with no terminal, for tests: keys come from a script, and the
// cells, attributes and cursor are read back from video().
#ifndef QUIRE_PLATFORM_HEADLESS_CONSOLE_H_
#define QUIRE_PLATFORM_HEADLESS_CONSOLE_H_

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace quire {

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(int rows = 25, bool monochrome = false);
  ~HeadlessConsole() override;

  VideoMemory& video() override { return video_; }
  void Present() override { ++presents_; }
  bool KeyWaiting() override;
  /// Takes the next scripted key. A script that runs dry is a test fault:
  /// after a generous number of reads past its end the process aborts with
  /// a message rather than spinning forever.
  KeyEvent ReadKey() override;
  /// Returns false at a scripted resize (see QueueResize), else as
  /// Console does.
  bool ReadKeyUnlessResized(KeyEvent* key) override;
  void Pause(int ms) override;
  /// A clock that moves only by Pause and by the step set with
  /// set_clock_step_ms, so that tests never depend on the machine's speed.
  int64_t NowMs() override;
  /// Counts the bell instead of sounding it.
  void Beep() override { ++beeps_; }
  int TerminalRows() override { return terminal_rows_; }
  bool Monochrome() override { return monochrome_; }
  void Suspend() override;
  void Resume() override;
  /// Counted; the screen is what video() holds anyway.
  void RepaintAll() override { ++repaints_; }
  void AddExitCleanup(std::function<void()> cleanup) override;
  [[noreturn]] void Fatal(const std::string& message) override;
  [[noreturn]] void ExitNow(int status) override;
  /// No signals are handled here, so none are ever pending.
  void HandlePendingSignals() override {}
  /// Recorded in plain_lines() as "\f".
  void ClearPlainScreen() override;
  void WritePlainLine(const std::string& text) override;
  /// Records `text` and takes the next scripted key.
  void PlainKeyWait(const std::string& text, uint8_t attr) override;

  // Scripting.
  void QueueKey(KeyEvent key) { keys_.push_back(key); }
  void QueueKeys(std::initializer_list<KeyEvent> keys);
  /// Queues each byte of `text` as a plain key.
  void QueueText(std::string_view text);
  /// Queues `action` to run when the keys queued so far have been taken
  /// and the next one is asked for: a change of the world in the middle of
  /// a dialogue.
  void QueueAction(std::function<void()> action);
  size_t keys_left() const { return keys_.size(); }
  /// Keys that KeyWaiting() reports only after this many more polls, to
  /// test code that looks for Esc while it works.
  void set_key_delay_polls(int polls) { key_delay_polls_ = polls; }
  /// How far the clock moves at every reading of it (0 at the start): work
  /// that looks at the clock then seems to take that long between looks.
  void set_clock_step_ms(int64_t ms) { clock_step_ms_ = ms; }
  /// The terminal's height as a resize would change it.
  void set_terminal_rows(int rows) { terminal_rows_ = rows; }
  /// A resize to `rows` while the console waits for the key queued next:
  /// ReadKeyUnlessResized stops there; ReadKey takes it silently.
  void QueueResize(int rows);

  // Reading back.
  /// The characters of one row (80 bytes, code page 437).
  std::string RowText(int row) const;
  /// `count` characters of `row` from `col`.
  std::string TextAt(int col, int row, int count) const;
  /// What a UTF-8 terminal shows of `count` cells of `row` from `col`, in
  /// UTF-8: a wide character once for its two cells, a half of one that
  /// lost the other as a blank (see ShowUnicodeCell).
  std::string ShownText(int col, int row, int count) const;
  int presents() const { return presents_; }
  int beeps() const { return beeps_; }
  long paused_ms() const { return paused_ms_; }
  int suspends() const { return suspends_; }
  int repaints() const { return repaints_; }
  bool suspended() const { return suspend_depth_ > 0; }
  /// What was written on the plain terminal while suspended, one entry per
  /// ClearPlainScreen ("\f"), WritePlainLine or PlainKeyWait (the latter's
  /// text), oldest first.
  const std::vector<std::string>& plain_lines() const { return plain_lines_; }
  int plain_key_waits() const { return plain_key_waits_; }
  /// Runs the exit clean-ups as a real way out would.
  void RunExitCleanups();

 private:
  VideoMemory video_;
  std::deque<KeyEvent> keys_;
  size_t keys_taken_ = 0;
  // Actions by the number of keys taken before they run.
  std::deque<std::pair<size_t, std::function<void()>>> actions_;
  /// Scripted resizes: before the key taken as number `first`, to `second`
  /// rows.
  std::deque<std::pair<size_t, int>> resizes_;
  /// Applies a scripted resize due before the next key; true if one was.
  bool TakeResize();
  int terminal_rows_;
  bool monochrome_;
  int presents_ = 0;
  int beeps_ = 0;
  long paused_ms_ = 0;
  int64_t clock_ms_ = 0;
  int64_t clock_step_ms_ = 0;
  int suspends_ = 0;
  int repaints_ = 0;
  int suspend_depth_ = 0;
  int dry_reads_ = 0;
  int key_delay_polls_ = 0;
  std::vector<std::function<void()>> cleanups_;
  std::vector<std::string> plain_lines_;
  int plain_key_waits_ = 0;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_HEADLESS_CONSOLE_H_
