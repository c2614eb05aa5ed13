// SPDX-License-Identifier: MIT
// A read-only view of part of this program's own executable file, mapped
// where it lies: a book in the wide layout keeps its text there, after the
// viewer, and the viewer reads it through the mapping, page by page as the
// kernel brings it in, without reading or copying it at start-up.
#ifndef QUIRE_PLATFORM_OWN_EXECUTABLE_H_
#define QUIRE_PLATFORM_OWN_EXECUTABLE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quire {

class MappedFileRange {
 public:
  /// Maps `size` bytes at `offset` of this program's executable file.
  /// Returns nullptr when the file cannot be opened, holds fewer bytes, or
  /// cannot be mapped; `*failed` then says which, and errno why (0 for a
  /// file that is cut short).
  static std::unique_ptr<MappedFileRange> OfOwnExecutable(uint64_t offset,
                                                          uint64_t size,
                                                          const char** failed);
  /// The size of the windows that a mapping of `length` bytes is split
  /// into; a read makes at most its window resident.
  static uint64_t WindowBytes(uint64_t length);
  ~MappedFileRange();
  MappedFileRange(const MappedFileRange&) = delete;
  MappedFileRange& operator=(const MappedFileRange&) = delete;

  /// Unmaps the pages that reading brought in; they stay in the system's
  /// page cache, and the next read of them maps them again. What the range
  /// holds is unchanged.
  void LetPagesGo() const;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  MappedFileRange() = default;
  void* mapping_ = nullptr;
  size_t mapped_ = 0;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_OWN_EXECUTABLE_H_
