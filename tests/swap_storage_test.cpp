// SPDX-License-Identifier: MIT
// The memory region, expanded memory and the swap file: pages really given
// back, files created safely, every byte coming back.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/expanded_memory.h"
#include "platform/memory_region.h"
#include "platform/swap_file.h"
#include "temp_dir.h"

namespace quire {
namespace {

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return v;
}

TEST(MemoryRegionTest, ReleasedPagesLeaveTheResidentSetAndComeBack) {
  std::string err;
  auto region = MemoryRegion::Create(101458, &err);
  ASSERT_NE(region, nullptr) << err;
  EXPECT_EQ(region->mapped_size() % static_cast<size_t>(sysconf(_SC_PAGESIZE)),
            0u);
  std::memset(region->data(), 0x5A, region->size());
  const size_t pages = region->mapped_size() / sysconf(_SC_PAGESIZE);
  EXPECT_EQ(region->ResidentPages(), pages);

  ASSERT_TRUE(region->ReleasePages());
  EXPECT_EQ(region->ResidentPages(), 0u);
  ASSERT_TRUE(region->RegrowPages());
  EXPECT_EQ(region->data()[100], 0);  // the old contents are gone
  region->data()[100] = 1;
  EXPECT_GT(region->ResidentPages(), 0u);
}

// A region over a private mapping of a file, as the viewer's book lies in
// its own executable: giving the pages back brings the file's bytes back
// inside it, while the pages at its edges, which hold other data too, keep
// what was written there.
TEST(MemoryRegionTest, OverAFileMappingOnlyItsWholePagesGoBack) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  TempDir dir;
  const std::vector<uint8_t> file_bytes = Pattern(8 * page);
  dir.Write("image", std::string(file_bytes.begin(), file_bytes.end()));
  const int fd = open((dir / "image").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  void* p = mmap(nullptr, 8 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  close(fd);
  ASSERT_NE(p, MAP_FAILED);
  auto* bytes = static_cast<uint8_t*>(p);

  // From the middle of page 1 to the middle of page 6: pages 2..5 whole.
  const size_t from = page + 100, size = 5 * page;
  auto region = MemoryRegion::Over(bytes + from, size);
  EXPECT_EQ(region->data(), bytes + from);
  EXPECT_EQ(region->size(), size);
  EXPECT_GE(region->mapped_size(), size);
  std::memset(bytes, 0xEE, 8 * page);
  ASSERT_TRUE(region->ReleasePages());
  for (size_t at : {size_t{0}, from - 1, from, 2 * page - 1, 6 * page,
                    from + size - 1, 8 * page - 1})
    EXPECT_EQ(bytes[at], 0xEE) << "an edge page lost what it held, at " << at;
  for (size_t at : {2 * page, 4 * page + 7, 6 * page - 1})
    EXPECT_EQ(bytes[at], file_bytes[at]) << at;
  munmap(p, 8 * page);
}

TEST(ChunkSizesTest, WholeChunksThenTheRest) {
  struct Case {
    size_t bytes, chunk;
    std::vector<size_t> sizes;
  } cases[] = {
      {40000, 16384, {16384, 16384, 7232}},
      {32768, 32768, {32768}},
      {32769, 32768, {32768, 1}},
      {0, 32768, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChunkSizes(c.bytes, c.chunk), c.sizes) << c.bytes;
}

TEST(ExpandedMemoryTest, PagesAreReservedAndReachedThroughOneWindow) {
  ExpandedMemory ems;
  ASSERT_TRUE(ExpandedMemory::Present());
  ASSERT_TRUE(ems.AllocatePages(3));
  struct stat st;
  ASSERT_EQ(fstat(ems.fd(), &st), 0);
  EXPECT_EQ(st.st_size, 3 * 16384);
  // fallocate reserved the blocks: nothing is left to fault in later.
  EXPECT_GE(st.st_blocks * 512, 3 * 16384);
  EXPECT_TRUE(fcntl(ems.fd(), F_GETFD) & FD_CLOEXEC);

  ASSERT_TRUE(ems.MapFrame());
  uint8_t* const frame = ems.frame();
  for (size_t page = 0; page < 3; ++page) {
    ASSERT_TRUE(ems.MapPage(page));
    EXPECT_EQ(ems.frame(), frame);
    std::memset(frame, static_cast<int>('a' + page), ExpandedMemory::kPageSize);
  }
  ASSERT_TRUE(ems.MapPage(1));
  EXPECT_EQ(frame[0], 'b');
  EXPECT_EQ(frame[16383], 'b');
  EXPECT_FALSE(ems.MapPage(3));  // past the allocation
  ems.FreeHandle();
  EXPECT_FALSE(ems.held());
  EXPECT_FALSE(ems.MapFrame());
}

TEST(SwapFileTest, CreatedPrivateAndNeverOverAnExistingNameOrLink) {
  TempDir dir;
  SwapFile file;
  ASSERT_TRUE(file.Create(dir / ".swap"));
  // Private, and nameless from the start: nothing can be left behind.
  struct stat st;
  ASSERT_EQ(fstat(file.descriptor(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u);
  EXPECT_FALSE(PathExists(dir / ".swap"));

  SwapFile again;
  dir.Write(".taken", "");
  EXPECT_FALSE(again.Create(dir / ".taken"));  // O_EXCL
  dir.Write("victim", "keep");
  ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
  EXPECT_FALSE(again.Create(dir / "link"));
  EXPECT_FALSE(again.Create(dir / "dangling"));
  EXPECT_TRUE(PathExists(dir / "dangling"));
  EXPECT_FALSE(PathExists(dir / "nowhere"));

  file.Remove();
  EXPECT_FALSE(file.open());
  EXPECT_TRUE(PathExists(dir / "victim"));
}

TEST(SwapFileTest, EveryByteComesBackAroundTheChunkEdge) {
  TempDir dir;
  for (size_t size : {size_t{32768}, size_t{32769}, size_t{101458}}) {
    SwapFile file;
    ASSERT_TRUE(file.Create(dir / ".swap"));
    std::vector<uint8_t> data = Pattern(size);
    ASSERT_TRUE(file.WriteAll(data.data(), size));
    struct stat st;
    ASSERT_EQ(fstat(file.descriptor(), &st), 0);
    EXPECT_EQ(static_cast<size_t>(st.st_size), size);
    std::vector<uint8_t> back(size, 0);
    ASSERT_TRUE(file.ReadAll(back.data(), size));
    EXPECT_EQ(back, data) << size;
  }
}

TEST(SwapFileTest, AFileCutShortFailsTheReadBack) {
  TempDir dir;
  SwapFile file;
  ASSERT_TRUE(file.Create(dir / ".swap"));
  std::vector<uint8_t> data = Pattern(40000);
  ASSERT_TRUE(file.WriteAll(data.data(), data.size()));
  ASSERT_EQ(ftruncate(file.descriptor(), 39999), 0);
  EXPECT_FALSE(file.ReadAll(data.data(), data.size()));
}

TEST(SwapFileTest, RemoveLeavesANameThatIsNoLongerOurs) {
  TempDir dir;
  SwapFile file;
  ASSERT_TRUE(file.Create(dir / ".swap"));
  dir.Write(".swap", "someone else's");  // the free name taken meanwhile
  file.Remove();
  EXPECT_TRUE(PathExists(dir / ".swap"));
}

TEST(SwapFileTest, DirectoryFacts) {
  TempDir dir;
  EXPECT_GT(DirectoryFreeBytes(dir.path()), 0);
  EXPECT_EQ(DirectoryFreeBytes(dir / "missing"), -1);
  EXPECT_FALSE(IsFixedDiskDirectory("/proc"));
  EXPECT_FALSE(IsFixedDiskDirectory(dir / "missing"));
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}

}  // namespace
}  // namespace quire
