// SPDX-License-Identifier: MIT
#include "bind/source_diagnostics.h"

#include <sstream>

#include "platform/message_charset.h"

namespace quire {

// Keeps errors and warnings as finished text in one list, in the order reported, and prints them
// on request. Error and Warning put the place before the message, SourceWarning the file name
// alone, and each raises its counter. Write limits only what it prints, so list and counters stay
// complete.
std::string SourceDiagnostics::Place(int line, int column) const {
  return file_ + ":" + std::to_string(line) + ":" + std::to_string(column) +
         ": ";
}

void SourceDiagnostics::Error(int line, int column,
                              const std::string& message) {
  messages_.push_back({true, Place(line, column) + message});
  ++errors_;
}

void SourceDiagnostics::Warning(int line, int column,
                                const std::string& message) {
  messages_.push_back({false, Place(line, column) + "warning: " + message});
  ++warnings_;
}

void SourceDiagnostics::SourceWarning(const std::string& message) {
  messages_.push_back({false, file_ + ": " + message});
  ++warnings_;
}

void SourceDiagnostics::Write(std::ostream& out) const {
  int errors = 0, warnings = 0;
  for (const Message& m : messages_) {
    // Each kind has its own limit, so many warnings cannot crowd out an error. Counting goes on
    // past it: 23 errors print 20 and then "3 more".
    int& shown = m.error ? errors : warnings;
    if (++shown <= kMaxShown) out << "quire-bind: " << m.text << "\n";
  }
  if (errors > kMaxShown)
    out << "quire-bind: " << MessageEllipsis() << "and " << errors - kMaxShown
        << " more\n";
  if (warnings > kMaxShown)
    out << "quire-bind: " << MessageEllipsis() << "and " << warnings - kMaxShown
        << " more warnings\n";
}

std::string SourceDiagnostics::Text() const {
  std::ostringstream out;
  Write(out);
  return out.str();
}

}  // namespace quire
