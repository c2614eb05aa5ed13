// SPDX-License-Identifier: MIT
#include "platform/spooler_printer_port.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/cups_library.h"
#include "temp_dir.h"

namespace quire {
namespace {

// Points the spooler library at `server` for the scope and back at the
// server the process had (the test spooler's, when the live tests run in
// the same process) after it. The library keeps the server it read first,
// so it is told to read the setting afresh; it is the one the port loads
// (the test binary does not link it).
class SpoolerServerScope {
 public:
  explicit SpoolerServerScope(const char* server) {
    const char* old = std::getenv("CUPS_SERVER");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    setenv("CUPS_SERVER", server, 1);
    Reread();
  }
  ~SpoolerServerScope() {
    if (had_old_)
      setenv("CUPS_SERVER", old_.c_str(), 1);
    else
      unsetenv("CUPS_SERVER");
    Reread();
  }
  SpoolerServerScope(const SpoolerServerScope&) = delete;
  SpoolerServerScope& operator=(const SpoolerServerScope&) = delete;

 private:
  static void Reread() {
    void* lib = dlopen(kCupsSoname, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto set_server = reinterpret_cast<decltype(&::cupsSetServer)>(
        dlsym(lib, "cupsSetServer"));
    ASSERT_NE(set_server, nullptr);
    set_server(nullptr);
  }

  bool had_old_ = false;
  std::string old_;
};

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
  SpoolerServerScope server("192.0.2.1");
  SpoolerPrinterPort port;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.PrinterReady());
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(1000));
}

TEST(SpoolerPrinterPort, MissingSocketIsNotReadyAndJobIsReported) {
  SpoolerServerScope server("/nonexistent/quire/cups.sock");
  SpoolerPrinterPort port;
  EXPECT_FALSE(port.PrinterReady());
  port.BeginJob("test");
  EXPECT_TRUE(port.Write("abc"));
  std::string err;
  EXPECT_FALSE(port.EndJob(&err));
  EXPECT_FALSE(err.empty());
}

// A stand-in for a spooler that never finishes an answer: on a Unix socket
// it takes every connection, reads whatever comes, and answers one byte
// every `gap`, without end.
class TricklingSpooler {
 public:
  explicit TricklingSpooler(std::chrono::milliseconds gap) : gap_(gap) {
    path_ = dir_ / "spooler.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr),
              0);
    EXPECT_EQ(listen(listener_, 8), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TricklingSpooler() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  TricklingSpooler(const TricklingSpooler&) = delete;
  TricklingSpooler& operator=(const TricklingSpooler&) = delete;

  const std::string& path() const { return path_; }
  int connections() const { return connections_; }

 private:
  void Serve() {
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
        "Content-Length: 100000\r\n\r\n" +
        std::string(100000, '\x01');
    struct Client {
      int fd;
      size_t sent;
    };
    std::vector<Client> clients;
    while (!stop_) {
      pollfd pfd = {listener_, POLLIN, 0};
      if (poll(&pfd, 1, static_cast<int>(gap_.count())) > 0) {
        int fd =
            accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
          clients.push_back({fd, 0});
          ++connections_;
        }
      }
      char sink[65536];
      for (Client& c : clients) {
        while (recv(c.fd, sink, sizeof sink, 0) > 0) {
        }
        if (c.sent < answer.size() &&
            send(c.fd, &answer[c.sent], 1, MSG_NOSIGNAL) == 1)
          ++c.sent;
      }
    }
    for (Client& c : clients)
      close(c.fd);
  }

  TempDir dir_;
  std::string path_;
  std::chrono::milliseconds gap_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// A spooler that answers a byte at a time holds neither the readiness test
// nor a job beyond its deadline; Esc ends a job that waits on it at once.
TEST(SpoolerPrinterPort, TricklingSpoolerIsCutOffByTheDeadline) {
  TricklingSpooler spooler(std::chrono::milliseconds(150));
  SpoolerServerScope server(spooler.path().c_str());
  SpoolerPrinterPort port;

  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.PrinterReady());
  double took = SecondsSince(start);
  EXPECT_GT(spooler.connections(), 0);
  EXPECT_LT(took, 3.0) << "readiness";

  port.BeginJob("trickle");
  port.Write("abc");
  std::string err;
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.EndJob(&err));
  took = SecondsSince(start);
  EXPECT_EQ(err, "Print job failed: the print spooler did not answer in time");
  EXPECT_LT(took, 5.0) << "job";

  int asked = 0;
  port.SetCancelTest([&] { return ++asked >= 2; });
  port.BeginJob("cancelled");
  port.Write("abc");
  err = "unchanged";
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.EndJob(&err));
  took = SecondsSince(start);
  EXPECT_EQ(err, "");  // the reader's own Esc: nothing to tell
  EXPECT_GE(asked, 2);
  EXPECT_LT(took, 1.5) << "cancelled job";
}

// Without the spooler library the port is never ready, and a job says
// what is missing rather than failing somewhere inside the library.
TEST(SpoolerPrinterPort, MissingLibraryIsNotReadyAndJobSaysSo) {
  SpoolerPrinterPort port("libquire-no-such-spooler.so.2");
  EXPECT_FALSE(port.PrinterReady());
  port.BeginJob("test");
  EXPECT_TRUE(port.Write("abc"));
  std::string err;
  EXPECT_FALSE(port.EndJob(&err));
  EXPECT_EQ(
      err,
      "The print spooler library libquire-no-such-spooler.so.2 is missing");
  // The next job is refused the same way, not with a dangling library.
  port.BeginJob("again");
  err.clear();
  EXPECT_FALSE(port.EndJob(&err));
  EXPECT_NE(err.find("is missing"), std::string::npos);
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
