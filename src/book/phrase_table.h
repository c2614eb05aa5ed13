// SPDX-License-Identifier: MIT
// The phrase table: the 128 letter groups that the phrase codes 127..254 of
// a stored text line stand for. One table, compiled into the viewer and
// into quire-bind; a book is coded with exactly this table.
//
// Slot c - 127 holds the phrase of code c as a string[6] (a length byte and
// six character bytes). The table falls by length: codes 127..131 hold the
// 5 phrases of 6 characters, 132..150 the 19 of 5, 151..174 the 24 of 4,
// 175..212 the 38 of 3 and 213..254 the 42 of 2. tools/phrases chose them.
#ifndef QUIRE_BOOK_PHRASE_TABLE_H_
#define QUIRE_BOOK_PHRASE_TABLE_H_

#include <cstdint>
#include <string_view>

namespace quire {

inline constexpr int kFirstPhraseCode = 127;
inline constexpr int kLastPhraseCode = 254;
inline constexpr int kPhraseCount = 128;
inline constexpr int kPhraseSlotSize = 7;
inline constexpr int kMaxPhraseLength = 6;

/// The table itself, as the 128 seven-byte slots.
extern const uint8_t kPhraseTable[kPhraseCount][kPhraseSlotSize];

/// True for the bytes that are phrase codes in a phrase-coded text line.
constexpr bool IsPhraseCode(uint8_t b) {
  return b >= kFirstPhraseCode && b <= kLastPhraseCode;
}

/// The phrase for `code` (127..254); the empty string for any other byte.
std::string_view PhraseFor(uint8_t code);

}  // namespace quire

#endif  // QUIRE_BOOK_PHRASE_TABLE_H_
