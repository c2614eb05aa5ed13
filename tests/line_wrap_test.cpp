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

BookLine Text(const std::string& text, bool verbatim = false) {
  BookLine line;
  line.verbatim = verbatim;
  line.sourceLine = 7;
  line.text = text;
  for (size_t i = 0; i < text.size(); ++i)
    line.columns.push_back(static_cast<int>(i) + 1);
  return line;
}

std::vector<std::string> Pieces(const std::string& text, int width,
                                bool verbatim = false) {
  std::vector<std::string> out;
  for (const BookLine& piece : WrapLine(Text(text, verbatim), width)) {
    EXPECT_EQ(piece.sourceLine, 7);
    EXPECT_EQ(piece.columns.size(), piece.text.size());
    EXPECT_EQ(piece.continues, !out.empty());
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
      // The tag's "]" is hidden too: twenty shown columns fit.
      {"[X:t]abcdefghij klmnopqrs", 20, {"[X:t]abcdefghij klmnopqrs"}},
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

TEST(LineWrap, AVerbatimLineKeepsEveryCharacterAndMarksItsContinuations) {
  const struct {
    std::string text;
    int width;
    V pieces;
  } cases[] = {
      // The blank at the break ends the piece; the mark takes a column.
      {"one two three four five six",
       20,
       {"one two three four ",
        "\xAF"
        "five six"}},
      {"one two three four     five",
       20,
       {"one two three four  ",
        "\xAF"
        "   five"}},
      // Blanks at the end stay, even where they need a piece of their own.
      {"ends in blanks" + std::string(10, ' '),
       20,
       {"ends in blanks      ",
        "\xAF"
        "    "}},
      {std::string(45, 'x'),
       20,
       {std::string(20, 'x'), std::string("\xAF") + std::string(19, 'x'),
        "\xAF"
        "xxxxxx"}},
      // A mark can lead a piece that would read as a program line.
      {"text that is long [X:x]y and more",
       18,
       {"text that is long ",
        "\xAF"
        "[X:x]y and more"}},
      {"-C-one two three four five six",
       20,
       {"-C-one two three four ",
        "-C-\xAF"
        "five six"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pieces(c.text, c.width, true), c.pieces) << c.text;

  // The builder is told where the line before goes on: past the mark.
  std::vector<BookLine> pieces =
      WrapLine(Text("-C-" + std::string(30, 'y'), true), 20);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_FALSE(pieces[0].continues);
  EXPECT_TRUE(pieces[1].continues);
  EXPECT_EQ(pieces[1].text.substr(pieces[1].resumeAt), std::string(10, 'y'));

  BookLine cells;
  cells.isCells = cells.verbatim = true;
  for (char c : std::string("cells wrap keeping their blanks"))
    cells.cells.push_back({0x1E, static_cast<uint8_t>(c)});
  pieces = WrapLine(cells, 12);
  ASSERT_EQ(pieces.size(), 4u);
  std::string joined;
  for (const BookLine& piece : pieces)
    for (size_t k = piece.resumeAt; k < piece.cells.size(); ++k)
      joined.push_back(static_cast<char>(piece.cells[k].character));
  EXPECT_EQ(joined, "cells wrap keeping their blanks");
  EXPECT_EQ(pieces[1].cells[0].character, 0xAF);  // », printable
  EXPECT_EQ(pieces[1].resumeAt, 1u);
  EXPECT_EQ(pieces[1].cells[1].attribute, 0x1E);
}

TEST(LineWrap, ALongLineCostsMemoryInProportionToItsLength) {
  // Words, a long run of blanks, tabs: every piece holds only its own part
  // of the line, however long the line is.
  std::string text;
  while (text.size() < 200000)
    text += "ab ";
  text += std::string(100000, ' ') + std::string(5000, '\t') + "end";
  for (bool verbatim : {false, true}) {
    std::vector<BookLine> pieces = WrapLine(Text(text, verbatim), 78);
    size_t held = 0, chars = 0;
    for (const BookLine& piece : pieces) {
      held += piece.text.capacity() + piece.columns.capacity() * sizeof(int) +
              piece.cells.capacity() * sizeof(BookCell);
      chars += piece.text.size() - piece.resumeAt;
    }
    EXPECT_LT(held, 8 * text.size() * (1 + sizeof(int))) << verbatim;
    if (verbatim) {
      EXPECT_EQ(chars, text.size());
    }
  }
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
