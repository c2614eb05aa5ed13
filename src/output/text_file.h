// SPDX-License-Identifier: MIT
// The file that text is sent to: created so that an existing file is never
// touched before the reader agreed, and then replaced only if the name
// still leads to the file the reader was asked about, and only once the
// new text is whole (it is written beside the old file and renamed over
// it); written through a 1024-byte buffer, and removed again only while
// its name still refers to it. The one place in the output commands that
// talks to the file system.
#ifndef QUIRE_OUTPUT_TEXT_FILE_H_
#define QUIRE_OUTPUT_TEXT_FILE_H_

#include <limits.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quire {

class TextFile {
 public:
  /// Bytes gathered before they go to the disk.
  static constexpr size_t kBufferBytes = 1024;

  enum class CreateResult {
    Created,  // a new, empty file of that name is open
    Exists,   // something of that name exists; nothing was touched
    Failed,   // it cannot be created
  };

  /// Which file a name led to when it was looked at: its device and
  /// inode, and its birth time where the file system keeps one (an inode
  /// freed and given to a new file at once keeps its number).
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool has_birth = false;
    int64_t birth_sec = 0;
    uint32_t birth_nsec = 0;
    bool operator==(const Identity& other) const;
  };

  TextFile() = default;
  /// Closes the file (an unreported failure: call Close to learn of it).
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  /// Creates `name` only if nothing of that name exists. Exists notes in
  /// `*existing` the file the name leads to (through a link that is there
  /// already); a link that leads nowhere is Failed, as nothing of that
  /// name can be created.
  CreateResult CreateNew(const std::string& name, Identity* existing);
  /// Starts replacing the existing `name`, but only when it still leads
  /// to the regular file `expected` noted by CreateNew (through the links
  /// it led through then). Anything else (a link planted meanwhile, a
  /// directory, a pipe, a device) is refused (false) and nothing is
  /// touched. The text goes to a new hidden file in the old file's own
  /// directory; Close puts it in the old file's place, with the old
  /// file's mode, and until then the old file is as it was.
  bool OpenToReplace(const std::string& name, const Identity& expected);

  /// Adds bytes to the buffer, writing it out when full. False once a
  /// write has failed (and for every Write after that).
  bool Write(std::string_view bytes);
  bool WriteByte(char byte) { return Write(std::string_view(&byte, 1)); }

  /// Writes what the buffer holds and closes. False when that write or
  /// the close failed (a full disk often shows only here). A replacement
  /// (OpenToReplace) is put in place only when every write succeeded and
  /// the old file's name still leads to the file asked about; otherwise
  /// the new text is removed and the old file stays as it was.
  bool Close();

  /// Closes, then deletes the file, but only when `name` itself still is
  /// the file this object wrote (the same device and inode), so that
  /// nothing that took the name meanwhile is removed. False when the name
  /// still leads to what was written but is not that file itself (a link
  /// to it): the text written so far stays there. A replacement is
  /// simply dropped: the old file stays as it was (true).
  bool CloseAndRemove(const std::string& name);

  bool is_open() const { return fd_ >= 0; }

 private:
  bool Flush();
  bool Opened(int fd);
  /// Closes a replacement; with `commit` puts it in the old file's place.
  /// The new text's own name is gone afterwards in every case.
  bool FinishReplacing(bool commit);

  int fd_ = -1;
  Identity identity_;
  /// While replacing: the old file's path (every link resolved), what it
  /// must still be, and the new text's hidden name beside it.
  char target_path_[PATH_MAX] = "";
  Identity target_identity_;
  char temp_path_[PATH_MAX + 16] = "";  // empty: not replacing
  bool failed_ = false;
  size_t used_ = 0;
  char buffer_[kBufferBytes];
};

}  // namespace quire

#endif  // QUIRE_OUTPUT_TEXT_FILE_H_
