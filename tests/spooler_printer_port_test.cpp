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

// A stand-in between the port and the test spooler, on a Unix socket of
// its own, that passes every byte on but misbehaves as told: it waits
// before each block it passes, hangs up once the client has sent more
// than some bytes, answers garbage then, or never answers a job's
// creation.
class SpoolerProxy {
 public:
  struct Behaviour {
    int min_delay_ms = 0, max_delay_ms = 0;  // before each block passed on
    size_t cut_after = 0;          // client bytes after which both sides close
    size_t garbage_after = 0;      // client bytes after which answers are junk
    bool lose_job_answer = false;  // no answer once a job is asked for
    bool junk_is_text = false;     // the junk: a line of text, then hang up
  };

  SpoolerProxy(const std::string& spooler, Behaviour behaviour)
      : spooler_(spooler), behaviour_(behaviour) {
    path_ = dir_ / "proxy.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = Address(path_);
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr),
              0);
    EXPECT_EQ(listen(listener_, 8), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SpoolerProxy() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  SpoolerProxy(const SpoolerProxy&) = delete;
  SpoolerProxy& operator=(const SpoolerProxy&) = delete;

  const std::string& path() const { return path_; }

 private:
  struct Pair {
    int client, server;
    size_t from_client = 0;
    bool job_named = false;
    bool closed = false;
  };

  static sockaddr_un Address(const std::string& path) {
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    return addr;
  }

  void Delay() {
    const int span = behaviour_.max_delay_ms - behaviour_.min_delay_ms;
    const int ms =
        behaviour_.min_delay_ms + (span > 0 ? std::rand() % (span + 1) : 0);
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  // Passes one block from `from` to `to`; false when either side is done.
  bool Pass(Pair& p, bool from_client) {
    char buffer[16384];
    const ssize_t n =
        recv(from_client ? p.client : p.server, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    std::string_view block(buffer, static_cast<size_t>(n));
    Delay();
    if (from_client) {
      p.from_client += block.size();
      // A Create-Job request: IPP 2.0, operation 5, at the start of the
      // request's body, alone or after its header.
      const std::string_view create("\x02\x00\x00\x05", 4);
      if (block.substr(0, 4) == create ||
          block.find(std::string("\r\n\r\n") + std::string(create)) !=
              std::string_view::npos)
        p.job_named = true;
      if (behaviour_.cut_after != 0 && p.from_client > behaviour_.cut_after)
        return false;
      return send(p.server, block.data(), block.size(), MSG_NOSIGNAL) ==
             static_cast<ssize_t>(block.size());
    }
    if (behaviour_.lose_job_answer && p.job_named) return true;  // dropped
    if (behaviour_.garbage_after != 0 &&
        p.from_client > behaviour_.garbage_after) {
      // A good HTTP answer whose IPP body is junk; or no HTTP at all.
      const std::string junk =
          behaviour_.junk_is_text
              ? "Garbage: \x7f\x01 nothing a spooler would say\r\n\r\n"
              : "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                "Content-Length: 16\r\n\r\n" +
                    std::string(16, '\xff');
      send(p.client, junk.data(), junk.size(), MSG_NOSIGNAL);
      return !behaviour_.junk_is_text;
    }
    return send(p.client, block.data(), block.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(block.size());
  }

  void Serve() {
    std::vector<Pair> pairs;
    while (!stop_) {
      std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
      for (const Pair& p : pairs) {
        fds.push_back({p.closed ? -1 : p.client, POLLIN, 0});
        fds.push_back({p.closed ? -1 : p.server, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = Address(spooler_);
        if (client >= 0 && server >= 0 &&
            connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) ==
                0)
          pairs.push_back({client, server});
      }
      for (size_t i = 0; i < pairs.size(); ++i) {
        Pair& p = pairs[i];
        if (p.closed) continue;
        bool open = true;
        if (fds[1 + 2 * i].revents) open = Pass(p, true);
        if (open && fds[2 + 2 * i].revents) open = Pass(p, false);
        if (!open) {
          close(p.client);
          close(p.server);
          p.closed = true;
        }
      }
    }
    for (const Pair& p : pairs)
      if (!p.closed) {
        close(p.client);
        close(p.server);
      }
  }

  TempDir dir_;
  std::string path_;
  std::string spooler_;
  Behaviour behaviour_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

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
    const char* spooler = std::getenv("CUPS_SERVER");
    spooler_ = spooler != nullptr ? spooler : "";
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

  // The jobs the spooler still has to print, as lpstat lists them (asked
  // of the spooler itself, not of a proxy in front of it), once no job is
  // left or after a few seconds: a job given up is cancelled by a process
  // that the port does not wait for.
  std::string ActiveJobs() {
    std::string listing;
    for (int i = 0; i < 100; ++i) {
      listing.clear();
      FILE* lpstat =
          popen(("CUPS_SERVER='" + spooler_ + "' lpstat -o " + queue_ + " 2>&1")
                    .c_str(),
                "r");
      if (lpstat == nullptr) return "lpstat did not run";
      char line[512];
      while (std::fgets(line, sizeof line, lpstat) != nullptr)
        listing += line;
      pclose(lpstat);
      if (listing.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return listing;
  }

  // The spooler's socket, which the proxies stand in front of.
  const std::string& Spooler() const { return spooler_; }

  void Admin(const std::string& command) {
    ASSERT_EQ(std::system((command + " " + queue_).c_str()), 0) << command;
  }

  std::string output_;
  std::string queue_;
  std::string spooler_;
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

// A spooler that takes its time (each block 0-50 ms late, both ways) but
// works prints every job: no step's deadline fails a slow answer.
TEST_F(SpoolerPortLive, SlowButWorkingSpoolerPrints) {
  SpoolerProxy::Behaviour slow;
  slow.max_delay_ms = 50;
  SpoolerProxy proxy(Spooler(), slow);
  SpoolerServerScope server(proxy.path().c_str());
  SpoolerPrinterPort port;
  ASSERT_TRUE(port.PrinterReady());
  for (int i = 0; i < 3; ++i) {
    const std::string job(200000 + i, static_cast<char>('a' + i));
    port.BeginJob("slow");
    port.Write(job);
    std::string err;
    EXPECT_TRUE(port.EndJob(&err)) << err;
    EXPECT_EQ(Printed(job.size()), job) << i;
  }
}

// A spooler that hangs up in the middle of the document, or answers it
// with garbage, is named for what it did, and leaves no job behind.
TEST_F(SpoolerPortLive, SpoolerThatHangsUpOrTalksGarbageIsNamed) {
  struct Case {
    const char* what;
    SpoolerProxy::Behaviour behaviour;
    const char* message;
  } cases[] = {
      {"hangs up",
       {0, 0, 150000, 0, false, false},
       "Print job failed: the spooler hung up during the document"},
      {"garbage",
       {0, 0, 0, 300000, false, false},
       "Print job failed: the spooler's answer made no sense"},
      // Which the spooler library took for the last good answer.
      {"text, then hangs up",
       {0, 0, 0, 300000, false, true},
       "Print job failed: the spooler hung up during the document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpoolerProxy proxy(Spooler(), c.behaviour);
    SpoolerServerScope server(proxy.path().c_str());
    SpoolerPrinterPort port;
    port.BeginJob(c.what);
    port.Write(std::string(400000, 'x'));
    std::string err;
    EXPECT_FALSE(port.EndJob(&err));
    EXPECT_EQ(err, c.message);
    EXPECT_EQ(ActiveJobs(), "");
  }
}

// The answer to the job's creation never comes: the job is given up within
// the step's deadline, and the empty job the spooler made is cancelled by
// its name.
TEST_F(SpoolerPortLive, JobWhoseCreationIsNeverAnsweredLeavesNothingQueued) {
  SpoolerProxy::Behaviour lose;
  lose.lose_job_answer = true;
  SpoolerProxy proxy(Spooler(), lose);
  SpoolerServerScope server(proxy.path().c_str());
  SpoolerPrinterPort port;
  port.BeginJob("lost");
  port.Write("never printed");
  std::string err;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.EndJob(&err));
  EXPECT_LT(SecondsSince(start), 6.0);
  EXPECT_EQ(err, "Print job failed: the print spooler did not answer in time");
  EXPECT_EQ(ActiveJobs(), "");
}

// A slow but moving transfer (a write every 300 ms) still answers Esc at
// once: nothing of the job prints and nothing stays queued.
TEST_F(SpoolerPortLive, EscDuringASlowTransferStopsTheJob) {
  SpoolerProxy::Behaviour crawl;
  crawl.min_delay_ms = crawl.max_delay_ms = 300;
  SpoolerProxy proxy(Spooler(), crawl);
  SpoolerServerScope server(proxy.path().c_str());
  SpoolerPrinterPort port;
  const auto start = std::chrono::steady_clock::now();
  port.SetCancelTest([&] { return SecondsSince(start) > 1.5; });
  port.BeginJob("crawl");
  port.Write(std::string(1200000, 'c'));
  std::string err = "unchanged";
  EXPECT_FALSE(port.EndJob(&err));
  EXPECT_EQ(err, "");
  EXPECT_LT(SecondsSince(start), 2.0);
  EXPECT_EQ(ActiveJobs(), "");
}

}  // namespace
}  // namespace quire
