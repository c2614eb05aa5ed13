// SPDX-License-Identifier: MIT
// Conversion between the UTF-8 of a book source and code page 437 bytes,
// by the platform's code page table: bytes 80h..FFh as the code page has
// them, and the glyphs of the control range (01h..1Fh, 7Fh: smileys,
// arrows, card suits) for those bytes.
#ifndef QUIRE_BIND_CP437_TEXT_H_
#define QUIRE_BIND_CP437_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace quire {

/// One character of a source line: its code point and 1-based column.
struct SourceChar {
  char32_t code;
  int column;
};

/// Splits UTF-8 `line` into characters. On bad UTF-8 returns false with
/// the column of the bad byte in `*badColumn`.
bool DecodeUtf8(std::string_view line, std::vector<SourceChar>* out,
                int* badColumn);

class Cp437Text {
 public:
  /// Builds the tables.
  Cp437Text();

  /// The byte for `code`: U+0000..U+001F and U+007F are the control bytes
  /// themselves, the control-range glyphs their bytes, everything else as
  /// the code page has it. Returns false when code page 437 has no such
  /// character.
  bool ToByte(char32_t code, uint8_t* byte) const;

  /// The character a source writes for byte `b`: the glyph for the control
  /// range, U+0000 for 00h, the code page's character for 80h..FFh.
  char32_t GlyphFor(uint8_t b) const { return glyphs_[b]; }

 private:
  char32_t glyphs_[256];
};

}  // namespace quire

#endif  // QUIRE_BIND_CP437_TEXT_H_
