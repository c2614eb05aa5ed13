// SPDX-License-Identifier: MIT
#include "viewer/info_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_util.h"

namespace quire {
namespace {

// Copies the raw bytes, characters and attributes alike, so one comparison covers the whole screen
// and later drawing can't alter the saved state.
std::vector<uint8_t> Cells(const VideoMemory& v) {
  return std::vector<uint8_t>(v.data(), v.data() + v.size());
}

TEST(InfoBox, ShowsTheLinesThenRestoresEveryCell) {
  BookSpec book;
  book.lines = NumberedLines(40);
  // A line of 58, an empty line and lines of odd and even length try the centring and show that an
  // empty line keeps its row.
  book.info_lines = {"First", std::string(58, 'm'), "", "Last"};
  book.colour_scheme = 5;
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  // A recoloured stretch under the box (as a search hit leaves it).
  t.viewer.writer().SetAttrRun(20, 12, 0x30, 5);
  t.viewer.writer().WriteAttrText(30, 9, 0x0E, "old");
  const std::vector<uint8_t> before = Cells(t.console.video());
  const CursorState cursor = t.viewer.windows().GetCursor();

  // An arrow only closes the box: the page does not move.
  t.console.QueueKeys(
      {PlainKey('I'), ExtendedKey(scan::kDown), PlainKey('Q')});
  t.viewer.KeyLoop();

  ASSERT_GE(t.console.screens().size(), 2u);
  const VideoMemory& open = t.console.screens()[1];
  EXPECT_EQ(open.CharAt(9, 6), 0xDA);
  EXPECT_EQ(open.CharAt(71, 6), 0xBF);
  EXPECT_EQ(open.CharAt(9, 20), 0xC0);
  EXPECT_EQ(open.CharAt(71, 20), 0xD9);
  // Columns 8 and 72 lie just outside the frame, yet they carry the box's colours as a margin and
  // must be restored too.
  EXPECT_EQ(open.CharAt(8, 12), ' ');
  EXPECT_EQ(open.AttrAt(8, 12), 0x1F);
  EXPECT_EQ(open.AttrAt(72, 12), 0x1F);
  // Line k on row k + 7, centred in columns 10..70.
  EXPECT_EQ(TextAt(open, 38, 8, 5), "First");
  EXPECT_EQ(TextAt(open, 10, 9, 3), " mm");
  EXPECT_EQ(TextAt(open, 11, 9, 58), std::string(58, 'm'));
  EXPECT_EQ(TextAt(open, 10, 10, 61), std::string(61, ' '));
  EXPECT_EQ(TextAt(open, 38, 11, 4), "Last");
  EXPECT_EQ(open.AttrAt(38, 11), 0x1F);

  EXPECT_EQ(Cells(t.console.video()), before);
  EXPECT_EQ(t.viewer.windows().GetCursor(), cursor);
  EXPECT_EQ(t.viewer.view().firstLine, 1);
  // The console's current attribute is state apart from the cells, so the comparison above would
  // not notice it left in the box's colours.
  EXPECT_EQ(t.viewer.text_console().text_attr(),
            t.viewer.colours().NormalAttr());
}

// Without info lines the box still opens, blank inside and in attribute 0x07, and waits for a key
// like a filled one.
TEST(InfoBox, EmptyOnMonochrome) {
  BookSpec book;
  book.lines = NumberedLines(40);
  TestViewer t(book, 25, true);
  ASSERT_TRUE(t.viewer.StartViewer());
  const std::vector<uint8_t> before = Cells(t.console.video());
  t.console.QueueKeys({PlainKey('i'), PlainKey('x'), PlainKey('Q')});
  t.viewer.KeyLoop();
  const VideoMemory& open = t.console.screens()[1];
  EXPECT_EQ(open.CharAt(9, 6), 0xDA);
  EXPECT_EQ(open.AttrAt(40, 12), 0x07);
  EXPECT_EQ(TextAt(open, 10, 12, 61), std::string(61, ' '));
  EXPECT_EQ(Cells(t.console.video()), before);
}

}  // namespace
}  // namespace quire
