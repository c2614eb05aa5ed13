// SPDX-License-Identifier: MIT
// A plain source bound and shown: every line that the stored format would
// misread ("~", a leading "[X" or "-C-", a dot, tags) must come out as
// written on every road: the page, the search and its highlight, the
// program menu, the file and the printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bound_lines.h"
#include "output_fixture.h"
#include "programs/program_menu.h"
#include "test_util.h"

namespace quire {
namespace {

const std::vector<std::string> kLines = {
    "just ~13 runs all the tests except test 13",
    "[X] Write the report",
    "-C- shown, found and sent",
    ".dot, <b>tags</b> and \\~ stay",
    "a\tb ~ tab stop",
    "ends in a tilde~",
};
// The lines as a reader sees them: tabs at stops of 8.
const std::vector<std::string> kShown = {
    "just ~13 runs all the tests except test 13",
    "[X] Write the report",
    "-C- shown, found and sent",
    ".dot, <b>tags</b> and \\~ stay",
    "a       b ~ tab stop",
    "ends in a tilde~",
};

// The book quire-bind --plain makes of kLines, as stored lines.
BookSpec PlainBook(uint8_t scheme = 0) {
  std::string source;
  for (const std::string& line : kLines)
    source += line + "\n";
  std::string messages;
  BookSpec book;
  book.lines = BoundPlainLines(source, &messages);
  EXPECT_EQ(messages, "");
  book.phrase_coded = 1;
  book.colour_scheme = scheme;
  return book;
}

TEST(PlainBook, PageShowsEveryLineAsWrittenInTheSchemeColours) {
  for (uint8_t scheme : {0, 5}) {
    TestViewer t(PlainBook(scheme));
    ASSERT_TRUE(t.viewer.StartViewer());
    const uint8_t normal = t.viewer.colours().NormalAttr();
    for (size_t i = 0; i < kShown.size(); ++i) {
      const int row = static_cast<int>(i) + 2;
      EXPECT_EQ(t.Row(row), kShown[i] + std::string(80 - kShown[i].size(), ' '))
          << "scheme " << int{scheme};
      for (int col = 1; col <= 80; ++col)
        ASSERT_EQ(t.Attr(col, row), normal) << kShown[i] << " col " << col;
    }
    // No line is a program line, so X runs nothing.
    for (int n = 1; n <= static_cast<int>(kLines.size()); ++n)
      EXPECT_FALSE(t.viewer.program_menu().IsProgramLine(n)) << n;
  }
}

TEST(PlainBook, SearchFindsAndHighlightsTheCharactersAsShown) {
  const struct {
    std::string text;
    int row;
    int from, to;  // highlighted columns
  } cases[] = {
      // "~" cannot be typed into the prompt; after it, a character of a
      // cell line, the columns still match the page.
      {"13 runs", 2, 7, 13}, {"[x] write", 3, 1, 9},  {"-c- shown", 4, 1, 9},
      {"<b>tags", 5, 7, 13}, {"tab stop", 6, 13, 20}, {"a tilde", 7, 9, 15},
  };
  for (const auto& c : cases) {
    TestViewer t(PlainBook());
    ASSERT_TRUE(t.viewer.StartViewer());
    t.console.QueueText(c.text);
    t.console.QueueKeys({PlainKey(keys::kEnter), PlainKey(keys::kEnter)});
    t.viewer.search().FindText(false);
    std::vector<int> lit, want;
    for (int col = 1; col <= 80; ++col)
      if (t.Attr(col, c.row) == t.viewer.search().SearchHighlightAttr())
        lit.push_back(col);
    for (int col = c.from; col <= c.to; ++col)
      want.push_back(col);
    EXPECT_EQ(lit, want) << c.text;
    EXPECT_EQ(t.Row(c.row).substr(0, kShown[c.row - 2].size()),
              kShown[c.row - 2]);
  }
}

TEST(PlainBook, FileAndPrinterGetEveryLineWithItsTildes) {
  std::string lines;
  for (const std::string& line : kShown)
    lines += line + "\r\n";

  ScratchDir dir;
  OutputRig file(PlainBook());
  file.Keys({PlainKey('W')});
  file.Text(dir.File("out.txt"));
  file.Enter();
  file.send.Run();
  EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), "\r\n\r\n" + lines);

  OutputRig print(PlainBook());
  print.Keys({PlainKey('E'), PlainKey('W')});
  print.Text("66");
  print.Keys({PlainKey(keys::kEnter), PlainKey('N'), PlainKey('N')});
  print.printing.Print();
  ASSERT_EQ(print.port.jobs.size(), 1u);
  const std::string& job = print.port.jobs.front();
  // One page: no "~" broke it, every line is there as written.
  EXPECT_NE(job.find("\r\n\r\n" + lines), std::string::npos) << job;
  EXPECT_EQ(job.find('\x0c'), std::string::npos);
}

}  // namespace
}  // namespace quire
