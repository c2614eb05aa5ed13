// SPDX-License-Identifier: MIT
#include "platform/spooler_printer_port.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/bounded_child.h"
#include "platform/cups_library.h"

namespace quire {

namespace {

// Every exchange with the spooler runs in a child process of its own
// (bounded_child.h), which is killed when its time is up: a spooler, or
// anything at its address, that answers a byte at a time, never answers,
// or keeps the library busy with retries of its own, cannot hold the
// viewer past the deadline. The readiness test gets kReadyMs in all.
constexpr int kReadyConnectMs = 300;
constexpr int kReadyMs = 2000;
// A job gets longer for its connection, and each of its steps (finding the
// destination, creating the job, each block of its bytes, finishing it)
// kJobStepMs; a slow spooler that keeps taking the blocks is never cut off.
constexpr int kJobConnectMs = 2000;
constexpr int kJobStepMs = 3000;
// Cancelling a job left behind: a short connection, and a few seconds in
// all for the process that does it while the reader goes on.
constexpr int kCancelConnectMs = 300;
constexpr int kCancelMs = 5000;
// Bytes per write of the job's document: small enough that each is soon
// done on a slow connection.
constexpr size_t kChunkBytes = 16 * 1024;

constexpr const char* kNoAnswer =
    "Print job failed: the print spooler did not answer in time";
constexpr const char* kHungUp =
    "Print job failed: the spooler hung up during the document";
constexpr const char* kNoSense =
    "Print job failed: the spooler's answer made no sense";
constexpr const char* kNotTaken =
    "Print job failed: the spooler did not take the document";

// What the job's child writes: first, once it is about to ask for the job
// (the spooler may then hold a job of that name), kJobMayExist; then kOk,
// or the message for the reader.
constexpr char kJobMayExist = '\x02';
constexpr std::string_view kOk = "OK";

// A connection to the spooler of the client settings (CUPS_SERVER,
// client.conf, the local socket), or null; closed with it. No timeout of
// the library's own: the process it runs in is the bound.
class Connection {
 public:
  Connection(const CupsLibrary& cups, int connect_ms) : cups_(cups) {
    http_ =
        cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                          cups.cupsEncryption(), 1, connect_ms, nullptr);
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
    if (http_ != nullptr && dest_ == nullptr)
      dest_ = cups_.cupsGetNamedDest(http_, nullptr, nullptr);
    return dest_;
  }

