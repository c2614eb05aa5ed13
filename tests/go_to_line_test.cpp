// SPDX-License-Identifier: MIT
#include "viewer/go_to_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pager_fixture.h"

namespace quire {
namespace {

TEST(GoToLine, ReadsLineNumbersAndPercentages) {
  struct Case {
    const char* answer;
    std::optional<uint32_t> line;
  } cases[] = {
      {"42", 42},
      {" 7 ", 7},
      {"007", 7},
      {"200", 200},
      {"201", 201},
      {"99999999999", 201},
      {"50%", 100},
      {"0%", 1},
      {"100%", 200},
      {"1%", 2},
      {"0", std::nullopt},
      {"101%", std::nullopt},
      {"%", std::nullopt},
      {"", std::nullopt},
      {"4a", std::nullopt},
      {"-3", std::nullopt},
      {"3 %", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(ParseLineTarget(c.answer, 200), c.line);
  }
}

TEST(GoToLine, KeepsTheLineWhereEndWouldKeepIt) {
  // 25 rows: 23 text rows, so the last page of 200 lines starts at 178.
  EXPECT_EQ(ClampFirstLine(42, 200, 25), 42);
  // 200 - 23 + 1 = 178: starting any lower would leave blank rows under the last line.
  EXPECT_EQ(ClampFirstLine(190, 200, 25), 178);
  EXPECT_EQ(ClampFirstLine(201, 200, 25), 178);
  // One screen row fewer leaves 22 text rows, so the last page starts a line later, at 179.
  EXPECT_EQ(ClampFirstLine(190, 200, 24), 179);
  EXPECT_EQ(ClampFirstLine(5, 23, 25), 1);  // the whole book fits
}

TEST(GoToLine, TheDigitKeyStartsTheAnswer) {
  Pager p(NumberedBook(200));
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, {PlainKey('4'), PlainKey('2'), Enter()});
  EXPECT_EQ(p.viewer.view().firstLine, 42);
  EXPECT_EQ(p.Row(2).substr(0, 8), "Line 42 ");
  // The bar counts the last line in view: 42 + 23 - 1 = 64, and 64 of 200 is 32%.
  EXPECT_EQ(p.Row(25).substr(0, 13), " L:   64  32%");  // the bars follow

  Press(p, {PlainKey('5'), PlainKey('0'), PlainKey('%'), Enter()});
  EXPECT_EQ(p.viewer.view().firstLine, 100);
  Press(p, {PlainKey('9'), PlainKey('9'), PlainKey('9'), Enter()});
  EXPECT_EQ(p.viewer.view().firstLine, 178);
  EXPECT_EQ(p.Row(25).substr(0, 13), " L:  200 100%");
  // Esc changes nothing.
  Press(p, {PlainKey('1'), Esc()});
  EXPECT_EQ(p.viewer.view().firstLine, 178);
}

TEST(GoToLine, ABadAnswerIsRefusedUntilEsc) {
  Pager p(NumberedBook(200));
  ASSERT_TRUE(p.viewer.StartViewer());
  p.viewer.view().MoveTo(30);
  // Screens are kept one per key read, so after this screens[i] is what stood there when key i of
  // the list below was read.
  p.console.ClearScreens();
  Press(p, {PlainKey('1'), PlainKey('x'), Enter(), Enter(), Esc()});
  const auto& screens = p.console.screens();
  ASSERT_GE(screens.size(), 5u);
  // At the key after the answer: the prompt replaced by the message.
  EXPECT_EQ(TextAt(screens[3], 1, 25, 34),
            "  Not a line number.  Press Esc.  ");
  EXPECT_EQ(TextAt(screens[2], 1, 25, 15), " Go to line:1x ");
  EXPECT_EQ(p.viewer.view().firstLine, 30);
  EXPECT_NE(p.Row(25).find("<Q>uit"), std::string::npos);
}

}  // namespace
}  // namespace quire
