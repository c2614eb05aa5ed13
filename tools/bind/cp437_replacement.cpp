// SPDX-License-Identifier: MIT
#include "bind/cp437_replacement.h"

#include <utf8proc.h>

#include <algorithm>
#include <iterator>

namespace quire {

namespace {

// The code page's own glyphs in the control range.
constexpr std::string_view kLeft = "\x1B";        // ←
constexpr std::string_view kUp = "\x18";          // ↑
constexpr std::string_view kRight = "\x1A";       // →
constexpr std::string_view kDown = "\x19";        // ↓
constexpr std::string_view kLeftRight = "\x1D";   // ↔
constexpr std::string_view kUpDown = "\x12";      // ↕
constexpr std::string_view kPointRight = "\x10";  // ►
constexpr std::string_view kPointLeft = "\x11";   // ◄
constexpr std::string_view kPointUp = "\x1E";     // ▲
constexpr std::string_view kPointDown = "\x1F";   // ▼
// Slanting arrows: the code page has none.
constexpr std::string_view kForward = "->";
constexpr std::string_view kBack = "<-";
constexpr std::string_view kCheck = "\xFB";   // √
constexpr std::string_view kSquare = "\xFE";  // ■

// One entry for the characters first..last, in order of first. Chosen
// here where iconv's transliteration gives none or a worse one ("„" as
// ",,", "—" as a single "-", "μ" as "u", "✓" as "?").
struct Entry {
  char32_t first;
  char32_t last;
  std::string_view form;  // code page 437 bytes
};
constexpr Entry kTable[] = {
    {0x00A9, 0x00A9, "(c)"},
    {0x00AD, 0x00AD, ""},  // soft hyphen
    {0x00AE, 0x00AE, "(R)"},
    {0x00BE, 0x00BE, "3/4"},
    {0x00D7, 0x00D7, "x"},
    {0x03BC, 0x03BC, "\xE6"},  // μ as the code page's µ
    // Blanks of other widths, and characters that take no room at all.
    {0x2000, 0x200A, " "},
    {0x200B, 0x200D, ""},
    // Dashes and hyphens.
    {0x2010, 0x2013, "-"},
    {0x2014, 0x2015, "--"},
    // Quotes.
    {0x2018, 0x201B, "'"},
    {0x201C, 0x201F, "\""},
    {0x2023, 0x2023, "\x07"},  // ‣ as the code page's bullet
    {0x2026, 0x2026, "..."},
    {0x202F, 0x202F, " "},
    {0x2032, 0x2032, "'"},
    {0x2033, 0x2033, "\""},
    {0x2035, 0x2035, "'"},
    {0x2036, 0x2036, "\""},
    {0x2039, 0x2039, "<"},
    {0x203A, 0x203A, ">"},
    {0x2043, 0x2043, "-"},
    {0x2044, 0x2044, "/"},
    {0x2049, 0x2049, "!?"},
    {0x204E, 0x204E, "*"},
    {0x2055, 0x2055, "*"},
    {0x205F, 0x205F, " "},
    {0x2060, 0x2060, ""},
    {0x20AC, 0x20AC, "EUR"},
    {0x2122, 0x2122, "(TM)"},
    // Arrows, by the way they point (U+2190..2195 and U+21A8 are the code
    // page's own).
    {0x2196, 0x2196, kBack},
    {0x2197, 0x2198, kForward},
    {0x2199, 0x2199, kBack},
    {0x219A, 0x219A, kLeft},
    {0x219B, 0x219B, kRight},
    {0x219C, 0x219C, kLeft},
    {0x219D, 0x219D, kRight},
    {0x219E, 0x219E, kLeft},
    {0x219F, 0x219F, kUp},
    {0x21A0, 0x21A0, kRight},
    {0x21A1, 0x21A1, kDown},
    {0x21A2, 0x21A2, kLeft},
    {0x21A3, 0x21A3, kRight},
    {0x21A4, 0x21A4, kLeft},
    {0x21A5, 0x21A5, kUp},
    {0x21A6, 0x21A6, kRight},
    {0x21A7, 0x21A7, kDown},
    {0x21A9, 0x21A9, kLeft},
    {0x21AA, 0x21AA, kRight},
    {0x21AB, 0x21AB, kLeft},
    {0x21AC, 0x21AC, kRight},
    {0x21AD, 0x21AE, kLeftRight},
    {0x21AF, 0x21AF, kDown},
    {0x21B0, 0x21B1, kUp},
    {0x21B2, 0x21B2, kDown},
    {0x21B3, 0x21B3, kRight},  // ↳, the sub-item's arrow
    {0x21B4, 0x21B4, kDown},
    {0x21B5, 0x21B5, kLeft},  // ↵
    {0x21BC, 0x21BD, kLeft},
    {0x21BE, 0x21BF, kUp},
    {0x21C0, 0x21C1, kRight},
    {0x21C2, 0x21C3, kDown},
    {0x21C4, 0x21C4, kLeftRight},
    {0x21C5, 0x21C5, kUpDown},
    {0x21C6, 0x21C6, kLeftRight},
    {0x21C7, 0x21C7, kLeft},
    {0x21C8, 0x21C8, kUp},
    {0x21C9, 0x21C9, kRight},
    {0x21CA, 0x21CA, kDown},
    {0x21CB, 0x21CC, kLeftRight},
    {0x21CD, 0x21CD, kLeft},
    {0x21CE, 0x21CE, kLeftRight},
    {0x21CF, 0x21CF, kRight},
    {0x21D0, 0x21D0, kLeft},
    {0x21D1, 0x21D1, kUp},
    {0x21D2, 0x21D2, kRight},
    {0x21D3, 0x21D3, kDown},
    {0x21D4, 0x21D4, kLeftRight},
    {0x21D5, 0x21D5, kUpDown},
    {0x21D6, 0x21D6, kBack},
    {0x21D7, 0x21D8, kForward},
    {0x21D9, 0x21D9, kBack},
    {0x21DA, 0x21DA, kLeft},
    {0x21DB, 0x21DB, kRight},
    {0x21DC, 0x21DC, kLeft},
    {0x21DD, 0x21DD, kRight},
    {0x21DE, 0x21DE, kUp},
    {0x21DF, 0x21DF, kDown},
    {0x21E0, 0x21E0, kLeft},
    {0x21E1, 0x21E1, kUp},
    {0x21E2, 0x21E2, kRight},
    {0x21E3, 0x21E3, kDown},
    {0x21E4, 0x21E4, kLeft},
    {0x21E5, 0x21E5, kRight},
    {0x21E6, 0x21E6, kLeft},
    {0x21E7, 0x21E7, kUp},
    {0x21E8, 0x21E8, kRight},
    {0x21E9, 0x21E9, kDown},
    {0x21EA, 0x21EF, kUp},
    {0x21F0, 0x21F0, kRight},
    {0x21F3, 0x21F3, kUpDown},
    {0x21F4, 0x21F4, kRight},
    {0x21F5, 0x21F5, kUpDown},
    {0x21F6, 0x21F6, kRight},
    {0x21F7, 0x21F7, kLeft},
    {0x21F8, 0x21F8, kRight},
    {0x21F9, 0x21F9, kLeftRight},
    {0x21FA, 0x21FA, kLeft},
    {0x21FB, 0x21FB, kRight},
    {0x21FC, 0x21FC, kLeftRight},
    {0x21FD, 0x21FD, kLeft},
    {0x21FE, 0x21FE, kRight},
    {0x21FF, 0x21FF, kLeftRight},
    {0x2212, 0x2212, "-"},
    {0x2215, 0x2215, "/"},
    {0x2217, 0x2217, "*"},
    {0x22C6, 0x22C6, "*"},
    // Pointers as the code page's triangles.
    {0x23F4, 0x23F4, kPointLeft},
    {0x23F5, 0x23F5, kPointRight},
    {0x23F6, 0x23F6, kPointUp},
    {0x23F7, 0x23F7, kPointDown},
    {0x25AA, 0x25AA, kSquare},
    {0x25B3, 0x25B4, kPointUp},
    {0x25B5, 0x25B5, kPointUp},
    {0x25B6, 0x25B9, kPointRight},
    {0x25BD, 0x25BF, kPointDown},
    {0x25C0, 0x25C3, kPointLeft},
    {0x25E6, 0x25E6, "\x07"},  // ◦ as the code page's bullet
    {0x25FC, 0x25FC, kSquare},
    {0x25FE, 0x25FE, kSquare},
    // Check boxes, stars, check marks and crosses.
    {0x2605, 0x2606, "*"},
    {0x2610, 0x2610, "[ ]"},
    {0x2611, 0x2611, "[\xFB]"},
    {0x2612, 0x2612, "[x]"},
    {0x2705, 0x2705, kCheck},
    {0x2713, 0x2714, kCheck},
    {0x2715, 0x2718, "x"},
    {0x271A, 0x271C, "+"},
    {0x2729, 0x273D, "*"},
    {0x274C, 0x274C, "x"},
    {0x274E, 0x274E, "x"},
    {0x2753, 0x2754, "?"},
    {0x2755, 0x2755, "!"},
    {0x2757, 0x2757, "!"},
    {0x2794, 0x2794, kRight},
    {0x2795, 0x2795, "+"},
    {0x2796, 0x2796, "-"},
    {0x2797, 0x2797, "\xF6"},  // ÷
    {0x2798, 0x2798, kForward},
    {0x2799, 0x2799, kRight},
    {0x279A, 0x279A, kForward},
    {0x279B, 0x27AF, kRight},
    {0x27B1, 0x27BE, kRight},
    {0x27F0, 0x27F0, kUp},
    {0x27F1, 0x27F1, kDown},
    {0x27F4, 0x27F4, kRight},
    {0x27F5, 0x27F5, kLeft},
    {0x27F6, 0x27F6, kRight},
    {0x27F7, 0x27F7, kLeftRight},
    {0x27F8, 0x27F8, kLeft},
    {0x27F9, 0x27F9, kRight},
    {0x27FA, 0x27FA, kLeftRight},
    {0x27FB, 0x27FB, kLeft},
    {0x27FC, 0x27FC, kRight},
    {0x27FD, 0x27FD, kLeft},
    {0x27FE, 0x27FF, kRight},
    {0x2934, 0x2934, kUp},
    {0x2935, 0x2935, kDown},
    {0x2A2F, 0x2A2F, "x"},
    {0x2B05, 0x2B05, kLeft},
    {0x2B06, 0x2B06, kUp},
    {0x2B07, 0x2B07, kDown},
    {0x2B08, 0x2B08, kForward},
    {0x2B09, 0x2B09, kBack},
    {0x2B0A, 0x2B0A, kForward},
    {0x2B0B, 0x2B0B, kBack},
    {0x2B0C, 0x2B0C, kLeftRight},
    {0x2B0D, 0x2B0D, kUpDown},
    {0x2B50, 0x2B50, "*"},
    {0x2B60, 0x2B60, kLeft},
    {0x2B61, 0x2B61, kUp},
    {0x2B62, 0x2B62, kRight},
    {0x2B63, 0x2B63, kDown},
    {0x2B64, 0x2B64, kLeftRight},
    {0x2B65, 0x2B65, kUpDown},
    {0x2B95, 0x2B95, kRight},
    {0x2BC7, 0x2BC7, kPointLeft},
    {0x2BC8, 0x2BC8, kPointRight},
    {0x3000, 0x3000, " "},
    {0xFEFF, 0xFEFF, ""},
    {0x1F31F, 0x1F31F, "*"},
    {0x1F5D9, 0x1F5D9, "x"},
    {0x1F5F4, 0x1F5F4, "x"},
    {0x1F5F5, 0x1F5F5, "[x]"},
    {0x1F5F6, 0x1F5F6, "x"},
    {0x1F5F7, 0x1F5F7, "[x]"},
    {0x1F5F8, 0x1F5F8, kCheck},
    {0x1F5F9, 0x1F5F9, "[\xFB]"},
};

constexpr bool InOrder() {
  for (size_t k = 0; k < std::size(kTable); ++k) {
    if (kTable[k].first > kTable[k].last) return false;
    if (k > 0 && kTable[k - 1].last >= kTable[k].first) return false;
  }
  return true;
}
static_assert(InOrder(), "the table is looked up by halves: keep it sorted");

// The arrows of U+1F800..1F8FF come in groups of four or eight, pointing
// left, up, right, down (and, in eights, the four slants).
std::optional<std::string_view> SupplementalArrow(char32_t c) {
  static constexpr std::string_view kFour[] = {kLeft, kUp, kRight, kDown};
  static constexpr std::string_view kEight[] = {
      kLeft, kUp, kRight, kDown, kBack, kForward, kForward, kBack};
  if ((c >= 0x1F800 && c <= 0x1F80B) || (c >= 0x1F810 && c <= 0x1F847) ||
      (c >= 0x1F850 && c <= 0x1F853) || (c >= 0x1F890 && c <= 0x1F893))
    return kFour[(c - 0x1F800) % 4];
  if (c >= 0x1F860 && c <= 0x1F887) return kEight[(c - 0x1F860) % 8];
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> Cp437Replacement(char32_t c) {
  auto it = std::upper_bound(
      std::begin(kTable), std::end(kTable), c,
      [](char32_t code, const Entry& e) { return code < e.first; });
  if (it != std::begin(kTable) && c <= std::prev(it)->last)
    return std::prev(it)->form;
  return SupplementalArrow(c);
}

bool IsEmoji(char32_t c) {
  // Nothing before U+00A9 (the copyright sign) is a picture, and nearly
  // every character of a text is: no table look-up for those.
  if (c < 0xA9 || c > 0x10FFFF) return false;
  switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass) {
    case UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC:
    case UTF8PROC_BOUNDCLASS_E_ZWG:
    case UTF8PROC_BOUNDCLASS_E_BASE:
    case UTF8PROC_BOUNDCLASS_E_BASE_GAZ:
    case UTF8PROC_BOUNDCLASS_GLUE_AFTER_ZWJ:
    case UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR:
      return true;
    default:
      return false;
  }
}

bool ExtendsEmoji(char32_t c) {
  return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
         c == 0x20E3;
}

}  // namespace quire
