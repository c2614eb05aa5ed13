// SPDX-License-Identifier: MIT
// The runner: what it looks up, which road it takes to run, and where the
// swap file goes and under which digit.
#include "programs/program_runner.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/memory_region.h"
#include "platform/swap_file.h"
#include "temp_dir.h"

namespace quire {
namespace {

/// Records what the runner asked of the executor and of the direct road.
struct Recorder {
  std::vector<std::string> calls;
  bool prepare_answer = true;
  uint16_t exec_answer = 0;
  uint16_t direct_answer = 0;
  const uint8_t* last_to_save = nullptr;
  std::string swap_file;

  SwapHooks Hooks() {
    SwapHooks h;
    h.SwapPrepare = [this](const uint8_t* last, const std::string& file) {
      calls.push_back("prepare");
      last_to_save = last;
      swap_file = file;
      return prepare_answer;
    };
    h.SwapExec = [this](const std::string& path, const std::string& name,
                        const std::string& params) {
      calls.push_back("exec " + path + " " + name + " " + params);
      return exec_answer;
    };
    h.SwapCleanup = [this] { calls.push_back("cleanup"); };
    return h;
  }
  ChildRunner Direct() {
    return [this](const std::string& path, const std::string& name,
                  const std::string& params) {
      calls.push_back("direct " + path + " " + name + " " + params);
      return direct_answer;
    };
  }
};

class ProgramRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    region_ = MemoryRegion::Create(40000, &err);
    ASSERT_NE(region_, nullptr) << err;
    ASSERT_EQ(mkdir((dir_ / "bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ / "work").c_str(), 0755), 0);
    runner_ = std::make_unique<ProgramRunner>(region_.get(), rec_.Direct());
    runner_->set_hooks(rec_.Hooks());
    path_ = dir_ / "bin";
    runner_->set_path_env_for_test(path_.c_str());
    runner_->set_directories_for_test(dir_ / "work", dir_ / "work");
  }
  TempDir dir_;
  std::unique_ptr<MemoryRegion> region_;
  Recorder rec_;
  std::unique_ptr<ProgramRunner> runner_;
  std::string path_;
};

TEST_F(ProgramRunnerTest, SwapsOutThroughTheHooks) {
  const std::string tool = dir_.Write("bin/tool.exe", "#!/bin/sh\n", 0755);
  rec_.exec_answer = 11;
  runner_->RunProgram("tool", "a b", false);
  EXPECT_EQ(rec_.calls,
            (std::vector<std::string>{"prepare", "exec " + tool + " tool a b",
                                      "cleanup"}));
  EXPECT_EQ(runner_->RunResult(), 11);
  EXPECT_EQ(rec_.last_to_save, region_->data() + 40000);
  EXPECT_EQ(rec_.swap_file, dir_ / "work/.lxswap1.$$$");
}

TEST_F(ProgramRunnerTest, ResidentWhenAskedOrWhenSwappingIsImpossible) {
  const std::string tool = dir_.Write("bin/tool", "#!/bin/sh\n", 0755);
  rec_.direct_answer = 8;
  runner_->RunProgram("tool", "", true);
  EXPECT_EQ(rec_.calls, std::vector<std::string>{"direct " + tool + " tool "});
  EXPECT_EQ(runner_->RunResult(), 8);

  rec_.calls.clear();
  rec_.prepare_answer = false;
  rec_.direct_answer = 0;
  runner_->RunProgram("tool", "x", false);
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{
                            "prepare", "direct " + tool + " tool x"}));
  EXPECT_EQ(runner_->RunResult(), 0);
}

TEST_F(ProgramRunnerTest, NotFoundRunsNothing) {
  // In the current directory and the swap directory, but not along PATH:
  // a bare name is never run from there.
  dir_.Write("work/local", "#!/bin/sh\n", 0755);
  runner_->set_directories_for_test(dir_ / "work", dir_ / "work");
  for (const char* name : {"local", "", "missing.exe"}) {
    rec_.calls.clear();
    runner_->RunProgram(name, "", false);
    EXPECT_TRUE(rec_.calls.empty()) << name;
    EXPECT_EQ(runner_->RunResult(), 2) << name;
  }
  // Written with a "/", it runs as written.
  runner_->RunProgram(dir_ / "work/local", "", true);
  EXPECT_EQ(runner_->RunResult(), 0);
  // Found along PATH but not executable: "Cannot execute", nothing run.
  dir_.Write("bin/data", "text", 0644);
  rec_.calls.clear();
  runner_->RunProgram("data", "", false);
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_EQ(runner_->RunResult(), 5);
}

TEST_F(ProgramRunnerTest, SwapFileDigitIsRaisedPastExistingFilesAndStays) {
  dir_.Write("work/.lxswap1.$$$", "");
  ASSERT_EQ(mkdir((dir_ / "work/.lxswap2.$$$").c_str(), 0755), 0);
  EXPECT_EQ(runner_->SwapPath(), dir_ / "work/.lxswap3.$$$");
  EXPECT_EQ(runner_->SwapFileName(), "lxswap3.$$$");
  std::filesystem::remove(dir_ / "work/.lxswap1.$$$");
  EXPECT_EQ(runner_->SwapPath(), dir_ / "work/.lxswap3.$$$");

  for (char d = '3'; d <= '9'; ++d)
    dir_.Write(std::string("work/.lxswap") + d + ".$$$", "");
  EXPECT_EQ(runner_->SwapPath(), "");  // no swap file at all
  EXPECT_EQ(runner_->SwapFileName(), "lxswap9.$$$");

  // With no name left the runner still asks, with no file: expanded memory
  // may take the run.
  dir_.Write("bin/tool", "#!/bin/sh\n", 0755);
  runner_->RunProgram("tool", "", false);
  EXPECT_EQ(rec_.swap_file, "");
}

TEST_F(ProgramRunnerTest, SwapDirectoryStandsForTheDrive) {
  // A directory on a local, writable, persistent file system. The scratch
  // directory is not one where TMPDIR (or /tmp) is a memory file system,
  // so the first of a few likely places that is one stands in for it.
  std::string work;
  const char* home = std::getenv("HOME");
  for (const std::string& dir :
       {dir_ / "work", std::filesystem::current_path().string(),
        std::string(home != nullptr ? home : ""), std::string("/var/tmp")}) {
    if (!dir.empty() && IsFixedDiskDirectory(dir)) {
      work = dir;
      break;
    }
  }
  if (work.empty()) GTEST_SKIP() << "no directory on a fixed disk";
  struct Case {
    std::string cwd, home, expect;
  } cases[] = {
      {work, "/proc", work},             // a fixed current directory
      {"/proc", work, work},             // otherwise the home directory (C:)
      {"/proc", "/proc/self", "/proc"},  // neither: the current one anyway
  };
  for (const Case& c : cases) {
    runner_->set_directories_for_test(c.cwd, c.home);
    EXPECT_EQ(runner_->SwapDirectory(), c.expect) << c.cwd << " " << c.home;
  }
}

}  // namespace
}  // namespace quire
