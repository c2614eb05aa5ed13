// SPDX-License-Identifier: MIT
#include "platform/terminal_signals.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace quire {

namespace {

// The one piece of state a signal handler may touch. Bit 0: a resize is
// pending; the bits above hold the first ending signal's number.
volatile sig_atomic_t g_pending_signals = 0;

constexpr int kResizeBit = 1;
// Every signal whose default action ends the process and that does not
// stand for a fault: noted, and acted on outside the handler, as SIGTERM.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,  SIGUSR1,
                               SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,  SIGVTALRM,
                               SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Faults (and abort): the process cannot go on, so the handler itself puts
// the terminal back, as far as that can be done safely in a handler.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                 SIGABRT, SIGTRAP, SIGSYS};

// What the fault handler writes and sets: filled once the terminal is set
// up, read only by that handler. The one other piece of state beside
// g_pending_signals; a handler has no other way to reach it.
struct EmergencyRestore {
  int fd = -1;
  bool has_modes = false;
  struct termios modes = {};
  char bytes[kMaxRestoreBytes] = {};
  size_t length = 0;
};
EmergencyRestore g_restore;
volatile sig_atomic_t g_restore_ready = 0;

void RestoreAndEnd(int signal, siginfo_t* info, void*) {
  if (g_restore_ready) {
    const char* p = g_restore.bytes;
    size_t left = g_restore.length;
    while (left > 0) {
      const ssize_t n = write(g_restore.fd, p, left);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) {
        p += n;
        left -= static_cast<size_t>(n);
      }
    }
    if (g_restore.has_modes) tcsetattr(g_restore.fd, TCSANOW, &g_restore.modes);
  }
  // SA_RESETHAND has put the default action back. A signal that was sent
  // (kill, raise, abort) ends the process now; after a real fault the
  // faulting instruction runs again on return and ends it.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

template <typename F>
void ForEachEndSignal(F f) {
  for (int s : kEndSignals)
    f(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    f(s);
}

void NoteSignal(int signal) {
  // Runs with every handled signal blocked (sa_mask), so no other handler
  // interleaves with this read-modify-write.
  if (signal == SIGWINCH)
    g_pending_signals = g_pending_signals | kResizeBit;
  else if ((g_pending_signals >> 1) == 0)
    g_pending_signals = g_pending_signals | (signal << 1);
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  ForEachEndSignal([&set](int s) { sigaddset(&set, s); });
  return set;
}

}  // namespace

void InstallTerminalSignals() {
  // A write past the file size limit fails with EFBIG and is reported as
  // a write error, rather than ending the viewer.
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  action.sa_mask = HandledSignals();
  action.sa_flags = 0;  // no SA_RESTART: blocking reads and waits wake up
  sigaction(SIGWINCH, &action, nullptr);
  ForEachEndSignal([&action](int s) {
    struct sigaction old = {};
    sigaction(s, nullptr, &old);
    // A signal the parent chose to ignore (nohup) stays ignored.
    if (old.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
  });
  struct sigaction fault = {};
  fault.sa_sigaction = RestoreAndEnd;
  sigemptyset(&fault.sa_mask);
  fault.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
  for (int s : kFaultSignals)
    sigaction(s, &fault, nullptr);
}

void SetEmergencyRestore(int fd, const struct termios* modes,
                         std::string_view bytes) {
  g_restore_ready = 0;
  g_restore.fd = fd;
  g_restore.has_modes = modes != nullptr;
  if (modes != nullptr) g_restore.modes = *modes;
  g_restore.length = std::min(bytes.size(), sizeof g_restore.bytes);
  std::memcpy(g_restore.bytes, bytes.data(), g_restore.length);
  g_restore_ready = fd >= 0;
}

void UninstallTerminalSignals() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
  ForEachEndSignal([&action](int s) {
    struct sigaction old = {};
    sigaction(s, nullptr, &old);
    if (old.sa_handler == NoteSignal) sigaction(s, &action, nullptr);
  });
  g_restore_ready = 0;
  for (int s : kFaultSignals) {
    struct sigaction old = {};
    sigaction(s, nullptr, &old);
    if (old.sa_sigaction == RestoreAndEnd) sigaction(s, &action, nullptr);
  }
}

bool TakeResizeSignal() {
  if (!(g_pending_signals & kResizeBit)) return false;
  sigset_t handled = HandledSignals(), old;
  sigprocmask(SIG_BLOCK, &handled, &old);
  g_pending_signals = g_pending_signals & ~kResizeBit;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return true;
}

void StopForJobControl() {
  // Whatever handles SIGTSTP otherwise (curses installs one) is left out:
  // the terminal has been given back already.
  struct sigaction stop = {}, old = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &old);
  sigset_t tstp, mask;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &mask);
  // The whole group, as the terminal stops it: the shell sees the job
  // stopped. Delivered before kill() returns; the process stays here
  // until SIGCONT.
  kill(0, SIGTSTP);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGTSTP, &old, nullptr);
}

int PendingEndSignal() {
  return g_pending_signals >> 1;
}

WaitResult WaitForInput(int fd, int timeout_ms) {
  // Block the handled signals while checking the flag, and let ppoll
  // unblock them atomically: a signal cannot slip in between the check
  // and the wait.
  sigset_t handled = HandledSignals(), old;
  sigprocmask(SIG_BLOCK, &handled, &old);
  WaitResult result;
  if (g_pending_signals != 0) {
    result = WaitResult::kSignal;
  } else {
    struct pollfd pfd = {fd, POLLIN, 0};
    struct timespec limit = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int n = ppoll(fd >= 0 ? &pfd : nullptr, fd >= 0 ? 1 : 0,
                  timeout_ms >= 0 ? &limit : nullptr, &old);
    if (n > 0)
      result = WaitResult::kReady;
    else if (n == 0)
      result = WaitResult::kTimeout;
    else
      result = errno == EINTR ? WaitResult::kSignal : WaitResult::kReady;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return result;
}

void EndWithSignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached unless the signal was held off
}

}  // namespace quire
