// SPDX-License-Identifier: MIT
#include "output/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <limits.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
  if (fd_ < 0) return;
  if (temp_path_[0] != '\0') {
    FinishReplacing(/*commit=*/false);
    return;
  }
  close(fd_);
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

bool TextFile::OpenToReplace(const std::string& name,
                             const Identity& expected) {
  if (fd_ >= 0 || !UsableName(name)) return false;
  // The old file's own path, so that a link to it stays a link and only
  // the file it leads to is replaced.
  char* target = target_path_;
  if (realpath(name.c_str(), target) == nullptr) return false;
  Identity id;
  mode_t mode = 0;
  struct stat old_file;
  if (!IdentityOf(AT_FDCWD, target, AT_SYMLINK_NOFOLLOW, &id, &mode) ||
      !S_ISREG(mode) || !(id == expected) || lstat(target, &old_file) != 0)
    return false;
  target_identity_ = expected;

  // Beside the old file, as a hidden file: the same directory, so the
  // rename that puts the new text in place never crosses a file system.
  const char* base = std::strrchr(target, '/') + 1;  // realpath: absolute
  std::snprintf(temp_path_, sizeof temp_path_, "%.*s.%s.XXXXXX",
                static_cast<int>(base - target), target, base);
  int fd = mkostemp(temp_path_, O_CLOEXEC);
  if (fd < 0) {
    temp_path_[0] = '\0';
    return false;
  }
  // The old file's owner where the viewer may give it (root, or a group
  // the reader is in; otherwise the new file stays the reader's own),
  // then its mode: a chown clears set-id bits.
  if (fchown(fd, old_file.st_uid, old_file.st_gid) != 0) errno = 0;
  if (fchmod(fd, old_file.st_mode & 07777) != 0) {
    close(fd);
    fd = -1;
  }
  if (fd < 0 || !Opened(fd)) {  // Opened closes it on failure
    unlink(temp_path_);
    temp_path_[0] = '\0';
    return false;
  }
  return true;
}

bool TextFile::FinishReplacing(bool commit) {
  bool ok = commit && Flush();
  // Whole on the disk before it takes the old file's place.
  if (ok && fsync(fd_) != 0) ok = false;
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok) {
    // Only the file the question was about is replaced.
    Identity id;
    mode_t mode = 0;
    ok = IdentityOf(AT_FDCWD, target_path_, AT_SYMLINK_NOFOLLOW, &id, &mode) &&
         S_ISREG(mode) && id == target_identity_ &&
         rename(temp_path_, target_path_) == 0;
  }
  if (!ok) unlink(temp_path_);
  temp_path_[0] = '\0';
  return ok;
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
  if (temp_path_[0] != '\0') return FinishReplacing(/*commit=*/!failed_);
  bool ok = Flush();
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  return ok;
}

bool TextFile::CloseAndRemove(const std::string& name) {
  if (fd_ < 0) return true;
  if (temp_path_[0] != '\0') {
    used_ = 0;
    FinishReplacing(/*commit=*/false);
    return true;
  }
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
