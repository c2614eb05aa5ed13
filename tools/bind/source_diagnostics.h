// SPDX-License-Identifier: MIT
// What reading a source found wrong: every error and warning, each placed
// by file, line and column, gathered so that one run reports them all.
#ifndef QUIRE_BIND_SOURCE_DIAGNOSTICS_H_
#define QUIRE_BIND_SOURCE_DIAGNOSTICS_H_

#include <ostream>
#include <string>
#include <vector>

namespace quire {

class SourceDiagnostics {
 public:
  /// Errors written out before the rest are only counted.
  static constexpr int kMaxShown = 20;

  /// `file` is the source's name in messages.
  explicit SourceDiagnostics(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }

  /// "FILE:LINE:COL: message": the source cannot be bound.
  void Error(int line, int column, const std::string& message);
  /// "FILE:LINE:COL: warning: message": a likely mistake that still binds.
  void Warning(int line, int column, const std::string& message);
  /// "FILE: message", a warning about the source as a whole.
  void SourceWarning(const std::string& message);

  int errorCount() const { return errors_; }
  int warningCount() const { return warnings_; }

  /// Every message in the order found, each line starting "quire-bind: ",
  /// with at most kMaxShown errors and kMaxShown warnings followed by
  /// "…and N more" ("...and N more" where the locale is not UTF-8).
  void Write(std::ostream& out) const;
  /// The messages as Write gives them (tests).
  std::string Text() const;

 private:
  struct Message {
    bool error;
    std::string text;  // without the "quire-bind: " prefix
  };
  std::string Place(int line, int column) const;

  std::string file_;
  std::vector<Message> messages_;
  int errors_ = 0;
  int warnings_ = 0;
};

}  // namespace quire

#endif  // QUIRE_BIND_SOURCE_DIAGNOSTICS_H_
