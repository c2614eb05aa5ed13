// SPDX-License-Identifier: MIT
// The swapping executor over a real region, real expanded memory and a
// real swap file; the "program" is a callback that looks around while the
// region is out.
#include "programs/swap_executor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "platform/memory_region.h"
#include "temp_dir.h"

namespace quire {
namespace {

// Runs the executor's whole cycle (SwapPrepare, SwapExec, SwapCleanup) against a real region and
// checks that the region comes back byte for byte. Make fills the region, keeps a copy in
// original_ and builds the executor around a callback that stands in for the program. During
// SwapExec that callback notes how many pages are still resident, then runs during_, where a test
// can inspect or damage the storage in use. A test calls Make first and sets during_ before
// SwapExec.
class SwapExecutorTest : public ::testing::Test {
 protected:
  void Make(size_t bytes) {
    std::string err;
    region_ = MemoryRegion::Create(bytes, &err);
    ASSERT_NE(region_, nullptr) << err;
    // The fill runs from 1 to 253 and is never zero, so a page that came back empty can't match.
    // The period doesn't divide 16384, so swapped pages show too: byte 0 is 1, byte 16384 is 193.
    for (size_t i = 0; i < bytes; ++i)
      region_->data()[i] = static_cast<uint8_t>(i % 253 + 1);
    original_.assign(region_->data(), region_->data() + bytes);
    exec_ = std::make_unique<SwapExecutor>(
        console_, region_.get(),
        [this](const std::string& path, const std::string&,
               const std::string&) -> uint16_t {
          ran_ = true;
          resident_while_out_ = region_->ResidentPages();
          if (during_) during_();
          return path == "fail" ? 11 : 0;
        });
    exec_->InitSwapModule();
  }
  bool Intact() const {
    return std::memcmp(region_->data(), original_.data(), original_.size()) ==
           0;
  }