 private:
  const CupsLibrary& cups_;
  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
};

bool HasPrefix(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The spooler's own reason for a refusal, when it gave one.
std::string SpoolerReason(const CupsLibrary& cups, const char* otherwise) {
  if (cups.cupsLastError() <= IPP_STATUS_OK_CONFLICTING) return otherwise;
  const char* text = cups.cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : otherwise;
}

// Cancels every job of this user that is still to print and is named
// `name` (each job's name is made unique for this).
void CancelJobsNamed(const CupsLibrary& cups, const std::string& name) {
  Connection spooler(cups, kCancelConnectMs);
  if (spooler.http() == nullptr) return;
  cups_job_t* jobs = nullptr;
  const int count = cups.cupsGetJobs2(spooler.http(), &jobs, nullptr, 1,
                                      CUPS_WHICHJOBS_ACTIVE);
  for (int i = 0; i < count; ++i) {
    if (jobs[i].title != nullptr && name == jobs[i].title)
      cups.cupsCancelJob2(spooler.http(), jobs[i].dest, jobs[i].id, 0);
  }
  if (jobs != nullptr) cups.cupsFreeJobs(count, jobs);
}

// The readiness test, in the child: "1" or "0".
void AskReadiness(const std::string& soname, int fd) {
  std::string err;
  std::unique_ptr<CupsLibrary> cups = LoadCupsLibrary(soname.c_str(), &err);
  DestinationState state;
  if (cups != nullptr) {
    Connection spooler(*cups, kReadyConnectMs);
    if (cups_dest_t* dest = spooler.DefaultDest()) {
      state.exists = true;
      const char* value = cups->cupsGetOption("printer-state",
                                              dest->num_options, dest->options);
      state.state = value != nullptr ? std::atoi(value) : 0;
      value = cups->cupsGetOption("printer-is-accepting-jobs",
                                  dest->num_options, dest->options);
      state.accepting = value != nullptr && std::strcmp(value, "true") == 0;
      value = cups->cupsGetOption("printer-state-reasons", dest->num_options,
                                  dest->options);
      if (value != nullptr) state.reasons = SplitReasons(value);
    }
  }
  WriteToParent(fd, DestinationReady(state) ? "1" : "0");
}

// The job, in the child: every step done is reported as progress; the end
// is kOk or the reader's message.
void SendJob(const std::string& soname, const std::string& name,
             const std::string& bytes, int fd) {
  auto progress = [fd] {
    WriteToParent(fd, std::string_view(&kChildProgress, 1));
  };
  std::string err;
  std::unique_ptr<CupsLibrary> loaded = LoadCupsLibrary(soname.c_str(), &err);
  if (loaded == nullptr) {
    WriteToParent(fd, err);
    return;
  }
  const CupsLibrary& cups = *loaded;
  Connection spooler(cups, kJobConnectMs);
  if (spooler.http() == nullptr) {
    WriteToParent(fd, "Cannot reach the print spooler");
    return;
  }
  progress();
  cups_dest_t* dest = spooler.DefaultDest();
  if (dest == nullptr) {
    WriteToParent(fd, "No default printer");
    return;
  }
  progress();
  http_t* http = spooler.http();
  WriteToParent(fd, std::string_view(&kJobMayExist, 1));
  const int job =
      cups.cupsCreateJob(http, dest->name, name.c_str(), 0, nullptr);
  if (job == 0) {
    // A job the spooler created though its answer was lost goes too.
    const std::string why = SpoolerReason(cups, "no reason given");
    CancelJobsNamed(cups, name);
    WriteToParent(fd, "Print job refused: " + why);
    return;
  }
  progress();
  // From here on a failure cancels the job, so that no half-sent job waits
  // in the queue; over a fresh connection, as this one may be broken.
  auto fail = [&](const std::string& message) {
    Connection canceller(cups, kCancelConnectMs);
    if (canceller.http() != nullptr)
      cups.cupsCancelJob2(canceller.http(), dest->name, job, 0);
    WriteToParent(fd, message);
  };
  if (cups.cupsStartDocument(http, dest->name, job, name.c_str(),
                             CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
    return fail(SpoolerReason(cups, kNotTaken));
  for (size_t at = 0; at < bytes.size(); at += kChunkBytes) {
    const size_t n = std::min(kChunkBytes, bytes.size() - at);
    if (cups.cupsWriteRequestData(http, bytes.data() + at, n) !=
        HTTP_STATUS_CONTINUE)
      return fail(kHungUp);
    progress();
  }
  // The answer to the document is read here rather than by the library's
  // finishing call, which takes no answer at all, or one it cannot read,
  // for the last good one ("successful-ok").
  const std::string resource = std::string("/printers/") + dest->name;
  ipp_t* answer = cups.cupsGetResponse(http, resource.c_str());
  if (answer == nullptr) {
    const int error = cups.httpError(http);
    return fail(error == EPIPE || error == ECONNRESET || error == ENOTCONN
                    ? kHungUp
                    : kNoSense);
  }
  const ipp_status_t status = cups.ippGetStatusCode(answer);
  cups.ippDelete(answer);
  if (status > IPP_STATUS_OK_CONFLICTING)
    return fail("Print job failed: " + SpoolerReason(cups, "no reason given"));
  WriteToParent(fd, kOk);
}

// A name no other job of the spooler has: the title and, in brackets,
// this process and the number of its job.
std::string UniqueJobName(const std::string& title, unsigned number) {
  return (title.empty() ? std::string("quire") : title) + " [quire " +
         std::to_string(getpid()) + "-" + std::to_string(number) + "]";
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

bool SpoolerPrinterPort::PrinterReady() {
  std::string answer;
  const BoundedChildEnd end =
      RunBoundedChild([this](int fd) { AskReadiness(library_soname_, fd); },
                      kReadyMs, nullptr, &answer);
  return end == BoundedChildEnd::Done && answer == "1";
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
  const std::string bytes = std::move(bytes_);
  bytes_.clear();
  const std::string name = UniqueJobName(title_, ++jobs_);

  std::string answer;
  const BoundedChildEnd end = RunBoundedChild(
      [&](int fd) { SendJob(library_soname_, name, bytes, fd); }, kJobStepMs,
      cancelled_, &answer);
  const bool may_exist = !answer.empty() && answer.front() == kJobMayExist;
  if (may_exist) answer.erase(0, 1);
  if (end == BoundedChildEnd::Done && answer == kOk) return true;
  // Stopped half way (the deadline, the reader's Esc): a job the spooler
  // may hold of it is cancelled by its name, by a process of its own
  // that the reader does not wait for.
  if (end != BoundedChildEnd::Done && may_exist) {
    RunDetachedChild(
        [&] {
          std::string why;
          if (auto cups = LoadCupsLibrary(library_soname_.c_str(), &why))
            CancelJobsNamed(*cups, name);
        },
        kCancelMs);
  }
  switch (end) {
    case BoundedChildEnd::Done:
      *err = answer.empty() ? "Print job failed: no reason given" : answer;
      break;
    case BoundedChildEnd::TimedOut:
      *err = kNoAnswer;
      break;
    case BoundedChildEnd::Cancelled:
      err->clear();  // the reader's own Esc: nothing to tell
      break;
    case BoundedChildEnd::Failed:
      *err = "Print job failed: the print spooler's client ended on its own";
      break;
  }
  return false;
}

void SpoolerPrinterPort::SetCancelTest(std::function<bool()> cancelled) {
  cancelled_ = std::move(cancelled);
}

}  // namespace quire
