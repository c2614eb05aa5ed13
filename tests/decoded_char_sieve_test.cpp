// SPDX-License-Identifier: MIT
#include "book/decoded_char_sieve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "book/classic_image.h"
#include "book/line_decoder.h"

namespace quire {
namespace {

using H = ManuscriptHeader;

const PhraseTable* const kFixed = &kFixedPhraseTable;

std::string S(const char* bytes, size_t n) {
  return std::string(bytes, n);
}

uint8_t Folded(uint8_t b) {
  return b >= 'a' && b <= 'z' ? b - 32 : b;
}

bool DecodedHolds(const std::string& text, uint8_t c) {
  return std::any_of(text.begin(), text.end(), [c](char t) {
    return Folded(static_cast<uint8_t>(t)) == Folded(c);
  });
}

// Every kind of stored line, one after the other from offset 0, and then
// the index entries that a damaged book may hold: a start inside another
// line, the same start twice, the last line running into the block end
// without a terminator, a start past the block end.
struct SieveBook {
  std::unique_ptr<ManuscriptImage> blocks;
  std::unique_ptr<ClassicImage> image;
  std::vector<size_t> starts;  // every line's start, in index order
};

SieveBook Book(bool phraseCoded) {
  const std::vector<std::string> lines = {
      "plain text with q and Z",
      "",
      "a\tq",  // after an empty line
      S("\x06qu\x05"
        "ag\x10mi\x11re",
        12),
      "w\x7f"
      "y\x80\xc0\xfe\xb2",  // phrase codes (or characters)
      "\x01\x7f\xfe literal",
      "-C-screen only",
      "[X:prog]Run it",
      S("\x1b\x4f\x01\x03\x70Z\x02\x07q\x00\x00\x33", 12),  // escape form
      S("\x00K\x02\x00\x00\x35\x03", 7),                    // nul form
      S("\x1b\x07Q\x02\x1eZ", 6),                           // cut short
      "~\x0c"
      "page break",
  };
  SieveBook book;
  book.blocks = std::make_unique<ManuscriptImage>();
  ManuscriptImage& image = *book.blocks;
  std::memset(&image, H::kFiller, sizeof image);
  size_t at = 0;
  for (const std::string& line : lines) {
    book.starts.push_back(at);
    std::memcpy(image.text.bytes + at, line.data(), line.size());
    at += line.size();
    image.text.bytes[at++] = '\r';
  }
  // Filler after the last line holds no source of the letters below.
  std::memset(image.text.bytes + at, '.', PackedText::kSize - at);
  const std::string tail = "the end q";
  std::memcpy(image.text.bytes + PackedText::kSize - tail.size(), tail.data(),
              tail.size());
  for (size_t damaged :
       {book.starts[3] + 3, book.starts[0], PackedText::kSize - tail.size(),
        PackedText::kSize, PackedText::kSize + 100, book.starts[1]})
    book.starts.push_back(damaged);
  for (size_t n = 0; n < book.starts.size(); ++n)
    image.header.SetWord(
        H::kLineIndexOffset + 2 * (n + 1),
        static_cast<uint16_t>(std::min<size_t>(book.starts[n], 0xFFFF)));
  image.header.SetWord(H::kLineIndexOffset,
                       static_cast<uint16_t>(book.starts.size()));
  image.header.SetByte(H::kPhraseCodedOffset, phraseCoded ? 1 : 0);
  image.Clamp();
  book.image = std::make_unique<ClassicImage>(image);
  return book;
}

// The sieve's one promise: a line it turns away does not hold the
// character once decoded. Asked in index order, backwards and at random
// (one sieve for all, so what it keeps between questions is tried too).
TEST(DecodedCharSieveTest, NeverTurnsAwayALineThatHoldsTheCharacter) {
  for (bool coded : {true, false}) {
    SieveBook book = Book(coded);
    const LineDecoder decoder(*book.image);
    const uint16_t count = decoder.lineCount();
    std::vector<uint16_t> order;
    for (uint16_t n = 1; n <= count; ++n)
      order.push_back(n);
    for (uint16_t n = count; n >= 1; --n)
      order.push_back(n);
    for (unsigned k = 0; k < 200; ++k)
      order.push_back(static_cast<uint16_t>(1 + (k * 7919u) % count));
    for (int c = 1; c < 256; ++c) {
      SCOPED_TRACE(testing::Message() << "coded " << coded << " char " << c);
      DecodedCharSieve sieve(decoder.SelectTextBlock(1), decoder.phraseTable(),
                             static_cast<uint8_t>(c));
      for (uint16_t n : order) {
        const std::string text = decoder.GetLineText(n, false);
        if (!sieve.MayHold(decoder.LineStart(n))) {
          ASSERT_FALSE(DecodedHolds(text, static_cast<uint8_t>(c)))
              << "line " << n << ": " << text;
        }
      }
    }
  }
}

TEST(DecodedCharSieveTest, TurnsAwayLinesWithoutASource) {
  SieveBook book = Book(true);
  const LineDecoder decoder(*book.image);
  struct Case {
    uint8_t c;
    std::vector<uint16_t> may_hold;  // every other line is turned away
  } cases[] = {
      // q in text, between marks, in a cell run (its character, not its
      // attribute or count), in the line that runs into the block end; not
      // in the part of line 4 that a damaged entry points at.
      {'Q', {1, 3, 4, 9, 11, 14, 15}},
      {'z', {1, 9, 11, 14}},
      // Line 5 holds X only through the phrase code B2h, " ex".
      {'X', {1, 5, 8, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    DecodedCharSieve sieve(decoder.SelectTextBlock(1), kFixed, c.c);
    std::vector<uint16_t> held;
    for (uint16_t n = 1; n <= decoder.lineCount(); ++n)
      if (sieve.MayHold(decoder.LineStart(n))) held.push_back(n);
    EXPECT_EQ(held, c.may_hold);
  }
}

TEST(DecodedCharSieveTest, SourcesAndTheRarestCharacter) {
  uint8_t out[DecodedCharSieve::kMaxSources];
  EXPECT_EQ(DecodedCharSieve::SourcesOf('q', kFixed, out), 2u);
  EXPECT_EQ(out[0], 'Q');
  EXPECT_EQ(out[1], 'q');
  EXPECT_EQ(DecodedCharSieve::SourcesOf('9', kFixed, out), 1u);
  // Phrases are sources of their letters only in a phrase-coded book.
  EXPECT_GT(DecodedCharSieve::SourcesOf('E', kFixed, out),
            DecodedCharSieve::kMaxSources);
  EXPECT_EQ(DecodedCharSieve::SourcesOf('E', nullptr, out), 2u);
  // Blanks and control characters come from tabs and cell runs.
  EXPECT_GT(DecodedCharSieve::SourcesOf(' ', nullptr, out),
            DecodedCharSieve::kMaxSources);
  EXPECT_GT(DecodedCharSieve::SourcesOf('\x0c', nullptr, out),
            DecodedCharSieve::kMaxSources);

  EXPECT_EQ(DecodedCharSieve::RarestChar("QUAGMIRE", kFixed), 'Q');
  EXPECT_EQ(DecodedCharSieve::RarestChar("JAZZ", nullptr), 'Z');
  EXPECT_EQ(DecodedCharSieve::RarestChar("A 9", kFixed), '9');
  EXPECT_EQ(DecodedCharSieve::RarestChar("  ", kFixed), 0);
  EXPECT_EQ(DecodedCharSieve::RarestChar("", kFixed), 0);
}

TEST(DecodedCharSieveTest, WithoutACharacterEveryLinePasses) {
  SieveBook book = Book(true);
  const LineDecoder decoder(*book.image);
  for (uint8_t c : {uint8_t{0}, uint8_t{' '}, uint8_t{'E'}}) {
    DecodedCharSieve sieve(decoder.SelectTextBlock(1), kFixed, c);
    for (uint16_t n = 1; n <= decoder.lineCount(); ++n)
      EXPECT_TRUE(sieve.MayHold(decoder.LineStart(n))) << int{c} << " " << n;
  }
}

}  // namespace
}  // namespace quire
