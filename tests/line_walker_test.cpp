// SPDX-License-Identifier: MIT
#include "book/line_walker.h"

#include <gtest/gtest.h>

#include <string>

#include "book/phrase_table.h"
#include "platform/unicode_text.h"

namespace quire {
namespace {

// The view borrows the string's buffer, so the string must outlive each walk made over it.
TextView View(const std::string& bytes) {
  return TextView{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// The items of a walk, one word each: kind, what it holds, "@" its first
// column and "+" its width when it has one.
std::string Walk(const std::string& stored, bool phraseCoded, int margin,
                 WalkAs as = WalkAs::Stored, CharWidthFn utf8 = nullptr) {
  // A null table is how a book that isn't phrase coded is walked. The 0x07 is the attribute handed
  // to cell lines that bring none of their own, hence the R7 in the cases that open with 00h.
  LineWalker walk(View(stored), 0, phraseCoded ? &kFixedPhraseTable : nullptr,
                  margin, 0x07, as);
  // This has to come before the first Next, so that the whole line is read as UTF-8.
  if (utf8 != nullptr) walk.ReadUtf8(utf8);
  std::string out;
  // One item serves the whole walk, so a width left over from an earlier item would show up in the
  // string.
  for (LineItem item; walk.Next(&item);) {
    if (!out.empty()) out += ' ';
    switch (item.kind) {
      case ItemKind::HiddenStart:
        // The number is the decoded width of the hidden text: the tag [X, tab, mark, phrase, ]
        // gives 2 + 8 + 0 + 6 + 1 = 17.
        out +=
            "H'" + std::string(item.text) + "'" + std::to_string(item.decoded);
        break;
      case ItemKind::Char:
        out += std::string(1, static_cast<char>(item.byte));
        break;
      case ItemKind::PageBreak:
        // Only the missing "+" tells a page break from a tilde read as a plain character.
        out += "~";
        break;
      case ItemKind::Tab:
        out += "T";
        break;
      case ItemKind::Phrase:
        out += "P'" + std::string(item.text) + "'";
        break;
      case ItemKind::Mark:
        out += "M" + std::to_string(item.byte);
        break;
      case ItemKind::Run:
        // A run whose count byte is missing is marked "cut"; in 00h Z 02h Y the Y takes over the
        // count 2 of the run before.
        out += "R" + std::to_string(item.run.attribute) + "'" +
               std::string(1, static_cast<char>(item.run.character)) + "'" +
               (item.complete ? "" : "cut");
        break;
      case ItemKind::Glyph:
        out += "G'" + std::string(item.text) + "'";
        break;
    }
    out += "@" + std::to_string(item.column);
    // Marks, page breaks and hidden starts take no columns and print no width.
    if (item.width) out += "+" + std::to_string(item.width);
  }
  // The closing number is the columns used, margin included: "ab" after a margin of 3 gives 5.
  return out + " |" + std::to_string(walk.used());
}

TEST(LineWalker, YieldsEveryKindOfItemWithItsColumns) {
  // The text comes from the table, but the cases fix its width at 6, so z lands in column 7.
  const std::string p127(PhraseFor(127));
  const struct {
    const char* what;
    // Lines holding 00h pass their length, since a bare literal would end at the first one.
    std::string stored;
    bool phraseCoded;
    int margin;
    std::string items;
  } cases[] = {
      {"characters after the margin", "ab", true, 3, "a@4+1 b@5+1 |5"},
      {"tab, mark, tilde, form feed", "a\t\x06~\x0c\r", true, 0,
       "a@1+1 T@2+8 M6@10 ~@10 \x0c@10+1 |10"},
      {"phrase code", "\x7fz", true, 0, "P'" + p127 + "'@1+6 z@7+1 |7"},
      {"not phrase coded: high bytes and 01h are characters", "\x01\x7f", false,
       0, "\x01@1+1 \x7f@2+1 |2"},
      {"literal line: 01h dropped, high bytes plain", "\x01\x7f", true, 0,
       "\x7f@1+1 |1"},
      {"screen-only marker hidden", "-C-ab", true, 2,
       "H'-C-'3@3 a@3+1 b@4+1 |4"},
      {"program tag to its first ]", "[X\t\x06\x7f]]b", true, 0,
       "H'[X\t\x06\x7f]'17@1 ]@1+1 b@2+1 |2"},
      {"program tag without ] hides the whole line", "[Xab", true, 0,
       "H'[Xab'4@1 |0"},
      {"a mark before -C- shows it", "\x06-C-", true, 0,
       "M6@1 -@1+1 C@2+1 -@3+1 |3"},
      {"escape-form cell line: runs, a triple, no margin",
       std::string("\x1b\x1f"
                   "A\x03\x00\x00"
                   "3B\x02",
                   9),
       true, 5, "R31'A'@1+3 R13'B'@4+2 |5"},
      {"nul-form cell line in the given attribute", std::string("\x00Z\x04", 3),
       true, 5, "R7'Z'@1+4 |4"},
      {"run cut short keeps the values before", std::string("\x00Z\x02Y", 4),
       true, 0, "R7'Z'@1+2 R7'Y'cut@3+2 |4"},
      {"stops at the terminator", "ab\rcd", true, 0, "a@1+1 b@2+1 |2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Walk(c.stored, c.phraseCoded, c.margin), c.items) << c.what;
}

// The same bytes walked as Stored would start a cell line or expand to a phrase, even with the
// table given here.
TEST(LineWalker, TextWalkNeverReadsALeadByteAsACellLine) {
  EXPECT_EQ(Walk("\x1b"
                 "a",
                 true, 0, WalkAs::Text),
            "\x1b@1+1 a@2+1 |2");
  EXPECT_EQ(Walk("\x7f", true, 0, WalkAs::Text), "\x7f@1+1 |1");
}

// The hidden part counts only at the very start of the line, and an unclosed tag hides all of it.
TEST(LineWalker, HiddenStartBytesOfTheBindersLines) {
  EXPECT_EQ(HiddenStartBytes("-C-text"), 3u);
  EXPECT_EQ(HiddenStartBytes("[X:prog]label"), 8u);
  EXPECT_EQ(HiddenStartBytes("[X:prog"), 7u);
  EXPECT_EQ(HiddenStartBytes("x[X:a]"), 0u);
  EXPECT_EQ(HiddenStartBytes(""), 0u);
}

TEST(LineWalker, NeverReadsPastTheBlock) {
  // A block that ends inside a tag, an escape triple and a run: the end
  // reads as a terminator.
  for (const std::string& bytes :
       {std::string("[Xab"), std::string("\x1b\x1f\x00\x00", 4),
        std::string("\x00Z", 2)}) {
    const std::string held = bytes;  // exactly the block, nothing after it
    LineWalker walk(View(held), 0, &kFixedPhraseTable, 0, 7);
    int items = 0;
    for (LineItem item; walk.Next(&item);) {
      EXPECT_LE(item.pos + item.bytes, held.size());
      // Stops the test if Next never returns false, instead of looping for ever.
      ASSERT_LT(++items, 10);
    }
    EXPECT_LE(walk.pos(), held.size());
  }
}

// A UTF-8 book's text line: each character one item of its width, marks
// that join it inside it, damaged bytes one column each, and the end of
// the block never read past.
TEST(LineWalker, WalksUtf8CharactersByTheirWidth) {
  // Every case has a margin of 2, so items start in column 3; a tab there ends at 10 and the next
  // item is at 11. ASCII stays a plain character unless a combining mark joins it.
  const struct {
    const char* what;
    std::string stored;
    std::string items;
  } cases[] = {
      {"Cyrillic",
       "\xD0\xAF\x06"
       "a\r",
       "G'\xD0\xAF'@3+1 M6@4 a@4+1 |4"},
      {"wide", "\xE4\xB8\xADx\r", "G'\xE4\xB8\xAD'@3+2 x@5+1 |5"},
      {"combining after ASCII", "e\xCC\x81!\r", "G'e\xCC\x81'@3+1 !@4+1 |4"},
      {"damaged", "\xE4\xB8z\xFF\r",
       "G'\xE4'@3+1 G'\xB8'@4+1 z@5+1 G'\xFF'@6+1 |6"},
      {"cut by the block end", "\xF0\x9F", "G'\xF0'@3+1 G'\x9F'@4+1 |4"},
      {"tab and page break stay", "\t~\xCE\xB1\r",
       "T@3+8 ~@11 G'\xCE\xB1'@11+1 |11"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Walk(c.stored, false, 2, WalkAs::Stored, CharWidth), c.items)
        << c.what;
}

}  // namespace
}  // namespace quire
