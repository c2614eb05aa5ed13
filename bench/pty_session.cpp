// SPDX-License-Identifier: MIT
#include "pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

// A failed fork leaves `pid_` at -1, so started() is false; a failed exec still counts as started,
// the child just exits with 127.
PtySession::PtySession(const std::vector<std::string>& argv,
                       const std::string& term) {
  struct winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    setenv("TERM", term.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LESS");
    unsetenv("LESSOPEN");
    unsetenv("NO_COLOR");
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // While the terminal stays open and silent, 100 passes of 10 ms give the program about a
    // second before SIGKILL.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        // Marks the child as reaped, so that the SIGKILL below is skipped.
        pid_ = -1;
        break;
      }
      // Reading keeps a program that writes on its way out from blocking.
      ReadUntilQuiet(10);
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (master_ >= 0) close(master_);
}

long PtySession::ReadUntilQuiet(int quiet_ms) {
  using Clock = std::chrono::steady_clock;
  // Bounds the wait for a program that never falls quiet.
  const auto give_up = Clock::now() + std::chrono::seconds(5);
  long total = 0;
  char buffer[4096];
  while (Clock::now() < give_up) {
    struct pollfd p = {master_, POLLIN, 0};
    if (poll(&p, 1, quiet_ms) <= 0) break;
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    total += n;
    // The last of "ESC [ ? 1 h" and "ESC [ ? 1 l" (DECCKM) decides.
    std::string seen = tail_ + std::string(buffer, static_cast<size_t>(n));
    size_t on = seen.rfind("\033[?1h"), off = seen.rfind("\033[?1l");
    if (on != std::string::npos || off != std::string::npos)
      application_cursor_keys_ =
          off == std::string::npos || (on != std::string::npos && on > off);
    // The sequences are 5 bytes long, so 8 kept bytes hold any cut one: "ESC [ ?" ending one read
    // joins "1 h" opening the next. A whole one seen again only repeats its decision.
    tail_ = seen.substr(seen.size() > 8 ? seen.size() - 8 : 0);
  }
  return total;
}

std::string PtySession::CursorKey(char final) const {
  return std::string(application_cursor_keys_ ? "\033O" : "\033[") + final;
}

// Output still unread from before the keys counts towards the answer, so call ReadUntilQuiet
// first. Returns -1 when the keys cannot be written.
long PtySession::Answer(const std::string& keys, int quiet_ms) {
  if (write(master_, keys.data(), keys.size()) < 0) return -1;
  return ReadUntilQuiet(quiet_ms);
}
