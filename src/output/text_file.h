// SPDX-License-Identifier: MIT
// The file that text is sent to: created so that an existing file is never
// emptied before the reader agreed, and then only if the name still leads
// to the file the reader was asked about; written through a 1024-byte
// buffer, and removed again only while its name still refers to it. The
// one place in the output commands that talks to the file system.
#ifndef QUIRE_OUTPUT_TEXT_FILE_H_
#define QUIRE_OUTPUT_TEXT_FILE_H_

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
  /// Opens the existing `name` for writing (never creating it) and
  /// empties it, but only when it is still the regular file `expected`
  /// noted by CreateNew. Anything else (a link planted meanwhile, a
  /// directory, a pipe, a device) is refused (false) without waiting on a
  /// pipe that has no reader and without emptying anything.
  bool OpenAndEmpty(const std::string& name, const Identity& expected);

  /// Adds bytes to the buffer, writing it out when full. False once a
  /// write has failed (and for every Write after that).
  bool Write(std::string_view bytes);
  bool WriteByte(char byte) { return Write(std::string_view(&byte, 1)); }

  /// Writes what the buffer holds and closes. False when that write or
  /// the close failed (a full disk often shows only here).
  bool Close();

  /// Closes, then deletes the file, but only when `name` itself still is
  /// the file this object wrote (the same device and inode), so that
  /// nothing that took the name meanwhile is removed. False when the name
  /// still leads to what was written but is not that file itself (a link
  /// to it): the text written so far stays there.
  bool CloseAndRemove(const std::string& name);

  bool is_open() const { return fd_ >= 0; }

 private:
  bool Flush();
  bool Opened(int fd);

  int fd_ = -1;
  Identity identity_;
  bool failed_ = false;
  size_t used_ = 0;
  char buffer_[kBufferBytes];
};

}  // namespace quire

#endif  // QUIRE_OUTPUT_TEXT_FILE_H_
