// SPDX-License-Identifier: MIT
// The view of this program's own file that a large book's text is read
// through: a read makes no more of the file resident than the window
// around it, however large the page cache's pieces of the file are, and
// LetPagesGo gives back what reading made resident.
#include "platform/own_executable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace quire {
namespace {

// Kilobytes of the mapping over [from, to) that are resident, from the
// process's own account of its mappings.
long ResidentKb(const uint8_t* from, const uint8_t* to) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  long kb = 0;
  while (std::getline(smaps, line)) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) {
      inside = start < reinterpret_cast<uintptr_t>(to) &&
               end > reinterpret_cast<uintptr_t>(from);
    } else if (inside && line.starts_with("Rss:")) {
      kb += std::stol(line.substr(4));
    }
  }
  return kb;
}

TEST(MappedFileRange, AReadMakesOneWindowResidentAndLetPagesGoGivesItBack) {
  struct stat st;
  ASSERT_EQ(stat("/proc/self/exe", &st), 0);
  // The test program is large enough for windows of the smallest size.
  const uint64_t size = static_cast<uint64_t>(st.st_size) - 100;
  ASSERT_GT(size, uint64_t{16} << 20);
  const char* failed = "";
  auto range = MappedFileRange::OfOwnExecutable(100, size, &failed);
  ASSERT_NE(range, nullptr) << failed;
  const uint8_t* begin = range->data();
  const uint8_t* end = begin + range->size();
  const long window_kb =
      static_cast<long>(MappedFileRange::WindowBytes(size + 100) / 1024);
  // The whole file was just read by the loader and the test may have run
  // before: the page cache most likely holds it in large pieces.
  volatile uint8_t sink = begin[range->size() / 2];
  sink = begin[range->size() / 3];
  EXPECT_LE(ResidentKb(begin, end), 2 * window_kb) << "two reads, two windows";
  for (size_t at = 0; at < (size_t{4} << 20); at += 4096)
    sink = begin[at];
  EXPECT_GE(ResidentKb(begin, end), 1024) << "the figure reads the mapping";
  range->LetPagesGo();
  EXPECT_EQ(ResidentKb(begin, end), 0);
  // What the range holds is the file still.
  sink = begin[0];
  (void)sink;
  EXPECT_LE(ResidentKb(begin, end), window_kb);
}

// A range past the end of the file is refused with the reason, not mapped.
TEST(MappedFileRange, ARangePastTheFileIsRefused) {
  struct stat st;
  ASSERT_EQ(stat("/proc/self/exe", &st), 0);
  const auto size = static_cast<uint64_t>(st.st_size);
  const char* failed = "";
  EXPECT_EQ(MappedFileRange::OfOwnExecutable(size - 10, 11, &failed), nullptr);
  EXPECT_STREQ(failed, "the book's file is cut short");
  EXPECT_EQ(MappedFileRange::OfOwnExecutable(size + 1, 1, &failed), nullptr);
}

}  // namespace
}  // namespace quire
