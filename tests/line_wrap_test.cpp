// SPDX-License-Identifier: MIT
#include "bind/line_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/markup_reader.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

namespace quire {
namespace {

BookLine Text(const std::string& text) {
  BookLine line;
  line.sourceLine = 7;
  line.text = text;
  for (size_t i = 0; i < text.size(); ++i)
    line.columns.push_back(static_cast<int>(i) + 1);
  return line;
}

std::vector<std::string> Pieces(const std::string& text, int width) {
  std::vector<std::string> out;
  for (const BookLine& piece : WrapLine(Text(text), width)) {
    EXPECT_EQ(piece.sourceLine, 7);
    EXPECT_EQ(piece.columns.size(), piece.text.size());
    out.push_back(piece.text);
  }
  return out;
}

using V = std::vector<std::string>;

TEST(LineWrap, BreaksAtBlanksAndCutsWhatIsTooWide) {
  const std::string word20 = "abcdefghijklmnopqrst";
  const struct {
    std::string text;
    int width;
    V pieces;
  } cases[] = {
      {"fits in twenty cols", 20, {"fits in twenty cols"}},
      {"one two three four five six", 20, {"one two three four", "five six"}},
      // The blanks at a break go; a run of them too.
      {"one two three four     five", 20, {"one two three four", "five"}},
      // A word wider than the width is cut, never lost.
      {word20 + word20 + "xy", 20, {word20, word20, "xy"}},
      {"a " + word20 + "zz", 20, {"a", word20, "zz"}},
      // A tab is 8 columns, a mark or "~" none.
      {"\tabcdefgh ij\tkl mno", 20, {"\tabcdefgh", "ij\tkl mno"}},
      {"\x06"
       "bold words here \x05"
       "and~ more words",
       20,
       {"\x06"
        "bold words here \x05"
        "and~",
        "more words"}},
      // An emphasis open at a break closes and opens again.
      {"plain \x06"
       "bold bold bold bold\x05 end",
       20,
       {"plain \x06"
        "bold bold bold\x05",
        "\x06"
        "bold\x05 end"}},
      // The hidden start counts nothing; screen-only lines stay so.
      {"[X:a long program tag]label one two three four",
       20,
       {"[X:a long program tag]label one two three", "four"}},
      {"-C-one two three four five six",
       20,
       {"-C-one two three four", "-C-five six"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pieces(c.text, c.width), c.pieces) << c.text;
  // No continuation turns into a program or screen-only line.
  for (const std::string& piece :
       Pieces("text that is long [X:x]y and more", 20))
    EXPECT_FALSE(piece.starts_with("[X")) << piece;
  for (const std::string& piece : Pieces("text that is long -C- and more", 20))
    EXPECT_FALSE(piece.starts_with("-C-")) << piece;
}

TEST(LineWrap, CellLinesAndSectionsAndMargins) {
  BookLine cells;
  cells.isCells = true;
  for (char c : std::string("red words and more red words here"))
    cells.cells.push_back({0x04, static_cast<uint8_t>(c)}),
        cells.columns.push_back(1);
  std::vector<BookLine> pieces = WrapLine(cells, 20);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].cells.size(), 18u);  // "red words and more"
  EXPECT_EQ(pieces[1].cells.size(), 14u);  // "red words here"
  EXPECT_EQ(pieces[1].cells[0].attribute, 0x04);

  // A plain source wraps at 80 by default, the sections follow; --wrap=0
  // keeps a long line, --wrap alone is the screen minus the margin.
  const std::string longLine(100, 'x');
  SourceDiagnostics diag("n.txt");
  BookSource book;
  ASSERT_TRUE(ReadPlainSource("n.txt", longLine + "\nend\n", {}, &book, &diag));
  ASSERT_EQ(book.lines.size(), 3u);
  EXPECT_EQ(book.lines[0].text, std::string(80, 'x'));
  SourceOptions off;
  off.wrap = 0;
  ASSERT_TRUE(ReadPlainSource("n.txt", longLine, off, &book, &diag));
  EXPECT_EQ(book.lines.size(), 1u);
  SourceOptions screen;
  screen.wrap = SourceOptions::kWrapScreen;
  std::string words;
  for (int i = 0; i < 30; ++i)
    words += "word ";
  ASSERT_TRUE(ReadMarkupSource("m.txt",
                               ".margin 10\n.section S\n" + words + "\nnext\n",
                               screen, &book, &diag));
  ASSERT_EQ(book.lines.size(), 4u);
  EXPECT_LE(book.lines[0].text.size(), 70u);
  EXPECT_EQ(book.sections[0].firstLine, 1);
  EXPECT_EQ(book.lines[3].text, "next");
  EXPECT_EQ(diag.errorCount(), 0);
}

}  // namespace
}  // namespace quire
