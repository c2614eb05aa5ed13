// SPDX-License-Identifier: MIT
// Program lines: book lines that begin with "[X" and carry a command
// between a ":" and a "]", e.g.
//   [X -P:date +%F]Today's date
// From position 3 come up to two options, each spaces and then "-" and a
// letter: -P (no pause after a successful run) and -S (no swapping); other
// letters do nothing. Everything up to the first ":" is skipped; the
// command runs from there to the next "]" (searched from the command's
// second character on). What follows the "]" is the label on screen.
#ifndef QUIRE_PROGRAMS_PROGRAM_LINE_H_
#define QUIRE_PROGRAMS_PROGRAM_LINE_H_

#include <string>

namespace quire {

struct ProgramCommand {
  /// False when the line has no ":" after its options or no "]" after the
  /// command's first character: such a line runs nothing.
  bool complete = false;
  /// The program name exactly as written: it is looked up and shown that
  /// way (file names have case).
  std::string name;
  /// Everything after the first space of the command, leading spaces
  /// removed; nothing is cut.
  std::string params;
  bool NoPauseOption = false;
  bool NoSwapOption = false;
};

/// True when `text` (a line as GetLineText gives it with its marks)
/// begins with "[X"; a lower-case x does not count.
bool HasProgramTag(const std::string& text);

/// Splits a program line into its command and options. Never reads past
/// the end of `line`.
ProgramCommand ParseProgramLine(const std::string& line);

}  // namespace quire

#endif  // QUIRE_PROGRAMS_PROGRAM_LINE_H_
