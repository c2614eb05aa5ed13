// SPDX-License-Identifier: MIT
#include "platform/process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console.h"
#include "platform/terminal_signals.h"

extern char** environ;

namespace quire {

namespace {

/// SIGINT and SIGQUIT ignored for as long as one lives, when `active`: a
/// Ctrl-C meant for the child must not end the viewer. A child that has
/// the terminal gets the keyboard's signals alone, and one sent to the
/// viewer itself ends it, as at any other time.
class IgnoreInterrupts {
 public:
  explicit IgnoreInterrupts(bool active) : active_(active) {
    if (!active_) return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreInterrupts() {
    if (!active_) return;
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }

 private:
  bool active_;
  struct sigaction old_int_ = {};
  struct sigaction old_quit_ = {};
};

/// The controlling terminal, when the viewer's process group is its
/// foreground group: a program the viewer starts is then given the
/// terminal. -1 otherwise (no terminal, or the viewer in the background).
class ForegroundTerminal {
 public:
  ForegroundTerminal() {
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ >= 0 && tcgetpgrp(fd_) != getpgrp()) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~ForegroundTerminal() {
    if (fd_ >= 0) close(fd_);
  }
  ForegroundTerminal(const ForegroundTerminal&) = delete;
  ForegroundTerminal& operator=(const ForegroundTerminal&) = delete;

  int fd() const { return fd_; }

  bool IsForeground() const { return fd_ >= 0 && tcgetpgrp(fd_) == getpgrp(); }
  /// The shell has taken the terminal for good (the viewer went on in the
  /// background): from now on it is never taken from whoever has it.
  void GiveUp() { given_up_ = true; }

  /// Makes `group` the foreground group. SIGTTOU is held off: a process
  /// of a background group that sets the foreground would get it.
  void GiveTo(pid_t group) const {
    if (fd_ < 0) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetpgrp(fd_, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }
  void TakeBack() const {
    if (!given_up_) GiveTo(getpgrp());
  }

  /// True once the terminal has hung up (its window closed). The hang-up
  /// signal then goes to the foreground group, the program's, and not to
  /// the viewer.
  bool HungUp() const {
    if (fd_ < 0) return false;
    struct pollfd pfd = {fd_, 0, 0};
    return poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLHUP) != 0;
  }

