// SPDX-License-Identifier: MIT
#include "book/book_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "book/classic_image.h"
#include "book/decoded_char_sieve.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "book/wide_image.h"
#include "test_util.h"

namespace quire {
namespace {

using W = WideLayout;

// Checks that a book reads alike through BookImage whether its blocks are classic or wide, and
// that a wide block with bad fields is refused or read within its bounds. Most books come from a
// BookSpec that HoldBook turns into blocks; the damaged ones are patched byte by byte in a raw
// block before it is opened. LineDecoder and LineWalker then read the lines, so the comparisons
// cover decoded text and item positions as well as raw offsets. The last tests take the header
// fields, the soft-break bits and the search over line starts on their own.
std::string S(const char* bytes, size_t n) {
  return std::string(bytes, n);
}

// Every kind of stored line.
const std::vector<std::string> kEveryKind = {
    "plain text",
    "",
    "a\tb\x06"
    "bold\x05~\x0c",
    "w\x7f"
    "y",                 // a phrase code
    "\x01\x7f literal",  // literal line
    "-C-screen only",
    "[X:prog]Run it",
    S("\x1b\x4f"
      "A\x03\x00\x00\x33"
      "B\x02",
      10),              // escape form
    S("\x00K\x02", 3),  // nul form
};

// What a reader gets from each line of `image`: the decoded text and the
// walk, item by item.
std::vector<std::string> ReadEveryLine(const BookImage& image) {
  LineDecoder decoder(image);
  std::vector<std::string> out;
  for (LineNumber n = 0; n <= image.lineCount() + 1; ++n) {
    std::string line = decoder.GetLineText(n, true) + "|";
    LineWalker walk = WalkLine(decoder, n, 0x07);
    // Each item adds its kind, column and width, so kind 2 at column 5 with width 3 gives "2@5+3
    // ".
    for (LineItem item; walk.Next(&item);)
      line += std::to_string(static_cast<int>(item.kind)) + "@" +
              std::to_string(item.column) + "+" + std::to_string(item.width) +
              " ";
    out.push_back(line);
  }
  return out;
}

TEST(BookImage, BothLayoutsReadTheSameThroughTheOneInterface) {
  BookSpec book_spec;
  book_spec.phrase_coded = 1;
  book_spec.left_margin = 3;
  book_spec.lines = kEveryKind;
  book_spec.sections = {{"One", 1}, {"Two", 5}};
  book_spec.continues = {false, false, true, false, false, false, false, true};
  auto classic = HoldBook(book_spec);
  book_spec.layout = BookLayout::Wide;
  auto wide = HoldBook(book_spec);
  const BookImage& c = *classic->image;
  const BookImage& w = *wide->image;

  EXPECT_EQ(c.layout(), BookLayout::Classic);
  EXPECT_EQ(w.layout(), BookLayout::Wide);
  EXPECT_EQ(w.coding(), TextCoding::Cp437);
  EXPECT_EQ(c.lineCount(), w.lineCount());
  EXPECT_EQ(w.header().title(), c.header().title());
  EXPECT_EQ(w.header().leftMargin(), 3);
  for (int i = 0; i <= 2; ++i)  // the starts in use, and 0 outside
    EXPECT_EQ(c.sectionStart(i), w.sectionStart(i)) << i;
  // Equal answers could both be wrong, so one start is also checked against the book_spec.
  EXPECT_EQ(w.sectionStart(2), 5u);
  for (LineNumber n = 0; n <= c.lineCount() + 1; ++n)
    EXPECT_EQ(c.ContinuesLine(n), w.ContinuesLine(n)) << n;
  EXPECT_TRUE(w.ContinuesLine(3));
  EXPECT_TRUE(w.ContinuesLine(8));
  EXPECT_FALSE(w.ContinuesLine(9));
  EXPECT_EQ(ReadEveryLine(c), ReadEveryLine(w));
}

TEST(BookImage, WideLayoutHoldsWhatTheClassicBlocksCannot) {
  // More lines than the classic index, more text than its block, section
  // starts past any 16-bit number.
  BookSpec book_spec;
  book_spec.layout = BookLayout::Wide;
  for (int n = 1; n <= 70000; ++n)
    book_spec.lines.push_back("line " + std::to_string(n));
  book_spec.sections = {{"A", 1}, {"B", 69999}};
  auto held = HoldBook(book_spec);
  const BookImage& book = *held->image;
  EXPECT_EQ(book.lineCount(), 70000u);
  EXPECT_GT(book.text().size, PackedText::kSize);
  EXPECT_EQ(book.sectionStart(2), 69999u);
  LineDecoder decoder(book);
  EXPECT_EQ(decoder.GetLineText(70000, false), "line 70000");
  EXPECT_EQ(decoder.GetLineText(65537, false), "line 65537");
  EXPECT_EQ(decoder.GetLineText(70001, false), "");
}

// A wide block built by hand, then damaged field by field.
struct Damaged {
  std::unique_ptr<ManuscriptImage> header = std::make_unique<ManuscriptImage>();
  std::string block;
  // Declared last, so it is destroyed before the block and the header it was made from.
  std::unique_ptr<WideImage> image;

