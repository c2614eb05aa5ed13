// SPDX-License-Identifier: MIT
#include "programs/program_runner.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/memory_region.h"
#include "platform/process.h"
#include "platform/program_lookup.h"
#include "platform/swap_file.h"

namespace quire {

namespace {

// Looks a program up, picks a name for the swap file and runs the program either through the swap
// hooks or directly, with the viewer left in memory. RunProgram drives it all: the lookup settles
// whether anything starts, SwapPath supplies the file's path, and a refused SwapPrepare falls back
// to ExecDirect. The outcome stays in run_result_ for the caller to read afterwards, while the
// digit in swap_file_name_ carries over from one run to the next.
std::string CurrentDirectory() {
  std::string buf(4096, '\0');
  if (getcwd(buf.data(), buf.size()) == nullptr) return ".";
  // getcwd ends the path with a NUL inside the 4096 bytes; the rest is cut off so that later joins
  // append right after the path.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home)
    return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir)
    return pw->pw_dir;
  return "";
}

}  // namespace

ProgramRunner::ProgramRunner(const MemoryRegion* region, ChildRunner run_child)
    : region_(region), run_child_(std::move(run_child)) {}

std::string ProgramRunner::SwapDirectory() const {
  const std::string cwd = cwd_.empty() ? CurrentDirectory() : cwd_;
  if (IsFixedDiskDirectory(cwd)) return cwd;
  const std::string home = home_.empty() ? HomeDirectory() : home_;
  if (!home.empty() && IsFixedDiskDirectory(home)) return home;
  return cwd;
}

// With .lxswap1.$$$ and .lxswap2.$$$ on disk this returns the path of .lxswap3.$$$, and the next
// call starts from digit 3.
std::string ProgramRunner::SwapPath() {
  const std::string dir = SwapDirectory();
  for (;;) {
    std::string path = JoinPath(dir, "." + swap_file_name_);
    if (!PathExists(path)) return path;
    if (swap_file_name_[kDigitIndex] >= '9') return "";
    ++swap_file_name_[kDigitIndex];
  }
}

void ProgramRunner::RunProgram(const std::string& name,
                               const std::string& params, bool no_swap) {
  // Emptied before the lookup, so that a name that is not found leaves no earlier program's ending
  // behind.
  child_end_ = ChildEnd();
  const char* path_env = path_env_ ? *path_env_ : std::getenv("PATH");
  std::string found;
  switch (FindProgram(name, path_env, &found)) {
    case LookupResult::kFound:
      break;
    case LookupResult::kNotExecutable:
      run_result_ = run_code::kAccessDenied;
      return;
    case LookupResult::kNotFound:
      // A bare name is never tried in the current directory unless PATH
      // names it, so a name not found along PATH (or an empty one) runs
      // nothing.
      run_result_ = run_code::kNotFound;
      return;
  }
  const std::string swap_path = SwapPath();
  if (no_swap || !hooks_.SwapPrepare) {
    ExecDirect(found, name, params);
    return;
  }
  const uint8_t* last_to_save = region_ != nullptr ? region_->end() : nullptr;
  // SwapExec and SwapCleanup run only after SwapPrepare has succeeded.
  if (hooks_.SwapPrepare(last_to_save, swap_path)) {
    run_result_ = hooks_.SwapExec(found, name, params);
    hooks_.SwapCleanup();
  } else {
    ExecDirect(found, name, params);
  }
}

void ProgramRunner::ExecDirect(const std::string& path, const std::string& name,
                               const std::string& params) {
  run_result_ = run_child_(path, name, params);
}

}  // namespace quire
