// SPDX-License-Identifier: MIT
#include "platform/unicode_text.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstdint>

#include "platform/cp437.h"

namespace quire {

namespace {

// The C library's UTF-8 locale of its own, opened once, for the column
// widths and the letters' case. The width table is the
// one the terminal library counts a cell's columns by (it asks the same
// function under the user's locale, whose UTF-8 table is the same one), so
// the model of the screen and curses never disagree about a character.
locale_t TextLocale() {
  static const locale_t locale = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
      if (locale_t l = newlocale(LC_CTYPE_MASK, name, nullptr)) return l;
    return locale_t{nullptr};
  }();
  return locale;
}

int LibraryWidth(char32_t c) {
  const locale_t locale = TextLocale();
  // Without any UTF-8 locale there is no table: every printable character
  // counts as one column, which is what a terminal without one shows.
  if (locale == nullptr) return c < 0x20 || (c >= 0x7F && c < 0xA0) ? -1 : 1;
  const locale_t old = uselocale(locale);
  const int width = wcwidth(static_cast<wchar_t>(c));
  uselocale(old);
  return width;
}

}  // namespace

bool NextCodePoint(std::string_view text, size_t* pos, char32_t* c) {
  if (*pos >= text.size()) return false;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(*pos);
  if (lead < 0x80) {
    *c = lead;
    ++*pos;
    return true;
  }
  size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  }
  bool ok = length > 0 && *pos + length <= text.size();
  for (size_t i = 1; ok && i < length; ++i) {
    const uint8_t next = byte(*pos + i);
    ok = (next & 0xC0) == 0x80;
    cp = (cp << 6) | (next & 0x3F);
  }
  ok = ok && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  *c = ok ? cp : kReplacementChar;
  *pos += ok ? length : 1;
  return true;
}

int CharWidth(char32_t c) {
  // Plain ASCII is settled without the library: most text is made of it.
  if (c >= 0x20 && c < 0x7F) return 1;
  if (c < 0x20 || c == 0x7F) return -1;
  if (c >= 0x10000) return LibraryWidth(c);
  // A page of another script asks for the same few letters again and
  // again, and the library's answer costs two locale switches: each
  // answer for the basic plane is kept (width + 2; 0 not yet asked). The
  // table is the library's, so keeping its answers changes none of them.
  static uint8_t known[0x10000];
  uint8_t& k = known[c];
  if (k == 0) k = static_cast<uint8_t>(LibraryWidth(c) + 2);
  return k - 2;
}

bool IsUpperCase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  const locale_t locale = TextLocale();
  return locale != nullptr && iswupper_l(static_cast<wint_t>(c), locale);
}

std::string UpperCased(std::string_view text) {
  std::string out;
  const locale_t locale = TextLocale();
  char32_t c;
  for (size_t pos = 0; NextCodePoint(text, &pos, &c);) {
    if (c < 0x80)
      c = c >= 'a' && c <= 'z' ? c - 32 : c;
    else if (locale != nullptr)
      c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
    AppendUtf8(c, &out);
  }
  return out;
}

bool NextTextChar(std::string_view text, size_t* pos, TextChar* ch) {
  *ch = TextChar{};
  char32_t c;
  size_t at = *pos;
  if (!NextCodePoint(text, &at, &c)) return false;
  int width = CharWidth(c);
  if (width == 0) {
    // A mark with nothing before it to join sits on a blank.
    ch->base = ' ';
    ch->width = 1;
  } else {
    ch->base = c;
    ch->width = width;
    *pos = at;
  }
  // The marks that follow join this character.
  for (size_t next = *pos; NextCodePoint(text, &next, &c);) {
    if (CharWidth(c) != 0) break;
    if (ch->mark_count < kMaxMarks) ch->marks[ch->mark_count++] = c;
    *pos = next;
  }
  return true;
}

int TextColumns(std::string_view text) {
  int columns = 0;
  size_t pos = 0;
  TextChar ch;
  while (NextTextChar(text, &pos, &ch))
    columns += ch.width == 2 ? 2 : 1;
  return columns;
}

void AppendTextChar(const TextChar& ch, std::string* out) {
  AppendUtf8(ch.base, out);
  for (size_t i = 0; i < ch.mark_count; ++i)
    AppendUtf8(ch.marks[i], out);
}

}  // namespace quire
