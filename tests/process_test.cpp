// Starting real child programs: arguments split at blanks without a shell,
// only descriptors 0-2, default signals, and DOS codes for failures.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/headless_console.h"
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
  const std::string script =
      dir.Write("probe",
                "#!/bin/sh\n"
                "echo \"$#:$1:$2:$3\" > " +
                    out +
                    "\n"
                    "ls /proc/self/fd | sort -n | tr '\\n' ' ' >> " +
                    out +
                    "\n"
                    "ign=$(grep SigIgn /proc/$$/status | cut -f2)\n"
                    "blk=$(grep SigBlk /proc/$$/status | cut -f2)\n"
                    "echo \"\nint-quit-ignored=$(( 0x$ign & 6 )) blocked=$(( "
                    "0x$blk ))\" >> " +
                    out +
                    "\n"
                    "exit 3\n",
                0755);
  // A descriptor left open without close-on-exec, and SIGINT ignored and
  // SIGQUIT blocked here: none of it may reach the child.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  signal(SIGINT, SIG_IGN);
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGQUIT);
  sigprocmask(SIG_BLOCK, &block, nullptr);

  HeadlessConsole console;
  EXPECT_EQ(RunChildProgram(script, "probe", "one  two\tthree", console), 0)
      << "the child's own exit status is no failure";
  close(leaked);
  signal(SIGINT, SIG_DFL);
  sigprocmask(SIG_UNBLOCK, &block, nullptr);
  const std::string got = ReadFile(out);
  EXPECT_NE(got.find("3:one:two:three\n"), std::string::npos) << got;
  // ls itself opens one descriptor for the directory it lists (3).
  EXPECT_NE(got.find("\n0 1 2 3 \n"), std::string::npos) << got;
  EXPECT_NE(got.find("int-quit-ignored=0 blocked=0"), std::string::npos) << got;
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
