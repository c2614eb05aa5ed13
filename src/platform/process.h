// SPDX-License-Identifier: MIT
// Starting a program and waiting for it. The program runs without a shell
// (fork and exec): the parameter text is split at blanks into its
// arguments. It gets the viewer's environment and descriptors 0, 1 and 2
// only, and starts with default SIGINT, SIGQUIT, SIGXFSZ and SIGPIPE and
// an empty signal mask, in a process group of its own, and dies with the
// viewer however the viewer ends (SIGKILL included). When the viewer is the
// terminal's foreground group, that group becomes the foreground while the
// program runs (so a Ctrl-C typed reaches the program and everything it
// started, not the viewer) and the viewer's own comes back after; the
// viewer ignores SIGINT and SIGQUIT while it waits. When the program ends,
// what it left running in its group is ended too (SIGTERM, a short grace,
// SIGKILL).
#ifndef QUIRE_PLATFORM_PROCESS_H_
#define QUIRE_PLATFORM_PROCESS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quire {

class Console;

/// The outcome of starting a program, as DOS error codes.
namespace run_code {
constexpr uint16_t kRan = 0;
constexpr uint16_t kNothingRan = 1;  // the swap around it failed first
constexpr uint16_t kNotFound = 2;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kNoMemory = 8;
constexpr uint16_t kBadFormat = 11;
}  // namespace run_code

/// The DOS code for an errno from starting a program.
uint16_t RunCodeForErrno(int error);

/// `params` split at blanks (spaces and tabs); runs of blanks separate.
std::vector<std::string> SplitArguments(const std::string& params);

/// How a program that ran came to its end.
struct ChildEnd {
  bool ran = false;
  /// Ended by a signal (its number in `code`), else exited with `code`.
  bool signalled = false;
  int code = 0;
  bool Failed() const { return ran && (signalled || code != 0); }
};

/// How long a program gets to end after the viewer passed an ending
/// signal on to it, before its process group is killed.
inline constexpr int kChildGraceMs = 2000;

/// Starts `path` with arguments `argv0` and the words of `params`, then
/// waits for it to end. Returns 0 when it ran (whatever its own exit
/// status, which goes to `*end` when given), otherwise the DOS code of the
/// failure to start it. An ending signal (SIGTERM, SIGHUP, SIGQUIT) that
/// arrives while waiting is passed on to the program's process group; the
/// program gets kChildGraceMs to end, then the group is killed (SIGKILL),
/// the terminal's foreground is taken back, and `console` handles the
/// signal, which ends the viewer. A program stopped from the terminal
/// (Ctrl-Z) stops the viewer with it where a job-control shell can go on
/// with both, and is let go on at once otherwise.
uint16_t RunChildProgram(const std::string& path, const std::string& argv0,
                         const std::string& params, Console& console,
                         ChildEnd* end = nullptr);

}  // namespace quire

#endif  // QUIRE_PLATFORM_PROCESS_H_
