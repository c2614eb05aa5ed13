// SPDX-License-Identifier: MIT
#include "screen/text_console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_console.h"

namespace quire {
namespace {

// Each row starts with its number in letters: row 1 "A...", row 2 "B...".
class TextConsoleTest : public ::testing::Test {
 protected:
  // Attribute 0x42 differs from those the tests set, so a cell still showing it was not cleared or
  // filled. console_ must be declared before text_, which is built on its video memory.
  TextConsoleTest() : text_(console_.video()) {
    VideoMemory& v = console_.video();
    for (int row = 1; row <= v.rows(); ++row)
      for (int col = 1; col <= 80; ++col) {
        // A cell is two bytes, the character and then its attribute.
        v.SetByte(VideoMemory::CellOffset(col, row),
                  static_cast<uint8_t>('A' + row - 1));
        v.SetByte(VideoMemory::CellOffset(col, row) + 1, 0x42);
      }
  }
  char RowLetter(int col, int row) {
    return static_cast<char>(console_.video().CharAt(col, row));
  }
  // Character i of the result is row i + 1, so a moved line shows up as a shifted letter.
  std::string Column(int col) {
    std::string s;
    for (int row = 1; row <= console_.video().rows(); ++row)
      s.push_back(RowLetter(col, row));
    return s;
  }

  HeadlessConsole console_;
  TextConsole text_;
};

TEST_F(TextConsoleTest, InsertAndDeleteLineMoveOnlyTheWindow) {
  // The text window of the page: rows 2..24, as the one-row scroll uses it.
  ASSERT_TRUE(text_.SetWindow(1, 2, 80, 24));
  text_.set_text_attr(0x1E);
  text_.HomeCursor();
  EXPECT_EQ(console_.video().cursor_row(), 2);

  // Row 2 turns blank and B to W move down one row. X drops out at the window's end, while A and Y
  // lie outside and stay.
  text_.InsertLine();
  EXPECT_EQ(Column(1), "A BCDEFGHIJKLMNOPQRSTUVWY");
  EXPECT_EQ(console_.video().AttrAt(80, 2), 0x1E);
  EXPECT_EQ(console_.video().AttrAt(80, 3), 0x42);

  // The first deletion takes out the blank row again, the second takes B. Each leaves a new blank
  // line at row 24, in the current text attribute.
  text_.DeleteLine();
  text_.DeleteLine();
  EXPECT_EQ(Column(40), "ACDEFGHIJKLMNOPQRSTUVW  Y");
  EXPECT_EQ(console_.video().AttrAt(1, 24), 0x1E);
  EXPECT_EQ(console_.video().AttrAt(1, 25), 0x42);

  // The window's columns bound the move too.
  ASSERT_TRUE(text_.SetWindow(10, 5, 20, 8));
  console_.video().SetCursorPosition(10, 6);
  text_.DeleteLine();
  EXPECT_EQ(Column(15), "ACDEFHI JKLMNOPQRSTUVW  Y");
  EXPECT_EQ(Column(9), "ACDEFGHIJKLMNOPQRSTUVW  Y");
}

TEST_F(TextConsoleTest, NothingMovesWhenTheCursorIsOutsideTheWindow) {
  ASSERT_TRUE(text_.SetWindow(1, 2, 80, 24));
  std::string before = Column(1);
  // Row 25 is just below the window and row 1 just above it, so both edges are tried.
  console_.video().SetCursorPosition(1, 25);
  text_.InsertLine();
  console_.video().SetCursorPosition(1, 1);
  text_.DeleteLine();
  EXPECT_EQ(Column(1), before);
}

TEST_F(TextConsoleTest, ClearScreenUsesTheTextAttribute) {
  EXPECT_EQ(text_.text_attr(), 0x07);
  text_.set_text_attr(0x1F);
  // Starts away from the corner, so the cursor checks at the end prove that clearing moved it to
  // (1, 1).
  console_.video().SetCursorPosition(40, 12);
  text_.ClearScreen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(console_.RowText(row), std::string(80, ' '));
    EXPECT_EQ(console_.video().AttrAt(80, row), 0x1F);
  }
  EXPECT_EQ(console_.video().cursor_column(), 1);
  EXPECT_EQ(console_.video().cursor_row(), 1);
}

TEST_F(TextConsoleTest, WindowIsCutToTheScreenAndFollowsItsRows) {
  EXPECT_EQ(text_.window_bottom(), 25);
  // Refused because the right edge is left of the left one; the next call because its top lies
  // below row 25. A refused window leaves the old one in force.
  EXPECT_FALSE(text_.SetWindow(10, 5, 9, 8));
  EXPECT_FALSE(text_.SetWindow(1, 30, 80, 40));
  EXPECT_EQ(text_.window_bottom(), 25);
  ASSERT_TRUE(text_.SetWindow(0, 0, 99, 99));
  EXPECT_EQ(text_.window_left(), 1);
  EXPECT_EQ(text_.window_top(), 1);
  EXPECT_EQ(text_.window_right(), 80);
  EXPECT_EQ(text_.window_bottom(), 25);

  ASSERT_TRUE(text_.SetWindow(1, 2, 80, 24));
  console_.video().Resize(20);
  // The window was set down to row 24, but its bottom is reported no lower than the screen's last
  // row.
  EXPECT_EQ(text_.window_bottom(), 20);
  console_.video().SetCursorPosition(1, 2);
  text_.InsertLine();  // stays inside the smaller screen
  // S is the letter of row 19, moved down one row by the insertion; T, which stood in row 20, is
  // gone.
  EXPECT_EQ(RowLetter(1, 20), 'S');

  // After a reset the bottom is the screen's own again, so it grows with the screen to 30.
  text_.ResetWindow();
  console_.video().Resize(30);
  EXPECT_EQ(text_.window_bottom(), 30);
}

}  // namespace
}  // namespace quire
