// SPDX-License-Identifier: MIT
#include "programs/swap_executor.h"

#include <cstring>
#include <utility>

#include "platform/console.h"
#include "platform/memory_region.h"
#include "platform/process.h"

namespace quire {

namespace {

/// The directory part of `path` ("." when it has none).
std::string DirectoryOf(const std::string& path) {
  // Only the text before the last slash counts: "/tmp/a.swp" gives "/tmp". A slash at position 0
  // has its own case because substr(0, 0) would give an empty name instead of the root.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

// The flags tell which route holds space, and at most one is set at a time. Each is cleared once
// its space is given back, so a second call does nothing; SwapCleanup, SwapExitProc and the exit
// clean-up can therefore all come here in any order.
void SwapExecutor::SwapSpace::Release() {
  if (ems_in_use) {
    ems.FreeHandle();
    ems_in_use = false;
  } else if (file_in_use) {
    file.Remove();
    file_in_use = false;
  }
}

SwapExecutor::SwapExecutor(Console& console, MemoryRegion* region,
                           ChildRunner run_child)
    : console_(console),
      region_(region),
      run_child_(std::move(run_child)),
      space_(std::make_shared<SwapSpace>()) {}

void SwapExecutor::InitSwapModule() {
  // The lambda captures a copy of the pointer, not `this`, so it never reaches into an executor
  // that has been destroyed.
  std::shared_ptr<SwapSpace> space = space_;
  console_.AddExitCleanup([space] { space->Release(); });
}

void SwapExecutor::SwapExitProc() {
  space_->Release();
}

bool SwapExecutor::SwapPrepare(const uint8_t* last_to_save,
                               const std::string& file_name) {
  SwapSpace& s = *space_;
  // One reservation at a time. This test comes before bytes_to_swap_ is reset, so a refused second
  // call leaves the count of the held reservation as it was.
  if (s.ems_in_use || s.file_in_use) return false;
  bytes_to_swap_ = 0;
  // The byte at last_to_save itself is not counted: a pointer 40000 past the start swaps offsets 0
  // to 39999.
  if (region_ != nullptr && last_to_save != nullptr)
    bytes_to_swap_ = last_to_save - region_->data();
  // A null region leaves the count at 0 and returns on the first test, before region_ is
  // dereferenced.
  if (bytes_to_swap_ <= 0 ||
      bytes_to_swap_ > static_cast<int64_t>(region_->mapped_size()))
    return false;
  const size_t bytes = static_cast<size_t>(bytes_to_swap_);

  if (UseEms && ExpandedMemory::Present()) {
    // Rounded up to whole pages: with 16384-byte pages, 40000 bytes need 56383 / 16384 = 3 pages.
    const size_t pages =
        (bytes + ExpandedMemory::kPageSize - 1) / ExpandedMemory::kPageSize;
    if (s.ems.AllocatePages(pages)) {
      // The window is tried now, while the swap file is still a possible fallback; in SwapExec a
      // failure to map it means nothing runs.
      if (s.ems.MapFrame()) {
        s.ems_in_use = true;
        return true;
      }
      // ems_in_use is still false, so Release would not free these pages later.
      s.ems.FreeHandle();
    }
  }

  if (file_name.empty()) return false;
  // Strictly more room than the region needs, counted in 64 bits; a
  // directory that cannot be asked (-1) never passes.
  if (DirectoryFreeBytes(DirectoryOf(file_name)) > bytes_to_swap_ &&
      s.file.Create(file_name)) {
    s.file_in_use = true;
    return true;
  }
  return false;
}

bool SwapExecutor::CopyOutToEms() {
  ExpandedMemory& ems = space_->ems;
  if (!ems.MapFrame()) return false;
  size_t offset = 0, page = 0;
  // Page and offset advance together from 0. CopyInFromEms splits the same byte count the same
  // way, which is what puts each chunk back where it came from.
  for (size_t chunk : ChunkSizes(static_cast<size_t>(bytes_to_swap_),
                                 ExpandedMemory::kPageSize)) {
    if (!ems.MapPage(page++)) return false;
    std::memcpy(ems.frame(), region_->data() + offset, chunk);
    offset += chunk;
  }
  // The window is shared memory and counts as the viewer's while mapped.
  ems.UnmapFrame();
  return true;
}

void SwapExecutor::CopyInFromEms() {
  ExpandedMemory& ems = space_->ems;
  // The region's old contents are gone by now, so unlike CopyOutToEms this cannot report failure
  // and carry on.
  if (!ems.MapFrame()) console_.ExitNow(kExitExpandedMemoryLost);
  size_t offset = 0, page = 0;
  for (size_t chunk : ChunkSizes(static_cast<size_t>(bytes_to_swap_),
                                 ExpandedMemory::kPageSize)) {
    if (!ems.MapPage(page++)) console_.ExitNow(kExitExpandedMemoryLost);
    std::memcpy(region_->data() + offset, ems.frame(), chunk);
    offset += chunk;
  }
}

uint16_t SwapExecutor::SwapExec(const std::string& path,
                                const std::string& name,
                                const std::string& params) {
  SwapSpace& s = *space_;
  if (region_ == nullptr || bytes_to_swap_ <= 0) return run_code::kNothingRan;
  const size_t bytes = static_cast<size_t>(bytes_to_swap_);

  // Out. Any failure here leaves the region as it was: nothing runs.
  if (s.ems_in_use) {
    if (!CopyOutToEms()) return run_code::kNothingRan;
  } else if (s.file_in_use) {
    if (!s.file.WriteAll(region_->data(), bytes)) return run_code::kNothingRan;
  } else {
    // Reached after SwapCleanup, which clears the flags but leaves bytes_to_swap_ at its old
    // count.
    return run_code::kNothingRan;
  }
  // The contents are safe elsewhere: give the pages back. A refusal
  // leaves them in place, still intact.
  if (!region_->ReleasePages()) return run_code::kNothingRan;

  // Until the copy back is done, nothing may read or write the region, run_child_ included. The
  // status is held in a local meanwhile.
  const uint16_t status = run_child_(path, name, params);

  // Back in. From here on a failure leaves no viewer to return to.
  if (!region_->RegrowPages()) console_.ExitNow(kExitRegrowFailed);
  // The flag has not changed since the copy out, so the same route is read back. The space stays
  // reserved on return; SwapCleanup frees it.
  if (s.ems_in_use) {
    CopyInFromEms();
  } else if (!s.file.ReadAll(region_->data(), bytes)) {
    console_.ExitNow(kExitSwapFileLost);
  }
  return status;
}

void SwapExecutor::SwapCleanup() {
  space_->Release();
}

// The lambdas hold a plain `this`, so the executor must outlive every copy of the hooks.
SwapHooks SwapExecutor::Hooks() {
  SwapHooks hooks;
  hooks.SwapPrepare = [this](const uint8_t* last, const std::string& file) {
    return SwapPrepare(last, file);
  };
  hooks.SwapExec = [this](const std::string& path, const std::string& name,
                          const std::string& params) {
    return SwapExec(path, name, params);
  };
  hooks.SwapCleanup = [this] { SwapCleanup(); };
  return hooks;
}

}  // namespace quire
