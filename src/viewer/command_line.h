// SPDX-License-Identifier: MIT
// The viewer's command line: --help, -h and --version, answered before any
// terminal is opened, and the colour argument checked just as early, so
// that all three work in a pipe or without a terminal at all.
#ifndef QUIRE_VIEWER_COMMAND_LINE_H_
#define QUIRE_VIEWER_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace quire {

enum class ViewerCommand {
  Run,        // show the book (or write its text to a pipe)
  Help,       // print UsageText() and end
  Version,    // print VersionText() and end
  BadColour,  // print BadColourMessage() and end with exit code 0
};

/// What the arguments (without the program name) ask for. --help, -h and
/// --version count as the first argument; a single other argument is the
/// colour scheme, and anything but 0..18 there is BadColour. With no
/// argument, or more than one, the book's own scheme is used.
ViewerCommand ReadCommandLine(const std::vector<std::string>& args);

/// The short usage for --help: the argument, the main keys, the manual.
std::string UsageText();
/// Secure mode from the value of QUIRE_SECURE (null when it is not set):
/// on for any value but an empty one and "0".
bool SecureModeAsked(const char* value);
/// "quire VERSION" and a line end.
std::string VersionText();

}  // namespace quire

#endif  // QUIRE_VIEWER_COMMAND_LINE_H_
