// SPDX-License-Identifier: MIT
#include "programs/section_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/dialogues.h"
#include "test_util.h"

namespace quire {
namespace {

/// True when `count` cells of `row` from `col` all have attribute `attr`.
bool AttrRun(const VideoMemory& screen, int col, int row, int count,
             uint8_t attr) {
  // Columns and rows count from 1, as in the layout. A count of 0 gives true without reading a
  // cell, so callers pass the width they really mean to check.
  for (int i = 0; i < count; ++i)
    if (screen.AttrAt(col + i, row) != attr) return false;
  return true;
}

// The bar value is a text attribute: background in the high four bits, foreground in the low four,
// so 0x30 is black on cyan. The last two cases show that the tens digit has no effect: 25 gives
// the colours of 5, and 43 those of 3.
TEST(MenuColours, ColourPairsByUnitsDigit) {
  struct Case {
    int style;
    int fore, back;
    uint8_t bar;
  } cases[] = {
      {1, 15, 1, 0x30},  {2, 7, 0, 0x30},   {3, 7, 0, 0x40},
      {4, 15, 4, 0x30},  {5, 15, 2, 0x02},  {6, 2, 0, 0x70},
      {7, 2, 0, 0x20},   {8, 15, 6, 0xE0},  {9, 15, 9, 0x0F},
      {0, 15, 9, 0xF0},  {10, 15, 9, 0xF0}, {20, 15, 9, 0xF0},
      {30, 15, 9, 0xF0}, {40, 15, 9, 0xF0}, {50, 15, 9, 0xF0},
      {25, 15, 2, 0x02}, {43, 7, 0, 0x40},
  };
  for (const Case& c : cases) {
    // ChooseMenuColours takes the style by pointer and may rewrite it, so each case hands over its
    // own copy and compares it with the table afterwards.
    uint8_t style = static_cast<uint8_t>(c.style);
    EXPECT_EQ(ChooseMenuColours(true, &style),
              (MenuColours{c.fore, c.back, c.bar}))
        << "style " << c.style;
    EXPECT_EQ(style, c.style) << "a style up to 50 is kept";
  }
}

// By its units digit 57 would get the colours of style 7, bar 0x20. Instead it is replaced by 1
// before the colours are chosen, and the 1 is written back through the pointer.
TEST(MenuColours, StylesAbove50BecomeOneOnColourOnly) {
  for (int s : {51, 57, 200, 255}) {
    uint8_t style = static_cast<uint8_t>(s);
    EXPECT_EQ(ChooseMenuColours(true, &style), (MenuColours{15, 1, 0x30}));
    EXPECT_EQ(style, 1) << s;
  }
  uint8_t mono_style = 57;
  // The returned colours are ignored here because this call is about the write-back: on a
  // monochrome display the style must come through unchanged, even above 50.
  ChooseMenuColours(false, &mono_style);
  EXPECT_EQ(mono_style, 57);
}

TEST(MenuColours, MonochromeIsWhiteOnBlackWithAGreyBarForEveryStyle) {
  for (int s : {0, 1, 4, 8, 10, 25, 57, 255}) {
    uint8_t style = static_cast<uint8_t>(s);
    EXPECT_EQ(ChooseMenuColours(false, &style), (MenuColours{15, 0, 0x70}))
        << s;
  }
}

// The start is clamped to the range from 1 to line_count: 0 becomes 1, 201 in a book of 200 lines
// becomes 200, and 65535 in a book of 30 becomes 30.
TEST(SectionJumpLine, StaysInsideTheBook) {
  struct Case {
    uint16_t start, line_count, line;
  } cases[] = {{120, 200, 120}, {1, 200, 1},     {200, 200, 200},
               {0, 200, 1},     {201, 200, 200}, {65535, 30, 30}};
  for (const Case& c : cases)
    EXPECT_EQ(SectionJumpLine(c.start, c.line_count), c.line)
        << c.start << " of " << c.line_count;
}

constexpr const char* kHelp = SectionPickList::kHelpText;

// Five sections over 200 lines.
BookSpec FiveSections() {
  BookSpec book;
  book.lines = NumberedLines(200);
  book.sections = {{"Opening", 1},
                   {"Second", 40},
                   {"Third", 120},
                   {"Fourth", 150},
                   {"Fifth", 190}};
  return book;
}

// The menu is recognised by its 67-character help text on the bottom row. Taking that row from the
// screen's own height makes the check work on resized screens too.
bool ShowsMenu(const VideoMemory& screen) {
  return TextAt(screen, 7, screen.rows(), 67) == kHelp;
}

// The console keeps one screen for each key read, so this counts keys read while a menu was up,
// not openings. The two agree when a menu is closed by its first key, as in the tests that use
// this count.
int MenusShown(const RecordingConsole& console) {
  int menus = 0;
  for (const VideoMemory& screen : console.screens())
    menus += ShowsMenu(screen);
  return menus;
}

TEST(SectionMenu, OpensAtStartUpOnlyWithTwoOrMoreSections) {
  TestViewer two(FiveSections());
  two.console.QueueKey(PlainKey(keys::kEsc));
  two.viewer.StartViewer();
  // One key was queued, so there is exactly one recorded screen, taken as the Esc was read and
  // still showing the menu.
  ASSERT_EQ(two.console.screens().size(), 1u);
  EXPECT_TRUE(ShowsMenu(two.console.screens()[0]));
  // Esc at start-up: the book from its first line, with both bars.
  EXPECT_EQ(two.console.TextAt(1, 2, 7), "Line 1 ");
  EXPECT_NE(two.console.RowText(25).find("<Q>uit"), std::string::npos);

  BookSpec one_section = FiveSections();
  // With one section left there is no menu to wait in, so no key is queued and none may be read.
  one_section.sections.resize(1);
  TestViewer one(one_section);
  one.viewer.StartViewer();
  EXPECT_TRUE(one.console.screens().empty()) << "no key read at start-up";
  EXPECT_EQ(one.console.TextAt(1, 2, 7), "Line 1 ");
}

TEST(SectionMenu, EnterJumpsToTheChosenSectionsFirstLine) {
  TestViewer rig(FiveSections());
  rig.console.QueueKeys({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown),
                         PlainKey(keys::kEnter)});
  rig.viewer.StartViewer();
  const ViewState& v = rig.viewer.view();
  EXPECT_EQ(v.firstLine, 120);
  EXPECT_EQ(v.linesAbove, 119);
  EXPECT_EQ(v.currentSection, 3);
  EXPECT_EQ(rig.viewer.dialogues().LastExitKey(), 0);
  EXPECT_EQ(rig.console.TextAt(1, 2, 9), "Line 120 ");
  EXPECT_NE(rig.console.RowText(1).find("Third"), std::string::npos);
}

TEST(SectionMenu, EscKeepsThePageAndTheNextOpeningStartsOnTheLastItem) {
  TestViewer rig(FiveSections());
  // Start-up menu: section 3. On the page: two columns right, a page
  // down. Then the menu again, from item 3 to item 5, and Esc.
  rig.console.QueueKeys({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown),
                         PlainKey(keys::kEnter)});
  rig.viewer.StartViewer();
  // The menu reopens on item 3, so two Downs reach item 5. The final Q ends this KeyLoop call,
  // which lets the test queue more keys and run the loop again on the same viewer.
  rig.console.QueueKeys({ExtendedKey(scan::kRight), ExtendedKey(scan::kRight),
                         ExtendedKey(scan::kPgDn), PlainKey('M'),
                         ExtendedKey(scan::kDown), ExtendedKey(scan::kDown),
                         PlainKey(keys::kEsc), PlainKey('Q')});
  rig.viewer.KeyLoop();
  // This is a reference, so the checks after the second KeyLoop below read the updated view
  // through it.
  const ViewState& v = rig.viewer.view();
  // The page down took the view from 120 to 142, and Esc leaves it there. currentSection still
  // becomes 5, because it follows the highlight even when the menu is cancelled.
  EXPECT_EQ(v.firstLine, 142);
  EXPECT_EQ(v.hScroll, 2);
  EXPECT_EQ(v.currentSection, 5);
  EXPECT_EQ(rig.viewer.dialogues().LastExitKey(), Dialogues::kCancelled);
  // The page and the bars are drawn again over the menu.
  // "Line 142" two columns right, "«" over column 1.
  EXPECT_EQ(rig.console.TextAt(1, 2, 4),
            "\xAE"
            "e 1");
  EXPECT_NE(rig.console.RowText(25).find("<Q>uit"), std::string::npos);

