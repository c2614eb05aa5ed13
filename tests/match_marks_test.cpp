// SPDX-License-Identifier: MIT
#include "search/match_marks.h"

#include <gtest/gtest.h>

#include <string>

#include "pager_fixture.h"
#include "viewer/colours.h"

namespace quire {
namespace {

// "fox" on every tenth line, twice on line 20, and far right on line 25.
BookSpec FoxBook() {
  BookSpec book = NumberedBook(200);
  for (int n = 10; n <= 200; n += 10)
    book.lines[n - 1] = "Line " + std::to_string(n) + " fox";
  book.lines[19] = "a fox, a FOX";
  book.lines[24] = std::string(90, '-') + "fox";
  return book;
}

KeyEvent Ext(uint8_t code) {
  return ExtendedKey(code);
}

TEST(MatchMarks, EveryMatchOnThePageIsMarkedAndTheHitHighlighted) {
  Pager p(FoxBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "fox"));
  // The hit is line 10 (row 11, the first page); lines 20 and 25 are
  // matches too, and so is the hit's neighbour in line 20.
  EXPECT_EQ(p.viewer.view().firstLine, 1);
  EXPECT_EQ(p.ColumnsIn(11, p.HitAttr()), Span(9, 11));
  EXPECT_EQ(p.RowsWith(p.HitAttr()), std::vector<int>{11});
  EXPECT_EQ(p.ColumnsIn(21, p.MarkAttr()),
            (std::vector<int>{3, 4, 5, 10, 11, 12}));
  // Line 25's match lies beyond column 80: nothing to mark on screen.
  EXPECT_EQ(p.RowsWith(p.MarkAttr()), std::vector<int>{21});
  EXPECT_EQ(p.Row(21).substr(0, 12), "a fox, a FOX");  // characters kept
}

TEST(MatchMarks, FollowPagingScrollingAndSidewaysMoves) {
  Pager p(FoxBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "fox"));
  Press(p, {Ext(scan::kPgDn)});  // lines 23..45
  EXPECT_EQ(p.RowsWith(p.MarkAttr()), (std::vector<int>{9, 19}));  // 30, 40
  Press(p, {PlainKey('j'), PlainKey(' '), Ext(scan::kDown)});      // 26..48
  EXPECT_EQ(p.RowsWith(p.MarkAttr()), (std::vector<int>{6, 16}));
  Press(p, {PlainKey('k'), PlainKey('k'), PlainKey('k'), PlainKey('k')});
  // Line 25 back on row 5, its match beyond column 80 still unmarked;
  // sideways by 16 brings it to columns 75..77.
  EXPECT_TRUE(p.ColumnsIn(5, p.MarkAttr()).empty());
  Press(p, {PlainKey(keys::kTab), PlainKey(keys::kTab)});
  EXPECT_EQ(p.ColumnsIn(5, p.MarkAttr()), Span(75, 77));
  // Line 30's match (columns 9..11) is now left of the view.
  EXPECT_EQ(p.Row(10).substr(0, 4), "\xAE   ");
  EXPECT_TRUE(p.ColumnsIn(10, p.MarkAttr()).empty());
  Press(p, {ExtendedKey(scan::kShiftTab), Ext(scan::kShiftTab)});
  EXPECT_EQ(p.ColumnsIn(10, p.MarkAttr()), Span(9, 11));
}

TEST(MatchMarks, TheEdgeMarksOfTheSidewaysViewKeepTheirColour) {
  // Line 6's match crosses column 80, where "»" stands for "tail".
  Pager p(NumberedBook(
      30, {{5, "fox at the start"}, {6, std::string(78, '-') + "fox tail"}}));
  ASSERT_TRUE(p.viewer.StartViewer());
  const uint8_t normal = p.viewer.colours().NormalAttr();
  Press(p, Search('/', "fox"));
  ASSERT_EQ(p.viewer.view().hScroll, 0);
  EXPECT_EQ(p.ColumnsIn(7, p.MarkAttr()), std::vector<int>{79});
  EXPECT_EQ(p.Row(7)[79], '\xAF');
  EXPECT_EQ(p.Attr(80, 7), normal);
  // One column right: "«" over line 5's "f", "»" still over line 6's "x".
  Press(p, {Ext(scan::kRight)});
  EXPECT_EQ(p.ColumnsIn(6, p.HitAttr()), std::vector<int>{2});
  EXPECT_EQ(p.Attr(1, 6), normal);
  EXPECT_EQ(p.ColumnsIn(7, p.MarkAttr()), Span(78, 79));
  EXPECT_EQ(p.Attr(80, 7), normal);
}

