// SPDX-License-Identifier: MIT
// The phrase table: the 128 letter groups that the phrase codes 127..254 of
// a stored text line stand for. quire-bind chooses a table for each book's
// text and stores it with the book; a book stored without one is coded with
// the fixed table compiled into the viewer and into quire-bind.
//
// Slot c - 127 holds the phrase of code c as a string[6] (a length byte and
// six character bytes), 896 bytes in all. The table falls by length: codes
// 127..131 hold the 5 phrases of 6 characters, 132..150 the 19 of 5,
// 151..174 the 24 of 4, 175..212 the 38 of 3 and 213..254 the 42 of 2.
// tools/phrases chose the fixed table; tools/bind/phrase_chooser a book's.
#ifndef QUIRE_BOOK_PHRASE_TABLE_H_
#define QUIRE_BOOK_PHRASE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quire {

inline constexpr int kFirstPhraseCode = 127;
inline constexpr int kLastPhraseCode = 254;
inline constexpr int kPhraseCount = 128;
inline constexpr int kPhraseSlotSize = 7;
inline constexpr int kMinPhraseLength = 2;
inline constexpr int kMaxPhraseLength = 6;

/// The length classes in code order: how many phrases of each length.
inline constexpr int kPhraseClassCount = 5;
inline constexpr int kPhraseClassLength[kPhraseClassCount] = {6, 5, 4, 3, 2};
inline constexpr int kPhraseClassSize[kPhraseClassCount] = {5, 19, 24, 38, 42};

/// True for the bytes that are phrase codes in a phrase-coded text line.
constexpr bool IsPhraseCode(uint8_t b) {
  return b >= kFirstPhraseCode && b <= kLastPhraseCode;
}

/// A phrase table as a book stores it. A plain record of bytes: it may lie
/// in the book's file wherever the layout puts it, and a damaged one is
/// read safely (a length byte above 6 reads as 6, so no phrase leaves its
/// slot).
struct PhraseTable {
  static constexpr size_t kSize = size_t{kPhraseCount} * kPhraseSlotSize;

  uint8_t slots[kPhraseCount][kPhraseSlotSize];

  /// The phrase for `code` (127..254); the empty string for any other byte.
  std::string_view Phrase(uint8_t code) const {
    if (!IsPhraseCode(code)) return std::string_view();
    const uint8_t* slot = slots[code - kFirstPhraseCode];
    const size_t length =
        slot[0] < kMaxPhraseLength ? slot[0] : size_t{kMaxPhraseLength};
    return std::string_view(reinterpret_cast<const char*>(slot + 1), length);
  }
};
static_assert(sizeof(PhraseTable) == PhraseTable::kSize);

/// The table compiled into the viewer and quire-bind.
extern const PhraseTable kFixedPhraseTable;

/// The phrase for `code` in the fixed table.
inline std::string_view PhraseFor(uint8_t code) {
  return kFixedPhraseTable.Phrase(code);
}

}  // namespace quire

#endif  // QUIRE_BOOK_PHRASE_TABLE_H_
