// SPDX-License-Identifier: MIT
// The swap file: a hidden file that holds the viewer's swappable memory
// while a program runs, and the facts about a directory that decide where
// it may go (free space, whether the directory stands for a fixed disk).
#ifndef QUIRE_PLATFORM_SWAP_FILE_H_
#define QUIRE_PLATFORM_SWAP_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quire {

/// The copies a swap makes of `bytes` bytes in chunks of `chunk` bytes:
/// whole chunks, then the rest. 40,000 bytes in 16 KB pages are 16,384,
/// 16,384 and 7,232.
std::vector<size_t> ChunkSizes(size_t bytes, size_t chunk);

/// Bytes free for an unprivileged writer in the file system that holds
/// `dir` (statvfs, 64 bits), or -1 when it cannot be asked.
int64_t DirectoryFreeBytes(const std::string& dir);

/// True when `dir` lies on a local, writable, persistent file system: one
/// that stands for a fixed disk. Network file systems, memory-backed ones
/// and read-only mounts are not.
bool IsFixedDiskDirectory(const std::string& dir);

/// True when something (a file, a directory, a dangling symbolic link) has
/// the name `path`.
bool PathExists(const std::string& path);

/// `dir` and `name` joined with one "/".
std::string JoinPath(const std::string& dir, const std::string& name);

class SwapFile {
 public:
  static constexpr size_t kChunkSize = 32768;

  SwapFile() = default;
  ~SwapFile() { Remove(); }
  SwapFile(const SwapFile&) = delete;
  SwapFile& operator=(const SwapFile&) = delete;

  /// Creates `path` afresh: O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode
  /// 0600, so an existing file or a symbolic link is never used, and
  /// removes the name again at once: the file lives on through its open
  /// descriptor only, and nothing is left behind whatever ends the viewer.
  /// False when it cannot be created.
  bool Create(const std::string& path);
  /// Writes `size` bytes from `data` at the start of the file in chunks of
  /// kChunkSize, looping over short writes and EINTR, then syncs the data.
  /// False on a real write error.
  bool WriteAll(const uint8_t* data, size_t size);
  /// Reads `size` bytes from the start of the file into `data`, in chunks
  /// of kChunkSize, looping over short reads and EINTR. False on an error
  /// or when the file ends early.
  bool ReadAll(uint8_t* data, size_t size);
  /// Closes the file (which then goes), deleting the name first should it
  /// still be there and refer to the file created here. Nothing when no
  /// file is open.
  void Remove();

  bool open() const { return fd_ >= 0; }
  /// The open file (its name is gone), or -1.
  int descriptor() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  /// Deletes `path_` only while it still refers to the file created here.
  void RemoveName();

  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  std::string path_;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_SWAP_FILE_H_
