// SPDX-License-Identifier: MIT
#include "bind/colour_line.h"

#include <gtest/gtest.h>

#include <string>

#include "bind/source_diagnostics.h"
#include "bind/typography.h"

namespace quire {
namespace {

// The cells of `utf8` read as a colour line, as (attribute, character)
// pairs; the first error in `*err`.
std::vector<BookCell> Cells(const std::string& utf8, std::string* err = nullptr,
                        bool tabStops = false) {
  std::vector<SourceChar> chars;
  int bad;
  EXPECT_TRUE(DecodeUtf8(utf8, &chars, &bad));
  SourceDiagnostics diag("c.txt");
  Typography typography(false, &diag);
  BookLine line;
  bool ok = ReadColourLine(chars, 0, 1, tabStops, &typography, &diag, &line);
  if (err) *err = diag.Text();
  EXPECT_EQ(ok, diag.errorCount() == 0);
  EXPECT_EQ(line.columns.size(), line.cells.size());
  return line.cells;
}

TEST(ColourLine, ColoursOfRealTools) {
  // grep --color=always: bold red match, ESC[K after each change.
  std::vector<BookCell> grep = Cells("\x1b[01;31m\x1b[Kab\x1b[m\x1b[K c");
  EXPECT_EQ(grep, (std::vector<BookCell>{
                      {0x0C, 'a'}, {0x0C, 'b'}, {0x07, ' '}, {0x07, 'c'}}));
  const struct {
    std::string sgr;
    uint8_t attribute;
  } cases[] = {
      {"33", 0x06},
      {"1;33", 0x0E},
      {"38;5;1", 0x04},
      {"38;5;9", 0x0C},
      {"38;5;226", 0x0E},
      {"38;5;240", 0x08},
      {"38;5;16;48;5;12", 0x90},  // black on bright blue
      {"38;2;250;250;250", 0x0F},
      {"48;2;0;0;160", 0x17},
      {"2", 0x08},
      {"2;31", 0x04},
      {"4", 0x0F},
      {"7", 0x70},
      {"31;44;7", 0x41},
      {"1;22", 0x07},
      {"4;24", 0x07},
      {"7;27", 0x07},
      {"23;25", 0x07},
      {"31;39", 0x07},
      {"44;49", 0x07},
      {"95;104", 0x9D},
  };
  for (const auto& c : cases) {
    std::vector<BookCell> cells = Cells("\x1b[" + c.sgr + "mx");
    ASSERT_EQ(cells.size(), 1u) << c.sgr;
    EXPECT_EQ(cells[0].attribute, c.attribute) << c.sgr;
  }
  // Tabs: eight blanks, or up to the next stop.
  EXPECT_EQ(Cells("\x1b[mab\tc").size(), 11u);
  EXPECT_EQ(Cells("\x1b[mab\tc", nullptr, true).size(), 9u);
}

TEST(ColourLine, SequencesThatMoveOrChangeModesAreRefused) {
  for (const char* bad : {"\x1b[2J", "\x1b[1K", "\x1b[5m", "\x1b[38;5m",
                          "\x1b[38;2;1;2m", "\x1b(0", "\x1b[?25l", "\x1b[31"}) {
    std::string err;
    Cells(std::string("ok ") + bad + "x", &err);
    EXPECT_TRUE(err.starts_with("quire-bind: c.txt:1:4: ")) << bad << err;
  }
}

}  // namespace
}  // namespace quire
