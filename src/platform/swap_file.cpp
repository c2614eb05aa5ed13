// SPDX-License-Identifier: MIT
#include "platform/swap_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quire {

namespace {

// File systems that do not stand for a local, persistent disk.
constexpr long kNonDiskMagics[] = {
    TMPFS_MAGIC,     RAMFS_MAGIC,      NFS_SUPER_MAGIC,  SMB_SUPER_MAGIC,
    0xFF534D42L,  // CIFS
    0xFE534D42L,  // SMB2
    0x01021997L,  // 9p
    0x65735546L,  // FUSE
    AFS_SUPER_MAGIC, CODA_SUPER_MAGIC, PROC_SUPER_MAGIC, SYSFS_MAGIC,
    0x6B414653L,  // AFS (kAFS)
    0x73717368L,  // squashfs (read-only images)
};

}  // namespace

std::vector<size_t> ChunkSizes(size_t bytes, size_t chunk) {
  std::vector<size_t> sizes;
  if (chunk == 0) return sizes;
  for (size_t left = bytes; left > 0;) {
    const size_t n = std::min(chunk, left);
    sizes.push_back(n);
    left -= n;
  }
  return sizes;
}

int64_t DirectoryFreeBytes(const std::string& dir) {
  struct statvfs st;
  if (statvfs(dir.c_str(), &st) != 0) return -1;
  const uint64_t bytes =
      static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
  return bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                  : static_cast<int64_t>(bytes);
}

bool IsFixedDiskDirectory(const std::string& dir) {
  struct statvfs vst;
  if (statvfs(dir.c_str(), &vst) != 0 || (vst.f_flag & ST_RDONLY)) return false;
  struct statfs st;
  if (statfs(dir.c_str(), &st) != 0) return false;
  const long magic = static_cast<long>(st.f_type);
  for (long m : kNonDiskMagics)
    if (magic == m) return false;
  return access(dir.c_str(), W_OK) == 0;
}

bool PathExists(const std::string& path) {
  struct stat st;
  // Anything but "no such name" counts as taken: a name we cannot look at
  // is no name to create a file under.
  return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool SwapFile::Create(const std::string& path) {
  Remove();
  int fd;
  do {
    fd = ::open(path.c_str(),
                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  fd_ = fd;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  path_ = path;
  // The name goes at once: the open descriptor is all the swap needs, and
  // no ending of the viewer (SIGKILL included) can leave the file behind.
  RemoveName();
  return true;
}

void SwapFile::RemoveName() {
  struct stat st;
  // Someone may have renamed our file and put another one in its place:
  // delete the name only while it is still ours.
  if (!path_.empty() && lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ &&
      st.st_ino == ino_)
    unlink(path_.c_str());
}

bool SwapFile::WriteAll(const uint8_t* data, size_t size) {
  if (fd_ < 0) return false;
  size_t done = 0;
  for (size_t chunk : ChunkSizes(size, kChunkSize)) {
    size_t put = 0;
    while (put < chunk) {
      ssize_t n = pwrite(fd_, data + done + put, chunk - put,
                         static_cast<off_t>(done + put));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      put += static_cast<size_t>(n);
    }
    done += chunk;
  }
  // The image must really be on disk before its memory is given away.
  int rc;
  do {
    rc = fdatasync(fd_);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 || errno == EINVAL;  // EINVAL: a file system without sync
}

bool SwapFile::ReadAll(uint8_t* data, size_t size) {
  if (fd_ < 0) return false;
  size_t done = 0;
  for (size_t chunk : ChunkSizes(size, kChunkSize)) {
    size_t got = 0;
    while (got < chunk) {
      ssize_t n = pread(fd_, data + done + got, chunk - got,
                        static_cast<off_t>(done + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // an error, or the file ended early
      got += static_cast<size_t>(n);
    }
    done += chunk;
  }
  return true;
}

void SwapFile::Remove() {
  if (fd_ < 0) return;
  RemoveName();  // gone since Create, unless unlinking failed then
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace quire
