// SPDX-License-Identifier: MIT
#include "viewer/page_display.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "book/phrase_table.h"
#include "test_util.h"

namespace quire {
namespace {

// Scheme 0: text 07h, emphasis 0Eh.
constexpr uint8_t kN = 0x07;
constexpr uint8_t kH = 0x0E;

std::string X(int n) { return std::string(n, 'x'); }
std::string Phrase(uint8_t code) { return std::string(PhraseFor(code)); }

// A 5-character phrase code (codes 132..150 hold the phrases of 5).
constexpr char kPhrase5 = '\x84';

// One line to draw and the row it must give. Both expectations may be shorter than the row: Pad
// fills text with blanks, and the last letter of attrs stands for the remaining columns, so "nnh"
// means two normal columns and emphasis from 3 to 80.
struct WalkCase {
  const char* name;
  std::string stored;  // the line's stored bytes
  int margin;
  int h_scroll;
  bool phrase_coded;
  std::string text;   // expected row, padded with blanks to 80
  std::string attrs;  // 'n' normal, 'h' emphasis, 'b' 1Fh, 'r' 4Eh; the
                      // last letter repeats to column 80
};

// GoogleTest finds this by its name and argument type and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

uint8_t AttrFor(char c) {
  switch (c) {
    case 'h': return kH;
    case 'b': return 0x1F;
    case 'r': return 0x4E;
    default: return kN;
  }
}

// resize also cuts, so an expected text longer than 80 characters would lose its end without
// notice.
std::string Pad(std::string s) {
  s.resize(80, ' ');
  return s;
}

const std::string kLeft = "\xAE";   // the "«" mark
const std::string kRight = "\xAF";  // the "»" mark

// Screen column c shows text column c + h_scroll, and an edge mark replaces the character in its
// column. At h_scroll 10 the left mark covers text column 11, so "abcdefghijKLM" shows the mark
// and then "LM". A tab is eight blanks wherever it starts: after 73 letters it fills columns 74 to
// 81, and the "y" at 82 calls for the right mark. Cell lines ignore the margin. After 1Bh they
// hold an attribute, a character and a count per run, so 1Fh, "A", 3 paints three cells; the form
// starting with a zero byte has no attributes.
std::vector<WalkCase> WalkCases() {
  // Literals are split after some escapes because a hex escape swallows every hex digit that
  // follows: "\x06" joined to "cd" would be one escape. In the same way "\0" joined to "3" would
  // be a single octal byte. Cell lines are built with an explicit length so that a zero byte does
  // not end the string; the number must match the bytes when a case is edited.
  const std::string p5 = Phrase(static_cast<uint8_t>(kPhrase5));
  return {
      {"eighty characters, no mark", X(80), 0, 0, false, X(80), "n"},
      {"eighty-one characters, mark", X(81), 0, 0, false, X(79) + kRight, "n"},
      {"blanks beyond the edge: no mark", X(80) + "   ", 0, 0, false, X(80),
       "n"},
      {"eighty-two characters, mark", X(82), 0, 0, false, X(79) + kRight, "n"},
      {"tilde beyond the edge leads to the mark", X(80) + "~y", 0, 0, false,
       X(79) + kRight, "n"},
      {"only phrases beyond the edge: mark", X(80) + kPhrase5 + kPhrase5, 0, 0,
       true, X(79) + kRight, "n"},
      {"only tabs beyond the edge: no mark", X(80) + "\t\t", 0, 0, false, X(80),
       "n"},
      {"tab at column 73 fills 73..80", X(72) + "\t", 0, 0, false, X(72), "n"},
      {"tab at column 74 fills 74..80, then a mark", X(73) + "\tyz", 0, 0,
       false, X(73) + "      " + kRight, "n"},
      {"phrase at column 78 is cut, its rest marked", X(77) + kPhrase5, 0, 0,
       true, X(77) + p5.substr(0, 2) + kRight, "n"},
      {"phrase ending at column 80: no mark", X(75) + kPhrase5, 0, 0, true,
       X(75) + p5, "n"},
      {"phrase codes off: bytes are characters",
       "a\x84"
       "b",
       0, 0, false,
       "a\x84"
       "b",
       "n"},
      {"tab is eight blanks without tab stops", "a\tb", 0, 0, false,
       "a        b", "n"},
      {"tilde takes no column, form feed a blank",
       "a~b\x0c"
       "c",
       0, 0, false, "ab c", "n"},
      {"emphasis to the end colours the fill",
       "ab\x06"
       "cd",
       0, 0, false, "abcd", "nnh"},
      {"emphasis switched off again",
       "a\x10"
       "b\x11"
       "c",
       0, 0, false, "abc", "nhn"},
      {"emphasis colours the right mark", "\x03" + X(82), 0, 0, false,
       X(79) + kRight, "h"},
      // The walk beyond column 80 goes on over tabs, phrases and marks and
      // ends at the first character or "~": the marks met on the way give
      // the right mark its colour.
      {"mark after a tab beyond the edge colours the right mark",
       X(80) + "\t\x06X\x05", 0, 0, false, X(79) + kRight,
       std::string(79, 'n') + "h"},
      {"mark after a phrase beyond the edge colours the right mark",
       X(80) + kPhrase5 + "\x06X", 0, 0, true, X(79) + kRight,
       std::string(79, 'n') + "h"},
      {"mark after a character beyond the edge is not reached",
       X(80) + "Y\x06X", 0, 0, false, X(79) + kRight, "n"},
      {"mark after a tab beyond the edge colours the left mark",
       X(80) + "\t\x06X\x05", 0, 8, false, kLeft + X(71) + "       " + kRight,
       "h" + std::string(78, 'n') + "h"},
      {"margin of five", "Hello", 5, 0, false, "     Hello", "n"},
      {"screen-only marker hidden", "-C-Hello", 5, 0, false, "     Hello", "n"},
      {"program tag hidden", "[Xprog -a]Run it", 5, 0, false, "     Run it",
       "n"},
      {"program tag without bracket hides the line", "[Xprog", 0, 0, false, "",
       "n"},
      {"hscroll 10: phrase across the edge shows its letters",
       "abcdefgh" + std::string(1, kPhrase5) + "XYZ", 0, 10, true,
       kLeft + p5.substr(3) + "XYZ", "n"},
      {"hscroll 10: tab across the edge shows blanks", "abcdefgh\tXYZ", 0, 10,
       false, kLeft + "     XYZ", "n"},
      {"hscroll 10: eleventh column first", "abcdefghijKLM", 0, 10, false,
       kLeft + "LM", "n"},
      {"line within hscroll: blank row with mark", "abc", 0, 10, false, kLeft,
       "n"},
      {"margin counts toward hscroll", "abc", 5, 6, false, kLeft + "c", "n"},
      {"mark left of the view still switches",
       "\x06"
       "abcdefgh",
       0, 3, false, kLeft + "efgh", "h"},
      {"emphasis on the left mark",
       "\x06"
       "abc",
       0, 10, false, kLeft, "h"},
      {"literal line: 01h hidden, bytes plain",
       "\x01\x84"
       "a",
       0, 0, true,
       "\x84"
       "a",
       "n"},
      {"literal line starting 1Bh is text",
       "\x01\x1b"
       "a",
       0, 0, true,
       "\x1b"
       "a",
       "n"},
      {"cell line, escape form, no margin",
       std::string("\x1b\x1f"
                   "A\x03\x4e"
                   "B\x02",
                   7),
       5, 0, false, "AAABB", "bbbrrn"},
      {"cell line, nul form in normal colours",
       std::string("\x00"
                   "Z\x04",
                   3),
       0, 0, false, "ZZZZ", "n"},
      {"cell run across the left edge",
       std::string("\x1b\x1f"
                   "A\x05",
                   4),
       0, 2, false, kLeft + "AA", "nbbn"},
      {"cell run past column 80 is cut and marked",
       std::string("\x1b\x1f"
                   "A\x4f\x1f"
                   "B\x05",
                   7),
       0, 0, false, std::string(79, 'A') + kRight, std::string(79, 'b') + "n"},
      {"cell run of blanks past column 80: no mark",
       std::string("\x1b\x1f"
                   "A\x50\x07 \x05",
                   7),
       0, 0, false, std::string(80, 'A'), "b"},
      {"cell escape triple in the count",
       std::string("\x1b\x1f"
                   "A\0\0"
                   "3",
                   6),
       0, 0, false, std::string(13, 'A'), std::string(13, 'b') + "n"},
  };
}

// Each WalkCase becomes a test of its own, so one wrong row does not hide the others.
class DrawLineTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(DrawLineTest, PaintsTheWholeRow) {
  const WalkCase& c = GetParam();
  BookSpec book;
  book.left_margin = static_cast<uint8_t>(c.margin);
  book.phrase_coded = c.phrase_coded ? 1 : 0;
  // The second line is there to be drawn after the case's line, to see whether any colour carries
  // over.
  book.lines = {c.stored, "next"};
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  // Something on the row first, so a column the walk misses shows.
  t.viewer.writer().WriteAttrText(1, 5, 0x5A, std::string(80, '#'));
  t.viewer.view().hScroll = static_cast<uint8_t>(c.h_scroll);
  t.viewer.page().DrawLine(1, 5);

