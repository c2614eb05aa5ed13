// SPDX-License-Identifier: MIT
#include "platform/expanded_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace quire {

bool ExpandedMemory::Present() {
  int fd = memfd_create("quire-ems-probe", MFD_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool ExpandedMemory::AllocatePages(size_t pages) {
  FreeHandle();
  if (pages == 0) return false;
  int fd = memfd_create("quire-ems", MFD_CLOEXEC);
  if (fd < 0) return false;
  const off_t bytes = static_cast<off_t>(pages * kPageSize);
  // fallocate reserves every page now: without it a full tmpfs would show
  // up as SIGBUS on the first write through the window.
  int rc;
  do {
    rc = fallocate(fd, 0, 0, bytes);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  pages_ = pages;
  return true;
}

bool ExpandedMemory::MapFrame() {
  if (fd_ < 0) return false;
  if (frame_ != nullptr) return true;
  void* p =
      mmap(nullptr, kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) return false;
  frame_ = static_cast<uint8_t*>(p);
  return true;
}

bool ExpandedMemory::MapPage(size_t page) {
  if (fd_ < 0 || frame_ == nullptr || page >= pages_) return false;
  // The new page replaces the old one at the same address: one window.
  void* p =
      mmap(frame_, kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
           fd_, static_cast<off_t>(page * kPageSize));
  if (p == MAP_FAILED) {
    // A failed MAP_FIXED may have left the range half mapped: drop it.
    UnmapFrame();
    return false;
  }
  return true;
}

void ExpandedMemory::UnmapFrame() {
  if (frame_ != nullptr) munmap(frame_, kPageSize);
  frame_ = nullptr;
}

void ExpandedMemory::FreeHandle() {
  UnmapFrame();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  pages_ = 0;
}

}  // namespace quire
