// SPDX-License-Identifier: MIT
#include "platform/terminal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace quire {
namespace {

TEST(TerminalSignalsTest, WaitsEndForInputTimeoutAndSignals) {
  InstallTerminalSignals();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);

  EXPECT_EQ(WaitForInput(fds[0], 20), WaitResult::kTimeout);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(WaitForInput(fds[0], 10000), WaitResult::kReady);

  // A resize noted before the wait begins still ends it at once, and is
  // taken exactly once.
  char byte;
  ASSERT_EQ(read(fds[0], &byte, 1), 1);
  raise(SIGWINCH);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForInput(fds[0], 10000), WaitResult::kSignal);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(TakeResizeSignal());
  EXPECT_FALSE(TakeResizeSignal());
  EXPECT_EQ(PendingEndSignal(), 0);
  EXPECT_EQ(WaitForInput(-1, 10), WaitResult::kTimeout);

  close(fds[0]);
  close(fds[1]);
  UninstallTerminalSignals();
}

}  // namespace
}  // namespace quire
