// SPDX-License-Identifier: MIT
#include "platform/cp437.h"

#include "platform/unicode_text.h"

namespace quire {

namespace {

constexpr char32_t kGlyphs[256] = {
    // 00h..1Fh: the glyphs the adapter's character set draws for controls.
    0x0020,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x2022,
    0x25D8,
    0x25CB,
    0x25D9,
    0x2642,
    0x2640,
    0x266A,
    0x266B,
    0x263C,
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,
    0x2191,
    0x2193,
    0x2192,
    0x2190,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,
    // 20h..7Eh: ASCII; 7Fh: the house.
    0x20,
    0x21,
    0x22,
    0x23,
    0x24,
    0x25,
    0x26,
    0x27,
    0x28,
    0x29,
    0x2A,
    0x2B,
    0x2C,
    0x2D,
    0x2E,
    0x2F,
    0x30,
    0x31,
    0x32,
    0x33,
    0x34,
    0x35,
    0x36,
    0x37,
    0x38,
    0x39,
    0x3A,
    0x3B,
    0x3C,
    0x3D,
    0x3E,
    0x3F,
    0x40,
    0x41,
    0x42,
    0x43,
    0x44,
    0x45,
    0x46,
    0x47,
    0x48,
    0x49,
    0x4A,
    0x4B,
    0x4C,
    0x4D,
    0x4E,
    0x4F,
    0x50,
    0x51,
    0x52,
    0x53,
    0x54,
    0x55,
    0x56,
    0x57,
    0x58,
    0x59,
    0x5A,
    0x5B,
    0x5C,
    0x5D,
    0x5E,
    0x5F,
    0x60,
    0x61,
    0x62,
    0x63,
    0x64,
    0x65,
    0x66,
    0x67,
    0x68,
    0x69,
    0x6A,
    0x6B,
    0x6C,
    0x6D,
    0x6E,
    0x6F,
    0x70,
    0x71,
    0x72,
    0x73,
    0x74,
    0x75,
    0x76,
    0x77,
    0x78,
    0x79,
    0x7A,
    0x7B,
    0x7C,
    0x7D,
    0x7E,
    0x2302,
    // 80h..FFh.
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

// The code page holds no glyph between these two.
constexpr char32_t kLastGreek = 0x03C6;  // phi
constexpr char32_t kBullet = 0x2022;
constexpr bool NoGlyphBetween(char32_t low, char32_t high) {
  // Both bounds are exclusive, so the two glyphs that frame the gap may themselves be in the
  // table.
  for (char32_t g : kGlyphs)
    if (g > low && g < high) return false;
  return true;
}
// Ties the shortcut in Cp437ByteFor to the table: a glyph added inside this gap stops the build
// instead of becoming one that the lookup never finds.
static_assert(NoGlyphBetween(kLastGreek, kBullet));

// ASCII stand-ins for 80h..FFh, in table order.
constexpr char kAscii80[129] =
    "CueaaaaceeeiiiAA"   // 80h
    "EaAooouuyOUcLYPf"   // 90h
    "aiounNao?--24!<>"   // A0h
    "###|++++++|+++++"   // B0h
    "++++-++++++++=++"   // C0h
    "+++++++++++#####"   // D0h
    "aBGpSsutFTOd8fen"   // E0h
    "=+><()/=o..vn2# ";  // F0h

}  // namespace

char32_t Cp437Glyph(uint8_t b) {
  return kGlyphs[b];
}

// The search starts at 1 because 00h shares its glyph with the space; a blank therefore gives 0,
// and 0 stays free to mean no match. U+2022, for example, is found at 07h.
uint8_t Cp437ControlByteFor(char32_t glyph) {
  for (int b = 1; b < 0x20; ++b)
    if (kGlyphs[b] == glyph) return static_cast<uint8_t>(b);
  if (glyph == kGlyphs[0x7F]) return 0x7F;
  return 0;
}

// Glyphs of the control range are not searched, so U+2022 gives 0 here although
// Cp437ControlByteFor finds it at 07h. U+00E9 is found at 82h.
uint8_t Cp437ByteForTyped(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<uint8_t>(glyph);
  for (int b = 0x80; b < 0x100; ++b)
    if (kGlyphs[b] == glyph) return static_cast<uint8_t>(b);
  return 0;
}

// The tests run from cheapest to dearest: ASCII maps to itself, two range checks refuse what the
// table cannot hold, and only the rest is searched. U+0416 stops at the second range check, while
// U+00E9 passes both and is found at 82h. On false, *byte is left as it was. The static_assert
// guards only the gap, so a new glyph above U+266B also needs the upper limit raised.
bool Cp437ByteFor(char32_t glyph, uint8_t* byte) {
  if (glyph >= 0x20 && glyph < 0x7F) {
    *byte = static_cast<uint8_t>(glyph);
    return true;
  }
  // No glyph of the table lies above the last card suit: the letters of
  // most other scripts are settled without a look through the table.
  if (glyph == 0 || glyph > 0x266B) return false;
  // Nor between the last Greek letter and the bullet: the screen asks
  // for every character of a line of Cyrillic, Arabic, Hebrew or an Indic
  // script, each settled here without a look through the table.
  if (glyph > kLastGreek && glyph < kBullet) return false;
  for (int b = 1; b < 256; ++b)
    if (kGlyphs[b] == glyph) {
      *byte = static_cast<uint8_t>(b);
      return true;
    }
  return false;
}

// The output is cleared first, so `text` must not be a view of *out. A character without a byte
// does not end the loop: U+00E9 followed by U+0416 leaves the single byte 82h and returns false.
// Empty text gives an empty result and true.
bool Utf8ToCp437(std::string_view text, std::string* out) {
  out->clear();
  bool all = true;
  size_t pos = 0;
  char32_t c;
  uint8_t byte;
  while (NextCodePoint(text, &pos, &c)) {
    if (Cp437ByteFor(c, &byte))
      out->push_back(static_cast<char>(byte));
    else
      all = false;
  }
  return all;
}

char Cp437AsciiFallback(uint8_t b) {
  if (b >= 0x20 && b < 0x7F) return static_cast<char>(b);
  // The upper half starts at index 0 of the string: 82h reads index 2, an 'e'. 7Fh passes neither
  // this test nor the one before, and ends as '.' in the switch.
  if (b >= 0x80) return kAscii80[b - 0x80];
  switch (b) {
    case 0x18:
      return '^';
    case 0x19:
      return 'v';
    case 0x1A:
      return '>';
    case 0x1B:
      return '<';
    case 0x10:
      return '>';
    case 0x11:
      return '<';
    case 0x1E:
      return '^';
    case 0x1F:
      return 'v';
    case 0x15:
      return 'S';
    case 0x07:
      return '*';
    default:
      return b == 0 ? ' ' : '.';
  }
}

uint8_t Cp437Printable(uint8_t b) {
  if (b >= 0x20) return b;
  // Must come before the fallback, which would turn the bullet into '*'.
  if (b == 0x07) return 0xF9;
  const char ascii = Cp437AsciiFallback(b);
  // The fallback's '.' (any glyph) and 'S' (the section sign) would read as
  // text that the author never wrote.
  return ascii == '.' || ascii == 'S' ? ' ' : static_cast<uint8_t>(ascii);
}

// The first byte carries the length mark and the top bits, each further byte six bits more: U+2022
// becomes E2 80 A2. No terminating zero is written, so the caller needs the returned length.
size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void AppendUtf8(char32_t c, std::string* out) {
  char bytes[4];
  // EncodeUtf8 fills the buffer while the arguments are evaluated, before append reads from it.
  out->append(bytes, EncodeUtf8(c, bytes));
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // A lower bound only: each byte gives at least one byte of UTF-8, and glyphs outside ASCII take
  // two or three, so the string may still grow.
  out.reserve(bytes.size());
  // The cast in the index matters where char is signed: 80h and above would otherwise index before
  // the table.
  for (char byte : bytes)
    AppendUtf8(kGlyphs[static_cast<uint8_t>(byte)], &out);
  return out;
}

}  // namespace quire
