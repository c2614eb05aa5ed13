// SPDX-License-Identifier: MIT
#include "platform/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quire {

namespace {

// Keeps small named files in a per-user folder chosen from the environment. Writing makes the
// folder first, then fills a temporary file beside the target and renames it into place, so a
// reader finds the old contents or the new, not a half-written mix. Reading gathers blocks up to a
// size limit. Nothing is held between calls; failures come back as false.
constexpr size_t kMaxStateBytes = 64 * 1024;

bool MakeFolders(const std::string& folder) {
  // Each parent in turn; one that exists already is fine.
  for (size_t slash = 1; slash != std::string::npos;) {
    // For "/a/b" the parts are "/a", then the whole path, once find returns npos.
    slash = folder.find('/', slash + 1);
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  // EEXIST is also given for a plain file, so the end result is checked to be a directory.
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    // A signal before any byte went out is no failure; a short write goes on from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string StateDirectory() {
  const char* off = std::getenv("QUIRE_NO_STATE");
  // Unset, empty or "0" leaves state on; any other value turns it off.
  if (off != nullptr && off[0] != '\0' && std::strcmp(off, "0") != 0) return "";
  // Only an absolute XDG_STATE_HOME counts, as the base directory rules
  // say; otherwise ~/.local/state.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/quire";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/.local/state/quire";
}

bool ReadStateFile(const std::string& folder, const char* name,
                   std::string* contents) {
  const std::string path = folder + "/" + name;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  contents->clear();
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // The block that would pass the limit is left out whole.
    if (n <= 0 || contents->size() + static_cast<size_t>(n) > kMaxStateBytes)
      break;
    contents->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteStateFile(const std::string& folder, const char* name,
                    const std::string& contents) {
  if (folder.empty() || !MakeFolders(folder)) return false;
  const std::string path = folder + "/" + name;
  // In the same folder, as rename cannot cross file systems; the process id keeps two viewers'
  // files apart.
  const std::string temp = path + ".new." + std::to_string(getpid());
  const int fd = open(
      temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, contents);
  // Closed even after a failed write; close may itself report a late write error, which must stop
  // the rename.
  const bool closed = close(fd) == 0;
  if (written && closed && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace quire
