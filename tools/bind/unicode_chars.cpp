// SPDX-License-Identifier: MIT
#include "bind/unicode_chars.h"

#include <cstring>

#include "bind/compose_accents.h"
#include "bind/cp437_replacement.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {

// The width fixes how many bytes Typography::Append writes: a lead for 1, a lead and a right half
// for 2. Any other CharWidth result, 0 included, becomes 1, so every kept character has a lead for
// AppendStored to expand.
int StandInWidth(char32_t c) {
  return CharWidth(c) == 2 ? 2 : 1;
}

bool IsAsciiText(std::string_view text) {
  // Eight bytes at a time: any high bit set is a byte past ASCII.
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    // Byte order doesn't matter, as the mask below tests the same bit in all eight bytes. For "é"
    // (C3h A9h) the tail loop gives EBh, whose 80h bit makes the result false.
    high |= word;
  }
  for (; i < text.size(); ++i)
    high |= static_cast<uint8_t>(text[i]);
  return (high & 0x8080808080808080ull) == 0;
}

bool NeedsUnicode(std::string_view text, const Cp437Text& cp437) {
  std::vector<SourceChar> chars;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // ASCII is in the code page: only a line with other bytes is decoded.
    int bad = 0;
    if (!IsAsciiText(line) && DecodeUtf8(line, &chars, &bad)) {
      // Must come before the lookups: "e" and U+0301 become "é", which has a byte, instead of the
      // mark being looked up alone.
      ComposeAccents(&chars);
      for (const SourceChar& c : chars) {
        uint8_t b;
        if (c.code == 0xFEFF) continue;  // a byte order mark
        if (!cp437.ToByte(c.code, &b) && !Cp437Replacement(c.code)) return true;
      }
    }
    // The last line has no newline; npos + 1 would wrap to 0, remove nothing and loop forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return false;
}

namespace {

// What one byte read with stand-ins at `column` of `sourceLine` is stored
// as, appended to `*out`.
void AppendStored(uint8_t b, int column, int sourceLine,
                  const UnicodeChars& chars, const Cp437Text& cp437,
                  std::string* out) {
  if (b == kUnicodeLead || b == kUnicodeRightHalf) {
    if (const std::string* kept = chars.Find(sourceLine, column)) {
      if (b == kUnicodeLead) *out += *kept;
      return;
    }
  }
  if (b < 0x80)
    out->push_back(static_cast<char>(b));
  else
    AppendUtf8(cp437.GlyphFor(b), out);
}

}  // namespace

std::string ToStoredUtf8(std::string_view text, const std::vector<int>& columns,
                         int sourceLine, const UnicodeChars& chars,
                         const Cp437Text& cp437) {
  if (IsAsciiText(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i)
    AppendStored(static_cast<uint8_t>(text[i]),
                 i < columns.size() ? columns[i] : 0, sourceLine, chars, cp437,
                 &out);
  return out;
}

std::vector<std::string> ToStoredUtf8Cells(std::string_view chars,
                                           const std::vector<int>& columns,
                                           int sourceLine,
                                           const UnicodeChars& kept,
                                           const Cp437Text& cp437) {
  // One string per input byte keeps cell indexes equal to byte indexes, even where a right half
  // leaves its cell empty.
  std::vector<std::string> cells(chars.size());
  for (size_t i = 0; i < chars.size(); ++i)
    AppendStored(static_cast<uint8_t>(chars[i]),
                 i < columns.size() ? columns[i] : 0, sourceLine, kept, cp437,
                 &cells[i]);
  return cells;
}

}  // namespace quire
