// SPDX-License-Identifier: MIT
#include "bind/book_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bind/book_builder.h"
#include "book/classic_image.h"
#include "book/wide_image.h"

namespace quire {

namespace {

// The temporary file a book is being written into, for the signal handler
// to remove: static, since a handler can reach nothing else.
char g_temp_path[PATH_MAX];
volatile sig_atomic_t g_temp_armed = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTempAndEnd(int sig) {
  if (g_temp_armed) unlink(g_temp_path);
  signal(sig, SIG_DFL);
  raise(sig);
}

// While it lives, an ending signal removes the temporary file first. A
// signal the caller ignores (nohup) stays ignored.
class TempFileGuard {
 public:
  TempFileGuard() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction sa {};
      sa.sa_handler = RemoveTempAndEnd;
      sigemptyset(&sa.sa_mask);
      sigaction(kEndingSignals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN)
        sigaction(kEndingSignals[i], &sa, nullptr);
    }
  }
  ~TempFileGuard() {
    Disarm();
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &old_[i], nullptr);
  }
  /// Creates the temporary file from `pattern` (mkstemp) with the signals
  /// held, so that none comes between its creation and the handler
  /// knowing its name.
  int Create(std::string* pattern) {
    Block block;
    int fd = mkstemp(pattern->data());
    if (fd >= 0 && pattern->size() < sizeof g_temp_path) {
      std::memcpy(g_temp_path, pattern->c_str(), pattern->size() + 1);
      g_temp_armed = 1;
    }
    return fd;
  }
  /// The file is gone or renamed: nothing is left to remove.
  void Disarm() {
    Block block;
    g_temp_armed = 0;
  }

 private:
  struct Block {
    Block() {
      sigset_t set;
      sigemptyset(&set);
      for (int sig : kEndingSignals)
        sigaddset(&set, sig);
      sigprocmask(SIG_BLOCK, &set, &old);
    }
    ~Block() { sigprocmask(SIG_SETMASK, &old, nullptr); }
    sigset_t old;
  };
  struct sigaction old_[std::size(kEndingSignals)];
};

}  // namespace

std::string BookMarker() {
  // Stepped at run time from a volatile seed, so that the compiler cannot
  // fold the marker into a second copy of it in this executable.
  volatile uint32_t seed = kBookMarkerSeed;
  uint32_t x = seed;
  std::string marker(kBookMarkerSize, '\0');
  for (size_t i = 0; i < kBookMarkerSize; ++i) {
    x = NextBookMarkerState(x);
    marker[i] = static_cast<char>(x >> 11);
  }
  return marker;
}

bool FindBookBlocks(std::string_view exe, const std::string& name,
                    size_t* offset, std::string* err) {
  std::string marker = BookMarker();
  size_t at = exe.find(marker);
  if (at == std::string_view::npos) {
    *err = name + ": no book marker: not a quire viewer";
    return false;
  }
  if (exe.find(marker, at + 1) != std::string_view::npos) {
    *err = name + ": the book marker occurs more than once";
    return false;
  }
  if (exe.size() - at - kBookMarkerSize < ManuscriptImage::kSize) {
    *err = name + ": the book blocks after the marker are cut short";
    return false;
  }
  *offset = at + kBookMarkerSize;
  return true;
}

bool FindWideBlock(std::string_view exe, const std::string& name,
                   const ManuscriptHeader& header, std::string* wide,
                   std::string* err) {
  const uint64_t at = WideBlockOffset(header);
  const uint64_t size = WideBlockSize(header);
  if (at > exe.size() || size > exe.size() - at) {
    *err = name + ": the book's text lies past the end of its file (" +
           std::to_string(at + size) + " bytes are needed, the file has " +
           std::to_string(exe.size()) + "): the file is cut short";
    return false;
  }
  wide->assign(exe.substr(at, size));
  return true;
}

bool FindSoftBreaks(std::string_view exe, const std::string& name,
                    size_t offset, std::string* bits, std::string* err) {
  bits->clear();
  const size_t place = offset + ManuscriptImage::kSize;
  uint64_t at = 0, bytes = 0;
  if (!ReadSoftBreakPlace(reinterpret_cast<const uint8_t*>(exe.data()) + place,
                          exe.size() - place, &at, &bytes))
    return true;
  if (at > exe.size() || bytes > exe.size() - at) {
    *err = name +
           ": the book's soft breaks lie past the end of its file: "
           "the file is cut short";
    return false;
  }
  bits->assign(exe.substr(at, bytes));
  return true;
}