 private:
  int fd_ = -1;
  bool given_up_ = false;
};

/// True when a job-control shell can go on with the viewer once it has
/// stopped: its parent is in the same session but another process group.
/// Otherwise nothing would ever continue a stopped viewer.
bool ShellCanContinueViewer() {
  const pid_t parent = getppid();
  return parent > 1 && getpgid(parent) != getpgrp() &&
         getsid(parent) == getsid(0);
}

/// True once `pid` has ended (not reaped: its pid and its process group
/// stay reserved until the wait), polling for at most `ms`.
bool EndsWithin(pid_t pid, int pidfd, int ms) {
  constexpr int kStepMs = 20;
  for (int waited = 0;; waited += kStepMs) {
    siginfo_t info = {};
    if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid)
      return true;
    if (waited >= ms) return false;
    if (pidfd >= 0) {
      struct pollfd pfd = {pidfd, POLLIN, 0};
      poll(&pfd, 1, std::min(kStepMs, ms - waited));
    } else {
      usleep(kStepMs * 1000);
    }
  }
}

/// The viewer is ending by `signal`: the program's whole group gets it
/// (and SIGCONT, in case it was stopped), has a grace time to end, and is
/// then killed, so that nothing it started stays on the terminal.
void EndProgramGroup(pid_t pid, int pidfd, int signal) {
  kill(-pid, signal);
  kill(-pid, SIGCONT);
  EndsWithin(pid, pidfd, kChildGraceMs);
  // The leader is not reaped yet, so the group's number is still its own.
  kill(-pid, SIGKILL);
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

/// The program has ended (and been waited for): whatever it left running
/// in its group (`sleep 300 &`) gets SIGTERM (and SIGCONT, in case it is
/// stopped), a short grace time, and then SIGKILL. The group's number stays
/// reserved while any member lives, so the signals reach only its own.
void EndLeftovers(pid_t group) {
  constexpr int kLeftoverGraceMs = 300;
  constexpr int kStepMs = 10;
  if (kill(-group, 0) != 0) return;  // nothing left
  kill(-group, SIGTERM);
  kill(-group, SIGCONT);
  for (int waited = 0; waited < kLeftoverGraceMs; waited += kStepMs) {
    if (kill(-group, 0) != 0) return;
    usleep(kStepMs * 1000);
  }
  kill(-group, SIGKILL);
}

/// The program stopped (Ctrl-Z): stop the viewer too where a shell can go
/// on with it, then give the program the terminal again and let it go on.
/// Only `fg` gives the viewer the terminal back; continued in the
/// background (`bg`, or `kill` with its SIGCONT) it must not take the
/// terminal from the shell, so it stops again, or ends if it was told to.
void ContinueStoppedProgram(pid_t pid, ForegroundTerminal& tty) {
  tty.TakeBack();
  if (ShellCanContinueViewer()) {
    do {
      raise(SIGSTOP);
    } while (PendingEndSignal() == 0 && !tty.IsForeground());
    if (!tty.IsForeground()) {
      tty.GiveUp();
      return;  // the wait ends the program's group
    }
  }
  tty.GiveTo(pid);
  kill(-pid, SIGCONT);
}

/// Waits for `pid` to end and notes how in `*end`. An ending signal noted
/// meanwhile ends the program's group first; then the console acts on it
/// (which ends the viewer): the program must not outlive the viewer on the
/// terminal.
void WaitForChild(pid_t pid, ForegroundTerminal& tty, Console& console,
                  ChildEnd* end) {
  // A descriptor that becomes readable when the child ends (Linux 5.3+).
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // A stop is not seen on the pidfd: the wait wakes up now and then to
  // look for one.
  constexpr int kStopCheckMs = 250;
  for (;;) {
    int status;
    const pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid && WIFSTOPPED(status)) {
      ContinueStoppedProgram(pid, tty);
      continue;
    }
    if (r == pid) {
      end->ran = true;
      end->signalled = WIFSIGNALED(status);
      end->code = end->signalled ? WTERMSIG(status) : WEXITSTATUS(status);
      EndLeftovers(pid);
      break;
    }
    if (r < 0 && errno != EINTR) break;  // ECHILD: nothing left to wait for
    // The viewer ends with its terminal, as if the hang-up had reached it.
    if (PendingEndSignal() == 0 && tty.HungUp()) raise(SIGHUP);
    if (int signal = PendingEndSignal()) {
      EndProgramGroup(pid, pidfd, signal);
      tty.TakeBack();
      if (pidfd >= 0) close(pidfd);
      console.HandlePendingSignals();
      return;  // only a console that does not end the process gets here
    }
    // A signal that came just before the wait ends it at once. An ending
    // one goes round the loop to the program first; a resize is taken here.
    if (WaitForInput(pidfd, kStopCheckMs) == WaitResult::kSignal &&
        PendingEndSignal() == 0)
      console.HandlePendingSignals();
  }
  if (pidfd >= 0) close(pidfd);
}

/// In the child, between fork and exec: only calls that are safe there.
/// A group of its own (numbered by its pid), so that ending it reaches
/// everything it started; the terminal taken before a single instruction
/// of the program runs, so a program that reads at once never finds
/// itself in the background; the program dies with the viewer (SIGKILL
/// when the viewer's thread ends, however it ends); the signals the
/// viewer ignores back at their defaults and none blocked; every other
/// descriptor closed at the exec. A failed exec is reported on `report`.
[[noreturn]] void StartChild(const std::string& path, char* const* argv,
                             int tty, pid_t parent, int report) {
  setpgid(0, 0);
  if (tty >= 0) {
    // A process of a background group that sets the foreground would get
    // SIGTTOU; it is blocked until the mask is emptied below.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    tcsetpgrp(tty, getpid());
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // the viewer is gone already
  // The viewer ignores these for itself; the spooler library ignores
  // SIGPIPE for the whole process once it is used.
  for (int s : {SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE})
    signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Everything the viewer opens is close-on-exec already; this makes sure
  // of it for descriptors a library may have opened without the flag.
  if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < 4096; ++fd)  // a kernel before 5.11
      fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  execve(path.c_str(), argv, environ);
  const int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

uint16_t RunCodeForErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return run_code::kNotFound;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
      return run_code::kNoMemory;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
      return run_code::kBadFormat;
    default:
      return run_code::kAccessDenied;
  }
}

std::vector<std::string> SplitArguments(const std::string& params) {
  std::vector<std::string> words;
  std::string word;
  for (char c : params) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

uint16_t RunChildProgram(const std::string& path, const std::string& argv0,
                         const std::string& params, Console& console,
                         ChildEnd* end) {
  ChildEnd ignored;
  if (end == nullptr) end = &ignored;
  *end = ChildEnd();
  std::vector<std::string> words = SplitArguments(params);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(argv0.c_str()));
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  ForegroundTerminal tty;
  uint16_t code = run_code::kRan;
  {
    IgnoreInterrupts ignore(tty.fd() < 0);
    // The child reports a failed exec through this pipe; a successful
    // exec closes it (close-on-exec) without a word.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return run_code::kNoMemory;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) StartChild(path, argv.data(), tty.fd(), parent, report[1]);
    close(report[1]);
    int error = 0;
    if (pid < 0) {
      error = errno;
    } else {
      ssize_t n;
      do {
        n = read(report[0], &error, sizeof error);
      } while (n < 0 && errno == EINTR);
      if (n != sizeof error) error = 0;
    }
    close(report[0]);
    if (pid > 0 && error != 0) {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    if (error != 0) {
      // The child may have taken the terminal before its exec failed.
      tty.TakeBack();
      code = RunCodeForErrno(error);
    } else {
      WaitForChild(pid, tty, console, end);
      tty.TakeBack();
    }
  }
  return code;
}

}  // namespace quire
