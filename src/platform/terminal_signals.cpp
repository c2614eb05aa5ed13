// SPDX-License-Identifier: MIT
#include "platform/terminal_signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace quire {

namespace {

// The one piece of state a signal handler may touch. Bit 0: a resize is
// pending; the bits above hold the first ending signal's number.
volatile sig_atomic_t g_pending_signals = 0;

constexpr int kResizeBit = 1;
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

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
  for (int s : kEndSignals)
    sigaddset(&set, s);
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
  for (int s : kEndSignals) {
    struct sigaction old = {};
    sigaction(s, nullptr, &old);
    // A signal the parent chose to ignore (nohup) stays ignored.
    if (old.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
  }
}

void UninstallTerminalSignals() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
  for (int s : kEndSignals) {
    struct sigaction old = {};
    sigaction(s, nullptr, &old);
    if (old.sa_handler == NoteSignal) sigaction(s, &action, nullptr);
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
