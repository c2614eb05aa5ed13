// SPDX-License-Identifier: MIT
// Splitting program lines into name, parameters and options.
#include "programs/program_line.h"

#include <gtest/gtest.h>

namespace quire {
namespace {

TEST(ParseProgramLineTest, Table) {
  struct Case {
    const char* line;
    bool complete;
    const char* name;
    const char* params;
    bool no_pause, no_swap;
  } cases[] = {
      {"[X:edit]", true, "edit", "", false, false},
      {"[X -s -p:tool a b]Label", true, "tool", "a b", true, true},
      {"[X:edit   ]", true, "edit", "", false, false},
      {"[X -P:edit  notes.txt]Edit the notes", true, "edit", "notes.txt", true,
       false},
      {"[X-S:ls -l]", true, "ls", "-l", false, true},
      {"[X -q -S:run]", true, "run", "", false, true},    // q: no effect
      {"[X -S -P -S:run]", true, "run", "", true, true},  // third: skipped
      {"[X anything here:./setup --fast]Setup", true, "./setup", "--fast",
       false, false},
      {"[X:Mixed.Case]", true, "Mixed.Case", "", false, false},
      {"[X: lead]", true, "", "lead", false, false},
      {"[X:a]b]", true, "a", "", false, false},  // the first "]" ends it
      {"[X:]x]", true, "]x", "", false, false},  // "]" from the second char
      // Malformed: nothing to run, and nothing read past the end.
      {"[X", false, "", "", false, false},
      {"[X -", false, "", "", false, false},
      {"[X -P", false, "", "", true, false},
      {"[X no colon]", false, "", "", false, false},
      {"[X:", false, "", "", false, false},
      {"[X:]", false, "", "", false, false},
      {"[X:date", false, "", "", false, false},
  };
  for (const Case& c : cases) {
    // A copy with no spare capacity, so ASan sees any read past the end.
    const std::string line(c.line);
    ProgramCommand cmd = ParseProgramLine(line);
    EXPECT_EQ(cmd.complete, c.complete) << c.line;
    EXPECT_EQ(cmd.NoPauseOption, c.no_pause) << c.line;
    EXPECT_EQ(cmd.NoSwapOption, c.no_swap) << c.line;
    if (!c.complete) continue;
    EXPECT_EQ(cmd.name, c.name) << c.line;
    EXPECT_EQ(cmd.params, c.params) << c.line;
  }
}

TEST(ParseProgramLineTest, LongCommandsAreNotCut) {
  const std::string params(200, 'p');
  const std::string name(100, 'n');
  ProgramCommand cmd = ParseProgramLine("[X:" + name + " " + params + "]");
  ASSERT_TRUE(cmd.complete);
  EXPECT_EQ(cmd.name, name);
  EXPECT_EQ(cmd.params, params);
}

TEST(HasProgramTagTest, UpperCaseXOnly) {
  EXPECT_TRUE(HasProgramTag("[X:date]"));
  EXPECT_TRUE(HasProgramTag("[X"));
  EXPECT_FALSE(HasProgramTag("[x:date]"));
  EXPECT_FALSE(HasProgramTag(" [X:date]"));
  EXPECT_FALSE(HasProgramTag("["));
}

}  // namespace
}  // namespace quire
