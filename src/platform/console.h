// SPDX-License-Identifier: MIT
// The seam between the PC screen model and a real (or scripted) terminal.
// Everything above src/platform draws into video() and reads keys here.
#ifndef QUIRE_PLATFORM_CONSOLE_H_
#define QUIRE_PLATFORM_CONSOLE_H_

#include <cstdint>
#include <functional>
#include <string>

#include "platform/key_event.h"
#include "platform/video_memory.h"

namespace quire {

class Console {
 public:
  virtual ~Console() = default;

  /// The cells, cursor and mode facts that the screen layer writes.
  virtual VideoMemory& video() = 0;

  /// Sends what changed in video() since the last call to the terminal.
  virtual void Present() = 0;

  /// True when a key is waiting; never blocks.
  virtual bool KeyWaiting() = 0;

  /// Waits for the next key, presenting the screen first. The wait blocks in
  /// the kernel and uses no CPU.
  virtual KeyEvent ReadKey() = 0;

  /// Like ReadKey, but returns false instead of a key as soon as the
  /// terminal's number of rows differs from video()'s, before or while it
  /// waits; the key loop then draws the new size at once.
  virtual bool ReadKeyUnlessResized(KeyEvent* key);

  /// Presents the screen, then waits `ms` milliseconds (keys stay queued).
  virtual void Pause(int ms) = 0;

  /// Milliseconds on a clock that only goes forward (from an arbitrary
  /// start), for work that looks at the keyboard by time.
  virtual int64_t NowMs();

  /// Sounds the bell: the bell character (07h) goes to the terminal on
  /// standard output, where the terminal rings or flashes as it is set up
  /// to. Nothing when standard output is not a terminal.
  virtual void Beep();

  /// Draws the whole screen on the terminal again, not only what changed:
  /// the terminal's own screen may have been written over.
  virtual void RepaintAll() { Present(); }

  /// Gives the terminal back and stops the process, as the terminal's
  /// suspend key does to a program in its own modes, until the shell
  /// continues it; then takes the terminal again and draws the whole
  /// screen (the size may have changed meanwhile).
  virtual void StopForShell() {
    Suspend();
    Resume();
  }

  /// Number of rows the terminal has now (24..255). video() changes size
  /// only through AdoptTerminalSize(), so nothing shrinks under a dialogue.
  virtual int TerminalRows() = 0;
  bool SizeChanged() { return TerminalRows() != video().rows(); }
  void AdoptTerminalSize() { video().Resize(TerminalRows()); }

  /// While the terminal is too small for the viewer, only its notice shows
  /// and keys wait, except Q and Ctrl-C: they end the viewer as Q does.
  /// `restore` puts the screen back as Q does; the console then ends the
  /// process with status 0 through the exit clean-ups.
  void set_quit_while_too_small(std::function<void()> restore) {
    quit_while_too_small_ = std::move(restore);
  }

  /// True when the terminal shows no colours (or NO_COLOR is set): the
  /// monochrome adapter.
  virtual bool Monochrome() = 0;

  /// Gives the terminal back (its own modes, the normal screen, a visible
  /// cursor) around a child program or before printing to stdout, and takes
  /// it again with a full repaint. Calls nest: only the outermost pair acts.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  /// Work to do on every way out of the process (normal end, a fatal error,
  /// SIGTERM, SIGHUP), run last-registered first, before the terminal is
  /// given back. Used to release swap space.
  virtual void AddExitCleanup(std::function<void()> cleanup) = 0;

  /// The way out when going on is impossible: runs the exit clean-ups,
  /// gives the terminal back, prints "quire: " and `message` on standard
  /// error and ends the process with status 1.
  [[noreturn]] virtual void Fatal(const std::string& message) = 0;

  /// Like Fatal, but prints nothing and ends with `status`: the way out
  /// when the viewer's memory cannot be brought back after a program ran.
  [[noreturn]] virtual void ExitNow(int status) = 0;

  /// Acts on signals noted since the console last looked, for waits that
  /// happen outside it (a child program): an ending signal ends the process
  /// here, through the exit clean-ups; a resize is taken.
  virtual void HandlePendingSignals() = 0;

  /// While suspended: clears the plain terminal's screen (not its
  /// scrollback) and puts its cursor on the top line.
  virtual void ClearPlainScreen() = 0;
  /// While suspended: writes `text` (code page 437) and a line end on the
  /// plain terminal, at its cursor.
  virtual void WritePlainLine(const std::string& text) = 0;
  /// While suspended: shows `text` (code page 437) centred in columns
  /// 1..80 of the plain terminal's bottom row in `attr`, then waits for one
  /// key, which is not interpreted, with the cursor hidden.
  virtual void PlainKeyWait(const std::string& text, uint8_t attr) = 0;

 protected:
  /// True for the keys that end the viewer from the too-small notice.
  static bool QuitsWhileTooSmall(KeyEvent key) {
    return !key.extended &&
           (key.code == 'Q' || key.code == 'q' || key.code == kCtrlCCode);
  }
  /// Runs the restore step of set_quit_while_too_small, then ExitNow(0).
  [[noreturn]] void QuitWhileTooSmall();

 private:
  static constexpr uint8_t kCtrlCCode = 0x03;
  std::function<void()> quit_while_too_small_;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_CONSOLE_H_
