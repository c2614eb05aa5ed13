// SPDX-License-Identifier: MIT
// The printer port over the system's print spooler (libcups). Each job is
// one raw-format job on the spooler's default destination, so the bytes
// reach the printer as the viewer wrote them. Which destination is the
// default is the spooler's own business (its defaults, lpoptions, PRINTER
// and LPDEST); the viewer has no printer setting.
#ifndef QUIRE_PLATFORM_SPOOLER_PRINTER_PORT_H_
#define QUIRE_PLATFORM_SPOOLER_PRINTER_PORT_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_port.h"

namespace quire {

/// What the spooler says about a destination, as far as readiness goes.
struct DestinationState {
  bool exists = false;
  /// printer-state: 3 idle, 4 processing, 5 stopped.
  int state = 0;
  bool accepting = false;
  /// printer-state-reasons, as the spooler lists them.
  std::vector<std::string> reasons;
};

/// Ready: the destination exists, is not stopped, accepts jobs, and none
/// of its reasons says paper out (media-empty, media-needed) or offline.
/// Reasons may carry a "-error", "-warning" or "-report" suffix.
bool DestinationReady(const DestinationState& dest);

/// Splits a printer-state-reasons value ("a,b,c"; "none" for no reason).
std::vector<std::string> SplitReasons(std::string_view value);

class SpoolerPrinterPort : public PrinterPort {
 public:
  SpoolerPrinterPort();
  /// A port over the spooler library of that shared-object name (tests
  /// name one that is not there).
  explicit SpoolerPrinterPort(std::string library_soname);
  ~SpoolerPrinterPort() override;

  bool PrinterReady() override;
  void BeginJob(std::string_view title) override;
  bool Write(std::string_view bytes) override;
  /// Submits the gathered bytes, as a job named by the title and a mark
  /// that makes the name unique. The spooler prints a job only once it is
  /// complete, so gathering costs the printer nothing. The exchange runs
  /// in a child process with a deadline of a few seconds for each step
  /// (the cancel test is asked all the while); a job that fails or is
  /// cancelled after it may have been created is cancelled at the spooler
  /// too, by its name when its number never came back.
  bool EndJob(std::string* err) override;
  /// Asked at least every 40 ms while a job is handed over.
  void SetCancelTest(std::function<bool()> cancelled) override;

 private:
  std::string library_soname_;
  unsigned jobs_ = 0;
  std::string title_;
  std::string bytes_;
  bool open_ = false;
  std::function<bool()> cancelled_;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_SPOOLER_PRINTER_PORT_H_
