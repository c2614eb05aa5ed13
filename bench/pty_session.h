// SPDX-License-Identifier: MIT
// A program on a pseudo-terminal of 80 x 25, for the benchmarks that count
// what a real program writes to its terminal for real keys. The program is
// ended (SIGTERM, then SIGKILL) and reaped when the session ends, however
// the benchmark ends with it.
#ifndef QUIRE_BENCH_PTY_SESSION_H_
#define QUIRE_BENCH_PTY_SESSION_H_

#include <sys/types.h>

#include <string>
#include <vector>

class PtySession {
 public:
  /// Starts `argv` with TERM=`term` on a new 80 x 25 terminal.
  PtySession(const std::vector<std::string>& argv, const std::string& term);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  /// Bytes the program wrote until it was quiet for `quiet_ms` (at most a
  /// few seconds).
  long ReadUntilQuiet(int quiet_ms = 300);
  /// Types `keys` and returns what the program wrote in answer.
  long Answer(const std::string& keys, int quiet_ms = 300);
  /// What a terminal sends for the cursor key with the final byte `final`
  /// ('A' up, 'B' down): ESC O final once the program switched the cursor
  /// keys to application mode, ESC [ final otherwise.
  std::string CursorKey(char final) const;

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool application_cursor_keys_ = false;
  std::string tail_;  // the end of the output, for modes split over reads
};

#endif  // QUIRE_BENCH_PTY_SESSION_H_
