// SPDX-License-Identifier: MIT
#include "platform/bounded_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace quire {

namespace {

using Clock = std::chrono::steady_clock;

// The child's signals: all at their defaults (the viewer's handlers would
// restore the terminal from the child), SIGPIPE ignored (a spooler that
// hangs up is an error of a write, not the end), the keyboard's own
// signals ignored as the viewer ignores them.
void DefaultSignals() {
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN})
    signal(sig, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void SetUpChild(pid_t parent) {
  DefaultSignals();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);  // the parent died before the prctl
}

void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void RunDetachedChild(const std::function<void()>& work, int limit_ms) {
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) {
    // The worker is the child's child: its parent ends at once, so init
    // takes it over and the viewer has no process of its own to wait for.
    if (fork() == 0) {
      DefaultSignals();
      const itimerval limit = {{0, 0},
                               {limit_ms / 1000, (limit_ms % 1000) * 1000}};
      setitimer(ITIMER_REAL, &limit, nullptr);  // SIGALRM ends it
      work();
    }
    _exit(0);
  }
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool WriteToParent(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

BoundedChildEnd RunBoundedChild(const std::function<void(int fd)>& work,
                                int step_ms,
                                const std::function<bool()>& cancelled,
                                std::string* answer) {
  answer->clear();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return BoundedChildEnd::Failed;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return BoundedChildEnd::Failed;
  }
  if (pid == 0) {
    close(fds[0]);
    SetUpChild(parent);
    work(fds[1]);
    _exit(0);
  }
  close(fds[1]);

  auto step_end = Clock::now() + std::chrono::milliseconds(step_ms);
  BoundedChildEnd end = BoundedChildEnd::Done;
  for (;;) {
    if (cancelled && cancelled()) {
      end = BoundedChildEnd::Cancelled;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          step_end - Clock::now())
                          .count();
    if (left <= 0) {
      end = BoundedChildEnd::TimedOut;
      break;
    }
    pollfd pfd = {fds[0], POLLIN, 0};
    const int ready = poll(
        &pfd, 1, static_cast<int>(std::min<long long>(left, kChildPollMs)));
    if (ready <= 0) continue;  // time to look again, or a signal
    char buffer[512];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child is done (or gone)
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == kChildProgress)
        step_end = Clock::now() + std::chrono::milliseconds(step_ms);
      else
        answer->push_back(buffer[i]);
    }
  }
  close(fds[0]);
  if (end != BoundedChildEnd::Done) {
    KillAndReap(pid);
    return end;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return BoundedChildEnd::Failed;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0
             ? BoundedChildEnd::Done
             : BoundedChildEnd::Failed;
}

}  // namespace quire