  // Enter from the menu keeps hScroll and highlights item 5 first.
  rig.console.QueueKeys({PlainKey('M'), PlainKey(keys::kEnter), PlainKey('Q')});
  rig.viewer.KeyLoop();
  // The last three screens belong to M, Enter and Q in that order. The second from the end was
  // taken as Enter was read, so it shows the menu just after it opened.
  const VideoMemory& opened =
      rig.console.screens()[rig.console.screens().size() - 2];
  ASSERT_TRUE(ShowsMenu(opened));
  const PickLayout& l = rig.viewer.section_menu().pick_list().layout();
  EXPECT_TRUE(AttrRun(opened, l.ItemColumn(5), l.ItemRow(5), 7, 0x30));
  EXPECT_TRUE(AttrRun(opened, l.ItemColumn(3), l.ItemRow(3), 7, 0x1F));
  EXPECT_EQ(v.firstLine, 190);
  EXPECT_EQ(v.hScroll, 2);
}

TEST(SectionMenu, ATerminalResizedUnderTheMenuGetsTheMenuAtItsNewHeight) {
  for (const int rows : {40, 24}) {
    TestViewer rig(FiveSections());
    rig.console.set_terminal_rows(rows);  // taller or shorter than drawn
    rig.console.QueueKeys({ExtendedKey(scan::kDown), PlainKey(keys::kEsc)});
    rig.viewer.StartViewer();
    // Both keys are read in the menu. The second screen is the one drawn after the new height was
    // noticed, so the checks below use it.
    ASSERT_EQ(rig.console.screens().size(), 2u);
    const VideoMemory& resized = rig.console.screens()[1];
    ASSERT_EQ(resized.rows(), rows);
    EXPECT_TRUE(ShowsMenu(resized)) << rows;
    EXPECT_EQ(resized.CharAt(1, rows), 0xC0) << "frame corner, " << rows;
    // The key that came with the resize still moves the highlight.
    const PickLayout& l = rig.viewer.section_menu().pick_list().layout();
    EXPECT_TRUE(AttrRun(resized, l.ItemColumn(2), l.ItemRow(2), 6, 0x30));
    // Nothing of the old frame is left on a taller screen.
    if (rows > 25) {
      // Row 25 held the bottom frame corner at the old height. On 40 rows the corner must have
      // moved down rather than been drawn twice.
      EXPECT_NE(resized.CharAt(1, 25), 0xC0);
    }
    EXPECT_NE(rig.console.RowText(rows).find("<Q>uit"), std::string::npos);
  }
}

