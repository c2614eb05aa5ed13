// SPDX-License-Identifier: MIT
// The viewer's swappable memory: one page-aligned anonymous mapping that
// holds everything large the viewer owns (the working copy of the book).
// While a program runs its contents are copied out and its pages given
// back to the system, so the viewer's resident size really drops; after
// the run the pages are taken again and the contents copied back.
#ifndef QUIRE_PLATFORM_MEMORY_REGION_H_
#define QUIRE_PLATFORM_MEMORY_REGION_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quire {

class MemoryRegion {
 public:
  /// Maps at least `bytes` bytes (rounded up to whole pages), zero-filled.
  /// Returns nullptr with a message in `*err` when the system refuses.
  static std::unique_ptr<MemoryRegion> Create(size_t bytes, std::string* err);
  ~MemoryRegion();
  MemoryRegion(const MemoryRegion&) = delete;
  MemoryRegion& operator=(const MemoryRegion&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  /// The bytes asked for at Create: the part in use, which is what a swap
  /// copies. The mapping itself may be longer (whole pages).
  size_t size() const { return size_; }
  size_t mapped_size() const { return mapped_; }
  /// One past the last byte in use.
  const uint8_t* end() const { return data_ + size_; }

  /// Gives the pages back to the system (MADV_DONTNEED): the resident size
  /// drops and the contents are gone until they are written again.
  /// Returns false when the kernel refuses.
  bool ReleasePages();
  /// Takes the pages again, writable, before the contents are copied back.
  /// Where the kernel can prefault (MADV_POPULATE_WRITE) a shortage shows
  /// here as false instead of a fault later; where it cannot, the pages
  /// come back as they are touched and this answers true.
  bool RegrowPages();
  /// Number of the region's pages now resident (mincore), for checks.
  size_t ResidentPages() const;

 private:
  MemoryRegion(uint8_t* data, size_t size, size_t mapped)
      : data_(data), size_(size), mapped_(mapped) {}
  uint8_t* data_;
  size_t size_;
  size_t mapped_;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_MEMORY_REGION_H_
