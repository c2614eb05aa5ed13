// SPDX-License-Identifier: MIT
// A fresh directory under $TMPDIR (or /tmp) for one test, removed with
// everything in it when the test ends.
#ifndef QUIRE_TESTS_TEMP_DIR_H_
#define QUIRE_TESTS_TEMP_DIR_H_

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quire {

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/quire-test.XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }
  /// Writes `text` to `name` inside the directory with `mode`; returns
  /// the full path.
  std::string Write(const std::string& name, const std::string& text,
                    mode_t mode = 0644) const {
    const std::string p = *this / name;
    std::ofstream(p, std::ios::binary) << text;
    chmod(p.c_str(), mode);
    return p;
  }

 private:
  std::string path_;
};

}  // namespace quire

#endif  // QUIRE_TESTS_TEMP_DIR_H_
