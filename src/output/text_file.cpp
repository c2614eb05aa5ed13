// SPDX-License-Identifier: MIT
#include "output/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace quire {

namespace {

// A name with a NUL byte in it cannot reach the file system as typed.
bool UsableName(const std::string& name) {
  return name.find('\0') == std::string::npos;
}

// The identity of what `path` leads to (relative to `dir`; with `flags`
// AT_EMPTY_PATH and an empty path, of the open descriptor `dir`), and its
// type in `*mode`. False when there is nothing there.
bool IdentityOf(int dir, const char* path, int flags, TextFile::Identity* id,
                mode_t* mode) {
  struct statx sx;
  if (statx(dir, path, flags, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0)
    return false;
  id->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id->inode = sx.stx_ino;
  id->has_birth = (sx.stx_mask & STATX_BTIME) != 0;
  id->birth_sec = id->has_birth ? sx.stx_btime.tv_sec : 0;
  id->birth_nsec = id->has_birth ? sx.stx_btime.tv_nsec : 0;
  *mode = sx.stx_mode;
  return true;
}

}  // namespace

bool TextFile::Identity::operator==(const Identity& other) const {
  if (device != other.device || inode != other.inode) return false;
  return !has_birth || !other.has_birth ||
         (birth_sec == other.birth_sec && birth_nsec == other.birth_nsec);
}

TextFile::~TextFile() {
  if (fd_ >= 0) close(fd_);
}

bool TextFile::Opened(int fd) {
  mode_t mode = 0;
  if (!IdentityOf(fd, "", AT_EMPTY_PATH, &identity_, &mode) || !S_ISREG(mode)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  failed_ = false;
  used_ = 0;
  return true;
}

TextFile::CreateResult TextFile::CreateNew(const std::string& name,
                                           Identity* existing) {
  if (fd_ >= 0 || !UsableName(name)) return CreateResult::Failed;
  int fd = open(name.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd >= 0) return Opened(fd) ? CreateResult::Created : CreateResult::Failed;
  if (errno != EEXIST) return CreateResult::Failed;
  // The name is taken. Through a link that leads nowhere (or round in a
  // loop) there is no file to overwrite, and O_EXCL never creates one.
  mode_t mode;
  if (!IdentityOf(AT_FDCWD, name.c_str(), 0, existing, &mode))
    return CreateResult::Failed;
  return CreateResult::Exists;
}

bool TextFile::OpenAndEmpty(const std::string& name, const Identity& expected) {
  if (fd_ >= 0 || !UsableName(name)) return false;
  // No O_CREAT: a name that went away meanwhile is not made anew. And
  // O_NONBLOCK: opening a FIFO for writing would otherwise wait for a
  // reader. Nothing is emptied until the file is known to be the regular
  // file the question was about.
  int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 || !Opened(fd)) return false;
  if (!(identity_ == expected)) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      ftruncate(fd_, 0) != 0) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

bool TextFile::Flush() {
  size_t done = 0;
  while (!failed_ && done < used_) {
    ssize_t n = write(fd_, buffer_ + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    done += static_cast<size_t>(n);
  }
  used_ = 0;
  return !failed_;
}

bool TextFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!failed_ && !bytes.empty()) {
    size_t n = std::min(bytes.size(), kBufferBytes - used_);
    std::memcpy(buffer_ + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    if (used_ == kBufferBytes) Flush();
  }
  return !failed_;
}

bool TextFile::Close() {
  if (fd_ < 0) return false;
  bool ok = Flush();
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  return ok;
}

bool TextFile::CloseAndRemove(const std::string& name) {
  if (fd_ < 0) return true;
  Identity id;
  mode_t mode;
  const bool is_this_file =
      IdentityOf(AT_FDCWD, name.c_str(), AT_SYMLINK_NOFOLLOW, &id, &mode) &&
      id == identity_;
  if (is_this_file) used_ = 0;  // what is still buffered goes nowhere
  // Kept, the file holds everything sent so far, as when closed normally.
  Close();
  if (is_this_file) return unlink(name.c_str()) == 0;
  // A link to the file: removing the link would hide the partly written
  // file, not remove it, and the file is not this name's to delete.
  return !(IdentityOf(AT_FDCWD, name.c_str(), 0, &id, &mode) &&
           id == identity_);
}

}  // namespace quire
