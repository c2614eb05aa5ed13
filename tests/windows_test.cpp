// SPDX-License-Identifier: MIT
#include "screen/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "screen/text_console.h"

namespace quire {
namespace {

class WindowsTest : public ::testing::Test {
 protected:
  explicit WindowsTest(bool monochrome = false)
      : console_(25, monochrome), writer_(console_.video()), windows_(writer_) {
    // Every cell different, so a cell restored to the wrong place shows.
    VideoMemory& v = video();
    for (long i = 0; i < static_cast<long>(v.size()); i += 2) {
      v.SetByte(i, static_cast<uint8_t>('!' + (i / 2) % 90));
      v.SetByte(i + 1, static_cast<uint8_t>(i / 2 / 80));
    }
  }

  VideoMemory& video() { return console_.video(); }
  std::vector<uint8_t> Snapshot() {
    return std::vector<uint8_t>(video().data(),
                                video().data() + video().size());
  }

  HeadlessConsole console_;
  ScreenWriter writer_;
  Windows windows_;
};

class MonochromeWindowsTest : public WindowsTest {
 protected:
  MonochromeWindowsTest() : WindowsTest(true) {}
};

TEST_F(WindowsTest, SaveRectLayoutAndRoundTrip) {
  std::vector<uint8_t> before = Snapshot();
  std::vector<uint8_t> saved = windows_.SaveRect(5, 3, 7, 4);
  ASSERT_EQ(saved.size(), 3u * 2 * 2);
  // Row after row, each row from x1: character then attribute.
  EXPECT_EQ(saved[0], video().CharAt(5, 3));
  EXPECT_EQ(saved[1], video().AttrAt(5, 3));
  EXPECT_EQ(saved[6], video().CharAt(5, 4));
  EXPECT_EQ(saved[11], video().AttrAt(7, 4));

  windows_.FillRect(1, 1, 80, 25, 7, 0, ' ');
  windows_.RestoreRect(5, 3, 7, 4, saved);
  std::vector<uint8_t> after = Snapshot();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      long at = VideoMemory::CellOffset(col, row);
      bool inside = col >= 5 && col <= 7 && row >= 3 && row <= 4;
      EXPECT_EQ(after[at], inside ? before[at] : ' ') << col << "," << row;
    }
}

TEST_F(WindowsTest, RectanglesStayInsideVideoMemory) {
  std::vector<uint8_t> before = Snapshot();
  // Rows past the bottom read as zeros and are not written back.
  std::vector<uint8_t> saved = windows_.SaveRect(1, 24, 80, 27);
  ASSERT_EQ(saved.size(), 80u * 4 * 2);
  EXPECT_EQ(saved[80 * 2 * 2], 0);
  EXPECT_EQ(saved.back(), 0);
  windows_.FillRect(1, 24, 80, 25, 7, 0, ' ');
  windows_.RestoreRect(1, 24, 80, 27, saved);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(video().size(), 25u * 160);

  // A row wider than the screen runs on into the next row, both ways.
  saved = windows_.SaveRect(75, 2, 90, 2);
  EXPECT_EQ(saved[2 * 6], video().CharAt(1, 3));
  windows_.FillRect(1, 1, 80, 25, 7, 0, ' ');
  windows_.RestoreRect(75, 2, 90, 2, saved);
  EXPECT_EQ(video().CharAt(10, 3), before[VideoMemory::CellOffset(10, 3)]);
  EXPECT_EQ(video().CharAt(11, 3), ' ');

  // Empty rectangles; a short buffer restores only what it holds.
  EXPECT_TRUE(windows_.SaveRect(5, 3, 4, 3).empty());
  EXPECT_TRUE(windows_.SaveRect(5, 3, 5, 2).empty());
  windows_.RestoreRect(1, 1, 80, 25, {'a', 0x1F, 'b', 0x1F});
  EXPECT_EQ(console_.TextAt(1, 1, 3), "ab ");
}

TEST_F(WindowsTest, CloseBoxAfterTheScreenLostRows) {
  ASSERT_TRUE(windows_.OpenBox(10, 20, 30, 25, 15, 1, 2));
  video().Resize(22);
  windows_.CloseBox();  // rows 23..25 are gone; nothing is written there
  EXPECT_EQ(video().size(), 22u * 160);
  EXPECT_EQ(video().CharAt(15, 22),
            static_cast<uint8_t>('!' + (21 * 80 + 14) % 90));
}

TEST_F(WindowsTest, FillRect) {
  windows_.FillRect(1, 1, 80, 25, 7, 0, ' ');
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(console_.RowText(row), std::string(80, ' '));
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(video().AttrAt(col, row), 0x07) << col << "," << row;
  }
  // Wider than a row: one character, but the colour runs the whole width.
  windows_.FillRect(75, 3, 160, 3, 15, 1, 'x');  // 86 columns
  EXPECT_EQ(console_.TextAt(74, 3, 3), " x ");
  EXPECT_EQ(video().AttrAt(75, 3), 0x1F);
  EXPECT_EQ(video().AttrAt(80, 4), 0x1F);
  EXPECT_EQ(video().AttrAt(1, 5), 0x07);
}

