// SPDX-License-Identifier: MIT
#include "screen/screen_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"

namespace quire {
namespace {

// A 25-row colour screen filled with a pattern, so that every cell a write
// touches (or wrongly touches) shows.
class ScreenWriterTest : public ::testing::Test {
 protected:
  ScreenWriterTest() : writer_(console_.video()) {
    VideoMemory& v = console_.video();
    for (long i = 0; i < static_cast<long>(v.size()); i += 2) {
      v.SetByte(i, '.');
      v.SetByte(i + 1, 0x42);
    }
    before_ = Snapshot();
  }

  std::vector<uint8_t> Snapshot() {
    VideoMemory& v = console_.video();
    return std::vector<uint8_t>(v.data(), v.data() + v.size());
  }
  // Cells that differ from the pattern, as (col, row) pairs.
  std::vector<std::pair<int, int>> Changed() {
    std::vector<std::pair<int, int>> cells;
    std::vector<uint8_t> now = Snapshot();
    for (size_t i = 0; i < now.size(); i += 2)
      if (now[i] != before_[i] || now[i + 1] != before_[i + 1])
        cells.emplace_back(static_cast<int>(i % 160) / 2 + 1,
                           static_cast<int>(i / 160) + 1);
    return cells;
  }
  uint8_t Ch(int col, int row) { return console_.video().CharAt(col, row); }
  uint8_t Attr(int col, int row) { return console_.video().AttrAt(col, row); }