  EXPECT_EQ(t.Row(5), Pad(c.text));
  for (int col = 1; col <= 80; ++col) {
    // The index stops at the last letter: with "nnh", column 3 and column 80 both read index 2.
    const size_t i = std::min<size_t>(col - 1, c.attrs.size() - 1);
    EXPECT_EQ(t.Attr(col, 5), AttrFor(c.attrs[i])) << "column " << col;
  }
  // The next line always starts in the normal colour.
  t.viewer.view().hScroll = 0;
  t.viewer.page().DrawLine(2, 6);
  EXPECT_EQ(t.Attr(1, 6), kN);
}

// Test names may hold only letters, digits and underscores and must be unique, so other characters
// become underscores: "eighty-one characters, mark" gives "eighty_one_characters__mark". Two case
// names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Walk, DrawLineTest, ::testing::ValuesIn(WalkCases()),
                         [](const auto& info) {
                           std::string n;
                           for (char ch : std::string(info.param.name))
                             n += std::isalnum(static_cast<unsigned char>(ch))
                                      ? ch
                                      : '_';
                           return n;
                         });

// Phrase coding never changes what the page shows: at every sideways
// position a coded line paints exactly the cells of the same text stored
// letter by letter (a literal line).
std::string Uncoded(const std::string& coded) {
  // The leading 01h marks the line as literal and takes no column. It lets this line stand in the
  // same phrase-coded book as its coded twin: 83h followed by "a" becomes 01h followed by
  // "systema".
  std::string text = "\x01";
  for (char ch : coded) {
    // char may be signed, and 84h would then be negative; the cast gives the code its value from 0
    // to 255.
    const uint8_t b = static_cast<uint8_t>(ch);
    if (IsPhraseCode(b))
      text += Phrase(b);
    else
      text += ch;
  }
  return text;
}

TEST(DrawLine, CodedLineShowsWhatTheUncodedTextShows) {
  const std::string the = "\xEB";   // a 2-letter phrase
  const std::string and5 = "\x84";  // " and "
  const std::string six = "\x83";   // "system"
  struct Case {
    const char* what;
    std::string coded;
    int margin;
  } cases[] = {
      {"phrases at every offset",
       six + "a" + six + "bc" + and5 + "d" + six + the + "e" + and5 + six, 0},
      {"phrases behind a margin", and5 + six + "x" + six + and5, 7},
      {"marks around phrases",
       "ab\x06" + six + "\x05" + and5 + "\x10" + six +
           "\x11"
           "cd",
       3},
      {"tabs between phrases", six + "\t" + and5 + "\t\tq" + six, 2},
      {"page-break marks and form feeds",
       six + "~" + and5 + "\x0c" + six + "~~z", 0},
      {"phrases across column 80, marks after them",
       X(70) + six + six + "\x06" + and5 + "\x05" + six +
           "\x03"
           "tail" +
           six,
       4},
      {"long line of phrases",
       [&] {
         // The sum binds tighter than the conditional, so every third piece is the 5-letter phrase
         // followed by an emphasis mark, and the others are "system". That makes 14 × 5 + 26 × 6 =
         // 226 columns, ending at column 231 behind the margin of 5.
         std::string s;
         for (int i = 0; i < 40; ++i)
           s += i % 3 ? six : and5 + "\x06";
         return s;
       }(),
       5},
      {"screen-only marker", "-C-" + six + and5 + six, 1},
      {"program tag", "[Xrun " + six + "]" + and5 + six + X(90), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookSpec book;
    book.phrase_coded = 1;
    book.left_margin = static_cast<uint8_t>(c.margin);
    book.lines = {c.coded, Uncoded(c.coded)};
    TestViewer t(book);
    ASSERT_TRUE(t.viewer.StartViewer());
    // Moving one column at a time brings the phrases across the screen edges at each of their
    // letters, where a wrong cut would show.
    for (int h = 0; h <= 193; ++h) {
      t.viewer.view().hScroll = static_cast<uint8_t>(h);
      t.viewer.page().DrawLine(1, 5);
      t.viewer.page().DrawLine(2, 6);
      ASSERT_EQ(t.Row(5), t.Row(6)) << "hScroll " << h;
      // The edge marks take the colour of the point where the walk ends,
      // and a phrase beyond column 80 does not end it, as a character
      // does; every other cell has the same colour.
      for (int col = 1; col <= 80; ++col) {
        const char ch = t.Row(5)[static_cast<size_t>(col - 1)];
        // Only the colour is skipped, and only where a mark really stands: the characters were
        // compared above, and an ordinary character in column 1 or 80 still has its colour
        // checked.
        if ((col == 1 || col == 80) && (ch == '\xAE' || ch == '\xAF')) continue;
        ASSERT_EQ(t.Attr(col, 5), t.Attr(col, 6))
            << "hScroll " << h << ", column " << col;
      }
    }
    // This counts columns of the line, not of the screen, so it must not depend on how the text is
    // stored.
    EXPECT_EQ(t.viewer.page().LastInkColumn(1),
              t.viewer.page().LastInkColumn(2));
  }
}

TEST(DrawLine, RightMarkWhileAnythingVisibleLiesBeyond) {
  // Margin 0, scheme 0: a line of 80 characters, then a stored phrase.
  BookSpec book;
  book.phrase_coded = 1;
  book.lines = {X(80) + "\x83", X(78) + "\t  "};
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  t.viewer.page().DrawLine(1, 5);
  EXPECT_EQ(t.Row(5), X(79) + kRight);
  EXPECT_EQ(t.viewer.page().LastInkColumn(1), 86);
  // Scrolled until the phrase's last letter stands on column 80: no mark.
  t.viewer.view().hScroll = 6;
  // Column 80 now shows text column 86. The left mark covers text column 7, which leaves 73
  // letters (8 to 80) before the six of the phrase.
  t.viewer.page().DrawLine(1, 5);
  EXPECT_EQ(t.Row(5), kLeft + X(73) + "system");
  // A tab and blanks beyond column 80 show nothing.
  t.viewer.view().hScroll = 0;
  t.viewer.page().DrawLine(2, 5);
  EXPECT_EQ(t.Row(5), Pad(X(78)));
  EXPECT_EQ(t.viewer.page().LastInkColumn(2), 78);
}

TEST(DrawLine, LineAboveCountIsBlankWithoutMark) {
  BookSpec book;
  book.lines = {"one"};
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  // The old content must be overwritten with blanks in the normal colour, so the row is filled
  // with something else first.
  t.viewer.writer().WriteAttrText(1, 7, 0x5A, std::string(80, '#'));
  // On a line of the book this position would bring a left mark, as the case "line within hscroll"
  // shows; past the last line none may appear.
  t.viewer.view().hScroll = 12;
  t.viewer.page().DrawLine(2, 7);
  EXPECT_EQ(t.Row(7), std::string(80, ' '));
  EXPECT_EQ(t.Attr(1, 7), kN);
  EXPECT_EQ(t.Attr(80, 7), kN);
}

TEST(DrawLine, LongRunScrolledByOneStaysInItsRow) {
  BookSpec book;
  // A single run of 255 cells, the largest count one byte can hold.
  book.lines = {std::string("\x1b\x1f" "A\xff", 4)};
  TestViewer t(book);
  ASSERT_TRUE(t.viewer.StartViewer());
  // Row 6 is a guard. After scrolling by one, 254 cells of the run remain for a row of 80, and a
  // run that was not cut at the edge would show up here as changed characters or colours.
  t.viewer.writer().WriteAttrText(1, 6, 0x5A, std::string(80, '#'));
  t.viewer.view().hScroll = 1;
  t.viewer.page().DrawLine(1, 5);
  EXPECT_EQ(t.Row(5), kLeft + std::string(78, 'A') + kRight);
  EXPECT_EQ(t.Row(6), std::string(80, '#'));
  EXPECT_EQ(t.Attr(1, 6), 0x5A);
}

}  // namespace
}  // namespace quire
