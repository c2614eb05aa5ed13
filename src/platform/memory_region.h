// SPDX-License-Identifier: MIT
// The viewer's swappable memory: one stretch that holds everything large
// the viewer owns (the book's two blocks). While a program runs its
// contents are copied out and its pages given back to the system, so the
// viewer's resident size really drops; after the run the pages are taken
// again and the contents copied back.
//
// A region is either a page-aligned anonymous mapping of its own, or lies
// over memory already mapped: the book's blocks where they sit in the
// program's private mapping of its own file, which is read in place and
// copied only page by page where the viewer writes to it.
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
  /// A region over `bytes` bytes at `data`, mapped and owned elsewhere,
  /// privately (a private file mapping or anonymous memory), and not shared
  /// with any other process. Only the whole pages inside it are given back
  /// and taken again: the pages at its edges may hold other data and stay.
  /// The whole pages are split (mapping_windows.h) so that reading one of
  /// them maps that page alone.
  static std::unique_ptr<MemoryRegion> Over(uint8_t* data, size_t bytes);
  ~MemoryRegion();
  MemoryRegion(const MemoryRegion&) = delete;
  MemoryRegion& operator=(const MemoryRegion&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  /// The bytes asked for at Create or Over: the part in use, which is what
  /// a swap copies. A mapping of its own may be longer (whole pages).
  size_t size() const { return size_; }
  size_t mapped_size() const { return mapped_; }
  /// One past the last byte in use.
  const uint8_t* end() const { return data_ + size_; }

  /// Gives the pages back to the system (MADV_DONTNEED): the resident size
  /// drops and the contents are gone until they are written again (zeros
  /// in a mapping of its own, the file's bytes over a file mapping).
  /// Returns false when the kernel refuses.
  bool ReleasePages();
  /// Takes the pages again, writable, before the contents are copied back.
  /// Where the kernel can prefault (MADV_POPULATE_WRITE) a shortage shows
  /// here as false instead of a fault later; where it cannot, the pages
  /// come back as they are touched and this answers true.
  bool RegrowPages();
  /// Number of the region's whole pages now resident (mincore), for checks
  /// of a mapping of its own: over a file mapping mincore tells the pages
  /// the page cache holds.
  size_t ResidentPages() const;

 private:
  MemoryRegion(uint8_t* data, size_t size, size_t mapped, bool owned,
               uint8_t* pages, size_t pages_size)
      : data_(data),
        size_(size),
        mapped_(mapped),
        owned_(owned),
        pages_(pages),
        pages_size_(pages_size) {}
  uint8_t* data_;
  size_t size_;
  size_t mapped_;
  bool owned_;         // unmapped with the region
  uint8_t* pages_;     // the whole pages given back and taken again
  size_t pages_size_;  // a multiple of the page size, maybe 0
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_MEMORY_REGION_H_
