// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "test_util.h"
#include "viewer/bars.h"

namespace quire {
namespace {

KeyEvent Ext(uint8_t code) { return ExtendedKey(code); }

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Runs `keys` through the key loop (a Q is added to end it).
void Press(TestViewer& t, std::initializer_list<KeyEvent> keys) {
  t.console.QueueKeys(keys);
  t.console.QueueKey(PlainKey('Q'));
  t.viewer.KeyLoop();
}

struct NavCase {
  const char* name;
  int rows;
  int lines;
  uint16_t start_line;
  KeyEvent key;
  uint16_t expected_first;
};

class NavigationTest : public ::testing::TestWithParam<NavCase> {};

TEST_P(NavigationTest, MovesTheView) {
  const NavCase& c = GetParam();
  BookSpec book;
  book.lines = NumberedLines(c.lines);
  TestViewer t(book, c.rows);
  ASSERT_TRUE(t.viewer.StartViewer());
  t.viewer.view().MoveTo(c.start_line);
  t.viewer.page().DrawPage();
  Press(t, {c.key});
  EXPECT_EQ(t.viewer.view().firstLine, c.expected_first);
  EXPECT_EQ(t.viewer.view().linesAbove, c.expected_first - 1);
  EXPECT_EQ(Trimmed(t.Row(2)), "Line " + std::to_string(c.expected_first));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, NavigationTest,
    ::testing::Values(
        // 25 rows: a window of 23 rows, a page step of 22.
        NavCase{"PgDnFromTop", 25, 30, 1, Ext(scan::kPgDn), 23},
        NavCase{"PgDnAtEndStays", 25, 30, 23, Ext(scan::kPgDn), 23},
        NavCase{"PgDnJustShort", 25, 30, 8, Ext(scan::kPgDn), 8},
        NavCase{"EndShowsLastFullPage", 25, 30, 23, Ext(scan::kEnd), 8},
        NavCase{"CtrlPgDnIsEnd", 25, 30, 1, Ext(0x76), 8},
        NavCase{"PgUpFrom23", 25, 30, 23, Ext(scan::kPgUp), 1},
        NavCase{"PgUpFrom10", 25, 30, 10, Ext(scan::kPgUp), 1},
        NavCase{"PgUpFrom30", 25, 40, 30, Ext(scan::kPgUp), 8},
        NavCase{"HomeFromEnd", 25, 30, 8, Ext(scan::kHome), 1},
        NavCase{"CtrlPgUpIsHome", 25, 30, 8, Ext(scan::kCtrlPgUp), 1},
        NavCase{"UpAtTopStays", 25, 30, 1, Ext(scan::kUp), 1},
        NavCase{"AltF1IsUp", 25, 30, 5, Ext(0x68), 4},
        NavCase{"DownWithLastLineInView", 25, 30, 8, Ext(scan::kDown), 8},
        NavCase{"DownMoves", 25, 30, 7, Ext(scan::kDown), 8},
        NavCase{"SpaceIsDown", 25, 30, 1, PlainKey(' '), 2},
        // A short book: nothing moves it down.
        NavCase{"ShortEnd", 25, 23, 1, Ext(scan::kEnd), 1},
        NavCase{"ShortPgDn", 25, 23, 1, Ext(scan::kPgDn), 1},
        NavCase{"ShortDown", 25, 23, 1, Ext(scan::kDown), 1},
        // 50 rows: a window of 48 rows, a page step of 47.
        NavCase{"TallPgDn", 50, 100, 1, Ext(scan::kPgDn), 48},
        NavCase{"TallEnd", 50, 100, 1, Ext(scan::kEnd), 53},
        NavCase{"TallPgUp", 50, 100, 53, Ext(scan::kPgUp), 6},
        NavCase{"TallPgUpNearTop", 50, 100, 47, Ext(scan::kPgUp), 1},
        NavCase{"TallShortEnd", 50, 48, 1, Ext(scan::kEnd), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys of a pager, which look at the key as typed: g and G differ, d
// and u move half a window (11 lines of 23), never past End's place.
INSTANTIATE_TEST_SUITE_P(
    PagerKeys, NavigationTest,
    ::testing::Values(
        NavCase{"gIsHome", 25, 100, 50, PlainKey('g'), 1},
        NavCase{"LessThanIsHome", 25, 100, 50, PlainKey('<'), 1},
        NavCase{"ShiftGIsEnd", 25, 100, 1, PlainKey('G'), 78},
        NavCase{"GreaterThanIsEnd", 25, 100, 1, PlainKey('>'), 78},
        NavCase{"CtrlFIsPgDn", 25, 100, 1, PlainKey(0x06), 23},
        NavCase{"CtrlBIsPgUp", 25, 100, 30, PlainKey(0x02), 8},
        NavCase{"dHalfDown", 25, 100, 1, PlainKey('d'), 12},
        NavCase{"CtrlDHalfDown", 25, 100, 1, PlainKey(0x04), 12},
        NavCase{"dStopsWhereEndGoes", 25, 100, 70, PlainKey('d'), 78},
        NavCase{"dAtEndStays", 25, 100, 78, PlainKey('d'), 78},
        NavCase{"dShortBook", 25, 20, 1, PlainKey('d'), 1},
        NavCase{"uHalfUp", 25, 100, 30, PlainKey('u'), 19},
        NavCase{"CtrlUHalfUp", 25, 100, 30, PlainKey(0x15), 19},
        NavCase{"uNearTop", 25, 100, 5, PlainKey('u'), 1},
        NavCase{"ShiftDDoesNothing", 25, 100, 30, PlainKey('D'), 30},
        NavCase{"TallHalfDown", 50, 200, 1, PlainKey('d'), 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyLoop, PgDnShowsTheRestAndBlankRows) {
  BookSpec book;
  book.lines = NumberedLines(30);
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  Press(t, {Ext(scan::kPgDn)});
  EXPECT_EQ(Trimmed(t.Row(9)), "Line 30");
  for (int row = 10; row <= 24; ++row)
    EXPECT_EQ(t.Row(row), std::string(80, ' ')) << row;
}

TEST(KeyLoop, DownScrollsTheWindowAndDrawsOneRow) {
  BookSpec book;
  book.lines = NumberedLines(60);
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  // A mark that only a scroll (not a redraw) carries up one row.
  t.viewer.writer().WriteAttrText(70, 10, 0x07, "mark");
  Press(t, {Ext(scan::kDown)});
  EXPECT_EQ(t.console.TextAt(70, 9, 4), "mark");
  EXPECT_EQ(Trimmed(t.Row(24)), "Line 24");
  EXPECT_EQ(t.Row(1).substr(0, 9), "Test Book");
  EXPECT_EQ(t.console.TextAt(4, 25, 10), "   24  40%");

  t.viewer.writer().WriteAttrText(70, 9, 0x07, "MARK");
  Press(t, {Ext(scan::kUp)});
  EXPECT_EQ(t.console.TextAt(70, 10, 4), "MARK");
  EXPECT_EQ(Trimmed(t.Row(2)), "Line 1");
}

TEST(KeyLoop, SidewaysLimits) {
  BookSpec book;
  book.lines = {std::string(200, 'x')};
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  auto& h = t.viewer.view().hScroll;
  h = 185;
  Press(t, {Ext(scan::kRight), Ext(scan::kRight)});
  EXPECT_EQ(h, 186);
  h = 1;
  Press(t, {Ext(scan::kLeft), Ext(scan::kLeft)});
  EXPECT_EQ(h, 0);
  h = 185;
  Press(t, {PlainKey(keys::kTab)});
  EXPECT_EQ(h, 193);
  h = 186;
  Press(t, {Ext(0x74)});  // Ctrl-Right
  EXPECT_EQ(h, 186);
  h = 5;
  Press(t, {Ext(0x73)});  // Ctrl-Left
  EXPECT_EQ(h, 0);
  h = 20;
  Press(t, {Ext(scan::kShiftTab), Ext(scan::kDel)});
  EXPECT_EQ(h, 4);
  EXPECT_EQ(t.console.TextAt(1, 2, 2), "\xAE" "x");
}

TEST(KeyLoop, PlainLettersAreNotMovements) {
  // "H" and "P" have the codes of Up and PgDn: only the flag tells them
  // apart.
  BookSpec book;
  book.lines = NumberedLines(60);
  book.output_rights = 0;
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  t.viewer.view().MoveTo(5);
  Press(t, {PlainKey('H'), PlainKey('p'), PlainKey('O')});
  EXPECT_EQ(t.viewer.view().firstLine, 5);
}

// Secure mode: X, T and P do nothing at all (no question, no program, no
// readiness check of the printer), and the bottom bar names neither T
// nor P; the other keys work as ever.
TEST(KeyLoop, SecureModeTurnsOffProgramsFilesAndPrinting) {
  BookSpec book;
  book.lines = NumberedLines(60);
  book.lines[2] = "[X:true]Run it";
  for (bool secure : {false, true}) {
    TestViewer t(book);
    t.viewer.set_secure(secure);
    ASSERT_TRUE(t.viewer.StartViewer());
    t.console.QueueKeys({PlainKey('x')});
    if (!secure) t.console.QueueKeys({PlainKey(keys::kEsc)});
    t.console.QueueKeys({PlainKey('t')});
    if (!secure) t.console.QueueKeys({PlainKey(keys::kEsc)});
    t.console.QueueKeys({PlainKey('p')});
    if (!secure) t.console.QueueKeys({PlainKey(keys::kEsc)});
    Press(t, {Ext(scan::kPgDn)});
    EXPECT_EQ(t.console.keys_left(), 0u) << secure;
    EXPECT_EQ(t.viewer.view().firstLine, 23) << secure;
    EXPECT_EQ(t.printer.ready_checks > 0, !secure) << secure;
    int asked = 0;
    for (const VideoMemory& screen : t.console.screens()) {
      const std::string bottom = TextAt(screen, 1, 25, 80);
      if (bottom.starts_with(" Run:") || bottom.starts_with(" <W>hole"))
        ++asked;
    }
    EXPECT_EQ(asked, secure ? 0 : 2) << secure;
    EXPECT_EQ(t.Row(25).find("<T>o file") == std::string::npos, secure);
    EXPECT_EQ(t.Row(25).find("<P>rint") == std::string::npos, secure);
    EXPECT_EQ(t.Row(25).substr(14),
              BottomBarText(*t.held->image, secure).substr(14));
  }
}

TEST(KeyLoop, LowerCaseQEndsAndExtendedQDoesNot) {
  BookSpec book;
  book.lines = NumberedLines(60);
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  // Extended 51h (PgDn) is "Q" by code; it pages instead of quitting.
  t.console.QueueKeys({Ext(0x51), PlainKey('q'), Ext(scan::kPgDn)});
  t.viewer.KeyLoop();
  EXPECT_EQ(t.viewer.view().firstLine, 23);
  EXPECT_EQ(t.console.keys_left(), 1u);
}

TEST(KeyLoop, QuitQuestion) {
  struct Answer {
    KeyEvent key;
    bool quits;
  };
  const Answer answers[] = {{PlainKey('y'), true},
                            {PlainKey('Y'), true},
                            {PlainKey(keys::kEnter), true},
                            {Ext('Y'), true},  // the flag is not looked at
                            {PlainKey('n'), false},
                            {PlainKey(keys::kEsc), false}};
  for (const Answer& a : answers) {
    SCOPED_TRACE("answer " + std::to_string(a.key.code));
    BookSpec book;
    book.lines = NumberedLines(40);
    TestViewer t(book);
    RecordingConsole& console = t.console;
    Viewer& viewer = t.viewer;
    ASSERT_TRUE(viewer.StartViewer());
    // Esc asks; a key that is no answer is passed over.
    console.QueueKeys({PlainKey(keys::kEsc), PlainKey('x'), a.key,
                       Ext(scan::kDown), PlainKey('Q')});
    viewer.KeyLoop();

    // The question waited for two keys with the cursor on its "Y".
    ASSERT_GE(console.screens().size(), 3u);
    for (int i : {1, 2}) {
      const VideoMemory& seen = console.screens()[i];
      EXPECT_EQ(TextAt(seen, 1, 25, 17), "  Quit? (Y/N) Y  ");
      EXPECT_EQ(TextAt(seen, 18, 25, 3), ", P");  // the bar behind it
      EXPECT_EQ(seen.AttrAt(1, 25), 0x07);
      EXPECT_EQ(seen.AttrAt(17, 25), 0x07);
      EXPECT_FALSE(seen.cursor_hidden());
      EXPECT_EQ(seen.cursor_column(), 15);
      EXPECT_EQ(seen.cursor_row(), 25);
    }

    EXPECT_EQ(viewer.program_end().requested, a.quits);
    if (a.quits) {
      // The screen is given back and nothing is drawn after it.
      EXPECT_FALSE(console.video().bright_backgrounds());
      EXPECT_FALSE(console.video().cursor_hidden());
      EXPECT_EQ(console.RowText(25), std::string(80, ' '));
      EXPECT_EQ(console.RowText(2), std::string(80, ' '));
      EXPECT_EQ(console.keys_left(), 2u);
    } else {
      // The bars come back and the loop goes on (Down, then Q).
      EXPECT_TRUE(console.video().cursor_hidden());
      EXPECT_EQ(console.RowText(25).substr(0, 4), " L: ");
      EXPECT_EQ(viewer.view().firstLine, 2);
    }
  }
}

TEST(KeyLoop, EscWithSectionsOpensTheMenuInsteadOfAsking) {
  BookSpec book;
  book.lines = NumberedLines(40);
  book.sections = {{"One", 1}, {"Two", 20}};
  TestViewer t(book);
  t.console.QueueKey(PlainKey(keys::kEsc));  // the menu at start-up
  ASSERT_TRUE(t.viewer.StartViewer());
  // Y means nothing in the menu; Esc closes it.
  Press(t, {PlainKey(keys::kEsc), PlainKey('y'), PlainKey(keys::kEsc)});
  EXPECT_FALSE(t.viewer.program_end().requested);
  EXPECT_EQ(t.Row(25).substr(0, 4), " L: ");
}

TEST(KeyLoop, QRestoresTheScreen) {
  BookSpec book;
  book.lines = NumberedLines(40);
  TestViewer t(book);
  t.viewer.text_console().set_text_attr(0x1E);  // found at start-up
  t.console.QueueKey(PlainKey('Q'));
  EXPECT_EQ(t.viewer.RunViewer(), 0);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(t.Row(row), std::string(80, ' '));
    EXPECT_EQ(t.Attr(40, row), 0x1E);
  }
  EXPECT_FALSE(t.console.video().bright_backgrounds());
  EXPECT_FALSE(t.console.video().cursor_hidden());
  EXPECT_EQ(t.console.video().cursor_column(), 1);
  EXPECT_EQ(t.console.video().cursor_row(), 1);
}

TEST(KeyLoop, BadColourArgumentEndsBeforeDrawing) {
  BookSpec book;
  book.lines = NumberedLines(40);
  TestViewer t(book, 25, false, {"19"});
  t.viewer.writer().WriteAttrText(1, 3, 0x07, "earlier output");
  EXPECT_EQ(t.viewer.RunViewer(), 0);
  EXPECT_EQ(t.viewer.exit_message(), "\nValid colours 0..18\n");
  EXPECT_TRUE(t.console.suspended());
  EXPECT_EQ(t.console.TextAt(1, 3, 14), "earlier output");
}

TEST(KeyLoop, ResizeRedrawsForTheNewHeightAndKeepsThePosition) {
  BookSpec book;
  book.lines = NumberedLines(100);
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  t.viewer.view().MoveTo(40);
  t.console.set_terminal_rows(30);
  Press(t, {Ext(scan::kF11)});  // a key without a command
  EXPECT_EQ(t.console.video().rows(), 30);
  EXPECT_EQ(t.viewer.view().firstLine, 40);
  EXPECT_EQ(Trimmed(t.Row(2)), "Line 40");
  EXPECT_EQ(Trimmed(t.Row(29)), "Line 67");
  EXPECT_EQ(t.Row(30).substr(0, 13), " L:   67  67%");
  // Paging uses the new height.
  Press(t, {Ext(scan::kPgDn)});
  EXPECT_EQ(t.viewer.view().firstLine, 67);
}

TEST(KeyLoop, ResizeWhileWaitingIsDrawnBeforeTheNextKey) {
  BookSpec book;
  book.lines = NumberedLines(100);
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  t.viewer.view().MoveTo(40);
  t.viewer.page().DrawPage();
  t.console.ClearScreens();
  // The terminal grows while the loop waits for Down.
  t.console.QueueResize(30);
  t.console.QueueKeys({Ext(scan::kDown), PlainKey('Q')});
  t.viewer.KeyLoop();
  // The screen the Down was read on shows the new height already.
  ASSERT_GE(t.console.screens().size(), 2u);
  const VideoMemory& waiting = t.console.screens()[0];
  EXPECT_EQ(waiting.rows(), 30);
  EXPECT_EQ(Trimmed(TextAt(waiting, 1, 2, 80)), "Line 40");
  EXPECT_EQ(Trimmed(TextAt(waiting, 1, 29, 80)), "Line 67");
  EXPECT_EQ(TextAt(waiting, 1, 30, 13), " L:   67  67%");
  // Down then did only its own job: one line.
  EXPECT_EQ(t.viewer.view().firstLine, 41);
}

// = names the book, the lines on screen, the share and the section on the
// bottom row; the next key takes it away and does its own work.
TEST(KeyLoop, EqualsShowsWhereTheReaderIsUntilTheNextKey) {
  BookSpec book;
  book.lines = NumberedLines(100);
  book.sections = {{"Only part", 1}};
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  t.viewer.view().MoveTo(40);
  t.console.ClearScreens();
  Press(t, {PlainKey('='), Ext(scan::kDown)});
  ASSERT_GE(t.console.screens().size(), 2u);
  const std::string note = TextAt(t.console.screens()[1], 1, 25, 80);
  EXPECT_EQ(Trimmed(note),
            "  Test Book  lines 40-62 of 100  62%  \x15-Only part");
  EXPECT_EQ(t.viewer.view().firstLine, 41);
  EXPECT_EQ(t.Row(25).substr(0, 13), " L:   63  63%");
}

// Ctrl-L draws every cell again; Ctrl-Z gives the terminal to the shell
// and takes it back, the page as it was.
TEST(KeyLoop, CtrlLRepaintsAndCtrlZSuspends) {
  BookSpec book;
  book.lines = NumberedLines(100);
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  t.viewer.view().MoveTo(40);
  Press(t, {PlainKey(0x0C)});
  EXPECT_EQ(t.console.repaints(), 1);
  EXPECT_EQ(Trimmed(t.Row(2)), "Line 40");
  const int suspends = t.console.suspends();
  Press(t, {PlainKey(0x1A)});
  EXPECT_EQ(t.console.suspends(), suspends + 1);
  EXPECT_FALSE(t.console.suspended());
  EXPECT_EQ(t.viewer.view().firstLine, 40);
}

// +N, +G, +/PATTERN and -s NAME open the page there, never the section
// menu: a book with three sections opens on the page.
TEST(StartViewer, OpensWhereTheCommandLineAsks) {
  struct Case {
    StartAt start;
    uint32_t line;
    const char* text;
    uint16_t first_line;
  } cases[] = {
      {StartAt::kLine, 50, "", 50},  {StartAt::kLine, 999, "", 78},
      {StartAt::kLine, 1, "", 1},    {StartAt::kEnd, 0, "", 78},
      {StartAt::kSection, 0, "cha", 40},   // "Chapter" before "Chapel"
      {StartAt::kSection, 0, "Chapel", 70},
      {StartAt::kPattern, 0, "Line 6[0-9]", 50},  // line 60 on row 12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.start)) + " " + c.text);
    BookSpec book;
    book.lines = NumberedLines(100);
    book.sections = {{"Preface", 1}, {"Chapter one", 40}, {"Chapel", 70}};
    TestViewer t(book);
    ViewerRequest request;
    request.start = c.start;
    request.line = c.line;
    request.text = c.text;
    t.viewer.set_start(request);
    ASSERT_TRUE(t.viewer.StartViewer());
    EXPECT_EQ(t.viewer.view().firstLine, c.first_line);
    EXPECT_EQ(Trimmed(t.Row(2)), "Line " + std::to_string(c.first_line));
    EXPECT_EQ(t.Row(25).substr(0, 4), " L: ");  // the page, not the menu
    if (c.start == StartAt::kPattern) {
      EXPECT_TRUE(t.viewer.marks().Active());
      EXPECT_EQ(t.viewer.pattern_search().LastHitLine(), 60);
    }
  }
}

// The first page names the help over the bar's key list; the first key
// puts the bar back and does its own work.
TEST(KeyLoop, TheHelpHintStandsUntilTheFirstKey) {
  BookSpec book;
  book.lines = NumberedLines(100);
  TestViewer t(book);
  t.console.QueueKeys({Ext(scan::kDown), PlainKey('Q')});
  EXPECT_EQ(t.viewer.RunViewer(), 0);
  ASSERT_GE(t.console.screens().size(), 2u);
  const std::string first = TextAt(t.console.screens()[0], 1, 25, 80);
  EXPECT_EQ(first.substr(0, 13), " L:   23  23%");
  EXPECT_NE(first.find(kHelpHint), std::string::npos) << first;
  EXPECT_EQ(first.substr(72), " <Q>uit ");
  const std::string second = TextAt(t.console.screens()[1], 1, 25, 80);
  EXPECT_EQ(second.find(kHelpHint), std::string::npos);
  EXPECT_EQ(second.substr(13), BottomBarText(*t.held->image).substr(13));
  EXPECT_EQ(TextAt(t.console.screens()[1], 1, 2, 6), "Line 2");
}

}  // namespace
}  // namespace quire
