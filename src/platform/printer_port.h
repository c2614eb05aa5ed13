// SPDX-License-Identifier: MIT
// The printer port: where print jobs go. The viewer's printing speaks to
// this interface only; the real port hands every job to the system's print
// spooler (spooler_printer_port.h), tests use a port that keeps the bytes.
#ifndef QUIRE_PLATFORM_PRINTER_PORT_H_
#define QUIRE_PLATFORM_PRINTER_PORT_H_

#include <functional>
#include <string>
#include <string_view>

namespace quire {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;

  /// True when the printer can take a job now. Answers quickly (within
  /// about two seconds) even when the printer cannot be reached at all or
  /// answers without end.
  virtual bool PrinterReady() = 0;

  /// Starts a job named `title`; the bytes of following Write calls belong
  /// to it. A job that was begun and not ended is dropped.
  virtual void BeginJob(std::string_view title) = 0;

  /// Adds `bytes` to the job, unchanged and in order (every byte value,
  /// 00h and 1Ah included). False when they could not be taken.
  virtual bool Write(std::string_view bytes) = 0;

  /// Hands what the job holds to the printer, as one job. False, with the
  /// reason in `*err`, when the job could not be created or completed;
  /// false with `*err` empty when the cancel test said stop, in which case
  /// nothing of the job is printed.
  virtual bool EndJob(std::string* err) = 0;

  /// A test that EndJob asks now and then while it waits for the printer
  /// (the reader's Esc); true ends the job. Empty: nothing to ask.
  virtual void SetCancelTest(std::function<bool()> cancelled) {
    (void)cancelled;
  }
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_PRINTER_PORT_H_
