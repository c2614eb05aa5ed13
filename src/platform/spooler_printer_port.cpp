#include "platform/spooler_printer_port.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/cups_library.h"

namespace quire {

namespace {

// The readiness test must answer quickly even when the spooler named by
// the client settings is on a host that does not answer: the connection
// and every reply are bounded.
constexpr int kReadyConnectMs = 300;
constexpr double kReadyReplySeconds = 0.3;
// A job gets more time: its bytes may be many.
constexpr int kJobConnectMs = 2000;
constexpr double kJobReplySeconds = 20.0;
// Bytes per write of the job's document.
constexpr size_t kChunkBytes = 64 * 1024;

// Called by libcups when a reply is late: 0 gives up.
int GiveUp(http_t*, void*) {
  return 0;
}

// A connection to the spooler of the client settings (CUPS_SERVER,
// client.conf, the local socket), or null. Closed with httpClose.
http_t* ConnectSpooler(const CupsLibrary& cups, int connect_ms,
                       double reply_seconds) {
  http_t* http =
      cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                        cups.cupsEncryption(), 1, connect_ms, nullptr);
  if (http == nullptr) return nullptr;
  cups.httpSetTimeout(http, reply_seconds, GiveUp, nullptr);
  // A program started from the viewer must not inherit the connection.
  int fd = cups.httpGetFd(http);
  if (fd >= 0) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  return http;
}

class Connection {
 public:
  Connection(const CupsLibrary& cups, int connect_ms, double reply_seconds)
      : cups_(cups), http_(ConnectSpooler(cups, connect_ms, reply_seconds)) {}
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
    if (http_ != nullptr && dest_ == nullptr)
      dest_ = cups_.cupsGetNamedDest(http_, nullptr, nullptr);
    return dest_;
  }

 private:
  const CupsLibrary& cups_;
  http_t* http_;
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
  Connection spooler(*cups, kReadyConnectMs, kReadyReplySeconds);
  cups_dest_t* dest = spooler.DefaultDest();
  DestinationState state;
  if (dest != nullptr) {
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
  Connection spooler(*cups, kJobConnectMs, kJobReplySeconds);
  if (spooler.http() == nullptr) {
    *err = "Cannot reach the print spooler";
    return false;
  }
  cups_dest_t* dest = spooler.DefaultDest();
  if (dest == nullptr) {
    *err = "No default printer";
    return false;
  }
  http_t* http = spooler.http();
  const char* title = title_.empty() ? "quire" : title_.c_str();
  int job = cups->cupsCreateJob(http, dest->name, title, 0, nullptr);
  if (job == 0) {
    *err = "Print job refused: " + LastSpoolerError(*cups);
    return false;
  }
  // From here on a failure cancels the job, so that no half-sent job
  // waits in the queue.
  auto fail = [&](std::string why) {
    *err = std::move(why);
    cups->cupsCancelJob2(http, dest->name, job, 0);
    return false;
  };
  if (cups->cupsStartDocument(http, dest->name, job, title, CUPS_FORMAT_RAW,
                              1) != HTTP_STATUS_CONTINUE)
    return fail("Print job failed: " + LastSpoolerError(*cups));
  for (size_t at = 0; at < bytes.size(); at += kChunkBytes) {
    size_t n = std::min(kChunkBytes, bytes.size() - at);
    if (cups->cupsWriteRequestData(http, bytes.data() + at, n) !=
        HTTP_STATUS_CONTINUE)
      return fail("Print job failed: " + LastSpoolerError(*cups));
  }
  if (cups->cupsFinishDocument(http, dest->name) > IPP_STATUS_OK_CONFLICTING)
    return fail("Print job failed: " + LastSpoolerError(*cups));
  return true;
}

}  // namespace quire
