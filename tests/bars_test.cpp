// SPDX-License-Identifier: MIT
#include "viewer/bars.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace quire {
namespace {

// Checks the number formatter and the two bars by starting a viewer on a small made-up book and
// reading characters and attributes back from row 1 and row 25 of its console. StartViewer has to
// succeed before anything is read, so each test asserts it. Tests that move the view directly draw
// the position themselves; one goes through KeyLoop to cover the redraw after a key.
TEST(NumberText, PadsAndNeverCuts) {
  EXPECT_EQ(NumberText(5, 3), "  5");
  EXPECT_EQ(NumberText(0, 1), "0");
  EXPECT_EQ(NumberText(65535, 5), "65535");
  EXPECT_EQ(NumberText(123456, 3), "123456");
}

TEST(Bars, TopBar) {
  BookSpec book;
  book.title = "A Title";
  TestViewer none(book);
  ASSERT_TRUE(none.viewer.StartViewer());
  std::string want = "A Title";
  want.resize(64, ' ');
  // The title part fills 64 columns and the key part 16, so together they cover the whole
  // 80-column row.
  EXPECT_EQ(none.Row(1), want + "         <I>nfo ");
  EXPECT_EQ(none.Attr(1, 1), 0x70);
  EXPECT_EQ(none.Attr(80, 1), 0x70);

  // One section: Menu is offered although M does nothing then.
  book.sections = {{"Only", 1}};
  TestViewer one(book);
  ASSERT_TRUE(one.viewer.StartViewer());
  EXPECT_EQ(one.Row(1).substr(64), " <I>nfo, <M>enu ");
}

TEST(Bars, BottomBarByOutputRights) {
  const std::string head =
      " L:    1 100% \x18/\x19, PgUp/Dn,Hm,End, <F>ind, <R>epeat, ";
  struct Case {
    // Not read as a bit mask: 7 contains the bits of both 1 and 2, yet offers neither key.
    uint8_t rights;
    std::string keys;
  } cases[] = {{0, ""},
               {1, "<P>rint, "},
               {2, "<T>o file,"},
               {3, "<P>rint, <T>o file,"},
               {7, ""}};
  for (const Case& c : cases) {
    BookSpec book;
    book.output_rights = c.rights;
    book.lines = {"only line"};
    TestViewer t(book);
    ASSERT_TRUE(t.viewer.StartViewer());
    std::string keys = c.keys;
    // 19 is the length of both keys together, so <Q>uit keeps its column whichever keys are
    // offered.
    keys.resize(19, ' ');
    EXPECT_EQ(t.Row(25), head + keys + " <Q>uit ") << int(c.rights);
    EXPECT_EQ(t.Row(25).size(), 80u);
  }
}

TEST(Bars, PositionField) {
  struct Case {
    int lines;
    int first_line;
    std::string field;  // columns 4..13
  } cases[] = {
      {636, 1, "   23   4%"},     // 23 * 100 / 636 = 3.6
      {636, 614, "  636 100%"},   // the last page
      {10, 1, "   10 100%"},      // fewer lines than rows
      {200, 1, "   23  12%"},     // 11.5 rounds up
      {10000, 9978, "10000 100%"},  // five digits fill 4..8
  };
  for (const Case& c : cases) {
    BookSpec book;
    book.lines.assign(c.lines, "");
    TestViewer t(book);
    ASSERT_TRUE(t.viewer.StartViewer());
    t.viewer.view().MoveTo(c.first_line);
    t.viewer.bars().DrawPosition();
    EXPECT_EQ(t.console.TextAt(4, 25, 10), c.field) << c.lines;
    EXPECT_EQ(t.console.TextAt(1, 25, 3), " L:");
  }
}

TEST(Bars, SectionFieldFollowsTheFirstLineInView) {
  BookSpec book;
  book.lines = NumberedLines(100);
  book.sections = {{"Intro", 5}, {"Middle part", 30}, {"End", 60}};
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  // Titles padded to 11: the field is 13 wide, centred in 23..64.
  auto field = [&] { return t.console.TextAt(37, 1, 13); };
  EXPECT_EQ(field(), "\x15-Intro      ");  // line 1 counts as section 1
  t.viewer.view().MoveTo(29);
  t.viewer.bars().DrawPosition();
  EXPECT_EQ(field(), "\x15-Intro      ");  // line 30 is only in view
  // Down moves the first line from 29 to 30, where the second section starts; Q then ends the
  // loop.
  t.console.QueueKeys({ExtendedKey(scan::kDown), PlainKey('Q')});
  t.viewer.KeyLoop();
  EXPECT_EQ(field(), "\x15-Middle part");
  t.viewer.view().MoveTo(90);
  t.viewer.bars().DrawPosition();
  // The padding also wipes the rest of the longer title drawn before.
  EXPECT_EQ(field(), "\x15-End        ");
  EXPECT_EQ(t.console.TextAt(36, 1, 1), " ");
  EXPECT_EQ(t.console.TextAt(50, 1, 1), " ");
}

TEST(Bars, WriteCentredAttr) {
  BookSpec book;
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  Bars& bars = t.viewer.bars();
  bars.WriteCentredAttr(23, 64, 5, 0x4F, "0123456789");
  // 23 to 64 is 42 columns; (42 - 10) / 2 = 16 are left free, so the text starts at 39.
  EXPECT_EQ(t.console.TextAt(39, 5, 10), "0123456789");
  EXPECT_EQ(t.Attr(39, 5), 0x4F);
  EXPECT_EQ(t.Attr(38, 5), 0x07);  // nothing around it touched
  bars.WriteCentredAttr(23, 64, 6, 0x4F, std::string(42, 'w'));
  EXPECT_EQ(t.console.TextAt(23, 6, 42), std::string(42, 'w'));
  // Text wider than the span starts at its left edge and runs past column 64 uncut.
  bars.WriteCentredAttr(23, 64, 7, 0x4F, std::string(50, 'v'));
  EXPECT_EQ(t.console.TextAt(23, 7, 50), std::string(50, 'v'));
}

TEST(Bars, WriteAtCursorMovesTheCursor) {
  BookSpec book;
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  t.viewer.windows().MoveCursor(10, 8);
  t.viewer.text_console().set_text_attr(0x1F);
  t.viewer.bars().WriteAtCursor("abc");
  EXPECT_EQ(t.console.TextAt(10, 8, 3), "abc");
  // The colour comes from the text console's current attribute, as the call takes none.
  EXPECT_EQ(t.Attr(12, 8), 0x1F);
  EXPECT_EQ(t.viewer.windows().CursorColumn(), 13);
  EXPECT_EQ(t.viewer.windows().CursorRow(), 8);
}

}  // namespace
}  // namespace quire
