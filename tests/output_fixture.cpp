// SPDX-License-Identifier: MIT
#include "output_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quire {

// Reads back what the output tests look at: the bottom rows of the recorded screens, and files
// under /tmp. Asked searches the rows that BottomRows collects, so a prompt still counts after it
// has been replaced.
std::vector<std::string> OutputRig::BottomRows() const {
  std::vector<std::string> bottom_rows;
  for (const VideoMemory& screen : t.console.screens())
    bottom_rows.push_back(TextAt(screen, 1, rows, 80));
  return bottom_rows;
}

bool OutputRig::Asked(const std::string& text) const {
  for (const std::string& row : BottomRows())
    if (row.compare(0, text.size(), text) == 0) return true;
  return false;
}

ScratchDir::ScratchDir() {
  char name[] = "/tmp/qo.XXXXXX";
  // On failure path_ stays empty, and the destructor then removes nothing.
  if (mkdtemp(name) != nullptr) path_ = name;
}

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  // Passing an error code keeps these calls from throwing file system errors out of the
  // destructor.
  std::error_code ec;
  // Entries made unreadable by a test come back first.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace quire
