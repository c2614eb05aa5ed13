// SPDX-License-Identifier: MIT
// Expanded memory over a memfd: storage outside the viewer's address space,
// reached 16 KB page by 16 KB page through one mapped window (the page
// frame). The pages are reserved when they are allocated, so a shortage is
// a failed allocation, never a fault while copying.
#ifndef QUIRE_PLATFORM_EXPANDED_MEMORY_H_
#define QUIRE_PLATFORM_EXPANDED_MEMORY_H_

#include <cstddef>
#include <cstdint>

namespace quire {

class ExpandedMemory {
 public:
  static constexpr size_t kPageSize = 16384;

  ExpandedMemory() = default;
  ~ExpandedMemory() { FreeHandle(); }
  ExpandedMemory(const ExpandedMemory&) = delete;
  ExpandedMemory& operator=(const ExpandedMemory&) = delete;

  /// True when the system offers anonymous memory files at all.
  static bool Present();
  /// Creates the store (close-on-exec) with `pages` pages, sized and
  /// reserved with fallocate. False when that fails (no room): nothing is
  /// held then.
  bool AllocatePages(size_t pages);
  /// Maps the window (the page frame) over page 0. False on failure.
  bool MapFrame();
  /// Puts logical page `page` into the window. False on a mapping error or
  /// a page beyond the allocation.
  bool MapPage(size_t page);
  /// The window: kPageSize bytes of the page last mapped; nullptr when no
  /// frame is mapped.
  uint8_t* frame() { return frame_; }
  /// Unmaps the window and closes the store; its pages go back to the
  /// system. Does nothing when nothing is held.
  void FreeHandle();
  /// Unmaps the window only (the pages stay in the store).
  void UnmapFrame();

  bool held() const { return fd_ >= 0; }
  size_t pages() const { return pages_; }
  /// The store's descriptor, for checks (-1 when nothing is held).
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  size_t pages_ = 0;
  uint8_t* frame_ = nullptr;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_EXPANDED_MEMORY_H_