TEST_F(WindowsTest, ReadCellGivesWhatWasWritten) {
  writer_.WriteAttrText(40, 12, 0x4E, "Q");
  EXPECT_EQ(windows_.ReadCharAt(40, 12), 'Q');
  EXPECT_EQ(windows_.ReadCell(40, 12), (Cell{'Q', 0x4E}));
  EXPECT_EQ(windows_.ReadCell(1, 26), (Cell{0, 0}));
  EXPECT_EQ(windows_.ReadCell(1, 0), (Cell{0, 0}));
}

TEST_F(WindowsTest, CursorPositionAndShape) {
  windows_.MoveCursor(12, 7);
  EXPECT_EQ(windows_.CursorColumn(), 12);
  EXPECT_EQ(windows_.CursorRow(), 7);
  windows_.PlaceCursor(3, 25);
  windows_.SetCursorShape(0x26, 0x17);  // only the low four bits count
  EXPECT_EQ(windows_.GetCursor(), (CursorState{3, 25, 6, 7}));

  EXPECT_EQ(windows_.CursorStartLine(), 6);
  windows_.ShowCursor();
  EXPECT_EQ(video().cursor_start(), 6);
  EXPECT_EQ(video().cursor_end(), 7);
  EXPECT_FALSE(video().cursor_hidden());
  windows_.HideCursor();
  EXPECT_EQ(windows_.GetCursor(), (CursorState{3, 25, 14, 0}));
  EXPECT_TRUE(video().cursor_hidden());
}

TEST_F(MonochromeWindowsTest, ShowCursorOnMonochrome) {
  EXPECT_EQ(windows_.CursorStartLine(), 12);
  windows_.ShowCursor();
  EXPECT_EQ(video().cursor_start(), 12);
  EXPECT_EQ(video().cursor_end(), 13);
}

TEST_F(WindowsTest, OpenBoxDrawsAPanelAndCloseBoxPutsEverythingBack) {
  for (bool hidden : {false, true}) {
    windows_.MoveCursor(33, 9);
    if (hidden)
      windows_.HideCursor();
    else
      windows_.ShowCursor();
    CursorState cursor = windows_.GetCursor();
    std::vector<uint8_t> before = Snapshot();

    ASSERT_TRUE(windows_.OpenBox(8, 6, 72, 20, 15, 1, 1));
    EXPECT_EQ(windows_.OpenBoxCount(), 1);
    EXPECT_EQ(windows_.ReadCell(8, 6), (Cell{' ', 0x1F}));
    EXPECT_EQ(windows_.ReadCharAt(9, 6), 0xDA);
    EXPECT_EQ(windows_.ReadCharAt(71, 20), 0xD9);
    // Whatever is drawn meanwhile, inside or over the edge of the box.
    writer_.WriteAttrText(1, 10, 0x70, std::string(80, '#'));
    windows_.MoveCursor(1, 1);
    windows_.ShowCursor();

    windows_.CloseBox();
    EXPECT_EQ(windows_.OpenBoxCount(), 0);
    std::vector<uint8_t> after = Snapshot();
    for (int col = 8; col <= 72; ++col)
      for (int row = 6; row <= 20; ++row) {
        long at = VideoMemory::CellOffset(col, row);
        ASSERT_EQ(after[at], before[at]) << col << "," << row;
        ASSERT_EQ(after[at + 1], before[at + 1]) << col << "," << row;
      }
    EXPECT_EQ(windows_.GetCursor(), cursor) << "hidden " << hidden;
    EXPECT_EQ(video().cursor_hidden(), hidden);

    // A second CloseBox changes nothing.
    after = Snapshot();
    windows_.CloseBox();
    EXPECT_EQ(Snapshot(), after);
    EXPECT_EQ(windows_.GetCursor(), cursor);
  }
}

