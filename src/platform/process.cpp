#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/terminal_signals.h"

extern char** environ;

namespace quire {

namespace {

/// SIGINT and SIGQUIT ignored for as long as one lives: a Ctrl-C meant for
/// the child must not end the viewer.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }

 private:
  struct sigaction old_int_ = {};
  struct sigaction old_quit_ = {};
};

/// Waits for `pid` to end. An ending signal noted meanwhile is passed on to
/// the child, then the console acts on it (which ends the viewer): the
/// program must not outlive the viewer on the terminal.
void WaitForChild(pid_t pid, Console& console) {
  // A descriptor that becomes readable when the child ends (Linux 5.3+).
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool passed_on = false;
  for (;;) {
    // With a pidfd the wait sleeps in ppoll below; without one (or once
    // the signal has been passed on) waitpid blocks, and a signal ends it
    // with EINTR.
    const bool poll_pidfd = pidfd >= 0 && !passed_on;
    int status;
    const pid_t r = waitpid(pid, &status, poll_pidfd ? WNOHANG : 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) break;  // ECHILD: nothing left to wait for
    if (!passed_on) {
      if (int signal = PendingEndSignal()) {
        kill(pid, signal);
        passed_on = true;
        console.HandlePendingSignals();
        continue;
      }
    }
    // A signal that came just before the wait ends it at once. An ending
    // one goes round the loop to the child first; a resize is taken here.
    if (poll_pidfd && WaitForInput(pidfd, -1) == WaitResult::kSignal &&
        PendingEndSignal() == 0)
      console.HandlePendingSignals();
  }
  if (pidfd >= 0) close(pidfd);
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
                         const std::string& params, Console& console) {
  std::vector<std::string> words = SplitArguments(params);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(argv0.c_str()));
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  if (posix_spawnattr_init(&attr) != 0) return run_code::kNoMemory;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    posix_spawnattr_destroy(&attr);
    return run_code::kNoMemory;
  }
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGXFSZ);  // the viewer ignores it for itself
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // Everything the viewer opens is close-on-exec already; this makes sure
  // of it for descriptors a library may have opened without the flag.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  uint16_t code = run_code::kRan;
  {
    IgnoreInterrupts ignore;
    pid_t pid;
    const int rc =
        posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    if (rc != 0)
      code = RunCodeForErrno(rc);
    else
      WaitForChild(pid, console);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return code;
}

}  // namespace quire
