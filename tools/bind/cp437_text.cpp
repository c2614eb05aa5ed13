// SPDX-License-Identifier: MIT
#include "bind/cp437_text.h"

#include <cstring>

#include "platform/cp437.h"

namespace quire {

bool DecodeUtf8(std::string_view line, std::vector<SourceChar>* out,
                int* badColumn) {
  out->clear();
  int column = 0;
  for (size_t i = 0; i < line.size();) {
    ++column;
    auto b = static_cast<uint8_t>(line[i]);
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= line.size()) {
      *badColumn = column;
      return false;
    }
    char32_t code = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<uint8_t>(line[i + k]);
      if ((c & 0xC0) != 0x80) {
        *badColumn = column;
        return false;
      }
      code = code << 6 | (c & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (code < kMin[extra] || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      *badColumn = column;
      return false;
    }
    out->push_back({code, column});
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

Cp437Text::Cp437Text() {
  for (int b = 0; b < 0x80; ++b)
    glyphs_[b] = static_cast<char32_t>(b);
  for (int b = 1; b < 0x20; ++b)
    glyphs_[b] = Cp437Glyph(static_cast<uint8_t>(b));
  glyphs_[0x7F] = Cp437Glyph(0x7F);
  // The upper half from the platform's table of the code page: a constant,
  // where asking iconv would load a conversion module at every start.
  for (int b = 0x80; b < 0x100; ++b)
    glyphs_[b] = Cp437Glyph(static_cast<uint8_t>(b));
}

bool Cp437Text::ToByte(char32_t code, uint8_t* byte) const {
  if (code < 0x80) {
    *byte = static_cast<uint8_t>(code);
    return true;
  }
  if (uint8_t b = Cp437ControlByteFor(code); b != 0) {
    *byte = b;
    return true;
  }
  for (int b = 0x80; b < 0x100; ++b)
    if (glyphs_[b] == code) {
      *byte = static_cast<uint8_t>(b);
      return true;
    }
  return false;
}

}  // namespace quire
