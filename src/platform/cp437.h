// SPDX-License-Identifier: MIT
// Code page 437: the glyph that a PC text screen shows for each byte.
// Shared by the terminal back end (bytes to glyphs) and quire-bind (glyphs
// back to bytes for the control range, which iconv maps to control codes).
#ifndef QUIRE_PLATFORM_CP437_H_
#define QUIRE_PLATFORM_CP437_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quire {

/// The Unicode code point of the glyph shown for byte `b`. 00h and FFh
/// show as blanks (U+0020 and U+00A0).
char32_t Cp437Glyph(uint8_t b);

/// The byte whose glyph is `glyph` among the control-range bytes 01h..1Fh
/// and 7Fh (the smileys, arrows, card suits, ...), or 0 when there is none.
uint8_t Cp437ControlByteFor(char32_t glyph);

/// The byte of a printable character typed as `glyph`: ASCII 20h..7Eh as
/// itself, otherwise the byte 80h..FFh that shows it, or 0 when code page
/// 437 has no such character.
uint8_t Cp437ByteForTyped(char32_t glyph);

/// The byte whose glyph is `glyph`, any of the 256 (a blank is 20h, not
/// 00h): false when code page 437 has no such character.
bool Cp437ByteFor(char32_t glyph, uint8_t* byte);

/// UTF-8 `text` in code page 437, each character as the byte that shows
/// it. Returns false when code page 437 lacks one of them (it is left out
/// of `*out`): such a text cannot occur in code page 437.
bool Utf8ToCp437(std::string_view text, std::string* out);

/// A plain ASCII stand-in for byte `b`, for terminals without Unicode:
/// letters with accents lose them, frames become + - |, shades #.
char Cp437AsciiFallback(uint8_t b);

/// The printable byte (20h or above) that stands for byte `b` where a
/// control byte would act on a terminal or a printer (a text file, a print
/// job): `b` itself from 20h on; below it, the arrows keep their sense as
/// ^ v < >, the bullet 07h becomes the small bullet F9h, and every other
/// glyph of the control range is a blank, as a cell line shows it.
uint8_t Cp437Printable(uint8_t b);

/// Writes the UTF-8 form of code point `c` to `out` (room for four
/// bytes); returns its length.
size_t EncodeUtf8(char32_t c, char* out);
/// Appends the UTF-8 form of code point `c` to `out`.
void AppendUtf8(char32_t c, std::string* out);

/// `bytes` in UTF-8, every byte as the glyph it shows (00h a blank), so
/// that no control code is left: for names that other programs take as
/// text, such as the title of a print job.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace quire

#endif  // QUIRE_PLATFORM_CP437_H_
