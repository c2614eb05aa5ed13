// Starting a program and waiting for it. The program runs with
// posix_spawn, without a shell: the parameter text is split at blanks into
// its arguments. It gets the viewer's environment and descriptors 0, 1 and
// 2 only, and starts with default SIGINT and SIGQUIT and an empty signal
// mask; the viewer ignores SIGINT and SIGQUIT only while it waits.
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

/// Starts `path` with arguments `argv0` and the words of `params`, then
/// waits for it to end. Returns 0 when it ran (whatever its own exit
/// status), otherwise the DOS code of the failure to start it. An ending
/// signal (SIGTERM, SIGHUP) that arrives while waiting is passed on to the
/// program and then handled by `console`, which ends the viewer.
uint16_t RunChildProgram(const std::string& path, const std::string& argv0,
                         const std::string& params, Console& console);

}  // namespace quire

#endif  // QUIRE_PLATFORM_PROCESS_H_
