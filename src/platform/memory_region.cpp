// SPDX-License-Identifier: MIT
#include "platform/memory_region.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/mapping_windows.h"

namespace quire {

namespace {
size_t PageSize() {
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
}  // namespace

std::unique_ptr<MemoryRegion> MemoryRegion::Create(size_t bytes,
                                                   std::string* err) {
  const size_t page = PageSize();
  // mmap refuses a length of zero, so an empty region still gets one page. With 4096-byte pages,
  // 4097 bytes become 8192.
  const size_t mapped = bytes == 0 ? page : (bytes + page - 1) / page * page;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    if (err) *err = std::string("cannot map memory: ") + std::strerror(errno);
    return nullptr;
  }
  auto* data = static_cast<uint8_t*>(p);
  return std::unique_ptr<MemoryRegion>(
      new MemoryRegion(data, bytes, mapped, true, data, mapped));
}

std::unique_ptr<MemoryRegion> MemoryRegion::Over(uint8_t* data, size_t bytes) {
  const uintptr_t page = PageSize();
  const uintptr_t first = reinterpret_cast<uintptr_t>(data);
  // The start is rounded up and the end down, which leaves out pages shared with other data. With
  // 4096-byte pages, 10000 bytes at address 5000 give 8192 to 12288, a single page.
  const uintptr_t begin = (first + page - 1) / page * page;
  const uintptr_t end = (first + bytes) / page * page;
  auto* pages = reinterpret_cast<uint8_t*>(begin);
  // A range that holds no whole page can end up with `end` below `begin`; the unsigned difference
  // would then wrap to a huge size.
  const size_t pages_size = end > begin ? end - begin : 0;
  SplitIntoWindows(pages, pages_size, page);
  return std::unique_ptr<MemoryRegion>(
      new MemoryRegion(data, bytes, bytes, false, pages, pages_size));
}

MemoryRegion::~MemoryRegion() {
  // Memory passed to Over stays mapped, since it belongs to its owner.
  if (owned_) munmap(data_, mapped_);
}

bool MemoryRegion::ReleasePages() {
  return madvise(pages_, pages_size_, MADV_DONTNEED) == 0;
}

bool MemoryRegion::RegrowPages() {
#ifdef MADV_POPULATE_WRITE
  if (madvise(pages_, pages_size_, MADV_POPULATE_WRITE) == 0) return true;
  // An older kernel does not know the advice: the pages then come back on
  // first touch, as they always did.
  return errno == EINVAL;
#else
  return true;
#endif
}

size_t MemoryRegion::ResidentPages() const {
  const size_t page = PageSize();
  // One byte per page, as mincore fills it; the division leaves no remainder.
  std::vector<unsigned char> vec(pages_size_ / page);
  if (mincore(pages_, pages_size_, vec.data()) != 0) return 0;
  size_t n = 0;
  // Only the lowest bit of each byte tells whether the page is resident; the others are reserved.
  for (unsigned char v : vec)
    n += v & 1;
  return n;
}

}  // namespace quire
