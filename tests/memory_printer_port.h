// SPDX-License-Identifier: MIT
// A printer port for tests: jobs are kept in memory, and readiness and
// job failures are set by the test.
#ifndef QUIRE_TESTS_MEMORY_PRINTER_PORT_H_
#define QUIRE_TESTS_MEMORY_PRINTER_PORT_H_

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printer_port.h"

namespace quire {

class MemoryPrinterPort : public PrinterPort {
 public:
  bool PrinterReady() override {
    ++ready_checks;
    return ready;
  }
  void BeginJob(std::string_view title) override {
    open_ = true;
    current_title_.assign(title);
    current_.clear();
  }
  bool Write(std::string_view bytes) override {
    if (!open_) return false;
    current_.append(bytes);
    return true;
  }
  bool EndJob(std::string* err) override {
    if (!open_) return false;
    open_ = false;
    // A printer that keeps the job waiting asks the cancel test meanwhile.
    for (int i = 0; i < waits && cancelled_; ++i) {
      if (cancelled_()) {
        err->clear();
        return false;
      }
    }
    if (!end_job_error.empty()) {
      *err = end_job_error;
      return false;
    }
    jobs.push_back(current_);
    titles.push_back(current_title_);
    return true;
  }

  void SetCancelTest(std::function<bool()> cancelled) override {
    cancelled_ = std::move(cancelled);
  }

  /// How often EndJob asks the cancel test, as a slow printer would.
  int waits = 0;
  /// What PrinterReady answers.
  bool ready = true;
  /// When not empty, EndJob fails with this reason.
  std::string end_job_error;
  int ready_checks = 0;
  /// The bytes of every job submitted, oldest first.
  std::vector<std::string> jobs;
  std::vector<std::string> titles;

 private:
  bool open_ = false;
  std::function<bool()> cancelled_;
  std::string current_;
  std::string current_title_;
};

}  // namespace quire

#endif  // QUIRE_TESTS_MEMORY_PRINTER_PORT_H_
