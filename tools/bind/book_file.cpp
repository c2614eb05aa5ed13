// SPDX-License-Identifier: MIT
#include "bind/book_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bind/book_builder.h"
#include "book/book_extras.h"
#include "book/text_hash.h"
#include "book/wide_image.h"

namespace quire {

namespace {

// The temporary name a book is being written under, for the signal handler
// to remove: static, since a handler can reach nothing else.
char g_temp_path[PATH_MAX];
volatile sig_atomic_t g_temp_armed = 0;

// Every signal whose default action ends the process and that a handler
// can catch (SIGKILL cannot be: the unnamed file is the answer to it).
// SIGXFSZ is not among them: it is ignored while the book is written, so
// that a file size limit shows as a write error with the file's name.
bool EndsTheProcess(int sig) {
  switch (sig) {
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
    case SIGILL:
    case SIGTRAP:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGUSR1:
    case SIGSEGV:
    case SIGUSR2:
    case SIGPIPE:
    case SIGALRM:
    case SIGTERM:
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
    case SIGXCPU:
    case SIGVTALRM:
    case SIGPROF:
#ifdef SIGPOLL
    case SIGPOLL:
#endif
#ifdef SIGPWR
    case SIGPWR:
#endif
    case SIGSYS:
      return true;
    default:
      return sig >= SIGRTMIN && sig <= SIGRTMAX;
  }
}

void RemoveTempAndEnd(int sig) {
  if (g_temp_armed) unlink(g_temp_path);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Replaces the six X that end `pattern` with random letters and digits;
// false with errno when there are none to replace or no random bytes.
bool FillTemplate(std::string* pattern) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr size_t kXs = 6;
  if (pattern->size() < kXs ||
      pattern->compare(pattern->size() - kXs, kXs, "XXXXXX") != 0) {
    errno = EINVAL;
    return false;
  }
  uint8_t random[kXs];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(kXs))
    return false;
  for (size_t k = 0; k < kXs; ++k)
    (*pattern)[pattern->size() - kXs + k] =
        kLetters[random[k] % (sizeof kLetters - 1)];
  return true;
}

// While it lives, an ending signal removes the temporary name first, and a
// file size limit reached makes the write fail instead of ending the
// process. A signal the caller ignores (nohup) stays ignored.
class TempFileGuard {
 public:
  TempFileGuard() {
    struct sigaction sa {};
    sa.sa_handler = RemoveTempAndEnd;
    sigfillset(&sa.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (!EndsTheProcess(sig) || sigaction(sig, nullptr, &old_[sig]) != 0)
        continue;
      saved_[sig] = true;
      if (old_[sig].sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_xfsz_);
  }
  ~TempFileGuard() {
    Disarm();
    sigaction(SIGXFSZ, &old_xfsz_, nullptr);
    for (int sig = 1; sig < NSIG; ++sig)
      if (saved_[sig]) sigaction(sig, &old_[sig], nullptr);
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

  /// Creates a file from `pattern` (mkstemp) with the signals held, so
  /// that none comes between its creation and the handler knowing its
  /// name.
  int Create(std::string* pattern) {
    Block block;
    int fd = mkstemp(pattern->data());
    if (fd >= 0) Arm(*pattern);
    return fd;
  }
  /// Gives the unnamed file `fd` the name made from `pattern` (its
  /// XXXXXX replaced until the name is free), with the signals held.
  /// False with errno when it cannot be linked.
  bool Link(int fd, std::string* pattern) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const std::string model = *pattern;
    for (int attempt = 0; attempt < 100; ++attempt) {
      Block block;
      // A name made as mkstemp makes one; the link fails with EEXIST
      // where it is taken, and another is tried.
      *pattern = model;
      if (!FillTemplate(pattern)) return false;
      // Through the descriptor itself where the process may (it takes the
      // right to search any folder), else through /proc.
      if (linkat(fd, "", AT_FDCWD, pattern->c_str(), AT_EMPTY_PATH) == 0 ||
          (errno != EEXIST &&
           linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, pattern->c_str(),
                  AT_SYMLINK_FOLLOW) == 0)) {
        Arm(*pattern);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
  }
  /// The name is gone or renamed: nothing is left to remove.
  void Disarm() {
    Block block;
    g_temp_armed = 0;
  }

  /// Holds every ending signal for its lifetime: one that comes is acted
  /// on after it, when the names are in order again.
  struct Block {
    Block() {
      sigset_t set;
      sigfillset(&set);
      sigprocmask(SIG_BLOCK, &set, &old);
    }
    ~Block() { sigprocmask(SIG_SETMASK, &old, nullptr); }
    sigset_t old;
  };

 private:
  void Arm(const std::string& name) {
    if (name.size() >= sizeof g_temp_path) return;
    std::memcpy(g_temp_path, name.c_str(), name.size() + 1);
    g_temp_armed = 1;
  }

  struct sigaction old_[NSIG] = {};
  bool saved_[NSIG] = {};
  struct sigaction old_xfsz_ {};
};

// An unnamed file in `dir` ("" for the current directory), where the file
// system has them; -1 otherwise.
int OpenUnnamed(const std::string& dir) {
#ifdef O_TMPFILE
  return open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
              0600);
#else
  (void)dir;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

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

bool FindExtras(std::string_view exe, const std::string& name, size_t offset,
                BoundBook* book, std::string* err) {
  book->softBreaks.clear();
  book->phrases.reset();
  const size_t place = offset + ManuscriptImage::kSize;
  uint64_t at = 0, bytes = 0;
  const PlaceKind kind =
      ReadExtrasPlace(reinterpret_cast<const uint8_t*>(exe.data()) + place,
                      exe.size() - place, &at, &bytes);
  if (bytes == 0) return true;
  if (at > exe.size() || bytes > exe.size() - at) {
    *err = name +
           ": the book's extras (soft breaks, phrase table) lie past the end "
           "of its file: the file is cut short";
    return false;
  }
  const std::string_view range = exe.substr(at, bytes);
  if (kind == PlaceKind::SoftBreaks) {
    book->softBreaks.assign(range);
    return true;
  }
  BookExtras extras;
  if (!ReadExtrasTrailer(reinterpret_cast<const uint8_t*>(range.data()),
                         range.size(), &extras)) {
    *err = name + ": the book's extras (soft breaks, phrase table) are damaged";
    return false;
  }
  if (extras.softBreaks != nullptr)
    book->softBreaks.assign(reinterpret_cast<const char*>(extras.softBreaks),
                            extras.softBreakBytes);
  if (extras.phrases != nullptr) book->phrases = *extras.phrases;
  return true;
}

bool ViewerReadsPhraseTables(std::string_view exe, size_t offset) {
  const size_t place = offset + ManuscriptImage::kSize;
  uint64_t at = 0, bytes = 0;
  return exe.size() >= place &&
         ReadExtrasPlace(reinterpret_cast<const uint8_t*>(exe.data()) + place,
                         exe.size() - place, &at, &bytes) == PlaceKind::Extras;
}

bool PutBookIntoViewer(const BoundBook& book, const std::string& name,
                       std::string* exe, std::string* err) {
  size_t offset;
  if (!FindBookBlocks(*exe, name, &offset, err)) return false;
  const size_t place_at = offset + ManuscriptImage::kSize;
  auto place = [&] {
    return reinterpret_cast<uint8_t*>(exe->data()) + place_at;
  };
  uint64_t at = 0, bytes = 0;
  const PlaceKind kind =
      ReadExtrasPlace(place(), exe->size() - place_at, &at, &bytes);
  if (book.phrases && kind != PlaceKind::Extras) {
    *err = name +
           ": this viewer reads only the fixed phrase table, and the book "
           "has one of its own";
    return false;
  }

  // A book given as the viewer: what it appended to the viewer goes. Only
  // the header says where that starts; the blocks are copied once, from
  // the book straight into place.
  auto header = std::make_unique_for_overwrite<ManuscriptHeader>();
  std::memcpy(static_cast<void*>(header.get()), exe->data() + offset,
              ManuscriptHeader::kSize);
  uint64_t end = exe->size();
  if (NamesWideLayout(*header)) end = WideBlockOffset(*header);
  if (bytes != 0) end = std::min(end, at);
  if (end >= place_at + ExtrasPlace::kSize && end < exe->size())
    exe->resize(end);

  std::memcpy(exe->data() + offset, static_cast<const void*>(book.blocks.get()),
              ManuscriptImage::kSize);
  if (book.layout == BookLayout::Wide) {
    std::memcpy(static_cast<void*>(header.get()), &book.blocks->header,
                ManuscriptHeader::kSize);
    SetWideBlockPlace(header.get(), exe->size(), book.wide.size());
    std::memcpy(exe->data() + offset, static_cast<const void*>(header.get()),
                ManuscriptHeader::kSize);
  }
  // A classic book's extras, in the form the viewer's place names.
  std::string extras;
  if (book.layout == BookLayout::Classic) {
    if (kind == PlaceKind::Extras)
      extras = BuildExtrasTrailer(
          book.softBreaks, book.phrases ? &*book.phrases : nullptr,
          StoredTextHash(book.blocks->text.bytes, PackedText::kSize));
    else if (kind == PlaceKind::SoftBreaks)
      extras = book.softBreaks;
  }
  if (kind != PlaceKind::None)
    SetExtrasPlaceRange(place(), extras.empty() ? 0 : exe->size(),
                        extras.size());
  *exe += extras;
  if (book.layout == BookLayout::Wide) *exe += book.wide;
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* out, std::string* err,
                   size_t limit, size_t spare) {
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
  // before a byte is read, and the rest is read straight into place; a
  // pipe or a device may never end, and is read up to a smaller bound.
  bool failed = false, tooLarge = false;
  size_t expected = 0;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    tooLarge = static_cast<uint64_t>(st.st_size) > limit;
    if (!tooLarge) {
      expected = static_cast<size_t>(st.st_size);
      out->reserve(expected + spare);
    }
  } else {
    limit = std::min(limit, kMaxStreamBytes);
  }
  int saved = 0;
  // The bytes the size promised (a file may shrink meanwhile: then fewer)
  // straight into place, then whatever a growing file or a stream holds
  // beyond them through a buffer.
  out->resize(expected);
  size_t done = 0;
  char buf[65536];
  while (!tooLarge) {
    const bool inPlace = done < expected;
    const ssize_t n = inPlace ? read(fd, out->data() + done, expected - done)
                              : read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed = true;
      saved = errno;
      break;
    }
    if (n == 0) break;
    if (!inPlace) {
      if (done + static_cast<size_t>(n) > limit) {
        tooLarge = true;
        break;
      }
      out->resize(done);
      out->append(buf, static_cast<size_t>(n));
    }
    done += static_cast<size_t>(n);
  }
  out->resize(done);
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
                     const std::function<void()>& beforeRename, bool unnamed) {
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
  // The book is written into a file without a name, which no ending of the
  // process (SIGKILL, a power cut) leaves behind, and named only once it
  // is whole; where the file system has no such files, under a temporary
  // name that the guard removes.
  bool named = false;
  int fd = unnamed ? OpenUnnamed(dir) : -1;
  if (fd < 0) {
    fd = guard.Create(&temp);
    named = true;
  }
  if (fd < 0) {
    *err = path + ": cannot create a temporary file beside it: " +
           std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    *err = path + ": " + what + ": " + std::strerror(errno);
    close(fd);
    if (named) unlink(temp.c_str());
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
  if (beforeRename) beforeRename();
  if (!named) {
    if (!guard.Link(fd, &temp)) return fail("cannot name the new book");
    named = true;
  }
  if (close(fd) != 0) {
    fd = -1;
    return fail("write failed");
  }
  // The name appears only with the whole book behind it: no signal may
  // come between the rename and the guard's forgetting the old name.
  TempFileGuard::Block block;
  if (rename(temp.c_str(), path.c_str()) != 0) {
    *err = path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    guard.Disarm();
    return false;
  }
  guard.Disarm();
  return true;
}

}  // namespace quire
