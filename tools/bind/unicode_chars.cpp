// SPDX-License-Identifier: MIT
#include "bind/unicode_chars.h"

#include <algorithm>

#include "bind/compose_accents.h"
#include "bind/cp437_replacement.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {

int StandInWidth(char32_t c) {
  return CharWidth(c) == 2 ? 2 : 1;
}

bool NeedsUnicode(std::string_view text, const Cp437Text& cp437) {
  std::vector<SourceChar> chars;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // ASCII is in the code page: only a line with other bytes is decoded.
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) {
      return static_cast<uint8_t>(c) < 0x80;
    });
    int bad = 0;
    if (!ascii && DecodeUtf8(line, &chars, &bad)) {
      ComposeAccents(&chars);
      for (const SourceChar& c : chars) {
        uint8_t b;
        if (c.code == 0xFEFF) continue;  // a byte order mark
        if (!cp437.ToByte(c.code, &b) && !Cp437Replacement(c.code)) return true;
      }
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return false;
}

std::string ToStoredUtf8(std::string_view text, const std::vector<int>& columns,
                         int sourceLine, const UnicodeChars& chars,
                         const Cp437Text& cp437) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    const int column = i < columns.size() ? columns[i] : 0;
    if (b == kUnicodeLead || b == kUnicodeRightHalf) {
      if (const std::string* kept = chars.Find(sourceLine, column)) {
        if (b == kUnicodeLead) out += *kept;
        continue;
      }
    }
    if (b < 0x80)
      out.push_back(static_cast<char>(b));
    else
      AppendUtf8(cp437.GlyphFor(b), &out);
  }
  return out;
}

}  // namespace quire
