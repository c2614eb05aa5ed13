// SPDX-License-Identifier: MIT
#include "programs/program_line.h"

#include "screen/keyboard.h"

namespace quire {

// Recognises a line that begins with "[X" and splits it into dash options, a command name and
// parameters. ParseProgramLine starts at index 2 without testing the tag, so HasProgramTag has to
// hold first. A line without a colon or closing bracket returns before `complete` is set, though
// options already read stay recorded.
bool HasProgramTag(const std::string& text) {
  return text.size() >= 2 && text[0] == '[' && text[1] == 'X';
}

ProgramCommand ParseProgramLine(const std::string& line) {
  ProgramCommand cmd;
  const size_t n = line.size();
  size_t i = 2;  // just after "[X"
  for (int group = 0; group < 2; ++group) {
    while (i < n && line[i] == ' ')
      ++i;
    if (i < n && line[i] == '-') {
      if (i + 1 < n) {
        const char letter = static_cast<char>(
            Keyboard::UpperCaseCode(static_cast<uint8_t>(line[i + 1])));
        if (letter == 'P') cmd.NoPauseOption = true;
        if (letter == 'S') cmd.NoSwapOption = true;
      }
      // A dash that ends the line leaves i at n + 1, which the i < n tests allow for.
      i += 2;
    }
  }
  const size_t colon = i < n ? line.find(':', i) : std::string::npos;
  if (colon == std::string::npos) return cmd;
  const size_t start = colon + 1;
  // The command has at least one character: "]" counts from its second.
  const size_t close =
      start + 1 < n ? line.find(']', start + 1) : std::string::npos;
  if (close == std::string::npos) return cmd;
  const std::string command = line.substr(start, close - start);

  // "[X -P:list  a b]" gives the name "list" and the params "a b": blanks between them are
  // dropped, later ones kept.
  const size_t space = command.find(' ');
  if (space == std::string::npos) {
    cmd.name = command;
  } else {
    cmd.name = command.substr(0, space);
    const size_t rest = command.find_first_not_of(' ', space);
    if (rest != std::string::npos) cmd.params = command.substr(rest);
  }
  cmd.complete = true;
  return cmd;
}

}  // namespace quire
