// SPDX-License-Identifier: MIT
#include "platform/own_executable.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quire {

namespace {

// The executable itself: /proc/self/exe, or the name it was started by
// where /proc is not mounted.
int OpenOwnExecutable() {
  int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  return name != nullptr ? open(name, O_RDONLY | O_CLOEXEC) : -1;
}

// Every failure says what could not be done, and why; kept out of line,
// since a book carries this code.
[[gnu::noinline]] std::nullptr_t Fail(std::string* err, const char* what,
                                      int error, int fd) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: %s", what, std::strerror(error));
  err->assign(text);
  if (fd >= 0) close(fd);
  return nullptr;
}

}  // namespace

std::unique_ptr<MappedFileRange> MappedFileRange::OfOwnExecutable(
    uint64_t offset, uint64_t size, std::string* err) {
  const int fd = OpenOwnExecutable();
  if (fd < 0) return Fail(err, "cannot open the book's own file", errno, fd);
  struct stat st;
  if (fstat(fd, &st) != 0)
    return Fail(err, "cannot read the book's own file", errno, fd);
  const auto file_size = static_cast<uint64_t>(st.st_size);
  if (offset > file_size || size > file_size - offset || size == 0)
    return Fail(err, "the book's file is cut short", EINVAL, fd);
  // The mapping starts on a page boundary at or before the range.
  const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t start = offset / page * page;
  const auto length = static_cast<size_t>(offset + size - start);
  void* mapping = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd,
                       static_cast<off_t>(start));
  if (mapping == MAP_FAILED)
    return Fail(err, "cannot map the book's text", errno, fd);
  close(fd);
  std::unique_ptr<MappedFileRange> range(new MappedFileRange);
  range->mapping_ = mapping;
  range->mapped_ = length;
  range->data_ = static_cast<const uint8_t*>(mapping) + (offset - start);
  range->size_ = static_cast<size_t>(size);
  return range;
}

MappedFileRange::~MappedFileRange() {
  if (mapping_ != nullptr) munmap(mapping_, mapped_);
}

}  // namespace quire
