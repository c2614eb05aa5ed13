// SPDX-License-Identifier: MIT
#include "book/line_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "book/line_walker.h"
#include "platform/unicode_text.h"
#include "test_util.h"

namespace quire {
namespace {

using H = ManuscriptHeader;

// A book whose lines are the given stored bytes, one after the other
// from offset 0, as the binder lays them out, in either layout.
std::unique_ptr<HeldBook> Stored(const std::vector<std::string>& lines,
                                 bool phraseCoded = true,
                                 BookLayout layout = BookLayout::Classic) {
  BookSpec book_spec;
  book_spec.lines = lines;
  book_spec.phrase_coded = phraseCoded ? 1 : 0;
  book_spec.layout = layout;
  return HoldBook(book_spec);
}

std::string S(const char* bytes, size_t n) {
  return std::string(bytes, n);
}

// The search's reading of line n must be GetLineText(n, false) with a-z
// made A-Z (and nothing else folded), whatever the line holds.
void ExpectUpperTextMatches(const LineDecoder& decoder, LineNumber n) {
  std::string expected = decoder.GetLineText(n, false);
  for (char& c : expected)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  char out[LineDecoder::kUpperTextRoom];
  const size_t length = decoder.DecodeUpperText(n, out);
  EXPECT_EQ(std::string(out, length), expected) << "line " << n;
}

struct DecodeCase {
  const char* what;
  std::string stored;
  bool phraseCoded;
  bool keepMarks;
  std::string expected;
};

TEST(LineDecoderTest, DecodesEachKindOfByte) {
  const std::string phrase127(PhraseFor(127));
  const DecodeCase cases[] = {
      {"tab is eight blanks, no tab stops", "a\tb", true, false, "a        b"},
      {"marks dropped, everything else kept",
       S("\x06w\x05\x10x\x11\x03y\x04~\x0c\x02-C-[X", 17), true, false,
       S("wxy~\x0c\x02-C-[X", 11)},
      {"marks kept in place", S("\x06w\x05 \x10x\x11", 7), true, true,
       S("\x06w\x05 \x10x\x11", 7)},
      {"phrase code expanded",
       "a\x7f"
       "b",
       true, false, "a" + phrase127 + "b"},
      {"not phrase coded: 01h and high bytes are text", "\x01\x7f\xfe", false,
       false, "\x01\x7f\xfe"},
      {"literal line: lead dropped, high bytes kept", "\x01\x7f\xfe", true,
       false, "\x7f\xfe"},
      {"byte 255 is a character even when coded", "\xff", true, false, "\xff"},
      {"empty line", "", true, false, ""},
      {"cell run: control char as blanks, attribute unseen",
       S("\x1b\x4f\x01\x03\x70Z\x02", 7), true, false, "   ZZ"},
      {"cell run with count 0 yields nothing", S("\x1b\x07Q\x00\x00\x30", 6),
       true, false, ""},
      {"escape triple 3 as count is 13", S("\x1b\x07Q\x00\x00\x33", 6), true,
       false, std::string(13, 'Q')},
      {"escape triples for attribute and character",
       S("\x1b\x00\x00\x35\x00\x00\x34\x02", 8), true, false, "  "},
      {"nul form: character, count", S("\x00K\x02L\x01", 5), true, false,
       "KKL"},
      {"phrase codes are characters in a cell line", "\x1b\x07\x80\x01", true,
       false, "\x80"},
      {"run cut short: its count is the one before", S("\x1b\x07Q\x02\x1eZ", 6),
       true, false, "QQZZ"},
  };
  for (const DecodeCase& c : cases)
    for (BookLayout layout : {BookLayout::Classic, BookLayout::Wide}) {
      auto book = Stored({c.stored}, c.phraseCoded, layout);
      LineDecoder decoder(*book->image);
      EXPECT_EQ(decoder.GetLineText(1, c.keepMarks), c.expected) << c.what;
      ExpectUpperTextMatches(decoder, 1);
    }
}

TEST(LineDecoderTest, LinesOutsideTheBookAreEmpty) {
  auto book = Stored({"one", "two"});
  LineDecoder decoder(*book->image);
  EXPECT_EQ(decoder.GetLineText(2, true), "two");
  EXPECT_EQ(decoder.GetLineText(0, true), "");
  EXPECT_EQ(decoder.GetLineText(3, true), "");
  EXPECT_EQ(decoder.GetLineText(65535, true), "");
}

TEST(LineDecoderTest, CutsAt255Characters) {
  const std::string lead(250, 'a');
  const std::string cases[] = {
      std::string(300, 'a'), std::string(40, '\t'), lead + "\x7f\x7f",
      S("\x1b\x07X\xc8\x07Y\xc8", 7),  // two runs of 200
  };
  for (const std::string& stored : cases) {
    auto book = Stored({stored});
    LineDecoder decoder(*book->image);
    EXPECT_EQ(decoder.GetLineText(1, true).size(), kMaxLineText);
    ExpectUpperTextMatches(decoder, 1);
  }
  // What is cut is the end: the first 255 characters stay.
  auto book = Stored({lead + "\x7f"});
  std::string text = LineDecoder(*book->image).GetLineText(1, true);
  EXPECT_EQ(text, (lead + std::string(PhraseFor(127))).substr(0, 255));
}

// A cut-short run, or a nul pair just before the terminator, must not read
// into the next line: "next" would show as runs of 'e'.
TEST(LineDecoderTest, RunsNeverPassTheTerminator) {
  const std::string cases[] = {
      S("\x1b\x07Q\x00\x00", 5),  // count looks like a triple's start
      S("\x1b\x07Q", 3),          // count missing
      S("\x1b\x07", 2),           // character and count missing
      S("\x00\x00\x00", 3),       // nul form, nul pair at the end
  };
  for (const std::string& stored : cases) {
    auto book = Stored({stored, "next line"});
    LineDecoder decoder(*book->image);
    EXPECT_EQ(decoder.GetLineText(1, true).find('e'), std::string::npos)
        << testing::PrintToString(stored);
    EXPECT_EQ(decoder.GetLineText(2, true), "next line");
  }
}

TEST(LineDecoderTest, ReadRunReportsBytesTakenAndKeepsMissingValues) {
  auto book =
      Stored({S("\x1b\x00\x00\x35X\x00\x00\x33"
                "\x1eY",
                10)});
  const TextView text = book->image->text();
  size_t p = 1;
  CellRun run;
  EXPECT_TRUE(ReadRun(text, &p, CellForm::Escape, 0x07, &run));
  EXPECT_EQ(run.attribute, 0x1B);
  EXPECT_EQ(run.character, 'X');
  EXPECT_EQ(run.count, 13);
  EXPECT_EQ(run.taken, 7);
  EXPECT_EQ(p, 8u);
  // Attribute and character there, count missing: the count stays 13 and
  // the position stops on the terminator.
  EXPECT_FALSE(ReadRun(text, &p, CellForm::Escape, 0x07, &run));
  EXPECT_EQ(run.attribute, 0x1E);
  EXPECT_EQ(run.character, 'Y');
  EXPECT_EQ(run.count, 13);
  EXPECT_EQ(p, 10u);
  EXPECT_EQ(text.At(p), '\r');
  // At the terminator nothing is read.
  EXPECT_FALSE(ReadRun(text, &p, CellForm::Escape, 0x07, &run));
  EXPECT_EQ(run.taken, 0);
  EXPECT_EQ(p, 10u);
}

// A UTF-8 book's run character: a character beyond ASCII, or one that
// marks join, with those marks; the count after it. Damaged UTF-8 is one
// U+FFFD a byte, and nothing reads past the line's terminator.
TEST(LineDecoderTest, Utf8RunsReadWholeCharacters) {
  BookSpec book_spec;
  book_spec.layout = BookLayout::Wide;
  book_spec.coding = TextCoding::Utf8;
  book_spec.lines = {S("\x00\xD0\x96\x03q\xCC\x81\x02\xE4\xB8\xAD\x02", 12),
                     S("\x00\xFF\x01\xE4\xB8", 5), S("\x00\xE4\xB8\xAD", 4)};
  auto book = HoldBook(book_spec);
  LineDecoder decoder(*book->image, CharWidth);
  EXPECT_EQ(decoder.GetLineText(1, false),
            "\xD0\x96\xD0\x96\xD0\x96q\xCC\x81q\xCC\x81"
            "\xE4\xB8\xAD\xE4\xB8\xAD");
  LineWalker walk = WalkLine(decoder, 1, 0x07);
  std::vector<int> widths;
  for (LineItem item; walk.Next(&item);)
    widths.push_back(item.width);
  EXPECT_EQ(widths, (std::vector<int>{3, 2, 4}));  // the wide one twice 2

  const TextView text = book->image->text();
  size_t p = decoder.LineStart(2) + 1;
  CellRun run;
  EXPECT_TRUE(ReadRun(text, &p, CellForm::Nul, 0x07, &run, true, CharWidth));
  EXPECT_EQ(run.code, 0xFFFDu);  // FFh starts no character
  EXPECT_EQ(run.utf8, "\xFF");
  EXPECT_EQ(run.count, 1);
  // A character cut off by the terminator is damaged, and the run short of
  // its count stops on the terminator.
  EXPECT_TRUE(ReadRun(text, &p, CellForm::Nul, 0x07, &run, true, CharWidth));
  EXPECT_EQ(run.code, 0xFFFDu);
  EXPECT_FALSE(ReadRun(text, &p, CellForm::Nul, 0x07, &run, true, CharWidth));
  EXPECT_EQ(text.At(p), '\r');
  EXPECT_EQ(p, decoder.LineStart(2) + 5);
  // A whole character with no count: the line shows none of it.
  EXPECT_EQ(decoder.GetLineText(3, false).size(), 0u);
}

TEST(LineDecoderTest, EscapeNeedsADigitInsideTheLine) {
  auto image = std::make_unique<ManuscriptImage>();
  std::memset(image.get(), 0, sizeof *image);
  PackedText& text = image->text;
  text.bytes[10] = '\r';  // 00 00 0D at 8..10
  EXPECT_TRUE(IsEscapeAt(text, 0));
  EXPECT_FALSE(IsEscapeAt(text, 8));
  EXPECT_FALSE(IsEscapeAt(text, 9));
  // At the block's end the digit would lie outside: no triple.
  EXPECT_TRUE(IsEscapeAt(text, PackedText::kSize - 3));
  EXPECT_FALSE(IsEscapeAt(text, PackedText::kSize - 2));
  EXPECT_FALSE(IsEscapeAt(text, PackedText::kSize));
  size_t p = PackedText::kSize - 1;
  EXPECT_EQ(ReadEscapedByte(text, &p), 0);
  EXPECT_EQ(p, PackedText::kSize);
}

// The end of the block reads as a terminator, whatever the index says.
TEST(LineDecoderTest, TheBlockEndEndsEveryLine) {
  auto book = Stored({"x", "y", "z"});
  ManuscriptImage* image = book->blocks.get();
  std::memset(image->text.bytes + PackedText::kSize - 4, 'e', 4);
  image->header.SetWord(H::kLineIndexOffset + 2, PackedText::kSize - 4);
  image->header.SetWord(H::kLineIndexOffset + 4, 0xFFFF);
  image->text.bytes[PackedText::kSize - 2] = 0x1b;  // cell line at the edge
  image->header.SetWord(H::kLineIndexOffset + 6, PackedText::kSize - 2);
  LineDecoder decoder(*book->image);
  EXPECT_EQ(decoder.GetLineText(1, true),
            "ee\x1b"
            "e");
  EXPECT_EQ(decoder.GetLineText(2, true), "");
  EXPECT_EQ(decoder.GetLineText(3, true), "");
  for (LineNumber n = 0; n <= 4; ++n)
    ExpectUpperTextMatches(decoder, n);

  // A damaged line count is held to the index: line 16800 is the last.
  image->header.SetWord(H::kLineIndexOffset, 60000);
  image->Clamp();
  EXPECT_EQ(decoder.lineCount(), H::kMaxLines);
  EXPECT_EQ(decoder.GetLineText(H::kMaxLines + 1, true), "");
}

TEST(LineDecoderTest, KindsAndTextStart) {
  auto book = Stored({"\x1b", S("\x00", 1), "\x01x", "plain"});
  LineDecoder decoder(*book->image);
  const TextView text = decoder.SelectTextBlock(1);
  EXPECT_EQ(ClassifyLine(text, decoder.LineStart(1)), CellForm::Escape);
  EXPECT_EQ(ClassifyLine(text, decoder.LineStart(2)), CellForm::Nul);
  size_t literal = decoder.LineStart(3);
  EXPECT_EQ(decoder.KindAt(literal), LineKind::LiteralLine);
  EXPECT_EQ(decoder.TextStart(literal), literal + 1);
  EXPECT_FALSE(decoder.PhrasesAt(literal));
  EXPECT_EQ(decoder.KindAt(decoder.LineStart(4)), LineKind::TextLine);
  EXPECT_TRUE(decoder.PhrasesAt(decoder.LineStart(4)));
}

TEST(PhraseTableTest, HasTheLengthClassesInFallingOrder) {
  const struct {
    int first, last;
    size_t length;
  } classes[] = {{127, 131, 6},
                 {132, 150, 5},
                 {151, 174, 4},
                 {175, 212, 3},
                 {213, 254, 2}};
  std::vector<std::string_view> seen;
  for (const auto& c : classes)
    for (int code = c.first; code <= c.last; ++code) {
      std::string_view p = PhraseFor(static_cast<uint8_t>(code));
      EXPECT_EQ(p.size(), c.length) << code;
      // Printable, and no byte that text lines give a meaning.
      for (char ch : p)
        EXPECT_TRUE(ch >= 0x20 && ch < 0x7E) << code;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0) << p;
      seen.push_back(p);
    }
  EXPECT_EQ(PhraseFor(126), "");
  EXPECT_EQ(PhraseFor(255), "");
}

}  // namespace
}  // namespace quire
