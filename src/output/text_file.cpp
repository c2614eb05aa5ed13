#include "output/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace quire {

namespace {

// A name with a NUL byte in it cannot reach the file system as typed.
bool UsableName(const std::string& name) {
  return name.find('\0') == std::string::npos;
}

}  // namespace

TextFile::~TextFile() {
  if (fd_ >= 0) close(fd_);
}

bool TextFile::Opened(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  failed_ = false;
  used_ = 0;
  return true;
}

TextFile::CreateResult TextFile::CreateNew(const std::string& name) {
  if (fd_ >= 0 || !UsableName(name)) return CreateResult::Failed;
  int fd = open(name.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0)
    return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
  return Opened(fd) ? CreateResult::Created : CreateResult::Failed;
}

bool TextFile::OpenAndEmpty(const std::string& name) {
  if (fd_ >= 0 || !UsableName(name)) return false;
  // O_NONBLOCK: opening a FIFO for writing would otherwise wait for a
  // reader. Nothing is emptied until the file is known to be regular.
  int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 || !Opened(fd)) return false;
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

void TextFile::CloseAndRemove(const std::string& name) {
  if (fd_ < 0) return;
  used_ = 0;  // what is still buffered goes nowhere
  close(fd_);
  fd_ = -1;
  struct stat st;
  if (lstat(name.c_str(), &st) == 0 && st.st_dev == device_ &&
      st.st_ino == inode_)
    unlink(name.c_str());
}

}  // namespace quire
