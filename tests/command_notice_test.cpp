// SPDX-License-Identifier: MIT
#include "programs/command_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

// Fills a row to the 80 columns the notice is laid out for. resize would also cut a longer text,
// so a long command is split into rows before it comes here.
std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST(CommandNoticeTest, TheWholeCommandAndTheQuestionOnTheBottomRow) {
  const std::string long_params(100, 'p');
  struct Case {
    const char* what;
    std::string line;
    bool question;
    // " Run: tool " takes 11 columns, leaving 69 of the 100 letters for the first row and 31 for
    // the second. The 60-letter command takes 67 columns; the question needs 32 more, so it moves
    // to its own row.
    std::vector<std::string> rows;
  } cases[] = {
      {"short",
       "[X:date +%F]Today",
       true,
       {Padded(" Run: date +%F    Enter runs it, Esc goes back ")}},
      {"in the menu",
       "[X -P:edit  notes.txt]Edit",
       false,
       {Padded(" Run: edit notes.txt ")}},
      {"the question on a row of its own",
       "[X:" + std::string(60, 'n') + "]",
       true,
       {Padded(" Run: " + std::string(60, 'n') + " "),
        Padded("   Enter runs it, Esc goes back ")}},
      {"long, over two rows",
       "[X:tool " + long_params + "]",
       false,
       {" Run: tool " + long_params.substr(0, 69),
        Padded(long_params.substr(69) + " ")}},
      {"no command",
       "[X no colon",
       false,
       {Padded(" This line names no command to run ")}},
  };
  for (const Case& c : cases) {
    std::string rows;
    for (const std::string& row : c.rows)
      rows += row;
    // The notice is one string without line breaks, so the expected rows are joined before
    // comparing.
    EXPECT_EQ(CommandNotice(ParseProgramLine(c.line), c.question, 80), rows)
        << c.what;
  }
}

}  // namespace
}  // namespace quire
