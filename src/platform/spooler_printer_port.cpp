// SPDX-License-Identifier: MIT
#include "platform/spooler_printer_port.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/cups_library.h"

namespace quire {

namespace {

// Every exchange with the spooler has an overall deadline, kept through
// the library's timeout callback, which it calls whenever nothing moved
// for kWaitSeconds: a spooler (or anything at its address) that answers a
// byte at a time must not hold the viewer without end. The readiness test
// gets kReadySeconds in all, the connection included.
constexpr int kReadyConnectMs = 300;
constexpr double kReadySeconds = 2.0;
// A job gets longer for its connection, and each of its steps (finding the
// destination, creating the job, each block of its bytes, finishing it)
// kJobStepSeconds.
constexpr int kJobConnectMs = 2000;
constexpr double kJobStepSeconds = 3.0;
// Cancelling a job that failed half way is one more short step.
constexpr double kCancelSeconds = 1.0;
constexpr double kWaitSeconds = 0.02;
// Bytes per write of the job's document.
constexpr size_t kChunkBytes = 64 * 1024;

constexpr const char* kNoAnswer =
    "Print job failed: the print spooler did not answer in time";

using Clock = std::chrono::steady_clock;

/// What the timeout callback weighs: the end of the current step, and the
/// reader's wish to stop.
struct Deadline {
  Clock::time_point until;
  std::function<bool()> cancelled;
  bool timed_out = false;
  bool was_cancelled = false;

  void Step(double seconds) {
    until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(seconds));
  }
};

// Called by libcups when nothing moved for kWaitSeconds: 1 waits on, 0
// gives up (the call under way then fails).
int OnQuietConnection(http_t*, void* data) {
  Deadline* deadline = static_cast<Deadline*>(data);
  if (deadline->cancelled && deadline->cancelled()) {
    deadline->was_cancelled = true;
    return 0;
  }
  if (Clock::now() >= deadline->until) {
    deadline->timed_out = true;
    return 0;
  }
  return 1;
}

// A connection to the spooler of the client settings (CUPS_SERVER,
// client.conf, the local socket), or null. Closed with httpClose.
http_t* ConnectSpooler(const CupsLibrary& cups, int connect_ms,
                       Deadline* deadline) {
  http_t* http =
      cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                        cups.cupsEncryption(), 1, connect_ms, nullptr);
  if (http == nullptr) return nullptr;
  cups.httpSetTimeout(http, kWaitSeconds, OnQuietConnection, deadline);
  // A program started from the viewer must not inherit the connection.
  int fd = cups.httpGetFd(http);
  if (fd >= 0) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  return http;
}

