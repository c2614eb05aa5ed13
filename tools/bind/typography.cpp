// SPDX-License-Identifier: MIT
#include "bind/typography.h"

#include <iconv.h>
#include <locale.h>

#include <cstdio>
#include <string_view>

namespace quire {

namespace {

// Plain forms chosen here, where iconv's transliteration gives none or a
// worse one ("„" as ",,", "—" as a single "-"). Looked up before iconv.
struct Plain {
  char32_t code;
  std::string_view form;  // code page 437 bytes
};
constexpr Plain kPlainForms[] = {
    // Quotes.
    {0x201C, "\""},
    {0x201D, "\""},
    {0x201E, "\""},
    {0x201F, "\""},
    {0x2033, "\""},
    {0x2036, "\""},
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201A, "'"},
    {0x201B, "'"},
    {0x2032, "'"},
    {0x2035, "'"},
    {0x2039, "<"},
    {0x203A, ">"},
    // Dashes and hyphens.
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2212, "-"},
    {0x2014, "--"},
    {0x2015, "--"},
    {0x2026, "..."},
    // Blanks of other widths, and characters that take no room at all.
    {0x2000, " "},
    {0x2001, " "},
    {0x2002, " "},
    {0x2003, " "},
    {0x2004, " "},
    {0x2005, " "},
    {0x2006, " "},
    {0x2007, " "},
    {0x2008, " "},
    {0x2009, " "},
    {0x200A, " "},
    {0x202F, " "},
    {0x205F, " "},
    {0x3000, " "},
    {0x00AD, ""},
    {0x200B, ""},
    {0x200C, ""},
    {0x200D, ""},
    {0x2060, ""},
    {0xFEFF, ""},
    // Signs.
    {0x00A9, "(c)"},
    {0x00AE, "(R)"},
    {0x2122, "(TM)"},
    {0x20AC, "EUR"},
    {0x00D7, "x"},
    {0x2044, "/"},
    {0x2215, "/"},
    {0x00BE, "3/4"},
    // Bullets as the code page's bullet, arrows as its arrows.
    {0x2023, "\x07"},
    {0x25E6, "\x07"},
    {0x2043, "-"},
    {0x21D2, "\x1A"},
    {0x21D0, "\x1B"},
    {0x21D1, "\x18"},
    {0x21D3, "\x19"},
    {0x27F6, "\x1A"},
    {0x27F5, "\x1B"},
    {0x2794, "\x1A"},
    {0x279C, "\x1A"},
    {0x21E8, "\x1A"},
    {0x21E6, "\x1B"},
};

// Marks that change the character before them (a decomposed "é" is "e"
// and U+0301) and the selectors of an emoji's form: left out, so that the
// letter keeps its plain form rather than gaining a "?".
bool IsCombining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

std::string CodeName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

Typography::Typography(bool strict, SourceDiagnostics* diag)
    : strict_(strict), diag_(diag) {
  // iconv takes its transliterations from the locale; the "C" locale has
  // none for letters with accents, C.UTF-8 has them.
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (loc) locale_ = loc;
  iconv_t cd = iconv_open("CP437//TRANSLIT", "UTF-32LE");
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_ = cd;
}

Typography::~Typography() {
  if (iconv_) iconv_close(static_cast<iconv_t>(iconv_));
  if (locale_) freelocale(static_cast<locale_t>(locale_));
}

std::string Typography::Transliterate(char32_t c) const {
  if (!iconv_) return "";
  locale_t old = locale_ ? uselocale(static_cast<locale_t>(locale_)) : nullptr;
  auto cd = static_cast<iconv_t>(iconv_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  uint32_t in = static_cast<uint32_t>(c);
  char out[32];
  char* inp = reinterpret_cast<char*>(&in);
  char* outp = out;
  size_t inLeft = sizeof in, outLeft = sizeof out;
  size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  if (old) uselocale(old);
  if (r == static_cast<size_t>(-1) || inLeft != 0) return "";
  return std::string(out, static_cast<size_t>(outp - out));
}

std::string Typography::PlainForm(char32_t c) const {
  for (const Plain& p : kPlainForms)
    if (p.code == c) return std::string(p.form);
  if (IsCombining(c)) return "";
  std::string form = Transliterate(c);
  // iconv writes "?" for what it cannot transliterate; so do we.
  if (form.empty()) return "?";
  // Only printable bytes: a transliteration is text, never a control code.
  for (char& b : form)
    if (static_cast<uint8_t>(b) < 0x20 || b == 0x7F) b = '?';
  return form;
}

bool Typography::Append(const SourceChar& c, int line, std::string* out) {
  uint8_t b;
  // The code page's own characters stay, the no-break space (FFh) too:
  // a book's every byte must come back from its dump as itself.
  if (cp437_.ToByte(c.code, &b)) {
    out->push_back(static_cast<char>(b));
    return true;
  }
  if (strict_) {
    diag_->Error(
        line, c.column,
        "character " + CodeName(c.code) + " has no code page 437 form");
    return false;
  }
  std::string form = PlainForm(c.code);
  if (replaced_++ == 0) {
    first_ = std::to_string(line) + ":" + std::to_string(c.column) + ": " +
             CodeName(c.code);
    if (form.empty()) {
      first_ += " left out";
    } else {
      first_ += " as ";
      for (char f : form)
        AppendUtf8(cp437_.GlyphFor(static_cast<uint8_t>(f)), &first_);
    }
  }
  out->append(form);
  return true;
}

void Typography::ReportReplacements() {
  if (replaced_ == 0) return;
  diag_->SourceWarning(std::to_string(replaced_) +
                       (replaced_ == 1 ? " character" : " characters") +
                       " replaced (the first at " + first_ + ")");
}

}  // namespace quire
