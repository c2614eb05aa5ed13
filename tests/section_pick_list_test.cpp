// SPDX-License-Identifier: MIT
#include "programs/section_pick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/section_menu.h"
#include "test_util.h"

namespace quire {
namespace {

/// True when `count` cells of `row` from `col` all have attribute `attr`.
bool AttrRun(const VideoMemory& screen, int col, int row, int count,
             uint8_t attr) {
  // This looks at colours alone. Blank cells pass as well as text, which lets tests check the
  // padding behind a short title.
  for (int i = 0; i < count; ++i)
    if (screen.AttrAt(col + i, row) != attr) return false;
  return true;
}

// The cases sit on both sides of each change: 16 items fit one column, 17 need two and 33 need
// three. Each column is centred on its own middle, so one column starts at 41 less half the width:
// 31 for width 20, 21 for width 40. Columns not in use keep 0 as their start, and col2_last equals
// n when there are fewer than three.
TEST(PickLayout, ColumnsStartsAndRowsByCount) {
  struct Case {
    int n, w;
    int columns, c1, c2;
    int x1, x2, x3;
    int top_row;
  } cases[] = {
      {2, 20, 1, 2, 2, 31, 0, 0, 12},    {8, 20, 1, 8, 8, 31, 0, 0, 9},
      {9, 20, 1, 9, 9, 31, 0, 0, 10},    {16, 20, 1, 16, 16, 31, 0, 0, 7},
      {16, 40, 1, 16, 16, 21, 0, 0, 7},  {17, 20, 2, 9, 17, 11, 51, 0, 10},
      {17, 40, 2, 9, 17, 1, 41, 0, 10},  {31, 20, 2, 16, 31, 11, 51, 0, 7},
      {32, 20, 2, 16, 32, 11, 51, 0, 7}, {33, 20, 3, 11, 22, 7, 31, 55, 9},
      {34, 20, 3, 12, 23, 7, 31, 55, 8}, {34, 22, 3, 12, 23, 6, 30, 54, 8},
      {56, 20, 3, 19, 38, 7, 31, 55, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("n=" + std::to_string(c.n) + " w=" + std::to_string(c.w));
    PickLayout l = ComputePickLayout(c.n, c.w, 25);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_EQ(l.col1_last, c.c1);
    EXPECT_EQ(l.col2_last, c.c2);
    EXPECT_EQ(l.x[0], c.x1);
    EXPECT_EQ(l.x[1], c.x2);
    EXPECT_EQ(l.x[2], c.x3);
    EXPECT_EQ(l.top_row, c.top_row);
    // Column 1 runs from the row below TopRow for col1_last rows.
    EXPECT_EQ(l.ItemRow(1), c.top_row + 1);
    EXPECT_EQ(l.ItemRow(c.c1), c.top_row + c.c1);
  }
}

TEST(PickLayout, ItemPositionsRunDownEachColumn) {
  // 34 items: 12 + 11 + 11.
  PickLayout l = ComputePickLayout(34, 20, 25);
  // With top_row 8, item 12 is on row 8 + 12 = 20. Item 13 begins column 2, so the 12 items before
  // it are subtracted: 8 + 13 - 12 = 9.
  EXPECT_EQ(l.ItemColumn(12), 7);
  EXPECT_EQ(l.ItemRow(12), 20);
  EXPECT_EQ(l.ItemColumn(13), 31);
  EXPECT_EQ(l.ItemRow(13), 9);
  EXPECT_EQ(l.ItemColumn(23), 31);
  EXPECT_EQ(l.ItemRow(23), 19);
  EXPECT_EQ(l.ItemColumn(24), 55);
  EXPECT_EQ(l.ItemRow(24), 9);
  EXPECT_EQ(l.ItemRow(34), 19);
  // 17 items: the odd one goes to column 1.
  PickLayout two = ComputePickLayout(17, 20, 25);
  // Here top_row is 10 and column 1 holds 9 items, so item 17 lands on row 10 + 17 - 9 = 18.
  EXPECT_EQ(two.ItemColumn(9), 11);
  EXPECT_EQ(two.ItemColumn(10), 51);
  EXPECT_EQ(two.ItemRow(10), 11);
  EXPECT_EQ(two.ItemRow(17), 18);
}

// Extra rows do not move the list: the top rows are those of a 25-row screen.
TEST(PickLayout, TallScreensKeepTheListAroundRow14) {
  for (int rows : {25, 43, 50}) {
    EXPECT_EQ(ComputePickLayout(56, 20, rows).top_row, 5) << rows;
    EXPECT_EQ(ComputePickLayout(2, 20, rows).top_row, 12) << rows;
  }
}

TEST(PickLayout, ShortScreenLiftsTheListClearOfTheBottomRow) {
  // On 24 rows the 19 items of column 1 of a 56-item list would reach
  // row 24, the bottom row with the help text.
  for (int n : {55, 56}) {
    PickLayout l = ComputePickLayout(n, 20, 24);
    // Column 1 has 19 items, so a top_row of 5 would end it on row 24. It is lifted by one to 4,
    // and the column ends on row 23.
    EXPECT_EQ(l.top_row + l.col1_last, 23) << n;
    EXPECT_GE(l.ItemRow(1), 1) << n;
  }
  // Lists that already clear it stay where they are.
  EXPECT_EQ(ComputePickLayout(54, 20, 24).top_row, 5);
  EXPECT_EQ(ComputePickLayout(16, 20, 24).top_row, 7);
  EXPECT_EQ(ComputePickLayout(31, 20, 24).top_row, 7);
}

// A move keeps the row and wraps round at the sides. Where the target column has no such row, the
// result is n: from item 12 of 34, Left wants row 12 of column 3, which has 11 items, so it goes
// to 34. Right from there would want row 12 of column 2, also missing, and gives 12 + 12 = 24, the
// top of column 3.
TEST(PickLayout, LeftAndRightBetweenColumns) {
  struct Case {
    int n, s, left, right;
  } cases[] = {
      // One column: nothing moves.
      {2, 1, 1, 1},
      {16, 9, 9, 9},
      // Two columns toggle on the same row; odd n, the last of column 1
      // has no neighbour and goes to n.
      {17, 1, 10, 10},
      {17, 10, 1, 1},
      {17, 9, 17, 17},
      {17, 17, 8, 8},
      {32, 16, 32, 32},
      // Three columns, 34 items: c1 = 12, c2 = 23.
      {34, 1, 24, 13},
      {34, 12, 34, 24},  // column 2 is one row shorter
      {34, 13, 1, 24},
      {34, 23, 11, 34},
      {34, 24, 13, 1},
      {34, 34, 23, 11},
      // 56 items: 19 + 19 + 18.
      {56, 19, 56, 38},
      {56, 38, 19, 56},
      {56, 39, 20, 1},
  };
  for (const Case& c : cases) {
    PickLayout l = ComputePickLayout(c.n, 20, 25);
    EXPECT_EQ(l.Left(c.s, c.n), c.left) << "n=" << c.n << " s=" << c.s;
    EXPECT_EQ(l.Right(c.s, c.n), c.right) << "n=" << c.n << " s=" << c.s;
  }
}

TEST(ShadeStrip, ByMenuStyle) {
  // The shades thicken towards the middle of the screen, from light cells to one solid block. The
  // left strip has 11 + 5 + 3 + 1 = 20 cells. The right one mirrors it with one light cell fewer,
  // so 20 + 41 + 19 fills a row of 80.
  const std::string gradient_left = std::string(11, '\xB0') +
                                    std::string(5, '\xB1') +
                                    std::string(3, '\xB2') + "\xDB";
  const std::string gradient_right = "\xDB" + std::string(3, '\xB2') +
                                     std::string(5, '\xB1') +
                                     std::string(10, '\xB0');
  // The cases sit at the edges of the bands: styles up to 10 give the gradient, 11 to 20 light
  // cells, 21 to 30 medium, 31 to 40 dark, and those above 40 solid ones.
  struct Case {
    int style;
    char fill;  // 0 for the gradients
  } cases[] = {{0, 0},       {5, 0},       {10, 0},      {11, '\xB0'},
               {20, '\xB0'}, {21, '\xB1'}, {25, '\xB1'}, {30, '\xB1'},
               {31, '\xB2'}, {40, '\xB2'}, {41, '\xDB'}, {57, '\xDB'},
               {255, '\xDB'}};
  for (const Case& c : cases) {
    const uint8_t style = static_cast<uint8_t>(c.style);
    const std::string left = ShadeStrip(1, style);
    const std::string right = ShadeStrip(2, style);
    if (c.fill == 0) {
      EXPECT_EQ(left, gradient_left) << c.style;
      EXPECT_EQ(right, gradient_right) << c.style;
    } else {
      EXPECT_EQ(left, std::string(20, c.fill)) << c.style;
      EXPECT_EQ(right, std::string(19, c.fill)) << c.style;
    }
  }
}

// A book of `n` sections "Section 01".. over 200 lines.
BookSpec BookOfSections(int n) {
  BookSpec book;
  book.lines = NumberedLines(200);
  // The leading zero keeps titles at 10 characters up to 99 sections, so tests can check a bar of
  // fixed width. Section i also starts at line i, which stays within the 200 lines.
  for (int i = 1; i <= n; ++i) {
    std::string title =
        "Section " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    book.sections.push_back({title, static_cast<uint16_t>(i)});
  }
  return book;
}

// The items that carry `attr` on `screen`, under `layout`.
std::vector<int> ItemsIn(const VideoMemory& screen, const PickLayout& layout,
                         int n, int width, uint8_t attr) {
  // Items are numbered from 1 and come back in rising order. One counts only if its full width has
  // the attribute, so comparing the result with a one-element list proves both where the bar is
  // and that no second one is left behind.
  std::vector<int> items;
  for (int i = 1; i <= n; ++i)
    if (AttrRun(screen, layout.ItemColumn(i), layout.ItemRow(i), width, attr))
      items.push_back(i);
  return items;
}

TEST(SectionPickList, DrawsFrameBannerItemsAndHelp) {
  BookSpec book;
  book.lines = NumberedLines(30);
  book.menu_style = 1;  // white on blue, black-on-cyan bar, gradient strips
  book.banner_lines = {"Welcome", "to the book"};
  book.sections = {{"One", 1}, {"Two", 10}, {"Three", 20}};
  TestViewer rig(book);
  rig.console.QueueKey(PlainKey(keys::kEsc));
  rig.viewer.StartViewer();
  ASSERT_EQ(rig.console.screens().size(), 1u);
  const VideoMemory& s = rig.console.screens()[0];

  const std::string strips_left = ShadeStrip(1, 1),
                    strips_right = ShadeStrip(2, 1);
  EXPECT_EQ(TextAt(s, 1, 1, 80),
            strips_left + std::string(41, '\xDF') + strips_right);
  EXPECT_EQ(TextAt(s, 1, 2, 80).substr(0, 20), strips_left);
  // Banner text starts at column 40 less half its length: 40 - 3 = 37 for 7 characters and 40 - 5
  // = 35 for 11. Titles use 41 instead, so width 5 starts at 41 - 2 = 39.
  EXPECT_EQ(TextAt(s, 37, 2, 7), "Welcome");
  EXPECT_TRUE(AttrRun(s, 37, 2, 7, 0x1E)) << "banner text in yellow";
  EXPECT_EQ(TextAt(s, 35, 3, 11), "to the book");
  EXPECT_EQ(TextAt(s, 1, 4, 80),
            strips_left + std::string(41, '\xDC') + strips_right);
  EXPECT_TRUE(AttrRun(s, 1, 1, 80, 0x1F));

  // The frame's sides and bottom, the help text over the bottom line.
  EXPECT_EQ(s.CharAt(1, 5), 0xB3);
  EXPECT_EQ(s.CharAt(80, 24), 0xB3);
  EXPECT_EQ(TextAt(s, 1, 25, 6), "\xC0\xC4\xC4\xC4\xC4\xC4");
  // The help text covers columns 7 to 73. Six frame cells remain to its left and seven to its
  // right: 6 + 67 + 7 = 80.
  EXPECT_EQ(TextAt(s, 7, 25, 67), SectionPickList::kHelpText);
  EXPECT_EQ(TextAt(s, 74, 25, 7), "\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_TRUE(AttrRun(s, 1, 25, 80, 0x1F));

  // Three titles of width 5 from column 39, rows 13..15, the first
  // highlighted; the rest of the screen blank in the menu colours.
  EXPECT_EQ(TextAt(s, 39, 13, 5), "One  ");
  EXPECT_EQ(TextAt(s, 39, 15, 5), "Three");
  EXPECT_TRUE(AttrRun(s, 39, 13, 5, 0x30));
  EXPECT_TRUE(AttrRun(s, 39, 14, 5, 0x1F));
  EXPECT_EQ(TextAt(s, 2, 13, 37), std::string(37, ' '));
  EXPECT_TRUE(AttrRun(s, 2, 6, 78, 0x1F));
  EXPECT_TRUE(s.cursor_hidden());
}

TEST(SectionPickList, WithoutBannerTheFrameTopStays) {
  TestViewer rig(BookOfSections(3));
  rig.console.QueueKey(PlainKey(keys::kEsc));
  rig.viewer.StartViewer();
  // The shade strips replace the top line only when there is a banner. Without one, row 1 keeps
  // its two corners and the 78 line cells between them.
  EXPECT_EQ(TextAt(rig.console.screens()[0], 1, 1, 80),
            "\xDA" + std::string(78, '\xC4') + "\xBF");
}

// With 17 items, End and eight Ups lead to 17 - 8 = 9, the last of column 1, and Right then goes
// to 17. With 34 items, eleven Downs lead to 12, and Right goes to 24. Extended 0x70 and 0x68 lose
// 0x20 in upper-casing and become 0x50 and 0x48, the codes of Down and Up.
TEST(SectionPickList, KeysMoveTheHighlight) {
  const KeyEvent up = ExtendedKey(scan::kUp), down = ExtendedKey(scan::kDown);
  const KeyEvent right = ExtendedKey(scan::kRight);
  struct Case {
    const char* what;
    int n;
    std::vector<KeyEvent> keys;
    int section;
  } cases[] = {
      {"Up from 1 wraps", 2, {up}, 2},
      {"Down from 2 wraps", 2, {down, down}, 1},
      {"Home and End", 5, {ExtendedKey(scan::kEnd)}, 5},
      {"End then Home",
       5,
       {ExtendedKey(scan::kEnd), ExtendedKey(scan::kHome)},
       1},
      {"PgUp and PgDn do nothing",
       5,
       {ExtendedKey(scan::kPgDn), ExtendedKey(scan::kPgUp)},
       1},
      {"Alt-F9 upper-cases to Down", 5, {ExtendedKey(0x70)}, 2},
      {"Alt-F1 upper-cases to Up", 5, {ExtendedKey(0x68)}, 5},
      {"plain keys and Alt-Q are ignored",
       5,
       {PlainKey('x'), PlainKey(' '), ExtendedKey(0x10), down},
       2},
      {"extended Enter and Esc do not end the list",
       5,
       {ExtendedKey(keys::kEnter), ExtendedKey(keys::kEsc), down},
       2},
      {"Left and Right do nothing in one column",
       5,
       {down, right, ExtendedKey(scan::kLeft)},
       2},
      {"Right from the end of column 1, odd count",
       17,
       {ExtendedKey(scan::kEnd), up, up, up, up, up, up, up, up, right},
       17},
      {"Right from row 12 of 34 reaches column 3",
       34,
       {down, down, down, down, down, down, down, down, down, down, down,
        right},
       24},
      {"Left from item 1 of 34 goes round to column 3",
       34,
       {ExtendedKey(scan::kLeft)},
       24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestViewer rig(BookOfSections(c.n));
    for (const KeyEvent& key : c.keys)
      rig.console.QueueKey(key);
    // The plain Esc ends the menu so that StartViewer returns. The highlighted item is still
    // stored as the current section, which is what the next check reads.
    rig.console.QueueKey(PlainKey(keys::kEsc));
    rig.viewer.StartViewer();
    EXPECT_EQ(rig.viewer.view().currentSection, c.section);
    // Exactly one item carries the bar when the last key is read.
    const PickLayout& layout = rig.viewer.section_menu().pick_list().layout();
    EXPECT_EQ(ItemsIn(rig.console.screens().back(), layout, c.n, 10, 0x30),
              std::vector<int>{c.section});
  }
}

TEST(SectionPickList, ThreeColumnsCutLongTitlesForTheRestOfTheRun) {
  BookSpec book = BookOfSections(34);
  // Index 4 is section 5, since the vector counts from 0 and the header from 1.
  book.sections[4].title = "A title of thirty characters.";  // 29 + "."
  book.sections[4].title += ".";
  ASSERT_EQ(book.sections[4].title.size(), 30u);
  TestViewer rig(book);
  rig.console.QueueKey(PlainKey(keys::kEsc));
  rig.viewer.StartViewer();

  const ManuscriptHeader& h = rig.viewer.header();
  // The cut is made in the header itself, so later readers of the title get the short form too. In
  // three columns the limit is 22 characters, and shorter titles are padded to that same width.
  EXPECT_EQ(h.sectionTitle(5), "A title of thirty char");
  EXPECT_EQ(h.sectionTitle(1), "Section 01" + std::string(12, ' '));
  EXPECT_EQ(rig.viewer.title_width(), 22);
  const PickLayout& l = rig.viewer.section_menu().pick_list().layout();
  // The columns are 24 apart, so titles of 22 leave two blank cells between neighbours. The check
  // of 24 cells below includes that gap.
  EXPECT_EQ(l.x[0], 6);
  EXPECT_EQ(l.x[1], 30);
  EXPECT_EQ(l.x[2], 54);
  const VideoMemory& s = rig.console.screens()[0];
  EXPECT_EQ(TextAt(s, 6, 13, 24), "A title of thirty char  ");
  EXPECT_EQ(TextAt(s, 30, 9, 10), "Section 13");
}

TEST(SectionPickList, ShortTitlesInThreeColumnsStayAsTheyAre) {
  TestViewer rig(BookOfSections(34));
  rig.console.QueueKey(PlainKey(keys::kEsc));
  rig.viewer.StartViewer();
  // The limit of 22 is a maximum, not a fixed width: titles of 10 are neither cut nor padded, and
  // column 1 starts further right, at 12 instead of 6.
  EXPECT_EQ(rig.viewer.title_width(), 10);
  EXPECT_EQ(rig.viewer.header().sectionTitle(1), "Section 01");
  EXPECT_EQ(rig.viewer.section_menu().pick_list().layout().x[0], 12);
}

TEST(SectionPickList, ShortScreenShowsEveryItemAboveTheHelpText) {
  TestViewer rig(BookOfSections(56), 24);
  rig.console.QueueKey(PlainKey(keys::kEsc));
  rig.viewer.StartViewer();
  const VideoMemory& s = rig.console.screens()[0];
  const PickLayout& l = rig.viewer.section_menu().pick_list().layout();
  // On 24 rows the longest column takes rows 5 to 23. Reading each title back from the screen
  // shows that no item was overwritten by another or by the frame.
  for (int i = 1; i <= 56; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(l.ItemRow(i), 23);
    EXPECT_EQ(TextAt(s, l.ItemColumn(i), l.ItemRow(i), 10),
              rig.viewer.header().sectionTitle(i));
  }
  // Checking the help text as well shows that the last items did not run into the bottom row.
  EXPECT_EQ(TextAt(s, 7, 24, 67), SectionPickList::kHelpText);
}

}  // namespace
}  // namespace quire
