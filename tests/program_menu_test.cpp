// SPDX-License-Identifier: MIT
// The program menu on a headless viewer: which lines count, the bar and
// its wrapping, running real programs, the failure screens and the wait.
#include "programs/program_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/key_event.h"
#include "temp_dir.h"
#include "test_util.h"
#include "viewer/bars.h"

namespace quire {
namespace {

constexpr uint8_t kBar = 0x30;

BookSpec Book(std::vector<std::string> lines) {
  BookSpec book;
  book.lines = std::move(lines);
  return book;
}

/// Lines 1..40 with program lines where `programs` says.
std::vector<std::string> LinesWith(
    std::vector<std::pair<int, std::string>> programs) {
  std::vector<std::string> lines = NumberedLines(40);
  for (auto& [n, text] : programs)
    lines[n - 1] = text;
  return lines;
}

TEST(ProgramMenuTest, WhichLinesAreProgramLines) {
  BookSpec book =
      Book({"[X:true]Run", "[x:true]lower", "\x1b\x07[\x01\x07X\x01", "plain",
            "\x01[X:true]literal"});
  book.phrase_coded = 1;  // so that 01h marks a literal line
  TestViewer t(book);
  ProgramMenu& menu = t.viewer.program_menu();
  EXPECT_TRUE(menu.IsProgramLine(1));
  EXPECT_FALSE(menu.IsProgramLine(2));  // lower-case x
  EXPECT_FALSE(menu.IsProgramLine(3));  // a cell line showing "[X"
  EXPECT_FALSE(menu.IsProgramLine(4));
  EXPECT_TRUE(menu.IsProgramLine(5));   // a literal line is text too
  EXPECT_FALSE(menu.IsProgramLine(6));  // beyond lineCount
  EXPECT_FALSE(menu.IsProgramLine(0));
}

TEST(ProgramMenuTest, CursorStepsWrapWithinTheVisibleLines) {
  TestViewer t(Book(NumberedLines(100)));
  t.viewer.StartViewer();
  t.viewer.view().MoveTo(10);  // lines 10..32 in view on 25 rows
  ProgramMenu& menu = t.viewer.program_menu();
  struct Case {
    int from;
    bool forward;
    int to;
  } cases[] = {{9, true, 10},
               {10, true, 11},
               {32, true, 10},
               {10, false, 32},
               {11, false, 10}};
  for (const Case& c : cases) {
    int cursor = c.from;
    menu.StepProgramCursor(&cursor, c.forward);
    EXPECT_EQ(cursor, c.to) << c.from << (c.forward ? " forward" : " back");
  }
}

TEST(ProgramMenuTest, NoProgramLineInViewRunsNothing) {
  TestViewer t(Book(LinesWith({{30, "[X:true]Below the page"}})));
  t.viewer.StartViewer();
  t.console.QueueKeys({PlainKey('x'), PlainKey('Q')});
  t.viewer.KeyLoop();
  EXPECT_EQ(t.console.suspends(), 0);
  EXPECT_EQ(t.console.TextAt(1, 2, 6), "Line 1");
}

// One program line: X shows the command it runs on the bottom row, and
// only Enter runs it; Esc (or another X) goes back without running it.
TEST(ProgramMenuTest, OneProgramLineShowsItsCommandAndOnlyEnterRunsIt) {
  const std::string shown = " Run: true -x    Enter runs it, Esc goes back ";
  TestViewer t(Book(LinesWith({{5, "[X:true -x]Run true"}})));
  t.viewer.StartViewer();
  t.console.QueueKeys({ExtendedKey(scan::kDown), PlainKey('X'), PlainKey('X'),
                       PlainKey('y'), PlainKey(keys::kEnter),
                       PlainKey(' ') /* the return key */, PlainKey('Q')});
  t.viewer.KeyLoop();
  EXPECT_EQ(t.viewer.program_runner().RunResult(), 0);
  EXPECT_EQ(t.console.suspends(), 1);
  EXPECT_FALSE(t.console.suspended());
  // The command stood on the bottom row from X until Enter.
  ASSERT_GE(t.console.screens().size(), 5u);
  for (int i = 2; i <= 4; ++i)
    EXPECT_EQ(TextAt(t.console.screens()[i], 1, 25, 80),
              shown + std::string(80 - shown.size(), ' '))
        << i;
  // A cleared screen, then "Executing" and the name as written.
  EXPECT_EQ(
      t.console.plain_lines(),
      (std::vector<std::string>{"\f", "Executing true",
                                "Press any key to return to text viewer"}));
  // No help line was shown, and the reader is where they were.
  for (const VideoMemory& screen : t.console.screens()) {
    EXPECT_NE(TextAt(screen, 1, 25, 7), " Select");
    EXPECT_NE(TextAt(screen, 1, 1, 7), " Select");
  }
  EXPECT_EQ(t.viewer.view().firstLine, 2);
  EXPECT_EQ(t.console.TextAt(1, 2, 6), "Line 2");
  EXPECT_EQ(t.console.TextAt(1, 5, 8), "Run true");

  for (KeyEvent back : {PlainKey(keys::kEsc)}) {
    TestViewer e(Book({"[X:true]Run true"}));
    e.viewer.StartViewer();
    e.console.QueueKeys(
        {PlainKey('X'), ExtendedKey(0x1C), back, PlainKey('Q')});
    e.viewer.KeyLoop();
    EXPECT_EQ(e.console.suspends(), 0);
    EXPECT_EQ(e.console.keys_left(), 0u);
    EXPECT_EQ(e.Row(25).substr(14), BottomBarText(*e.image).substr(14));
  }
}

// A UTF-8 book's command shows its characters in the columns they take,
// a long one running on to the bottom row as a command of code page 437
// does.
TEST(ProgramMenuTest, AUtf8CommandShowsItsCharacters) {
  std::string wide;
  for (int k = 0; k < 40; ++k)
    wide += "中";
  BookSpec book = Book({"[X:echo x" + wide + "]метка", "текст"});
  book.layout = BookLayout::Wide;
  book.coding = TextCoding::Utf8;
  TestViewer t(book);
  t.viewer.StartViewer();
  t.console.QueueKeys({PlainKey('X'), PlainKey(keys::kEsc), PlainKey('Q')});
  t.viewer.KeyLoop();
  const auto& screens = t.console.screens();
  ASSERT_GE(screens.size(), 2u);
  // " Run: echo x" takes 12 columns, 34 wide characters the other 68.
  EXPECT_EQ(ShownAt(screens[1], 1, 24, 80),
            " Run: echo x" + wide.substr(0, 34 * 3));
  EXPECT_EQ(ShownAt(screens[1], 1, 25, 44),
            wide.substr(34 * 3) + "    Enter runs it, Esc goes back");
}

// A command longer than a row is shown whole over the rows above the
// bottom one, and the rows it covered get their lines back.
TEST(ProgramMenuTest, ALongCommandIsShownWhole) {
  const std::string params(150, 'a');
  const std::string line = "[X:quire-no-such-long " + params + "]Long";
  TestViewer t(Book(LinesWith({{3, line}, {23, "[X:quire-no-such-b]Other"}})));
  t.viewer.StartViewer();
  t.console.QueueKeys({PlainKey('X'), ExtendedKey(scan::kDown),
                       PlainKey(keys::kEsc), PlainKey('Q')});
  t.viewer.KeyLoop();
  const auto& screens = t.console.screens();
  ASSERT_GE(screens.size(), 3u);
  std::string notice;
  for (int row = 23; row <= 25; ++row)
    notice += TextAt(screens[1], 1, row, 80);
  std::string whole = " Run: quire-no-such-long " + params + " ";
  whole.resize(240, ' ');
  EXPECT_EQ(notice, whole);
  // The second line's command is short: row 23 shows its line again, as
  // the bar (line 23 stands on row 24, so row 23 is line 22).
  EXPECT_EQ(TextAt(screens[2], 1, 23, 7), "Line 22");
  EXPECT_EQ(TextAt(screens[2], 1, 25, 24), " Run: quire-no-such-b   ");
  EXPECT_EQ(screens[2].AttrAt(1, 24), kBar);
  EXPECT_EQ(TextAt(screens[2], 1, 24, 5), "Other");
}

TEST(ProgramMenuTest, NoPauseReturnsAtOnceButAFailureStillWaits) {
  TestViewer t(Book({"[X -P:true]ok"}));
  t.viewer.StartViewer();
  t.console.QueueKeys({PlainKey('X'), PlainKey(keys::kEnter), PlainKey('Q')});
  t.viewer.KeyLoop();
  EXPECT_EQ(t.console.plain_key_waits(), 0);
  EXPECT_EQ(t.console.keys_left(), 0u);

  TestViewer f(Book({"[X -P:quire-no-such-program]missing"}));
  f.viewer.StartViewer();
  f.console.QueueKeys(
      {PlainKey('X'), PlainKey(keys::kEnter), PlainKey(' '), PlainKey('Q')});
  f.viewer.KeyLoop();
  ASSERT_GE(f.console.screens().size(), 3u);
  const VideoMemory& shown = f.console.screens()[2];
  EXPECT_NE(TextAt(shown, 1, 10, 80)
                .find("quire-no-such-program not found.  Press any key."),
            std::string::npos);
}

// A program that ran but failed: its end is told above the return prompt,
// which then waits even for a line with -P.
TEST(ProgramMenuTest, AFailingProgramSaysSoAndTheReturnPromptWaits) {
  TempDir bin;
  bin.Write("fails", "#!/bin/sh\nexit 7\n", 0755);
  bin.Write("Killed", "#!/bin/sh\nkill -9 $$\n", 0755);
  struct Case {
    const char* line;
    const char* name;
    const char* told;
  } cases[] = {
      {"[X -P:fails]", "fails", "quire: fails ended with status 7"},
      {"[X:Killed]", "Killed", "quire: Killed was killed by signal 9"},
  };
  for (const Case& c : cases) {
    TestViewer t(Book({c.line}));
    t.viewer.program_runner().set_path_env_for_test(bin.path().c_str());
    t.viewer.StartViewer();
    t.console.QueueKeys(
        {PlainKey('X'), PlainKey(keys::kEnter), PlainKey(' '), PlainKey('Q')});
    t.viewer.KeyLoop();
    EXPECT_EQ(t.viewer.program_runner().RunResult(), 0) << c.line;
    EXPECT_EQ(t.console.plain_lines(),
              (std::vector<std::string>{
                  "\f", std::string("Executing ") + c.name, c.told,
                  "Press any key to return to text viewer"}))
        << c.line;
    EXPECT_EQ(t.console.keys_left(), 0u) << c.line;
  }
}

TEST(ProgramMenuTest, FailureScreens) {
  struct Case {
    const char* line;
    std::vector<std::string> rows;  // from row 10
  } cases[] = {
      {"[X:quire-no-such-Program]",
       {"quire-no-such-Program not found.  Press any key."}},
      {"[X:/]", {"/ not found.  Press any key."}},  // a directory
      {"[X:/dev/null]", {"Cannot execute /dev/null   Press any key."}},
      // Found along PATH, but not executable.
      {"[X:quire-data-file]",
       {"Cannot execute quire-data-file   Press any key."}},
  };
  TempDir bin;
  bin.Write("quire-data-file", "not a program", 0644);
  for (const Case& c : cases) {
    TestViewer t(Book({c.line}));
    t.viewer.program_runner().set_path_env_for_test(bin.path().c_str());
    t.viewer.StartViewer();
    t.console.QueueKeys(
        {PlainKey('X'), PlainKey(keys::kEnter), PlainKey(' '), PlainKey('Q')});
    t.viewer.KeyLoop();
    ASSERT_GE(t.console.screens().size(), 3u) << c.line;
    const VideoMemory& shown = t.console.screens()[2];
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const int row = 10 + static_cast<int>(i);
      const std::string text = TextAt(shown, 1, row, 80);
      const size_t at = text.find(c.rows[i]);
      ASSERT_NE(at, std::string::npos) << c.line << ": " << text;
      EXPECT_EQ(shown.AttrAt(static_cast<int>(at) + 1, row), 0x0E);
    }
    EXPECT_EQ(shown.AttrAt(1, 1), 0x07);  // the whole screen grey on black
    EXPECT_EQ(t.console.plain_key_waits(), 0) << c.line;
    EXPECT_EQ(t.console.TextAt(1, 1, 4), "Test");  // the page came back
  }
}

TEST(ProgramMenuTest, BarMovesBetweenThreeProgramLinesAndWraps) {
  TestViewer t(Book(LinesWith({{3, "[X:quire-no-such-a]First"},
                               {7, "[X:quire-no-such-b]Second"},
                               {12, "[X:quire-no-such-c]Third"}})));
  t.viewer.StartViewer();
  const uint8_t normal = t.Attr(1, 3);
  // Down from the first, Up twice (to the first, wrapping to the third),
  // Down (wrapping to the first), then Enter runs the first.
  t.console.QueueKeys({PlainKey('X'), ExtendedKey(scan::kDown),
                       ExtendedKey(scan::kUp), ExtendedKey(scan::kUp),
                       ExtendedKey(scan::kDown), PlainKey(keys::kEnter),
                       PlainKey(' '), PlainKey('Q')});
  t.viewer.KeyLoop();
  const auto& screens = t.console.screens();
  ASSERT_GE(screens.size(), 6u);
  auto bar_rows = [&](const VideoMemory& s) {
    std::vector<int> rows;
    for (int row = 2; row < 25; ++row)
      if (s.AttrAt(1, row) == kBar && s.AttrAt(80, row) == kBar)
        rows.push_back(row);
    return rows;
  };
  // Rows: line N stands on row N + 1.
  EXPECT_EQ(bar_rows(screens[1]), std::vector<int>{4});
  EXPECT_EQ(bar_rows(screens[2]), std::vector<int>{8});
  EXPECT_EQ(bar_rows(screens[3]), std::vector<int>{4});
  EXPECT_EQ(bar_rows(screens[4]), std::vector<int>{13});
  EXPECT_EQ(bar_rows(screens[5]), std::vector<int>{4});
  EXPECT_EQ(TextAt(screens[1], 1, 4, 5), "First");  // characters stay
  // The help on the top row; the bottom row shows the command under the
  // bar, so that Enter runs what the reader sees.
  EXPECT_EQ(TextAt(screens[1], 1, 1, 80), kProgramMenuHelp);
  EXPECT_EQ(screens[1].AttrAt(1, 1), 0x4E);
  const char* commands[] = {"a", "b", "a", "c", "a"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(TextAt(screens[i + 1], 1, 25, 22),
              std::string(" Run: quire-no-such-") + commands[i] + " ")
        << i;
  EXPECT_EQ(screens[2].AttrAt(1, 4), normal);  // the old line recoloured
  EXPECT_NE(TextAt(screens[6], 1, 10, 80).find("quire-no-such-a not found."),
            std::string::npos);
}

TEST(ProgramMenuTest, EscAndShiftF5RunNothing) {
  for (KeyEvent leave : {PlainKey(keys::kEsc), ExtendedKey(0x58)}) {
    TestViewer t(Book({"[X:true]a", "[X:true]b"}));
    t.viewer.StartViewer();
    t.console.QueueKeys({PlainKey('X'), leave, PlainKey('Q')});
    t.viewer.KeyLoop();
    EXPECT_EQ(t.console.suspends(), 0);
    EXPECT_NE(t.console.TextAt(1, 1, 7), " Select");  // bars drawn again
    EXPECT_EQ(t.Row(25).substr(14), BottomBarText(*t.image).substr(14));
    EXPECT_NE(t.Attr(1, 2), kBar);
  }
}

TEST(ProgramMenuTest, IncompleteLineRunsNothing) {
  TestViewer t(Book({"[X no colon here"}));
  t.viewer.StartViewer();
  t.console.QueueKeys({PlainKey('X'), PlainKey('Q')});
  t.viewer.KeyLoop();
  EXPECT_EQ(t.console.suspends(), 0);
  EXPECT_EQ(t.console.keys_left(), 0u);
}

}  // namespace
}  // namespace quire
