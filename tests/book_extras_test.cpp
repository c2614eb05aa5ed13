// SPDX-License-Identifier: MIT
#include "book/book_extras.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "book/decoded_char_sieve.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "test_util.h"

namespace quire {
namespace {

const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// A table unlike the fixed one: code c stands for "Q" and the letter
// 'a' + (c - 127) % 26, repeated to the length of its class.
PhraseTable OddTable() {
  PhraseTable table{};
  int slot = 0;
  for (int k = 0; k < kPhraseClassCount; ++k)
    for (int i = 0; i < kPhraseClassSize[k]; ++i, ++slot) {
      table.slots[slot][0] = static_cast<uint8_t>(kPhraseClassLength[k]);
      for (int j = 0; j < kPhraseClassLength[k]; ++j)
        table.slots[slot][1 + j] =
            static_cast<uint8_t>(j == 0 ? 'Q' : 'a' + slot % 26);
    }
  return table;
}

TEST(BookExtras, TheTrailerHoldsWhatItNamesAndSkipsTheRest) {
  const PhraseTable table = OddTable();
  const std::string bits = "\x05\x80";
  std::string trailer = BuildExtrasTrailer(bits, &table);
  BookExtras extras;
  ASSERT_TRUE(ReadExtrasTrailer(Bytes(trailer), trailer.size(), &extras));
  ASSERT_EQ(extras.softBreakBytes, 2u);
  EXPECT_EQ(std::memcmp(extras.softBreaks, bits.data(), 2), 0);
  ASSERT_NE(extras.phrases, nullptr);
  EXPECT_EQ(extras.phrases->Phrase(127), table.Phrase(127));
  // Where it lies: read in place, inside the trailer.
  EXPECT_GE(reinterpret_cast<const uint8_t*>(extras.phrases), Bytes(trailer));
  EXPECT_EQ(extras.textHash, 0u);
  EXPECT_TRUE(BuildExtrasTrailer("", nullptr).empty());
  // The text's hash alone makes a trailer too.
  const std::string hashed =
      BuildExtrasTrailer("", nullptr, 0x0123456789ABCDEF);
  ASSERT_TRUE(ReadExtrasTrailer(Bytes(hashed), hashed.size(), &extras));
  EXPECT_EQ(extras.textHash, 0x0123456789ABCDEFu);
  EXPECT_EQ(extras.softBreaks, nullptr);
  EXPECT_EQ(extras.phrases, nullptr);

  // An extra of a later kind is skipped; one naming bytes past the end,
  // or a table of the wrong size, is not there.
  auto with_entries = [&](uint32_t phrase_size, uint32_t bits_offset) {
    std::string t = trailer;
    t[6] = 3;  // three entries: the two, then a third of another kind
    std::string third = std::string("LATR") + std::string(12, '\0');
    t.insert(8 + 2 * 16, third);
    for (int e = 0; e < 2; ++e) {  // the extras moved by one entry
      uint32_t offset;
      std::memcpy(&offset, &t[8 + 16 * e + 8], 4);
      offset += 16;
      std::memcpy(&t[8 + 16 * e + 8], &offset, 4);
    }
    std::memcpy(&t[8 + 16 + 12], &phrase_size, 4);
    if (bits_offset != 0) std::memcpy(&t[8 + 8], &bits_offset, 4);
    return t;
  };
  std::string later = with_entries(PhraseTable::kSize, 0);
  ASSERT_TRUE(ReadExtrasTrailer(Bytes(later), later.size(), &extras));
  EXPECT_EQ(extras.softBreakBytes, 2u);
  ASSERT_NE(extras.phrases, nullptr);
  EXPECT_EQ(extras.phrases->Phrase(200), table.Phrase(200));

  std::string damaged = with_entries(PhraseTable::kSize - 1, 1u << 30);
  ASSERT_TRUE(ReadExtrasTrailer(Bytes(damaged), damaged.size(), &extras));
  EXPECT_EQ(extras.softBreaks, nullptr);
  EXPECT_EQ(extras.phrases, nullptr);
  // Cut short: the entries past the end are not read.
  ASSERT_TRUE(ReadExtrasTrailer(Bytes(trailer), 20, &extras));
  EXPECT_EQ(extras.phrases, nullptr);

  const struct {
    const char* what;
    size_t at;
    char value;
  } refused[] = {{"another signature", 0, 'X'}, {"another version", 4, 2}};
  for (const auto& r : refused) {
    std::string t = trailer;
    t[r.at] = r.value;
    EXPECT_FALSE(ReadExtrasTrailer(Bytes(t), t.size(), &extras)) << r.what;
    EXPECT_EQ(extras.phrases, nullptr) << r.what;
  }
  EXPECT_FALSE(ReadExtrasTrailer(Bytes(trailer), 7, &extras));
}

TEST(BookExtras, ThePlaceNamesItsKindByItsTag) {
  uint8_t place[ExtrasPlace::kSize];
  uint64_t at = 1, bytes = 1;
  for (PlaceKind kind : {PlaceKind::Extras, PlaceKind::SoftBreaks}) {
    WriteEmptyExtrasPlace(place, kind);
    EXPECT_EQ(ReadExtrasPlace(place, sizeof place, &at, &bytes), kind);
    EXPECT_EQ(bytes, 0u);
    SetExtrasPlaceRange(place, 400000, 3);
    EXPECT_EQ(ReadExtrasPlace(place, sizeof place, &at, &bytes), kind);
    EXPECT_EQ(at, 400000u);
    EXPECT_EQ(bytes, 3u);
  }
  WriteEmptyExtrasPlace(place, PlaceKind::None);
  EXPECT_EQ(ReadExtrasPlace(place, sizeof place, &at, &bytes), PlaceKind::None);
  EXPECT_EQ(ReadExtrasPlace(place, sizeof place - 1, &at, &bytes),
            PlaceKind::None);
  // The viewer's own place names a trailer, and an unbound viewer none.
  EXPECT_EQ(
      ReadExtrasPlace(EmbeddedExtrasPlace(), ExtrasPlace::kSize, &at, &bytes),
      PlaceKind::Extras);
  EXPECT_EQ(bytes, 0u);
}

// Every reader of the text (the decoder, the walker, the sieve) reads a
// book's own table, in both layouts; a damaged length stays in its slot.
TEST(BookExtras, EveryReaderUsesTheBooksOwnTable) {
  PhraseTable table = OddTable();
  table.slots[kPhraseCount - 1][0] = 200;  // code 254: damaged
  table.slots[1][3] = '#';                 // code 128: "Qb#bbb"
  for (BookLayout layout : {BookLayout::Classic, BookLayout::Wide}) {
    SCOPED_TRACE(layout == BookLayout::Classic ? "classic" : "wide");
    BookSpec book_spec;
    book_spec.phrase_coded = 1;
    book_spec.layout = layout;
    book_spec.phrases = &table;
    book_spec.lines = {"x\x7f|\x80y", "\xfe.", "plain"};
    auto held = HoldBook(book_spec);
    const BookImage& book = *held->image;
    EXPECT_EQ(&book.phrases() == &table, layout == BookLayout::Classic);
    const LineDecoder decoder(book);
    EXPECT_EQ(decoder.GetLineText(1, false), "xQaaaaa|Qb#bbby");
    // Code 254 (a two-letter phrase, "Q" and 'a' + 127 % 26) says it is
    // longer: it reads as the six bytes of its slot.
    EXPECT_EQ(decoder.GetLineText(2, false).substr(0, 2), "Qx");
    EXPECT_EQ(decoder.GetLineText(2, false).size(), 7u);
    std::string walked;
    LineWalker walk = WalkLine(decoder, 1, 7);
    for (LineItem item; walk.Next(&item);)
      if (item.kind == ItemKind::Phrase) walked += std::string(item.text) + ",";
    EXPECT_EQ(walked, "Qaaaaa,Qb#bbb,");
    // "#" comes only from code 128, so the sieve lets through only the
    // line that holds it.
    DecodedCharSieve sieve(book.text(), decoder.phraseTable(), '#');
    EXPECT_TRUE(sieve.MayHold(book.LineStart(1)));
    EXPECT_FALSE(sieve.MayHold(book.LineStart(2)));
    EXPECT_FALSE(sieve.MayHold(book.LineStart(3)));
  }
}

}  // namespace
}  // namespace quire
