// SPDX-License-Identifier: MIT
// The signals a terminal console reacts to: a resize (SIGWINCH) and every
// signal whose default ends the process, which must still give the
// terminal back (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM,
// SIGPIPE, SIGXCPU, the real-time signals, ...).
// Their handlers only note the signal; the console acts on it at its next
// wait or poll, outside the handler. Blocking waits wake up for them.
// Faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, ...) cannot wait for
// that: their handler writes the bytes that leave the screen's modes and
// puts the terminal's own modes back itself, then the process ends by the
// signal.
#ifndef QUIRE_PLATFORM_TERMINAL_SIGNALS_H_
#define QUIRE_PLATFORM_TERMINAL_SIGNALS_H_

#include <cstddef>
#include <string_view>

struct termios;

namespace quire {

/// Installs the handlers (without SA_RESTART, so blocking calls return
/// EINTR) and ignores SIGXFSZ, so that a write past the file size limit
/// fails as a write; UninstallTerminalSignals() undoes both.
void InstallTerminalSignals();
void UninstallTerminalSignals();

/// The most bytes SetEmergencyRestore keeps.
inline constexpr size_t kMaxRestoreBytes = 512;

/// What the fault handler does for the terminal: writes `bytes` to `fd`
/// and, with `modes`, sets them (the terminal's own modes from before the
/// screen was set up). fd -1 turns it off.
void SetEmergencyRestore(int fd, const struct termios* modes,
                         std::string_view bytes);

/// True once if a resize was signalled since the last call.
bool TakeResizeSignal();

/// The first ending signal received (any of those noted), or 0.
int PendingEndSignal();

enum class WaitResult { kReady, kTimeout, kSignal };

/// Waits until `fd` is readable (fd -1: waits for nothing), `timeout_ms`
/// have passed (-1: no limit) or a signal is pending. Blocks in the kernel;
/// a signal that arrives just before the wait still ends it at once.
WaitResult WaitForInput(int fd, int timeout_ms);

/// Stops the process group as the terminal's suspend key would (SIGTSTP,
/// with its default action for the moment) and returns once it is
/// continued. An orphaned group, which nothing could continue, is not
/// stopped.
void StopForJobControl();

/// Ends the process as `signal` would have ended it, so the parent sees
/// the conventional status.
[[noreturn]] void EndWithSignal(int signal);

}  // namespace quire

#endif  // QUIRE_PLATFORM_TERMINAL_SIGNALS_H_
