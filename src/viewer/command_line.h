// SPDX-License-Identifier: MIT
// The viewer's command line: the words of the QUIRE environment variable,
// then the program's own arguments, read (with getopt_long) into one
// request before any terminal is opened, so that --help, --version and
// every refusal work in a pipe or without a terminal at all.
#ifndef QUIRE_VIEWER_COMMAND_LINE_H_
#define QUIRE_VIEWER_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quire {

enum class ViewerCommand {
  Run,      // show the book (or write its text to a pipe)
  Help,     // print UsageText() and end
  Version,  // print VersionText() and end
  Refused,  // print `message` on standard error and end with status 2
};

/// Where the book opens, when the command line says so.
enum class StartAt {
  kKept,     // where the reader left it (or the first screen)
  kLine,     // +N: line N on the first text row, as "Go to line:" puts it
  kEnd,      // +G: the last page
  kPattern,  // +/PATTERN: the first line that matches, marked
  kSection,  // -s NAME: the first section whose title starts with NAME
};

struct ViewerRequest {
  ViewerCommand command = ViewerCommand::Run;
  /// The colour word (checked: 0..18), or empty for the book's own.
  std::string colour;
  StartAt start = StartAt::kKept;
  uint32_t line = 0;  // kLine
  std::string text;   // kPattern: the pattern; kSection: the name
  /// Refused: the whole line for standard error, without its line end.
  std::string message;
};

/// The exit status of a refused command line.
constexpr int kUsageStatus = 2;

/// Reads `env_words` (the QUIRE variable's words, which the command line
/// overrides) and then `args` (without the program name). `program` is the
/// name the messages use (the base name the program was called by).
/// Options: -h/--help, --version, -s NAME/--section=NAME; words: one colour
/// 0..18 and one of +N, +G, +/PATTERN. A colour outside 0..18, an unknown
/// option, a word that is neither (a file name, say) and a second colour
/// or start word are Refused with a message that tells what to do.
ViewerRequest ReadCommandLine(const std::vector<std::string>& env_words,
                              const std::vector<std::string>& args,
                              const std::string& program);

/// The words of the QUIRE variable's value, split at blanks and tabs.
std::vector<std::string> SplitOptionWords(const char* value);

/// The base name of the program as it was called ("notes" for
/// "./books/notes"), or "quire" when there is none.
std::string ProgramName(const char* argv0);

/// --help: the usage line, the options, every key of the key table, and
/// `man quire` only when `manual_installed`.
std::string UsageText(const std::string& program, bool manual_installed);
/// Secure mode from the value of QUIRE_SECURE (null when it is not set):
/// on for any value but an empty one and "0".
bool SecureModeAsked(const char* value);
/// "quire VERSION", the copyright and the licence notice, line ends
/// included.
std::string VersionText();

}  // namespace quire

#endif  // QUIRE_VIEWER_COMMAND_LINE_H_
