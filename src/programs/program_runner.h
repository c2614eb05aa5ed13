// SPDX-License-Identifier: MIT
// The program runner: finds a program by name and runs it with its
// parameters, with the viewer swapped out through the SwapHooks or, when
// that is not possible or not wanted, left resident. It owns the name and
// the place of the swap file, and leaves the outcome in RunResult.
#ifndef QUIRE_PROGRAMS_PROGRAM_RUNNER_H_
#define QUIRE_PROGRAMS_PROGRAM_RUNNER_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/process.h"
#include "programs/swap_executor.h"

namespace quire {

class MemoryRegion;

class ProgramRunner {
 public:
  /// `region` (may be null) is the swappable memory whose end is
  /// LastToSave; `run_child` starts a program without swapping.
  ProgramRunner(const MemoryRegion* region, ChildRunner run_child);

  /// Binds the executor's hooks (start-up).
  void set_hooks(SwapHooks hooks) { hooks_ = std::move(hooks); }

  /// Finds `name` (looked up as written: along PATH for a bare name, as a
  /// path for one with "/", with ".com" and ".exe" tried for a name
  /// without a dot) and runs it with `params`, swapped out unless
  /// `no_swap`. A name that is not found runs nothing: RunResult 2.
  void RunProgram(const std::string& name, const std::string& params,
                  bool no_swap);
  /// Runs `path` with the viewer resident; RunResult := its code.
  void ExecDirect(const std::string& path, const std::string& name,
                  const std::string& params);

  /// 0 ran; 1 the executor ran nothing; 2, 5, 8, 11 DOS codes.
  uint16_t RunResult() const { return run_result_; }

  /// How the program of the last run ended (`ran` false when none ran).
  /// The child runners fill it in through LastChildEndSink(), which each
  /// RunProgram empties first.
  const ChildEnd& LastChildEnd() const { return child_end_; }
  ChildEnd* LastChildEndSink() { return &child_end_; }

  /// "lxswap1.$$$"; its seventh character is the digit 1..9, which only
  /// goes up while the viewer runs. On disk the name is hidden (a leading
  /// dot).
  const std::string& SwapFileName() const { return swap_file_name_; }
  /// The directory that stands for the swap drive: the current directory
  /// when it is on a fixed disk (local, writable, persistent), else the
  /// home directory (drive C:) when that is, else the current directory.
  std::string SwapDirectory() const;
  /// The swap file's path in SwapDirectory(), the digit raised past names
  /// that exist; empty when the name with digit 9 exists too (no swap
  /// file then).
  std::string SwapPath();

  /// Stand-ins for the environment, for tests: the value of PATH (nullopt:
  /// read the environment; a null pointer inside means unset), the current
  /// and the home directory (empty: ask the system).
  void set_path_env_for_test(std::optional<const char*> path) {
    path_env_ = path;
  }
  void set_directories_for_test(std::string cwd, std::string home) {
    cwd_ = std::move(cwd);
    home_ = std::move(home);
  }

 private:
  static constexpr size_t kDigitIndex = 6;

  const MemoryRegion* region_;
  ChildRunner run_child_;
  SwapHooks hooks_;
  uint16_t run_result_ = 0;
  ChildEnd child_end_;
  std::string swap_file_name_ = "lxswap1.$$$";
  std::optional<const char*> path_env_;
  std::string cwd_;
  std::string home_;
};

}  // namespace quire

#endif  // QUIRE_PROGRAMS_PROGRAM_RUNNER_H_