  Damaged() {
    std::memset(static_cast<void*>(header.get()), 0x49, sizeof *header);
    // With each \r counted, "one" takes bytes 0 to 3 and "two" 4 to 7, which gives the starts 0, 4
    // and 8.
    const std::string text = "one\rtwo\rthree";  // no terminator at the end
    block = BuildWideBlock(text, {0, 4, 8}, {1, 2}, {false, true, false});
  }
  // Writes the low bytes of value, lowest first: 100 in 4 bytes becomes 64 00 00 00 in hex. The
  // range must lie inside block, as the index is not checked, and bytes may be at most 8, the
  // width of value.
  void Put(size_t at, uint64_t value, size_t bytes) {
    for (size_t k = 0; k < bytes; ++k)
      block[at + k] = static_cast<char>(value >> (8 * k));
  }
  // Makes a new image over the block as it now stands. The image's text points into block, so
  // block must not be resized while the image is in use.
  WideOpen Open() {
    image = std::make_unique<WideImage>(header->header);
    return image->Open(reinterpret_cast<const uint8_t*>(block.data()),
                       block.size());
  }
};

TEST(BookImage, DamagedWideBlocksAreRefusedOrBounded) {
  // Refused: what this viewer cannot read at all.
  const struct {
    const char* what;
    size_t at;
    uint64_t value;
    size_t bytes;
    WideOpen outcome;
  } refused[] = {
      {"another signature", 0, 'X', 1, WideOpen::Damaged},
      {"a header shorter than its fields", W::kHeaderSizeField, 100, 4,
       WideOpen::Damaged},
      {"an unknown coding", W::kCodingField, 7, 1, WideOpen::UnknownCoding},
      {"a phrase table outside the block", W::kPhraseTableField, 1 << 20, 8,
       WideOpen::Damaged},
      {"a phrase table cut by the block's end", W::kPhraseTableField,
       W::kHeaderSize, 8, WideOpen::Damaged},
  };
  for (const auto& r : refused) {
    // A new block for each row keeps one row's damage out of the next.
    Damaged d;
    d.Put(r.at, r.value, r.bytes);
    EXPECT_EQ(d.Open(), r.outcome) << r.what;
  }
  {
    Damaged d;
    d.block.resize(W::kHeaderSize - 1);
    EXPECT_EQ(d.Open(), WideOpen::Damaged);
    EXPECT_EQ(std::string(WideOpenMessage(WideOpen::Damaged)),
              "the book's wide block is missing or damaged");
  }

  // Bounded: every line still reads as text inside the block.
  const struct {
    const char* what;
    size_t at;
    uint64_t value;
    size_t bytes;
    // May be shorter than count: with 5000000 lines only the first five are compared.
    std::vector<std::string> lines;  // lines 1.. as decoded
    LineNumber count;
  } bounded[] = {
      {"as built: the last line ends at the text's end",
       0,
       'Q',
       1,
       {"one", "two", "three"},
       3},
      {"line count 0 reads as 1", W::kLineCountField, 0, 4, {"one"}, 1},
      {"line count past the index: the rest are empty",
       W::kLineCountField,
       5000000,
       4,
       {"one", "two", "three", "", ""},
       5000000},
      {"line count past the limit",
       W::kLineCountField,
       0xFFFFFFFF,
       4,
       {"one"},
       W::kMaxLines},
      {"index past the block",
       W::kLineIndexField,
       1u << 30,
       8,
       {"", "", ""},
       3},
      {"index entry past the text",
       W::kHeaderSize + 4,
       0x7FFFFFFF,
       4,
       {"one", "", "three"},
       3},
      {"text past the block",
       W::kTextOffsetField,
       uint64_t{1} << 40,
       8,
       {"", "", ""},
       3},
      {"text size past the block",
       W::kTextSizeField,
       uint64_t{1} << 40,
       8,
       {"one", "two", "three"},
       3},
      {"soft breaks past the block",
       W::kSoftBreaksField,
       uint64_t{1} << 40,
       8,
       {"one", "two", "three"},
       3},
  };
  for (const auto& b : bounded) {
    SCOPED_TRACE(b.what);
    Damaged d;
    d.Put(b.at, b.value, b.bytes);
    // Must stop here on failure, since everything below reads through the opened image.
    ASSERT_EQ(d.Open(), WideOpen::Opened);
    const BookImage& book = *d.image;
    EXPECT_EQ(book.lineCount(), b.count);
    LineDecoder decoder(book);
    for (size_t n = 0; n < b.lines.size(); ++n)
      EXPECT_EQ(decoder.GetLineText(static_cast<LineNumber>(n + 1), true),
                b.lines[n])
          << "line " << n + 1;
    // Every reader stays inside the block (the sanitizers watch), the
    // soft breaks too.
    DecodedCharSieve sieve(book.text(), &book.phrases(), 'T');
    for (LineNumber n = 1; n <= 4 && n <= book.lineCount(); ++n) {
      EXPECT_LE(book.LineStart(n), book.text().size);
      sieve.MayHold(book.LineStart(n));
      LineWalker walk = WalkLine(decoder, n, 7);
      // The items are dropped; walking to the end is what makes the walker read the whole line.
      for (LineItem item; walk.Next(&item);) {
      }
      book.ContinuesLine(n);
    }
    const auto* start = reinterpret_cast<const uint8_t*>(d.block.data());
    EXPECT_LE(static_cast<size_t>(book.text().bytes - start) + book.text().size,
              d.block.size());
  }
}

TEST(BookImage, HeaderNamesTheLayoutAndTheWideBlocksPlace) {
  auto blocks = std::make_unique<ManuscriptImage>();
  // A known fill lets the checks at the end tell untouched bytes from written ones.
  std::memset(static_cast<void*>(blocks.get()), 0x49, sizeof *blocks);
  blocks->header.SetByte(ManuscriptHeader::kReservedOffset, 1);
  EXPECT_FALSE(NamesWideLayout(blocks->header));
  // Both numbers need more than 32 bits: a 32-bit field would give back 0 for the offset and
  // 0x56789ABC for the size.
  SetWideBlockPlace(&blocks->header, uint64_t{5} << 32, 0x123456789ABCull);
  EXPECT_TRUE(NamesWideLayout(blocks->header));
  EXPECT_EQ(blocks->header.Byte(0), 2);
  EXPECT_EQ(WideBlockOffset(blocks->header), uint64_t{5} << 32);
  EXPECT_EQ(WideBlockSize(blocks->header), 0x123456789ABCull);
  // Only the reserved bytes change.
  EXPECT_EQ(blocks->header.Byte(ManuscriptHeader::kLineIndexOffset), 0x49);
  EXPECT_EQ(blocks->header.Byte(ManuscriptHeader::kReserved2Offset - 1), 0x49);
}

TEST(BookImage, ClassicSoftBreaksAreBoundedByTheirBits) {
  BookSpec book_spec;
  book_spec.lines = NumberedLines(20);
  auto held = HoldBook(book_spec);
  const uint8_t bits[1] = {0xFF};  // lines 1..8 only
  ClassicImage image(*held->blocks, BookExtras{bits, sizeof bits, nullptr});
  EXPECT_TRUE(image.ContinuesLine(8));
  EXPECT_FALSE(image.ContinuesLine(9));
  EXPECT_FALSE(image.ContinuesLine(0));
  EXPECT_FALSE(ClassicImage(*held->blocks).ContinuesLine(1));
}

// The first line whose start lies outside a stretch of the text block is
// the one a walk line by line finds, for stretches that end at any line,
// and with the index out of order (a line that starts where an earlier
// one does).
TEST(BookImage, FirstStartOutsideAStretch) {
  BookSpec book_spec;
  for (int i = 0; i < 70; ++i)
    book_spec.lines.push_back(std::string(static_cast<size_t>(i % 7), 'x'));
  auto held = HoldBook(book_spec);
  const BookImage& image = *held->image;
  held->blocks->header.SetWord(ManuscriptHeader::kLineIndexOffset + 2 * 40,
                               static_cast<uint16_t>(image.LineStart(10)));
  const LineNumber count = image.lineCount();
  ASSERT_EQ(image.LineStart(40), image.LineStart(10));
  for (LineNumber a = 1; a <= count; a += 3) {
    for (LineNumber b = a; b <= count + 1; b += 5) {
      const size_t lo = image.LineStart(a);
      const size_t hi = image.LineStart(b);
      for (LineNumber first = 1; first <= count; first += 2) {
        LineNumber expected = first;
        while (expected <= count && image.LineStart(expected) >= lo &&
               image.LineStart(expected) < hi)
          ++expected;
        ASSERT_EQ(image.FirstStartOutside(first, count, lo, hi), expected)
            << "lines " << a << " to " << b << " from " << first;
      }
    }
  }
}

}  // namespace
}  // namespace quire
