// A printer port for tests: jobs are kept in memory, and readiness and
// job failures are set by the test.
#ifndef QUIRE_TESTS_MEMORY_PRINTER_PORT_H_
#define QUIRE_TESTS_MEMORY_PRINTER_PORT_H_

#include <string>
#include <string_view>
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
    if (!end_job_error.empty()) {
      *err = end_job_error;
      return false;
    }
    jobs.push_back(current_);
    titles.push_back(current_title_);
    return true;
  }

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
  std::string current_;
  std::string current_title_;
};

}  // namespace quire

#endif  // QUIRE_TESTS_MEMORY_PRINTER_PORT_H_
