// SPDX-License-Identifier: MIT
#include "viewer/help_window.h"

#include <gtest/gtest.h>

#include <string>

#include "pager_fixture.h"
#include "viewer/key_table.h"

namespace quire {
namespace {

// Runs at three heights because the window's place depends on the rows: with 24, only rows 2 to 23
// lie between the bars.
TEST(HelpWindow, ShowsTheGroupsAndPutsBackEveryCell) {
  for (int rows : {24, 25, 50}) {
    SCOPED_TRACE(rows);
    Pager p(NumberedBook(200), rows);
    ASSERT_TRUE(p.viewer.StartViewer());
    // A search leaves marks and a hit under the window.
    Press(p, Search('/', "Line 3"));
    // Taken by value, since the console's own video memory changes as the window opens and closes.
    const VideoMemory before = p.console.video();
    const CursorState cursor = p.viewer.windows().GetCursor();
    p.console.ClearScreens();
    // H, then an extended key that closes it without moving the page.
    Press(p, {PlainKey('h'), ExtendedKey(scan::kPgDn)});
    // Screen 0 is the one H was read on; screen 1, seen by the PgDn that closes the window, is the
    // one with the window open.
    const VideoMemory& shown = p.console.screens().at(1);
    const int top = p.viewer.help_window().Top();
    EXPECT_GE(top, 2);
    EXPECT_LE(top + p.viewer.help_window().Height() - 1,
              rows - 1);  // both bars stay in view
    // The code page 437 corners, top left and bottom right, fix the frame at columns 9 to 71 and
    // prove that Height() counts both frame rows.
    EXPECT_EQ(TextAt(shown, 9, top, 1), "\xDA");
    EXPECT_EQ(TextAt(shown, 71, top + p.viewer.help_window().Height() - 1, 1),
              "\xD9");
    std::string all;
    for (int r = top; r < top + p.viewer.help_window().Height(); ++r)
      all += TextAt(shown, 1, r, 80);
    for (const char* group : {"Moving", "Searching", "More"})
      EXPECT_NE(all.find(group), std::string::npos) << group;
    EXPECT_EQ(shown.AttrAt(40, top + 3), 0x1F);  // the info box's colours
    // Closed: every cell and the cursor as they were.
    EXPECT_EQ(p.viewer.view().firstLine, 1);
    // Characters and attributes are both compared, as the search marks under the window may differ
    // from plain text by colour alone. The first wrong cell ends the test and prints its column
    // and row.
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= 80; ++c)
        ASSERT_TRUE(p.console.video().CharAt(c, r) == before.CharAt(c, r) &&
                    p.console.video().AttrAt(c, r) == before.AttrAt(c, r))
            << c << "," << r;
    EXPECT_EQ(p.viewer.windows().GetCursor(), cursor);
  }
}

TEST(HelpWindow, NamesEveryKeyOfTheViewer) {
  const std::string all = KeyHelpText();
  // The search is case-sensitive. The one-character keys at the end have a space on each side,
  // because a bare n or d would be found inside ordinary words.
  for (const char* key :
       {"Up",        "K",     "Down",      "J",       "Space",     "PgUp",
        "B",         "PgDn",  "Home",      "End",     "Ctrl-PgUp", "Left",
        "Right",     "Tab",   "Shift-Tab", "Del",     "Ctrl-Left", "Ctrl-Right",
        "0 to 9",    "M",     "F10",       "Ctrl-F7", "Esc",       "F",
        "R",         "Enter", "/",         "?",       "N",         "U",
        "T",         "P",     "I",         "Alt-C",   "H",         "F1",
        "X",         "Q",     "Ctrl-B",    "Ctrl-F",  "Ctrl-U",    "Ctrl-D",
        "Ctrl-PgDn", "Alt-U", "Ctrl-L",    "Ctrl-Z",  " g ",       " G ",
        " < ",       " > ",   " n ",       " d ",     " u ",       " = "})
    EXPECT_NE(all.find(key), std::string::npos) << key;
}

TEST(HelpWindow, F1OpensItTooAndEveryLineFitsTheFrame) {
  Pager p(NumberedBook(50));
  ASSERT_TRUE(p.viewer.StartViewer());
  p.console.ClearScreens();
  // Screen 1 is the one x was read on, with the window still open; x alone must then close it,
  // leaving no box open.
  Press(p, {ExtendedKey(scan::kF1), PlainKey('x')});
  // The x closed the window and was not taken as X.
  const int top = p.viewer.help_window().Top();
  EXPECT_EQ(TextAt(p.console.screens().at(1), 11, top + 1, 6), "Moving");
  EXPECT_EQ(p.viewer.windows().OpenBoxCount(), 0);
  // Checks the lines themselves, since on the screen a line too long for the frame could be cut or
  // run over it.
  for (std::string_view line : p.viewer.help_window().Lines())
    EXPECT_LE(line.size(), kHelpMaxLine) << line;
}

}  // namespace
}  // namespace quire
