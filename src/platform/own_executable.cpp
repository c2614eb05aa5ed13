// SPDX-License-Identifier: MIT
#include "platform/own_executable.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/mapping_windows.h"

namespace quire {

namespace {

// Windows of 32 KB (mapping_windows.h). Larger books get larger windows,
// so that the count stays far below the system's limit on mappings and
// marking them (about 2 ms for a 50 MB book) a few milliseconds at most.
constexpr uint64_t kWindowBytes = 32 * 1024;
constexpr uint64_t kMaxWindows = 4096;

// The executable itself: /proc/self/exe, or the name it was started by
// where /proc is not mounted.
int OpenOwnExecutable() {
  int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  return name != nullptr ? open(name, O_RDONLY | O_CLOEXEC) : -1;
}

}  // namespace

uint64_t MappedFileRange::WindowBytes(uint64_t length) {
  const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t window = std::max(kWindowBytes, length / kMaxWindows + 1);
  return (window + page - 1) / page * page;
}

std::unique_ptr<MappedFileRange> MappedFileRange::OfOwnExecutable(
    uint64_t offset, uint64_t size, const char** failed) {
  const int fd = OpenOwnExecutable();
  if (fd < 0) {
    *failed = "cannot open the book's own file";
    return nullptr;
  }
  struct stat st;
  void* mapping = MAP_FAILED;
  uint64_t start = 0;
  size_t length = 0;
  if (fstat(fd, &st) != 0) {
    *failed = "cannot read the book's own file";
  } else if (const auto file_size = static_cast<uint64_t>(st.st_size);
             offset > file_size || size > file_size - offset || size == 0) {
    *failed = "the book's file is cut short";
    errno = 0;
  } else {
    // The mapping starts on a page boundary at or before the range.
    const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    start = offset / page * page;
    length = static_cast<size_t>(offset + size - start);
    mapping = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd,
                   static_cast<off_t>(start));
    if (mapping == MAP_FAILED)
      *failed = "cannot map the book's text";
    else
      SplitIntoWindows(static_cast<uint8_t*>(mapping), length,
                       static_cast<size_t>(WindowBytes(length)));
  }
  const int saved = errno;
  close(fd);
  errno = saved;
  if (mapping == MAP_FAILED) return nullptr;
  std::unique_ptr<MappedFileRange> range(new MappedFileRange);
  range->mapping_ = mapping;
  range->mapped_ = length;
  range->data_ = static_cast<const uint8_t*>(mapping) + (offset - start);
  range->size_ = static_cast<size_t>(size);
  return range;
}

void MappedFileRange::LetPagesGo() const {
  // A private mapping that is only read holds no page of its own: dropping
  // its page table entries loses nothing.
  if (mapping_ != nullptr) madvise(mapping_, mapped_, MADV_DONTNEED);
}

MappedFileRange::~MappedFileRange() {
  if (mapping_ != nullptr) munmap(mapping_, mapped_);
}

}  // namespace quire
