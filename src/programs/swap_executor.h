// SPDX-License-Identifier: MIT
// The swapping executor: moves the viewer's swappable memory (one
// MemoryRegion) out of the way while a program runs and brings it back
// byte for byte. Expanded memory is tried first (16 KB pages through one
// window), then the swap file (32 KB chunks, on a directory with strictly
// more free space than the region). The runner reaches it only through the
// three SwapHooks.
#ifndef QUIRE_PROGRAMS_SWAP_EXECUTOR_H_
#define QUIRE_PROGRAMS_SWAP_EXECUTOR_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/expanded_memory.h"
#include "platform/swap_file.h"

namespace quire {

class Console;
class MemoryRegion;

/// Starts a program and waits for it: (path, name as written, parameters)
/// → 0 when it ran, else the DOS code of the failure to start it.
using ChildRunner =
    std::function<uint16_t(const std::string& path, const std::string& name,
                           const std::string& params)>;

/// The executor as the runner sees it, bound at start-up.
struct SwapHooks {
  /// (LastToSave, swap file path) → swap space reserved.
  std::function<bool(const uint8_t* last_to_save, const std::string& file)>
      SwapPrepare;
  /// (path, name, parameters) → ExecStatus.
  std::function<uint16_t(const std::string& path, const std::string& name,
                         const std::string& params)>
      SwapExec;
  std::function<void()> SwapCleanup;
};

/// Exit codes when the viewer's memory cannot be brought back.
constexpr int kExitRegrowFailed = 0xFF;
constexpr int kExitSwapFileLost = 0xFE;
constexpr int kExitExpandedMemoryLost = 0xFD;

class SwapExecutor {
 public:
  /// `region` (may be null: nothing can be swapped) must outlive this.
  SwapExecutor(Console& console, MemoryRegion* region, ChildRunner run_child);

  /// Registers SwapExitProc as an exit clean-up of the console, so every
  /// way out releases swap space still held.
  void InitSwapModule();
  /// Releases swap space still held. Uses only state kept outside the
  /// region, so it is safe while the region is swapped out.
  void SwapExitProc();

  /// Computes BytesToSwap (LastToSave - the region's start) and reserves
  /// expanded memory or creates the swap file `file_name`. False when
  /// space is held already, there is nothing to swap, or neither route is
  /// possible (an empty `file_name` means no swap file).
  bool SwapPrepare(const uint8_t* last_to_save, const std::string& file_name);
  /// Copies the region out, gives its pages back, runs the program, takes
  /// the pages again and copies the region back. Returns 0 when the
  /// program ran, 1 when nothing ran (the copy out failed; the region is
  /// intact), else the DOS code of starting it. When the region cannot
  /// come back the process ends with kExitRegrowFailed,
  /// kExitSwapFileLost or kExitExpandedMemoryLost.
  uint16_t SwapExec(const std::string& path, const std::string& name,
                    const std::string& params);
  /// Frees the expanded memory, or closes and deletes the swap file.
  void SwapCleanup();

  /// The three hooks, bound to this executor.
  SwapHooks Hooks();

  /// Expanded memory may be used; true at start-up.
  bool UseEms = true;
  int64_t BytesToSwap() const { return bytes_to_swap_; }
  bool EmsInUse() const { return space_->ems_in_use; }
  bool SwapFileInUse() const { return space_->file_in_use; }
  /// The swap space, for checks.
  ExpandedMemory& ems() { return space_->ems; }
  SwapFile& swap_file() { return space_->file; }

 private:
  // The swap space lives apart from the executor, shared with the exit
  // clean-up, which may run after the executor is gone.
  struct SwapSpace {
    ExpandedMemory ems;
    SwapFile file;
    bool ems_in_use = false;
    bool file_in_use = false;
    void Release();
  };

  bool CopyOutToEms();
  void CopyInFromEms();

  Console& console_;
  MemoryRegion* region_;
  ChildRunner run_child_;
  std::shared_ptr<SwapSpace> space_;
  int64_t bytes_to_swap_ = 0;
};

}  // namespace quire

#endif  // QUIRE_PROGRAMS_SWAP_EXECUTOR_H_