bool PutBookIntoViewer(const BoundBook& book, const std::string& name,
                       std::string* exe, std::string* err) {
  size_t offset;
  if (!FindBookBlocks(*exe, name, &offset, err)) return false;
  const size_t place_at = offset + ManuscriptImage::kSize;
  auto place = [&] {
    return reinterpret_cast<uint8_t*>(exe->data()) + place_at;
  };
  const bool has_place =
      exe->size() - place_at >= SoftBreakPlace::kSize &&
      std::memcmp(place(), SoftBreakPlace::kTag, SoftBreakPlace::kTagSize) == 0;

  // A book given as the viewer: what it appended to the viewer goes.
  auto blocks = std::make_unique<ManuscriptImage>();
  std::memcpy(static_cast<void*>(blocks.get()), exe->data() + offset,
              ManuscriptImage::kSize);
  uint64_t end = exe->size(), at = 0, bytes = 0;
  if (NamesWideLayout(blocks->header)) end = WideBlockOffset(blocks->header);
  if (has_place &&
      ReadSoftBreakPlace(place(), SoftBreakPlace::kSize, &at, &bytes))
    end = std::min(end, at);
  if (end >= place_at + SoftBreakPlace::kSize && end < exe->size())
    exe->resize(end);

  std::memcpy(static_cast<void*>(blocks.get()), book.blocks.get(),
              ManuscriptImage::kSize);
  if (book.layout == BookLayout::Wide)
    SetWideBlockPlace(&blocks->header, exe->size(), book.wide.size());
  std::memcpy(exe->data() + offset, blocks.get(), ManuscriptImage::kSize);
  if (has_place) {
    if (book.layout == BookLayout::Classic && !book.softBreaks.empty())
      WriteSoftBreakPlace(place(), exe->size(), book.softBreaks.size());
    else
      WriteSoftBreakPlace(place(), 0, 0);
  }
  if (book.layout == BookLayout::Classic && has_place) *exe += book.softBreaks;
  if (book.layout == BookLayout::Wide) *exe += book.wide;
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* out, std::string* err,
                   size_t limit) {
  const bool stdinput = path == "-";
  const std::string name = stdinput ? "stdin" : path;
  // A FIFO waits here for its writer, and is then read to its end.
  int fd = stdinput ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *err = name + ": " + std::strerror(errno);
    return false;
  }
  out->clear();
  // A regular file says how large it is, so one too large is refused
  // before a byte is read; a pipe or a device may never end, and is read
  // up to a smaller bound.
  bool failed = false, tooLarge = false;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    tooLarge = static_cast<uint64_t>(st.st_size) > limit;
    if (!tooLarge) out->reserve(static_cast<size_t>(st.st_size));
  } else {
    limit = std::min(limit, kMaxStreamBytes);
  }
  char buf[65536];
  int saved = 0;
  while (!tooLarge) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed = true;
      saved = errno;
      break;
    }
    if (n == 0) break;
    if (out->size() + static_cast<size_t>(n) > limit) {
      tooLarge = true;
      break;
    }
    out->append(buf, static_cast<size_t>(n));
  }
  if (!stdinput) close(fd);
  if (tooLarge) {
    out->clear();
    *err = name + ": larger than " + std::to_string(limit >> 20) +
           " MB, more than any book source, viewer or book; not read";
    return false;
  }
  if (failed) {
    *err = name + ": " + std::strerror(saved);
    return false;
  }
  return true;
}

bool WriteExecutable(const std::string& path, std::string_view bytes,
                     std::string* err,
                     const std::function<void()>& beforeRename) {
  // The rename would put the book in place of a device, a pipe or a
  // socket (of /dev/null, say) instead of writing into it.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *err = path + ": not a regular file; a book replaces only a regular file";
    return false;
  }
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = dir + "." + base + ".XXXXXX";
  TempFileGuard guard;
  int fd = guard.Create(&temp);
  if (fd < 0) {
    *err = path + ": cannot create a temporary file beside it: " +
           std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    *err = path + ": " + what + ": " + std::strerror(errno);
    close(fd);
    unlink(temp.c_str());
    guard.Disarm();
    return false;
  };
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write failed");
    }
    done += static_cast<size_t>(n);
  }
  // Executable for whoever may read it, as the umask allows.
  mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0777 & ~mask) != 0) return fail("cannot make it executable");
  if (fsync(fd) != 0) return fail("write failed");
  if (close(fd) != 0) {
    *err = path + ": write failed: " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  if (beforeRename) beforeRename();
  if (rename(temp.c_str(), path.c_str()) != 0) {
    *err = path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  guard.Disarm();
  return true;
}

}  // namespace quire
