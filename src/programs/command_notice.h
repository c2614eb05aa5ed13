// SPDX-License-Identifier: MIT
// The command a program line will run, shown on the bottom rows before it
// runs: a book from a stranger cannot run anything the reader has not
// seen. One program line on screen: X shows its command with the question
// and Enter runs it; in the menu the highlighted line's command stands on
// the bottom row while the bar moves.
#ifndef QUIRE_PROGRAMS_COMMAND_NOTICE_H_
#define QUIRE_PROGRAMS_COMMAND_NOTICE_H_

#include <cstddef>
#include <string>

#include "programs/program_line.h"

namespace quire {

/// What stands before the command.
inline constexpr char kRunLead[] = " Run: ";
/// What follows the command when one program line is on screen.
inline constexpr char kRunQuestion[] = "   Enter runs it, Esc goes back ";

/// The notice for `cmd`: rows of exactly `columns` cells one after the
/// other, the last one for the bottom row and the ones before it for the
/// rows above. The command is the name, then the parameters after one
/// blank, as it runs; a long one is shown whole, never cut. With
/// `question`, the bottom row ends with kRunQuestion, never split over two
/// rows.
std::string CommandNotice(const ProgramCommand& cmd, bool question,
                          size_t columns);

}  // namespace quire

#endif  // QUIRE_PROGRAMS_COMMAND_NOTICE_H_