  // Members are destroyed in reverse order, so exec_ goes before the region_ whose raw pointer it
  // was given.
  HeadlessConsole console_;
  TempDir dir_;
  std::unique_ptr<MemoryRegion> region_;
  std::vector<uint8_t> original_;
  std::unique_ptr<SwapExecutor> exec_;
  std::function<void()> during_;
  bool ran_ = false;
  // Starts at a value no test expects, so a check for 0 passes only if the callback ran.
  size_t resident_while_out_ = 99;
};

TEST_F(SwapExecutorTest, ExpandedMemoryInSixteenKilobytePages) {
  Make(40000);
  ASSERT_TRUE(exec_->SwapPrepare(region_->end(), dir_ / ".swap"));
  EXPECT_TRUE(exec_->EmsInUse());
  EXPECT_FALSE(exec_->SwapFileInUse());
  EXPECT_EQ(exec_->BytesToSwap(), 40000);
  // 40000 = 2 * 16384 + 7232, so the third page is only partly filled.
  EXPECT_EQ(exec_->ems().pages(), 3u);
  // Filled with EEh so that the zero expected at 7232 must come from the pread, not from this
  // buffer.
  std::vector<uint8_t> last_page(16384, 0xEE);
  during_ = [&] {
    ASSERT_EQ(pread(exec_->ems().fd(), last_page.data(), 16384, 32768), 16384);
  };
  EXPECT_EQ(exec_->SwapExec("prog", "prog", ""), 0);
  EXPECT_TRUE(ran_);
  EXPECT_EQ(resident_while_out_, 0u);
  EXPECT_TRUE(Intact());
  // The last copy was 7,232 bytes: the rest of the page is untouched.
  EXPECT_EQ(std::memcmp(last_page.data(), original_.data() + 32768, 7232), 0);
  EXPECT_EQ(last_page[7232], 0);
  EXPECT_FALSE(PathExists(dir_ / ".swap"));
  exec_->SwapCleanup();
  EXPECT_FALSE(exec_->EmsInUse());
  EXPECT_FALSE(exec_->ems().held());
}

TEST_F(SwapExecutorTest, SwapFileWhenExpandedMemoryIsOff) {
  // One full 32768-byte chunk, then one byte more, which needs a second write and read.
  for (size_t bytes : {size_t{32768}, size_t{32769}}) {
    Make(bytes);
    exec_->UseEms = false;
    const std::string file = dir_ / ".lxswap1.$$$";
    ASSERT_TRUE(exec_->SwapPrepare(region_->end(), file));
    EXPECT_TRUE(exec_->SwapFileInUse());
    struct stat st = {};
    bool named = true;
    // Captures this pass's locals by reference, so it must be set anew before each SwapExec.
    during_ = [&] {
      ASSERT_EQ(fstat(exec_->swap_file().descriptor(), &st), 0);
      named = PathExists(file);
    };
    EXPECT_EQ(exec_->SwapExec("fail", "prog", ""), 11);  // the start's code
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(static_cast<size_t>(st.st_size), bytes);
    EXPECT_FALSE(named);  // gone as soon as it was opened
    EXPECT_EQ(resident_while_out_, 0u);
    EXPECT_TRUE(Intact()) << bytes;
    exec_->SwapCleanup();
    EXPECT_FALSE(PathExists(file));
    EXPECT_FALSE(exec_->SwapFileInUse());
  }
}

TEST_F(SwapExecutorTest, PrepareRefusals) {
  Make(5000);
  ASSERT_TRUE(exec_->SwapPrepare(region_->end(), dir_ / ".swap"));
  EXPECT_FALSE(exec_->SwapPrepare(region_->end(), dir_ / ".swap2"));  // twice
  exec_->SwapCleanup();

  // With expanded memory on, no file name is needed, so the refusals below would not show.
  exec_->UseEms = false;
  EXPECT_FALSE(exec_->SwapPrepare(region_->data(), dir_ / ".swap"));  // 0 bytes
  EXPECT_FALSE(exec_->SwapPrepare(region_->end(), ""));  // no file name
  dir_.Write(".taken", "");
  EXPECT_FALSE(exec_->SwapPrepare(region_->end(), dir_ / ".taken"));
  EXPECT_FALSE(exec_->SwapPrepare(region_->end(), dir_ / "no/such/dir/.swap"));
  EXPECT_FALSE(exec_->SwapFileInUse());
  // Nothing prepared: nothing runs, and the region is untouched.
  EXPECT_EQ(exec_->SwapExec("prog", "prog", ""), 1);
  EXPECT_FALSE(ran_);
  EXPECT_TRUE(Intact());

  SwapExecutor none(console_, nullptr, nullptr);
  EXPECT_FALSE(none.SwapPrepare(region_->end(), dir_ / ".swap"));
}

TEST_F(SwapExecutorTest, ExitCleanupReleasesSpaceStillHeld) {
  Make(5000);
  exec_->UseEms = false;
  ASSERT_TRUE(exec_->SwapPrepare(region_->end(), dir_ / ".swap"));
  // The clean-up outlives the executor, as at the console's last exit.
  const int fd = exec_->swap_file().descriptor();
  // With -1 here, the last fcntl would fail anyway and prove nothing.
  ASSERT_GE(fd, 0);
  exec_.reset();
  EXPECT_NE(fcntl(fd, F_GETFD), -1);  // still held
  console_.RunExitCleanups();
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_FALSE(PathExists(dir_ / ".swap"));
}

using SwapExecutorDeathTest = SwapExecutorTest;

TEST_F(SwapExecutorDeathTest, LostSwapFileEndsWithFEhAndRemovesIt) {
  Make(40000);
  exec_->UseEms = false;
  const std::string file = dir_ / ".swap";
  ASSERT_TRUE(exec_->SwapPrepare(region_->end(), file));
  // EXPECT_EXIT runs the statement in a child process, so ran_ stays false in the parent. Of 40000
  // bytes only 100 are left to read back.
  during_ = [&] {
    ASSERT_EQ(ftruncate(exec_->swap_file().descriptor(), 100), 0);
  };
  EXPECT_EXIT(exec_->SwapExec("prog", "prog", ""),
              ::testing::ExitedWithCode(0xFE), "");
  EXPECT_FALSE(PathExists(file));
}

TEST_F(SwapExecutorDeathTest, LostExpandedMemoryEndsWithFDh) {
  Make(40000);
  ASSERT_TRUE(exec_->SwapPrepare(region_->end(), ""));
  // Closes the child's descriptor only; the parent's copy stays open.
  during_ = [&] { close(exec_->ems().fd()); };
  EXPECT_EXIT(exec_->SwapExec("prog", "prog", ""),
              ::testing::ExitedWithCode(0xFD), "");
}

}  // namespace
}  // namespace quire