  HeadlessConsole console_;
  ScreenWriter writer_;
  std::vector<uint8_t> before_;
};

TEST(ScreenWriterStatic, ComposeAttr) {
  struct Case {
    int fore, back;
    uint8_t attr;
  } cases[] = {{15, 1, 0x1F}, {0, 7, 0x70},  {14, 0, 0x0E},
               {15, 9, 0x9F}, {16, 0, 0x10}, {0, 15, 0xF0}};
  for (const Case& c : cases)
    EXPECT_EQ(ScreenWriter::ComposeAttr(c.fore, c.back), c.attr)
        << c.fore << " on " << c.back;
}

TEST(ScreenWriterStatic, RepeatCharTakesCountAsByteAndCapsAtOneRow) {
  struct Case {
    int count;
    size_t length;
  } cases[] = {{0, 0}, {1, 1}, {80, 80}, {81, 1}, {255, 1}, {-1, 1}, {256, 0}};
  for (const Case& c : cases) {
    std::string s = ScreenWriter::RepeatChar(c.count, 'x');
    EXPECT_EQ(s, std::string(c.length, 'x')) << "count " << c.count;
  }
}

TEST(ScreenWriterStatic, FrameCharsOfEveryStyle) {
  struct Case {
    uint16_t style;
    FrameChars c;
  } cases[] = {
      {0, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
      {1, {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3}},
      {2, {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}},
      {3, {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA}},
      {4, {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3}},
      {5, {0x05, 0x05, 0x05, 0x05, 0x05, 0x05}},
      {177, {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1}},
      {0x1B1, {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1}},  // low 8 bits count
  };
  for (const Case& c : cases) {
    FrameChars f = ScreenWriter::FrameCharsFor(c.style);
    EXPECT_EQ(
        std::vector<uint8_t>({f.top_left, f.top_right, f.bottom_left,
                              f.bottom_right, f.horizontal, f.vertical}),
        std::vector<uint8_t>({c.c.top_left, c.c.top_right, c.c.bottom_left,
                              c.c.bottom_right, c.c.horizontal, c.c.vertical}))
        << "style " << c.style;
  }
}

TEST_F(ScreenWriterTest, CellWritersRunOnIntoTheNextRow) {
  writer_.WriteAttrText(79, 3, 0x1F, "ABCDE");
  EXPECT_EQ(console_.TextAt(79, 3, 2), "AB");
  EXPECT_EQ(console_.TextAt(1, 4, 4), "CDE.");
  EXPECT_EQ(Attr(80, 3), 0x1F);
  EXPECT_EQ(Attr(3, 4), 0x1F);
  EXPECT_EQ(Changed().size(), 5u);

  writer_.WriteTextKeepAttr(80, 5, "xy");
  EXPECT_EQ(Ch(80, 5), 'x');
  EXPECT_EQ(Ch(1, 6), 'y');
  EXPECT_EQ(Attr(80, 5), 0x42);
  EXPECT_EQ(Attr(1, 6), 0x42);

  writer_.SetAttrRun(79, 7, 0x70, 3);
  EXPECT_EQ(Attr(79, 7), 0x70);
  EXPECT_EQ(Attr(1, 8), 0x70);
  EXPECT_EQ(Attr(2, 8), 0x42);
  EXPECT_EQ(Ch(1, 8), '.');

  size_t changed = Changed().size();
  writer_.WriteAttrText(1, 10, 0x1F, "");
  writer_.SetAttrRun(1, 10, 0x1F, 0);
  EXPECT_EQ(Changed().size(), changed);
}

// The terminal sends the screen again only when the generation moved: a
// write that changes a character or only an attribute moves it, one that
// writes what is there does not.
TEST_F(ScreenWriterTest, OnlyWritesThatChangeCellsCount) {
  VideoMemory& v = console_.video();
  writer_.FillAttr(79, 3, 0x1F, ' ', 3);
  EXPECT_EQ(console_.TextAt(79, 3, 2), "  ");
  EXPECT_EQ(console_.TextAt(1, 4, 2), " .");
  EXPECT_EQ(Attr(1, 4), 0x1F);
  EXPECT_EQ(Changed().size(), 3u);
  uint64_t g = v.generation();
  writer_.FillAttr(79, 3, 0x1F, ' ', 3);
  writer_.WriteAttrText(79, 3, 0x1F, "   ");
  EXPECT_EQ(v.generation(), g);
  writer_.WriteAttrText(79, 3, 0x1E, "   ");
  EXPECT_GT(v.generation(), g);
  g = v.generation();
  writer_.WriteAttrText(79, 3, 0x1E, "  x");
  EXPECT_GT(v.generation(), g);
}

TEST_F(ScreenWriterTest, WritesOutsideVideoMemoryAreDropped) {
  // After the last cell: only the cells up to it are written.
  writer_.WriteAttrText(78, 25, 0x1F, "0123456789");
  EXPECT_EQ(console_.TextAt(78, 25, 3), "012");
  // Before the first cell: row 0 lies one row before the array, so only
  // what runs on past it lands on row 1.
  writer_.WriteAttrText(1, 0, 0x1F, std::string(80, 'a') + "bc");
  EXPECT_EQ(console_.TextAt(1, 1, 3), "bc.");
  writer_.WriteTextKeepAttr(0, 2, "de");  // column 0: end of row 1
  EXPECT_EQ(Ch(80, 1), 'd');
  EXPECT_EQ(Ch(1, 2), 'e');
  writer_.FillAttr(79, 0, 0x1F, '-', 3);  // one cell lands on row 1
  EXPECT_EQ(Ch(1, 1), '-');
  // A run longer than the whole screen stops at its end.
  writer_.SetAttrRun(1, 25, 0x0E, 65535);
  EXPECT_EQ(Attr(80, 25), 0x0E);
  EXPECT_EQ(console_.video().size(), 25u * 160);
  EXPECT_EQ(Changed().size(), 2u + 2 + 80);  // row 25 whole, rows 1-2
}

TEST_F(ScreenWriterTest, TextsAreTakenUpTo255Characters) {
  writer_.WriteAttrText(1, 1, 0x1F, std::string(300, 'z'));
  EXPECT_EQ(Changed().size(), 255u);
  EXPECT_EQ(Ch(15, 4), 'z');  // cell 255
  EXPECT_EQ(Ch(16, 4), '.');
}

TEST_F(ScreenWriterTest, WriteColouredCutsAt80) {
  writer_.WriteColoured(1, 2, 15, 1, std::string(100, 'q'));
  EXPECT_EQ(console_.RowText(2), std::string(80, 'q'));
  EXPECT_EQ(Attr(80, 2), 0x1F);
  EXPECT_EQ(Ch(1, 3), '.');
}

TEST_F(ScreenWriterTest, WriteCentred) {
  struct Case {
    int left, right;
    size_t length;
    int start_col;
  } cases[] = {
      {1, 80, 3, 39},  {1, 80, 79, 1},  {1, 80, 80, 1},
      {1, 80, 100, 1}, {10, 70, 4, 38},  // 57 spare, 28 to the left
      {1, 10, 3, 4},                     // odd spare column goes to the right
      {20, 22, 5, 20},  // wider than the span: starts at left, runs on
      {30, 29, 2, 30},  // empty span
  };
  int row = 1;
  for (const Case& c : cases) {
    std::string text(c.length, 'm');
    writer_.WriteCentred(c.left, c.right, row, 14, 0, text);
    size_t written = std::min<size_t>(c.length, 80);
    std::vector<std::pair<int, int>> expected;
    for (size_t i = 0; i < written; ++i) {
      long cell = c.start_col - 1 + static_cast<long>(i);
      expected.emplace_back(cell % 80 + 1, row + static_cast<int>(cell / 80));
    }
    EXPECT_EQ(Changed(), expected)
        << c.left << ".." << c.right << " length " << c.length;
    EXPECT_EQ(Attr(c.start_col, row), 0x0E);
    console_.video() = VideoMemory(25);  // fresh screen for the next case
    before_ = Snapshot();
  }
}

TEST_F(ScreenWriterTest, BlankRectStopsAtColumn80) {
  writer_.BlankRect(70, 5, 90, 6, 7, 1);
  std::vector<std::pair<int, int>> expected;
  for (int row = 5; row <= 6; ++row)
    for (int col = 70; col <= 80; ++col)
      expected.emplace_back(col, row);
  EXPECT_EQ(Changed(), expected);
  EXPECT_EQ(Ch(80, 6), ' ');
  EXPECT_EQ(Attr(70, 5), 0x17);
  writer_.BlankRect(1, 9, 80, 8, 7, 1);  // no rows
  EXPECT_EQ(Changed(), expected);
}

TEST_F(ScreenWriterTest, RecolourRectKeepsCharacters) {
  writer_.RecolourRect(3, 2, 5, 4, 0, 7);
  EXPECT_EQ(Changed().size(), 9u);
  EXPECT_EQ(Attr(5, 4), 0x70);
  EXPECT_EQ(Ch(5, 4), '.');
  EXPECT_EQ(Attr(6, 4), 0x42);
}

// The border drawn by DrawFrame(x1, y1, x2, y2) as rows of text, from
// column x1 - 1 to x2 + 1 and row y1 - 1 to y2 + 1.
TEST_F(ScreenWriterTest, DrawFrameOfEveryStyle) {
  for (uint16_t style : {0, 1, 2, 3, 4, 177}) {
    console_.video() = VideoMemory(25);
    writer_.DrawFrame(10, 3, 14, 6, 15, 1, style);
    FrameChars f = ScreenWriter::FrameCharsFor(style);
    // One row of the border with a blank on either side. Built by
    // appending: GCC 12 at -O3 takes `" " + std::string&&` for an
    // overlapping copy (a false -Wrestrict).
    auto edge = [](uint8_t left, std::string_view middle, uint8_t right) {
      std::string r(1, ' ');
      r.push_back(static_cast<char>(left));
      r.append(middle);
      r.push_back(static_cast<char>(right));
      r.push_back(' ');
      return r;
    };
    std::string h(3, static_cast<char>(f.horizontal));
    EXPECT_EQ(console_.TextAt(9, 3, 7), edge(f.top_left, h, f.top_right));
    for (int row : {4, 5})
      EXPECT_EQ(console_.TextAt(9, row, 7), edge(f.vertical, "   ", f.vertical))
          << "style " << style << " row " << row;
    EXPECT_EQ(console_.TextAt(9, 6, 7), edge(f.bottom_left, h, f.bottom_right));
    EXPECT_EQ(console_.RowText(2), std::string(80, ' '));
    EXPECT_EQ(console_.RowText(7), std::string(80, ' '));
    EXPECT_EQ(Attr(14, 6), 0x1F);
    EXPECT_EQ(Attr(12, 4), VideoMemory::kBlankAttr);  // inside untouched
  }
}

TEST_F(ScreenWriterTest, DrawFrameDegenerateSizes) {
  // Two columns wide: corners and sides, no horizontal run.
  writer_.DrawFrame(10, 2, 11, 4, 7, 0, 1);
  EXPECT_EQ(console_.TextAt(9, 2, 4), ".\xDA\xBF.");
  EXPECT_EQ(console_.TextAt(9, 3, 4), ".\xB3\xB3.");
  EXPECT_EQ(console_.TextAt(9, 4, 4), ".\xC0\xD9.");
  // Two rows high: no side characters.
  writer_.DrawFrame(20, 6, 24, 7, 7, 0, 2);
  EXPECT_EQ(console_.TextAt(20, 6, 5), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(console_.TextAt(20, 7, 5), "\xC8\xCD\xCD\xCD\xBC");
  // One row high: the bottom characters win.
  writer_.DrawFrame(30, 9, 33, 9, 7, 0, 3);
  EXPECT_EQ(console_.TextAt(29, 9, 6), ".\xD3\xC4\xC4\xBD.");
  // One column wide: the width wraps as a byte to a single horizontal
  // character after x1, and the right corner lands on the left one.
  writer_.DrawFrame(40, 11, 40, 12, 7, 0, 4);
  EXPECT_EQ(console_.TextAt(39, 11, 4), ".\xB8\xCD.");
  EXPECT_EQ(console_.TextAt(39, 12, 4), ".\xBE\xCD.");
  EXPECT_EQ(Changed().size(), 3u * 2 + 10 + 4 + 4);
}

TEST_F(ScreenWriterTest, DrawPanelLeavesABlankColumnOutsideEachSide) {
  writer_.DrawPanel(10, 5, 70, 15, 15, 1, 1);
  for (int row = 5; row <= 15; ++row) {
    EXPECT_EQ(Ch(10, row), ' ') << row;
    EXPECT_EQ(Ch(70, row), ' ') << row;
    EXPECT_EQ(Attr(10, row), 0x1F);
    EXPECT_EQ(Attr(70, row), 0x1F);
    EXPECT_EQ(Ch(9, row), '.');
    EXPECT_EQ(Ch(71, row), '.');
  }
  EXPECT_EQ(Ch(11, 5), 0xDA);
  EXPECT_EQ(Ch(69, 5), 0xBF);
  EXPECT_EQ(Ch(11, 15), 0xC0);
  EXPECT_EQ(Ch(69, 15), 0xD9);
  EXPECT_EQ(Ch(40, 5), 0xC4);
  EXPECT_EQ(Ch(11, 10), 0xB3);
  EXPECT_EQ(Ch(69, 10), 0xB3);
  EXPECT_EQ(console_.TextAt(12, 10, 57), std::string(57, ' '));
  EXPECT_EQ(Changed().size(), 61u * 11);
}

TEST_F(ScreenWriterTest, NoWriterMovesTheCursor) {
  console_.video().SetCursorPosition(7, 9);
  console_.video().SetCursorShape(14, 0);
  writer_.WriteAttrText(1, 1, 0x07, "abc");
  writer_.WriteCentred(1, 80, 2, 7, 0, "abc");
  writer_.DrawPanel(2, 2, 30, 10, 7, 0, 2);
  writer_.SetAttrRun(1, 1, 0x70, 200);
  EXPECT_EQ(console_.video().cursor_column(), 7);
  EXPECT_EQ(console_.video().cursor_row(), 9);
  EXPECT_TRUE(console_.video().cursor_hidden());
}

TEST(ScreenWriterDisplay, DetectionFollowsTheTerminal) {
  HeadlessConsole colour(25, false);
  ScreenWriter c(colour.video());
  c.InitScreenWriter();
  EXPECT_EQ(c.GetVideoMode(), 3);
  EXPECT_TRUE(c.IsColourDisplay());
  EXPECT_TRUE(c.HasEgaOrVga());
  EXPECT_EQ(c.video_segment(), ScreenWriter::kColourSegment);
  EXPECT_FALSE(c.SnowCheck());

  HeadlessConsole mono(25, true);
  ScreenWriter m(mono.video());
  m.InitScreenWriter();
  EXPECT_EQ(m.GetVideoMode(), 7);
  EXPECT_FALSE(m.IsColourDisplay());
  EXPECT_EQ(m.video_segment(), ScreenWriter::kMonoSegment);
  EXPECT_FALSE(m.SnowCheck());
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// Text of any script: what code page 437 holds is stored as its bytes, so a
// screen of such text is byte for byte what WriteAttrText writes; other
// characters keep themselves beside a stand-in byte, wide ones in two cells.
TEST_F(ScreenWriterTest, Utf8TextInCells) {
  VideoMemory& v = console_.video();
  EXPECT_EQ(
      writer_.WriteAttrUtf8(1, 1, 0x1F, "Caf\xc3\xa9 \xe2\x98\xba\xe2\x95\x94"),
      7);
  EXPECT_FALSE(v.HoldsUnicode());
  EXPECT_EQ(console_.TextAt(1, 1, 7), "Caf\x82 \x01\xC9");

  // Zhe, a wide ideograph, e with a combining acute accent.
  EXPECT_EQ(writer_.WriteAttrUtf8(1, 2, 0x1F,
                                  "\xd0\x96\xe4\xb8\xad"
                                  "e\xcc\x81!"),
            5);
  EXPECT_EQ(console_.TextAt(1, 2, 6), "?? e!.");
  EXPECT_EQ(v.UnicodeAt(1, 2).base, 0x0416u);
  EXPECT_EQ(v.UnicodeAt(2, 2).base, 0x4E2Du);
  EXPECT_TRUE(v.UnicodeAt(3, 2).right_half());
  EXPECT_EQ(v.UnicodeAt(4, 2).marks[0], 0x0301u);
  EXPECT_TRUE(v.UnicodeAt(5, 2).empty());
  for (int col = 1; col <= 5; ++col)
    EXPECT_EQ(v.AttrAt(col, 2), 0x1F);
  EXPECT_EQ(console_.ShownText(1, 2, 6),
            "\xd0\x96\xe4\xb8\xad"
            "e\xcc\x81!.");

  // A character byte written over a cell makes it a code page 437 cell
  // again; the other half of a wide character then shows as a blank.
  writer_.WriteAttrText(3, 2, 0x1F, "x");
  EXPECT_TRUE(v.UnicodeAt(3, 2).empty());
  EXPECT_EQ(console_.ShownText(1, 2, 4), "\xd0\x96 xe\xcc\x81");
  writer_.WriteAttrText(1, 2, 0x1F, "a");
  EXPECT_TRUE(v.UnicodeAt(1, 2).empty());

  // A wide character at column 80 runs on as any run does and is cut:
  // blanks on both rows. What no terminal shows becomes "?".
  EXPECT_EQ(writer_.WriteAttrUtf8(80, 3, 0x07, "\xe4\xb8\xad\x07"), 3);
  EXPECT_EQ(console_.ShownText(80, 3, 1), " ");
  EXPECT_EQ(console_.ShownText(1, 4, 2), " ?");
  EXPECT_TRUE(v.UnicodeAt(1, 4).right_half());
  // Cells past the last row are dropped.
  writer_.WriteAttrUtf8(80, 25, 0x07, "\xe4\xb8\xad\xe4\xb8\xad");
  EXPECT_EQ(v.size(), 25u * 160);
}

// A row painted whole, as the page display paints: bytes and characters
// in one copy, the generation moved only by a change, nothing outside.
TEST_F(ScreenWriterTest, WriteRowSetsOneWholeRow) {
  VideoMemory& v = console_.video();
  uint8_t cells[160];
  for (int i = 0; i < 160; i += 2) {
    cells[i] = 'r';
    cells[i + 1] = 0x1E;
  }
  UnicodeCell unicode[80] = {};
  unicode[0].base = 0x0416;
  writer_.WriteRow(5, cells, unicode);
  EXPECT_EQ(Changed().size(), 80u);
  EXPECT_EQ(console_.TextAt(80, 4, 3), ".rr");
  EXPECT_EQ(Attr(80, 5), 0x1E);
  EXPECT_EQ(v.UnicodeAt(1, 5).base, 0x0416u);

  uint64_t g = v.generation();
  writer_.WriteRow(5, cells, unicode);
  EXPECT_EQ(v.generation(), g);
  // Without characters the row is all code page 437 cells.
  writer_.WriteRow(5, cells, nullptr);
  EXPECT_GT(v.generation(), g);
  EXPECT_TRUE(v.UnicodeAt(1, 5).empty());

  writer_.WriteRow(0, cells, unicode);
  writer_.WriteRow(26, cells, unicode);
  EXPECT_EQ(Changed().size(), 80u);
  EXPECT_TRUE(v.UnicodeAt(1, 1).empty());
}

}  // namespace
}  // namespace quire
