// SPDX-License-Identifier: MIT
// The quire-bind command: its arguments, its output and its exit status.
// Kept apart from main() so that tests can run it in process.
#ifndef QUIRE_BIND_BIND_COMMAND_H_
#define QUIRE_BIND_BIND_COMMAND_H_

#include <ostream>
#include <string>
#include <vector>

namespace quire {

/// Runs quire-bind with `args` (without the program name). `selfPath` is
/// the quire-bind executable; the default viewer is found from it
/// (DefaultViewerPath).
/// Returns the exit status: 0 on success, 1 on failure, 2 on bad usage.
int RunBindCommand(const std::vector<std::string>& args,
                   const std::string& selfPath, std::ostream& out,
                   std::ostream& err);

}  // namespace quire

#endif  // QUIRE_BIND_BIND_COMMAND_H_
