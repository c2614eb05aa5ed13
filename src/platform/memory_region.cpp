// SPDX-License-Identifier: MIT
#include "platform/memory_region.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quire {

namespace {
size_t PageSize() {
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
}  // namespace

std::unique_ptr<MemoryRegion> MemoryRegion::Create(size_t bytes,
                                                   std::string* err) {
  const size_t page = PageSize();
  const size_t mapped = bytes == 0 ? page : (bytes + page - 1) / page * page;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    if (err) *err = std::string("cannot map memory: ") + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<MemoryRegion>(
      new MemoryRegion(static_cast<uint8_t*>(p), bytes, mapped));
}

MemoryRegion::~MemoryRegion() {
  munmap(data_, mapped_);
}

bool MemoryRegion::ReleasePages() {
  return madvise(data_, mapped_, MADV_DONTNEED) == 0;
}

bool MemoryRegion::RegrowPages() {
#ifdef MADV_POPULATE_WRITE
  if (madvise(data_, mapped_, MADV_POPULATE_WRITE) == 0) return true;
  // An older kernel does not know the advice: the pages then come back on
  // first touch, as they always did.
  return errno == EINVAL;
#else
  return true;
#endif
}

size_t MemoryRegion::ResidentPages() const {
  const size_t page = PageSize();
  std::vector<unsigned char> vec(mapped_ / page);
  if (mincore(data_, mapped_, vec.data()) != 0) return 0;
  size_t n = 0;
  for (unsigned char v : vec)
    n += v & 1;
  return n;
}

}  // namespace quire