// Extended codes go through the same upper-casing as letters: 0x64 less 0x20 is 0x44, the code of
// F10. The last case guards the other direction, where an extended code equal to the letter M must
// not be taken for the plain key.
TEST(SectionMenu, KeysThatOpenItFromThePage) {
  struct Case {
    const char* what;
    KeyEvent key;
    size_t sections;
    int menus;  // menus shown after the one at start-up
  } cases[] = {
      {"M", PlainKey('M'), 5, 1},
      {"m", PlainKey('m'), 5, 1},
      {"F10", ExtendedKey(scan::kF10), 5, 1},
      {"Ctrl-F7 upper-cases to F10", ExtendedKey(0x64), 5, 1},
      {"Esc", PlainKey(keys::kEsc), 5, 1},
      {"M with one section", PlainKey('M'), 1, 0},
      {"F10 with one section", ExtendedKey(scan::kF10), 1, 0},
      {"extended 4Dh is Right, not M", ExtendedKey('M'), 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookSpec book = FiveSections();
    book.sections.resize(c.sections);
    TestViewer rig(book);
    // A book with one section reads no key at start-up, so an Esc queued for it would be left over
    // for the key loop and upset the count.
    if (c.sections > 1) rig.console.QueueKey(PlainKey(keys::kEsc));
    rig.viewer.StartViewer();
    // The start-up menu is counted first and subtracted, which leaves the menus opened by the key
    // under test.
    const int at_start = MenusShown(rig.console);
    rig.console.QueueKey(c.key);
    // An open menu uses up this Esc, so the Q after it reaches the page. If the menu failed to
    // open or opened unexpectedly, the count below would differ from the table.
    if (c.menus > 0) rig.console.QueueKey(PlainKey(keys::kEsc));
    rig.console.QueueKey(PlainKey('Q'));
    rig.viewer.KeyLoop();
    EXPECT_EQ(MenusShown(rig.console) - at_start, c.menus);
    EXPECT_EQ(rig.console.keys_left(), 0u);
  }
}

TEST(SectionMenu, QAtStartUpEndsTheProgramWithTheScreenGivenBack) {
  for (uint8_t q : {uint8_t{'q'}, uint8_t{'Q'}}) {
    TestViewer rig(FiveSections());
    rig.console.QueueKey(PlainKey(q));
    // The key loop must never run: it would read past the script.
    EXPECT_EQ(rig.viewer.RunViewer(), 0);
    EXPECT_TRUE(rig.viewer.program_end().requested);
    EXPECT_EQ(rig.console.keys_left(), 0u);
    // Leaving must undo the display setup: cursor visible, attribute bit 7 no longer used for
    // bright backgrounds, and a blank screen in 0x07, light grey on black.
    VideoMemory& video = rig.console.video();
    EXPECT_FALSE(video.cursor_hidden());
    EXPECT_FALSE(video.bright_backgrounds());
    EXPECT_EQ(rig.console.RowText(13), std::string(80, ' '));
    EXPECT_EQ(video.AttrAt(40, 13), 0x07);
  }
}

TEST(SectionMenu, QInAMenuOpenedFromThePageEndsTheKeyLoop) {
  TestViewer rig(FiveSections());
  rig.console.QueueKey(PlainKey(keys::kEsc));
  rig.viewer.StartViewer();
  rig.console.QueueKeys(
      {ExtendedKey(scan::kPgDn), PlainKey('M'), PlainKey('q')});
  // No Q is queued for the page itself. The loop has to stop on the end request made inside the
  // menu, or it would ask for a key beyond the script.
  rig.viewer.KeyLoop();
  EXPECT_TRUE(rig.viewer.program_end().requested);
  EXPECT_EQ(rig.viewer.program_end().exit_code, 0);
  EXPECT_EQ(rig.console.RowText(1), std::string(80, ' '));
  EXPECT_FALSE(rig.console.video().cursor_hidden());
}

// The menu attribute is background times 16 plus foreground: style 8 has 15 on 6, giving 0x6F, and
// style 40 has 15 on 9, giving 0x9F.
TEST(SectionMenu, ScreenColoursByStyleAndDisplay) {
  struct Case {
    const char* what;
    uint8_t style;
    bool monochrome;
    uint8_t menu_attr, bar_attr, style_after;
  } cases[] = {
      {"style 1", 1, false, 0x1F, 0x30, 1},
      {"style 57 becomes 1", 57, false, 0x1F, 0x30, 1},
      {"style 8, bright background", 8, false, 0x6F, 0xE0, 8},
      {"style 40", 40, false, 0x9F, 0xF0, 40},
      {"monochrome style 4", 4, true, 0x0F, 0x70, 4},
      {"monochrome style 57 stays", 57, true, 0x0F, 0x70, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookSpec book = FiveSections();
    book.menu_style = c.style;
    TestViewer rig(book, 25, c.monochrome);
    // Down and Esc give two screens, one with the bar on item 1 and one with it on item 2.
    // Comparing them shows that the bar moves and that the item it leaves returns to the menu
    // colour.
    rig.console.QueueKeys({ExtendedKey(scan::kDown), PlainKey(keys::kEsc)});
    rig.viewer.StartViewer();
    const VideoMemory& s = rig.console.screens()[0];
    const PickLayout& l = rig.viewer.section_menu().pick_list().layout();
    EXPECT_TRUE(AttrRun(s, 1, 1, 80, c.menu_attr));
    EXPECT_TRUE(AttrRun(s, 2, 5, 78, c.menu_attr));
    EXPECT_TRUE(AttrRun(s, l.ItemColumn(1), l.ItemRow(1), 7, c.bar_attr));
    EXPECT_TRUE(AttrRun(s, l.ItemColumn(2), l.ItemRow(2), 7, c.menu_attr));
    EXPECT_TRUE(AttrRun(rig.console.screens()[1], l.ItemColumn(2), l.ItemRow(2),
                        7, c.bar_attr));
    // The style is read back from the header, since a value above 50 is replaced there on a colour
    // display.
    EXPECT_EQ(rig.viewer.header().menuStyle(), c.style_after);
    EXPECT_EQ(s.bright_backgrounds(), !c.monochrome);
  }
}

TEST(SectionMenu, SwitchesBrightBackgroundsOnAtEveryOpening) {
  BookSpec book = FiveSections();
  book.menu_style = 9;  // white on light blue: bit 7 set
  TestViewer rig(book);
  rig.console.QueueKey(PlainKey(keys::kEsc));
  rig.viewer.StartViewer();
  Colours& colours = rig.viewer.colours();
  // Start-up has already switched bright backgrounds on. Switching them off by hand means the
  // later check can pass only if the second opening switches them on again.
  colours.BrightBackgroundsOff(colours.AdapterKind());
  rig.console.QueueKeys({PlainKey('M'), PlainKey(keys::kEsc), PlainKey('Q')});
  rig.viewer.KeyLoop();
  // Index 0 is the start-up menu, 1 the page as M was read, and 2 the reopened menu as Esc was
  // read.
  const VideoMemory& menu = rig.console.screens()[2];
  ASSERT_TRUE(ShowsMenu(menu));
  EXPECT_TRUE(menu.bright_backgrounds());
  EXPECT_EQ(menu.AttrAt(40, 5), 0x9F);
}

TEST(SectionMenu, SectionStartsOutsideTheBookKeepTheViewInside) {
  BookSpec book;
  book.lines = NumberedLines(30);
  book.sections = {{"Fine", 5}, {"Zero", 0}, {"Past the end", 999}};
  struct Case {
    int downs;
    uint16_t first_line;
  } cases[] = {{0, 5}, {1, 1}, {2, 30}};
  for (const Case& c : cases) {
    TestViewer rig(book);
    for (int i = 0; i < c.downs; ++i)
      rig.console.QueueKey(ExtendedKey(scan::kDown));
    rig.console.QueueKey(PlainKey(keys::kEnter));
    rig.viewer.StartViewer();
    EXPECT_EQ(rig.viewer.view().firstLine, c.first_line) << c.downs;
    EXPECT_EQ(rig.viewer.view().linesAbove, c.first_line - 1) << c.downs;
  }
}

TEST(SectionMenu, TitlesArePaddedToOneWidthForTheBar) {
  BookSpec book = FiveSections();
  book.sections = {{"Intro   ", 1}, {"Second part", 40}, {"   ", 120}};
  TestViewer rig(book);
  rig.console.QueueKeys({ExtendedKey(scan::kEnd), PlainKey(keys::kEsc)});
  rig.viewer.StartViewer();
  const ManuscriptHeader& h = rig.viewer.header();
  // The longest title sets the width. Shorter ones are filled with blanks, and the blank title
  // becomes 11 spaces, so its bar is still visible.
  EXPECT_EQ(rig.viewer.title_width(), 11);
  EXPECT_EQ(h.sectionTitle(1), "Intro      ");
  EXPECT_EQ(h.sectionTitle(2), "Second part");
  EXPECT_EQ(h.sectionTitle(3), std::string(11, ' '));
  // The bar covers exactly the 11 columns from 36, for every item.
  for (int i = 0; i < 2; ++i) {
    const VideoMemory& s = rig.console.screens()[i];
    // End moves from item 1 to item 3, so the two screens carry the bar on rows 13 and 15. Columns
    // 35 and 47 lie just outside it and must keep the menu colour.
    const int row = i == 0 ? 13 : 15;
    EXPECT_TRUE(AttrRun(s, 36, row, 11, 0x30)) << i;
    EXPECT_EQ(s.AttrAt(35, row), 0x1F) << i;
    EXPECT_EQ(s.AttrAt(47, row), 0x1F) << i;
  }
}

}  // namespace
}  // namespace quire