TEST(MatchMarks, FsHitMarksTheOtherMatchesOfItsText) {
  Pager p(FoxBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  // F, the text, Enter at the scope question.
  std::vector<KeyEvent> keys = Search('f', "FOX");
  keys.push_back(Enter());
  Press(p, keys);
  EXPECT_EQ(p.ColumnsIn(11, p.HitAttr()), Span(9, 11));
  EXPECT_EQ(p.ColumnsIn(21, p.MarkAttr()),
            (std::vector<int>{3, 4, 5, 10, 11, 12}));
  // R moves the hit; the old one is an ordinary match now.
  Press(p, {PlainKey('r')});
  EXPECT_EQ(p.viewer.view().firstLine, 10);
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(3, 5));
  EXPECT_EQ(p.ColumnsIn(12, p.MarkAttr()), Span(10, 12));
  EXPECT_EQ(p.ColumnsIn(2, p.MarkAttr()), Span(9, 11));
}

TEST(MatchMarks, UAndTTakeThemOff) {
  Pager p(FoxBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "fox"));
  Press(p, {PlainKey('U')});
  EXPECT_TRUE(p.RowsWith(p.MarkAttr()).empty());
  EXPECT_TRUE(p.RowsWith(p.HitAttr()).empty());
  EXPECT_FALSE(p.viewer.marks().Active());
  // The marks stay off as the reader pages on, until the next search.
  Press(p, {Ext(scan::kPgDn)});
  EXPECT_TRUE(p.RowsWith(p.MarkAttr()).empty());
  Press(p, {PlainKey('n')});  // line 25, brought into view sideways
  EXPECT_TRUE(p.viewer.marks().Active());
  EXPECT_EQ(p.RowsWith(p.HitAttr()), std::vector<int>{12});
  // Alt-U, a pager's Esc u, too.
  Press(p, {ExtendedKey(0x16)});
  EXPECT_FALSE(p.viewer.marks().Active());
  Press(p, {PlainKey('n')});

  // T (the range question cancelled) leaves the page: no marks on the
  // pages drawn after it.
  Press(p, {PlainKey('t'), Esc(), Ext(scan::kPgDn)});
  EXPECT_FALSE(p.viewer.marks().Active());
  EXPECT_TRUE(p.RowsWith(p.MarkAttr()).empty());
  EXPECT_TRUE(p.RowsWith(p.HitAttr()).empty());
}

TEST(MatchMarks, ACommandThatLeavesThePageTakesThemOffTheScreenAtOnce) {
  // The box or the bottom-row question puts back what it covered; the
  // marks that ended must not come back with it.
  const std::vector<std::vector<KeyEvent>> commands = {
      {PlainKey('t'), Esc()},  // the range question, cancelled
      {PlainKey('i'), Esc()},  // the info box, closed by any key
  };
  for (const auto& command : commands) {
    Pager p(FoxBook());
    ASSERT_TRUE(p.viewer.StartViewer());
    Press(p, Search('/', "fox"));
    ASSERT_FALSE(p.RowsWith(p.MarkAttr()).empty());
    Press(p, command);
    EXPECT_FALSE(p.viewer.marks().Active());
    EXPECT_TRUE(p.RowsWith(p.MarkAttr()).empty()) << command[0].code;
    EXPECT_TRUE(p.RowsWith(p.HitAttr()).empty()) << command[0].code;
  }
}

TEST(MatchMarks, ANewSearchWithoutAHitTakesTheOldMarksOff) {
  Pager p(FoxBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "fox"));
  Press(p, Search('/', "zebra"));
  EXPECT_TRUE(p.RowsWith(p.MarkAttr()).empty());
  EXPECT_TRUE(p.RowsWith(p.HitAttr()).empty());
  // A repeat that finds nothing keeps them.
  Press(p, Search('/', "fox"));
  p.viewer.view().MoveTo(190);
  Press(p, {PlainKey('n'), PlainKey('n')});
  EXPECT_TRUE(p.viewer.marks().Active());
}

TEST(MatchMarks, AColourOfTheirOwnInEverySchemeAndOnMonochrome) {
  for (const ColourScheme& s : kColourSchemes) {
    EXPECT_NE(kColourMatchMarkAttr >> 4, s.normal >> 4);
    EXPECT_NE(kColourMatchMarkAttr >> 4, s.highlight >> 4);
  }
  Pager p(FoxBook(), 25, true);
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "fox"));
  EXPECT_EQ(p.MarkAttr(), kMonoMatchMarkAttr);  // underlined
  EXPECT_EQ(p.HitAttr(), 0x70);                 // reversed
  EXPECT_EQ(p.ColumnsIn(21, kMonoMatchMarkAttr).size(), 6u);
}

}  // namespace
}  // namespace quire