class Connection {
 public:
  /// Connects within `connect_ms`; the first step's deadline is `seconds`
  /// from now, the connection included.
  Connection(const CupsLibrary& cups, int connect_ms, double seconds,
             std::function<bool()> cancelled = nullptr)
      : cups_(cups) {
    deadline_.cancelled = std::move(cancelled);
    deadline_.Step(seconds);
    http_ = ConnectSpooler(cups, connect_ms, &deadline_);
  }
  ~Connection() {
    if (dest_ != nullptr) cups_.cupsFreeDests(1, dest_);
    if (http_ != nullptr) cups_.httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* http() const { return http_; }
  /// The default destination as the spooler and the environment choose
  /// it, or null.
  cups_dest_t* DefaultDest() {
    if (http_ != nullptr && dest_ == nullptr && !stopped())
      dest_ = cups_.cupsGetNamedDest(http_, nullptr, nullptr);
    return dest_;
  }

  /// Starts the next step, with `seconds` for it.
  void Step(double seconds) { deadline_.Step(seconds); }
  bool timed_out() const { return deadline_.timed_out; }
  bool cancelled() const { return deadline_.was_cancelled; }
  /// Either: the connection is of no further use.
  bool stopped() const { return timed_out() || cancelled(); }

 private:
  const CupsLibrary& cups_;
  Deadline deadline_;
  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
};

bool HasPrefix(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string LastSpoolerError(const CupsLibrary& cups) {
  const char* text = cups.cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : "no reason given";
}

}  // namespace

std::vector<std::string> SplitReasons(std::string_view value) {
  std::vector<std::string> reasons;
  while (!value.empty()) {
    size_t comma = value.find(',');
    std::string_view one = value.substr(0, comma);
    if (!one.empty() && one != "none") reasons.emplace_back(one);
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return reasons;
}

bool DestinationReady(const DestinationState& dest) {
  constexpr int kStopped = 5;
  if (!dest.exists || dest.state == kStopped || !dest.accepting) return false;
  for (const std::string& reason : dest.reasons) {
    if (HasPrefix(reason, "media-empty") || HasPrefix(reason, "media-needed") ||
        HasPrefix(reason, "offline"))
      return false;
  }
  return true;
}

SpoolerPrinterPort::SpoolerPrinterPort() : library_soname_(kCupsSoname) {}
SpoolerPrinterPort::SpoolerPrinterPort(std::string library_soname)
    : library_soname_(std::move(library_soname)) {}
SpoolerPrinterPort::~SpoolerPrinterPort() = default;

// A library that could not be loaded is tried again at the next use: it may
// have been installed meanwhile.
const CupsLibrary* SpoolerPrinterPort::Library(std::string* err) {
  if (cups_ == nullptr) cups_ = LoadCupsLibrary(library_soname_.c_str(), err);
  return cups_.get();
}

bool SpoolerPrinterPort::PrinterReady() {
  std::string err;
  const CupsLibrary* cups = Library(&err);
  if (cups == nullptr) return false;
  Connection spooler(*cups, kReadyConnectMs, kReadySeconds);
  cups_dest_t* dest = spooler.DefaultDest();
  DestinationState state;
  // An answer cut short by the deadline is no answer.
  if (dest != nullptr && !spooler.stopped()) {
    state.exists = true;
    const char* value =
        cups->cupsGetOption("printer-state", dest->num_options, dest->options);
    state.state = value != nullptr ? std::atoi(value) : 0;
    value = cups->cupsGetOption("printer-is-accepting-jobs", dest->num_options,
                                dest->options);
    state.accepting = value != nullptr && std::strcmp(value, "true") == 0;
    value = cups->cupsGetOption("printer-state-reasons", dest->num_options,
                                dest->options);
    if (value != nullptr) state.reasons = SplitReasons(value);
  }
  return DestinationReady(state);
}

void SpoolerPrinterPort::BeginJob(std::string_view title) {
  title_.assign(title);
  bytes_.clear();
  open_ = true;
}

bool SpoolerPrinterPort::Write(std::string_view bytes) {
  if (!open_) return false;
  bytes_.append(bytes);
  return true;
}

bool SpoolerPrinterPort::EndJob(std::string* err) {
  if (!open_) {
    *err = "No print job was started";
    return false;
  }
  open_ = false;
  std::string bytes = std::move(bytes_);
  bytes_.clear();

  const CupsLibrary* cups = Library(err);
  if (cups == nullptr) return false;
  Connection spooler(*cups, kJobConnectMs, kJobStepSeconds, cancelled_);
  // A step that the deadline or the reader ended: no message for the
  // reader's own Esc, the step's own for the deadline.
  auto stopped = [&](const std::string& failure) {
    if (spooler.cancelled())
      err->clear();
    else
      *err = spooler.timed_out() ? kNoAnswer : failure;
    return false;
  };
  if (spooler.http() == nullptr) {
    *err = "Cannot reach the print spooler";
    return false;
  }
  cups_dest_t* dest = spooler.DefaultDest();
  if (dest == nullptr || spooler.stopped())
    return stopped("No default printer");
  http_t* http = spooler.http();
  const char* title = title_.empty() ? "quire" : title_.c_str();
  spooler.Step(kJobStepSeconds);
  int job = cups->cupsCreateJob(http, dest->name, title, 0, nullptr);
  if (job == 0) return stopped("Print job refused: " + LastSpoolerError(*cups));
  // From here on a failure cancels the job, so that no half-sent job
  // waits in the queue. The connection may be of no use by then: the
  // cancel goes over a fresh one, with a short deadline of its own.
  const std::string dest_name = dest->name;
  auto fail = [&](const std::string& why) {
    const std::string failure = "Print job failed: " + why;
    stopped(failure);
    if (!spooler.stopped()) {
      spooler.Step(kCancelSeconds);
      cups->cupsCancelJob2(http, dest_name.c_str(), job, 0);
    } else {
      Connection canceller(*cups, kReadyConnectMs, kCancelSeconds);
      if (canceller.http() != nullptr)
        cups->cupsCancelJob2(canceller.http(), dest_name.c_str(), job, 0);
    }
    return false;
  };
  if (spooler.stopped()) return fail(LastSpoolerError(*cups));
  spooler.Step(kJobStepSeconds);
  if (cups->cupsStartDocument(http, dest->name, job, title, CUPS_FORMAT_RAW,
                              1) != HTTP_STATUS_CONTINUE ||
      spooler.stopped())
    return fail(LastSpoolerError(*cups));
  for (size_t at = 0; at < bytes.size(); at += kChunkBytes) {
    size_t n = std::min(kChunkBytes, bytes.size() - at);
    spooler.Step(kJobStepSeconds);
    if (cups->cupsWriteRequestData(http, bytes.data() + at, n) !=
            HTTP_STATUS_CONTINUE ||
        spooler.stopped())
      return fail(LastSpoolerError(*cups));
  }
  spooler.Step(kJobStepSeconds);
  if (cups->cupsFinishDocument(http, dest->name) > IPP_STATUS_OK_CONFLICTING ||
      spooler.stopped())
    return fail(LastSpoolerError(*cups));
  return true;
}

void SpoolerPrinterPort::SetCancelTest(std::function<bool()> cancelled) {
  cancelled_ = std::move(cancelled);
}

}  // namespace quire
