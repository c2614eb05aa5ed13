// SPDX-License-Identifier: MIT
// Starting real child programs: arguments split at blanks without a shell,
// only descriptors 0-2, default signals, and DOS codes for failures.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "platform/terminal_signals.h"
#include "temp_dir.h"

namespace quire {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SplitArgumentsTest, RunsOfBlanksSeparate) {
  EXPECT_EQ(SplitArguments("  a  b\tc "),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(SplitArguments("   ").empty());
  EXPECT_EQ(SplitArguments("'a b'"),
            (std::vector<std::string>{"'a", "b'"}));  // no shell quoting
}

TEST(RunChildProgramTest, ChildSeesItsArgumentsDescriptorsAndSignals) {
  TempDir dir;
  const std::string out = dir / "out";
  const std::string script = dir.Write(
      "probe",
      "#!/bin/sh\n"
      "echo \"$#:$1:$2:$3\" > " +
          out +
          "\n"
          "ls /proc/self/fd | sort -n | tr '\\n' ' ' >> " +
          out +
          "\n"
          "ign=$(grep SigIgn /proc/$$/status | cut -f2)\n"
          "blk=$(grep SigBlk /proc/$$/status | cut -f2)\n"
          "echo \"\nint-quit-pipe-xfsz-ignored=$(( 0x$ign & 0x1001006 )) "
          "blocked=$(( "
          "0x$blk ))\" >> " +
          out +
          "\n"
          "exit 3\n",
      0755);
  // A descriptor left open without close-on-exec, and SIGINT, SIGXFSZ and
  // SIGPIPE ignored and SIGQUIT blocked here: none of it may reach the child.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  signal(SIGINT, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGQUIT);
  sigprocmask(SIG_BLOCK, &block, nullptr);

  HeadlessConsole console;
  EXPECT_EQ(RunChildProgram(script, "probe", "one  two\tthree", console), 0)
      << "the child's own exit status is no failure";
  close(leaked);
  signal(SIGINT, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  sigprocmask(SIG_UNBLOCK, &block, nullptr);
  const std::string got = ReadFile(out);
  EXPECT_NE(got.find("3:one:two:three\n"), std::string::npos) << got;
  // ls itself opens one descriptor for the directory it lists (3).
  EXPECT_NE(got.find("\n0 1 2 3 \n"), std::string::npos) << got;
  EXPECT_NE(got.find("int-quit-pipe-xfsz-ignored=0 blocked=0"),
            std::string::npos)
      << got;
}

/// A console that ends the process on an ending signal, as the terminal
/// console does.
class EndingConsole : public HeadlessConsole {
 public:
  void HandlePendingSignals() override {
    if (PendingEndSignal() != 0) _exit(42);
  }
};

/// True once `pid` has ended (gone, or a zombie) within `seconds`.
bool ProcessEnds(pid_t pid, int seconds = 3) {
  for (int i = 0; i < seconds * 33; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_field, comm, state;
    if (!(stat >> pid_field >> comm >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return false;
}

// A program that ignores SIGTERM, with a child of its own that ignores it
// too, sends the viewer SIGTERM: the viewer passes it on, waits its grace
// time and kills the program's group, and only then ends.
TEST(RunChildProgramDeathTest, AnEndingSignalWhileWaitingEndsTheChildToo) {
  TempDir dir;
  const std::string pids = dir / "pids";
  const std::string script =
      dir.Write("term-parent",
                "#!/bin/sh\ntrap '' TERM\nsleep 30 &\necho $$ $! > " + pids +
                    ".tmp\nmv " + pids + ".tmp " + pids +
                    "\nkill -TERM $PPID\nwait\nwait\n",
                0755);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        InstallTerminalSignals();
        EndingConsole console;
        RunChildProgram(script, "term-parent", "", console);
        _exit(1);  // the wait ended without the signal being acted on
      },
      ::testing::ExitedWithCode(42), "");
  const auto took = std::chrono::steady_clock::now() - start;
  pid_t program = 0, child = 0;
  std::ifstream(pids) >> program >> child;
  ASSERT_GT(program, 0);
  ASSERT_GT(child, 0);
  // Both are gone when the viewer has ended, not merely soon after.
  const bool ended = ProcessEnds(program, 1) && ProcessEnds(child, 1);
  if (!ended) {
    kill(program, SIGKILL);
    kill(child, SIGKILL);
  }
  EXPECT_TRUE(ended) << "the program or its child outlived the viewer";
  // The grace time was given, and not much more.
  EXPECT_GE(took, std::chrono::milliseconds(kChildGraceMs));
  EXPECT_LT(took, std::chrono::milliseconds(kChildGraceMs + 3000));
}

TEST(RunChildProgramTest, ReportsHowTheProgramEnded) {
  TempDir dir;
  struct Case {
    const char* body;
    bool signalled;
    int code;
  } cases[] = {
      {"exit 0", false, 0},
      {"exit 7", false, 7},
      {"kill -9 $$", true, 9},
  };
  HeadlessConsole console;
  for (const Case& c : cases) {
    const std::string script =
        dir.Write("end", std::string("#!/bin/sh\n") + c.body + "\n", 0755);
    ChildEnd end;
    EXPECT_EQ(RunChildProgram(script, "end", "", console, &end), 0) << c.body;
    EXPECT_TRUE(end.ran) << c.body;
    EXPECT_EQ(end.signalled, c.signalled) << c.body;
    EXPECT_EQ(end.code, c.code) << c.body;
    EXPECT_EQ(end.Failed(), c.signalled || c.code != 0) << c.body;
  }
  // Its own process group: the group it reports is its pid.
  const std::string out = dir / "group";
  const std::string script =
      dir.Write("group",
                "#!/bin/sh\ncut -d' ' -f5 /proc/$$/stat > " + out +
                    "\necho $$ >> " + out + "\n",
                0755);
  ASSERT_EQ(RunChildProgram(script, "group", "", console), 0);
  std::ifstream in(out);
  std::string group, pid;
  in >> group >> pid;
  EXPECT_EQ(group, pid);
  EXPECT_NE(group, std::to_string(getpgrp()));
}

TEST(RunChildProgramTest, FailuresToStartAsDosCodes) {
  TempDir dir;
  const std::string garbage =
      dir.Write("garbage", "\x01\x02 not a program", 0755);
  HeadlessConsole console;
  EXPECT_EQ(RunChildProgram(dir / "missing", "missing", "", console), 2);
  EXPECT_EQ(RunChildProgram(dir.path(), "dir", "", console), 5);
  EXPECT_EQ(RunChildProgram(garbage, "garbage", "", console), 11);
}

TEST(RunCodeForErrnoTest, Table) {
  EXPECT_EQ(RunCodeForErrno(ENOENT), 2);
  EXPECT_EQ(RunCodeForErrno(ENAMETOOLONG), 2);
  EXPECT_EQ(RunCodeForErrno(EACCES), 5);
  EXPECT_EQ(RunCodeForErrno(ENOMEM), 8);
  EXPECT_EQ(RunCodeForErrno(E2BIG), 8);
  EXPECT_EQ(RunCodeForErrno(ENOEXEC), 11);
}

}  // namespace
}  // namespace quire