TEST_F(WindowsTest, BoxesCloseInReverseOrderAndTheStackHoldsTen) {
  std::vector<uint8_t> before = Snapshot();
  std::vector<std::vector<uint8_t>> under;
  for (int i = 0; i < Windows::kMaxOpenBoxes; ++i) {
    under.push_back(Snapshot());
    windows_.MoveCursor(i + 1, i + 1);
    ASSERT_TRUE(windows_.OpenBox(2 + i, 2 + i, 40 + i, 12 + i, i, 7, 2));
  }
  // A full stack refuses the box and draws nothing.
  std::vector<uint8_t> full = Snapshot();
  EXPECT_FALSE(windows_.OpenBox(1, 1, 80, 25, 0, 0, 1));
  EXPECT_EQ(Snapshot(), full);
  EXPECT_EQ(windows_.OpenBoxCount(), Windows::kMaxOpenBoxes);

  for (int i = Windows::kMaxOpenBoxes - 1; i >= 0; --i) {
    windows_.CloseBox();
    EXPECT_EQ(Snapshot(), under[i]) << "box " << i;
    EXPECT_EQ(windows_.CursorColumn(), i + 1);
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST(WindowsStatic, FilledStringVersusRepeatChar) {
  struct Case {
    int n;
    size_t filled, repeated;
  } cases[] = {{0, 0, 0},     {1, 1, 1},     {80, 80, 80},   {81, 81, 1},
               {200, 200, 1}, {255, 255, 1}, {300, 255, 44}, {-5, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Windows::FilledString('x', c.n), std::string(c.filled, 'x'))
        << c.n;
    EXPECT_EQ(ScreenWriter::RepeatChar(c.n, 'x'), std::string(c.repeated, 'x'))
        << c.n;
  }
  EXPECT_EQ(Windows::FilledString(' ', 80), std::string(80, ' '));
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// A box over text of other scripts: while it is open the wide characters it
// cuts show their visible halves as blanks; closing it brings back every
// cell, characters beyond code page 437 included. Scrolling moves them too.
TEST_F(WindowsTest, BoxesAndScrollingKeepCharactersBeyondCodePage437) {
  const std::string row = "\xe4\xb8\xad\xe6\x96\x87\xd0\x96\xe5\xad\x97";
  for (int r = 5; r <= 7; ++r)
    writer_.WriteAttrUtf8(9, r, 0x07, row);
  const std::vector<Cell> before = windows_.SaveCells(1, 1, 80, 25);
  // The box's left edge, column 10, cuts the first ideograph (9-10); its
  // right edge, column 13, cuts the last (14-15).
  ASSERT_TRUE(windows_.OpenBox(10, 5, 14, 7, 15, 1, frame::kSingle));
  EXPECT_EQ(console_.ShownText(9, 6, 1), " ");
  windows_.CloseBox();
  EXPECT_EQ(windows_.SaveCells(1, 1, 80, 25), before);
  EXPECT_EQ(console_.ShownText(9, 6, 7), row);

  TextConsole text(video());
  ASSERT_TRUE(text.SetWindow(1, 2, 80, 24));
  text.HomeCursor();
  text.DeleteLine();
  EXPECT_EQ(console_.ShownText(9, 5, 7), row);
  EXPECT_EQ(windows_.ReadCell(10, 6), before[(6 * 80) + 9]);
}

}  // namespace
}  // namespace quire
