#include "platform/spooler_printer_port.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace quire {
namespace {

TEST(SpoolerPrinterPort, ReadinessFromDestinationState) {
  struct Case {
    const char* what;
    DestinationState dest;
    bool ready;
  };
  const Case cases[] = {
      {"missing", {false, 3, true, {}}, false},
      {"idle", {true, 3, true, {}}, true},
      {"printing", {true, 4, true, {}}, true},
      {"stopped", {true, 5, true, {"paused"}}, false},
      {"rejecting jobs", {true, 3, false, {}}, false},
      {"out of paper", {true, 3, true, {"media-empty-error"}}, false},
      {"paper needed", {true, 4, true, {"media-needed-warning"}}, false},
      {"offline", {true, 3, true, {"offline-report"}}, false},
      {"toner low is no reason", {true, 3, true, {"toner-low-warning"}}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DestinationReady(c.dest), c.ready) << c.what;
}

TEST(SpoolerPrinterPort, SplitsStateReasons) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitReasons("none"), V{});
  EXPECT_EQ(SplitReasons(""), V{});
  EXPECT_EQ(SplitReasons("media-empty-error,offline-report"),
            (V{"media-empty-error", "offline-report"}));
}

// A spooler address where nothing answers (a documentation-only network):
// the test must come back quickly, never hang.
TEST(SpoolerPrinterPort, UnreachableSpoolerIsNotReadyQuickly) {
  setenv("CUPS_SERVER", "192.0.2.1", 1);
  cupsSetServer(nullptr);  // libcups keeps the server it read first
  SpoolerPrinterPort port;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.PrinterReady());
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(1000));
}

TEST(SpoolerPrinterPort, MissingSocketIsNotReadyAndJobIsReported) {
  setenv("CUPS_SERVER", "/nonexistent/quire/cups.sock", 1);
  cupsSetServer(nullptr);
  SpoolerPrinterPort port;
  EXPECT_FALSE(port.PrinterReady());
  port.BeginJob("test");
  EXPECT_TRUE(port.Write("abc"));
  std::string err;
  EXPECT_FALSE(port.EndJob(&err));
  EXPECT_FALSE(err.empty());
}

// The tests below need the throwaway spooler of scripts/test-spooler; the
// real-terminal test spooler_port_test.sh runs them inside it.
class SpoolerPortLive : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* out = std::getenv("QUIRE_SPOOL_OUTPUT");
    const char* queue = std::getenv("QUIRE_SPOOL_QUEUE");
    if (out == nullptr || queue == nullptr)
      GTEST_SKIP() << "needs the test spooler (scripts/test-spooler run)";
    output_ = out;
    queue_ = queue;
  }

  // The device file once it holds `size` bytes (the spooler writes it a
  // little after the job is complete).
  std::string Printed(size_t size) {
    std::string bytes;
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(output_, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
      if (bytes.size() >= size) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return bytes;
  }

  void Admin(const std::string& command) {
    ASSERT_EQ(std::system((command + " " + queue_).c_str()), 0) << command;
  }

  std::string output_;
  std::string queue_;
};

TEST_F(SpoolerPortLive, JobBytesArriveUnchanged) {
  SpoolerPrinterPort port;
  ASSERT_TRUE(port.PrinterReady());
  std::string all;
  for (int b = 0; b < 256; ++b)
    all.push_back(static_cast<char>(b));
  port.BeginJob("quire test");
  ASSERT_TRUE(port.Write(all));
  ASSERT_TRUE(port.Write("\x1b&l66P\r\n\x0c"));
  std::string err;
  ASSERT_TRUE(port.EndJob(&err)) << err;
  EXPECT_EQ(Printed(all.size() + 9), all + "\x1b&l66P\r\n\x0c");
}

TEST_F(SpoolerPortLive, StoppedOrRejectingQueueIsNotReady) {
  SpoolerPrinterPort port;
  ASSERT_TRUE(port.PrinterReady());
  Admin("cupsdisable");
  EXPECT_FALSE(port.PrinterReady());
  Admin("cupsenable");
  EXPECT_TRUE(port.PrinterReady());
  Admin("cupsreject");
  EXPECT_FALSE(port.PrinterReady());
  // A job the spooler refuses is reported, not lost in silence.
  port.BeginJob("refused");
  port.Write("x");
  std::string err;
  EXPECT_FALSE(port.EndJob(&err));
  EXPECT_FALSE(err.empty());
  Admin("cupsaccept");
  EXPECT_TRUE(port.PrinterReady());
}

}  // namespace
}  // namespace quire
