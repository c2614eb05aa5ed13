// The file that text is sent to: created so that an existing file is never
// emptied before the reader agreed, written through a 1024-byte buffer,
// and removed again only while its name still refers to it. The one place
// in the output commands that talks to the file system.
#ifndef QUIRE_OUTPUT_TEXT_FILE_H_
#define QUIRE_OUTPUT_TEXT_FILE_H_

#include <sys/types.h>

#include <cstddef>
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

  TextFile() = default;
  /// Closes the file (an unreported failure: call Close to learn of it).
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  /// Creates `name` only if nothing of that name exists.
  CreateResult CreateNew(const std::string& name);
  /// Opens the existing `name` for writing and empties it. Refuses
  /// (false) what is not a regular file, without waiting on a pipe that
  /// has no reader and without emptying anything.
  bool OpenAndEmpty(const std::string& name);

  /// Adds bytes to the buffer, writing it out when full. False once a
  /// write has failed (and for every Write after that).
  bool Write(std::string_view bytes);
  bool WriteByte(char byte) { return Write(std::string_view(&byte, 1)); }

  /// Writes what the buffer holds and closes. False when that write or
  /// the close failed (a full disk often shows only here).
  bool Close();

  /// Closes, then deletes the file, but only when `name` still refers to
  /// the file this object wrote (the same device and inode), so that
  /// nothing that took the name meanwhile is removed.
  void CloseAndRemove(const std::string& name);

  bool is_open() const { return fd_ >= 0; }

 private:
  bool Flush();
  bool Opened(int fd);

  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool failed_ = false;
  size_t used_ = 0;
  char buffer_[kBufferBytes];
};

}  // namespace quire

#endif  // QUIRE_OUTPUT_TEXT_FILE_H_
