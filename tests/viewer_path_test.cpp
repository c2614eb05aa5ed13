// SPDX-License-Identifier: MIT
#include "bind/viewer_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace quire {
namespace {

namespace fs = std::filesystem;

// quire-bind looks for the installed viewer first, then for the build
// tree's one beside it; with neither it names the installed one.
TEST(ViewerPathTest, InstalledTreeFirstThenBesideThenInstalledName) {
  TempDir dir;
  std::string bin = dir / "prefix/bin";
  fs::create_directories(bin);
  std::string self = bin + "/quire-bind";
  std::string installed = bin + "/" + InstalledViewerFromBin();
  std::string beside = bin + "/quire-viewer";

  EXPECT_EQ(DefaultViewerPath(self), installed);
  dir.Write("prefix/bin/quire-viewer", "x");
  EXPECT_EQ(DefaultViewerPath(self), beside);
  fs::create_directories(fs::path(installed).parent_path());
  std::ofstream(installed) << "x";
  EXPECT_EQ(DefaultViewerPath(self), installed);
}

}  // namespace
}  // namespace quire
