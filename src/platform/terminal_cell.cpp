// SPDX-License-Identifier: MIT
#include "platform/terminal_cell.h"

#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace quire {

namespace {

// Code page 437 bytes with a line-drawing letter, and the letter.
struct AcsEntry {
  uint8_t byte;
  char acs;
};

constexpr AcsEntry kAcs[] = {
    // Horizontal and vertical runs.
    {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'},
    // Corners: top-left, top-right, bottom-left, bottom-right.
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'},
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD4, 'm'}, {0xD3, 'm'},
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'},
    // Tees: from the left, from the right, down, up; crosses.
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD8, 'n'}, {0xD7, 'n'},
    // Shades and the full block.
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, '0'},
    // Symbols the line-drawing set also has.
    {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'},
    {0x9C, '}'}, {0x07, '~'}, {0xF9, '~'}, {0xFA, '~'}, {0x04, '`'},
    {0x1A, '+'}, {0x10, '+'}, {0x1B, ','}, {0x11, ','},
    {0x18, '-'}, {0x1E, '-'}, {0x19, '.'}, {0x1F, '.'},
};

char AcsFor(uint8_t b) {
  for (const AcsEntry& e : kAcs)
    if (e.byte == b) return e.acs;
  return 0;
}

// Rendition of an attribute on the monochrome adapter: only a few
// foreground/background patterns mean anything; the rest is normal text.
CellLook MonochromeLook(uint8_t attr, bool bright_backgrounds) {
  CellLook look;
  int fg = attr & 7;
  int bg = (attr >> 4) & 7;
  bool intense = attr & 0x08;
  if (fg == 0 && bg == 0) {
    look.blank = true;
  } else if (fg == 0 && bg == 7) {
    look.reverse = true;
  } else {
    look.underline = fg == 1;
    look.bold = intense;
  }
  // Bit 7 never blinks: it means a bright background, which a
  // monochrome adapter does not show.
  (void)bright_backgrounds;
  return look;
}

// The dark colours nearest to each bright one (PC colours 8..15), nearest
// first: the same hue, then the neighbouring hue or grey. Every list has a
// second choice, for when the first is the foreground's own colour.
constexpr int kNearestDark[8][3] = {
    {0, 7, 7},  //  8 dark grey: black, light grey
    {1, 3, 5},  //  9 light blue: blue, cyan, magenta
    {2, 3, 6},  // 10 light green: green, cyan, brown
    {3, 7, 2},  // 11 light cyan: cyan, light grey, green
    {4, 5, 6},  // 12 light red: red, magenta, brown
    {5, 4, 1},  // 13 light magenta: magenta, red, blue
    {6, 7, 2},  // 14 yellow: brown, light grey, green
    {7, 3, 6},  // 15 white: light grey, cyan, brown
};

}  // namespace

int TerminalColour(int pc_colour) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc_colour & 7] + (pc_colour & 8);
}

CellLook LookForAttr(uint8_t attr, ColourDepth depth,
                     bool bright_backgrounds) {
  if (depth == ColourDepth::kMonochrome)
    return MonochromeLook(attr, bright_backgrounds);
  CellLook look;
  const int fg = attr & 0x0F;
  // Without bright backgrounds bit 7 would blink on the PC; nothing here
  // ever blinks, so it is simply not a colour bit then.
  const int bg = bright_backgrounds ? (attr >> 4) & 0x0F : (attr >> 4) & 0x07;
  if (depth == ColourDepth::kSixteen) {
    look.fg = TerminalColour(fg);
    look.bg = TerminalColour(bg);
    return look;
  }
  const EightColourLook eight = EightColours(fg, bg);
  look.fg = TerminalColour(eight.fg);
  look.bg = TerminalColour(eight.bg);
  look.bold = eight.bold;
  return look;
}

EightColourLook EightColours(int fg, int bg) {
  fg &= 0x0F;
  bg &= 0x0F;
  // Same on the PC: the same here (invisible text stays invisible).
  const bool differ = fg != bg;
  EightColourLook look;
  look.fg = fg & 7;
  look.bold = fg & 8;
  look.bg = bg;
  if (bg >= 8) {
    // The nearest dark colour that is not the foreground's.
    for (int c : kNearestDark[bg - 8]) {
      look.bg = c;
      if (!differ || c != look.fg) break;
    }
  }
  if (differ && look.fg == look.bg) {
    // A bright foreground on its own dark colour (light blue on blue):
    // the next nearest colour for the letters, not bold, so that it stays
    // apart from the bright letters of that colour (yellow on brown shows
    // light grey, white on brown bold white).
    for (int c : kNearestDark[fg - 8]) {
      if (c == look.bg) continue;
      look.fg = c;
      break;
    }
    look.bold = false;
  }
  return look;
}

int ColourPairs::PairFor(int fg, int bg, bool* fresh) {
  *fresh = false;
  if (normal_in_terminal_colours_ && fg == TerminalColour(7) &&
      bg == TerminalColour(0))
    return 0;
  uint16_t& pair = pair_[(bg & 15) * 16 + (fg & 15)];
  if (pair == 0) {
    if (next_ >= available_) return 0;
    pair = static_cast<uint16_t>(next_++);
    *fresh = true;
  }
  return pair;
}

CellGlyph GlyphFor(uint8_t b) {
  return CellGlyph{Cp437Glyph(b), AcsFor(b), Cp437AsciiFallback(b)};
}

namespace {

// A wide character with both its cells: its own and the right half after
// it, inside the 80 columns.
bool WholeWide(const VideoMemory& video, int col, int row) {
  const UnicodeCell& u = video.UnicodeAt(col, row);
  return !u.empty() && !u.right_half() && CharWidth(u.base) == 2 &&
         col < VideoMemory::kColumns &&
         video.UnicodeAt(col + 1, row).right_half();
}

ShownCell OneChar(char32_t c) {
  ShownCell shown;
  shown.chars[0] = c;
  shown.count = 1;
  shown.width = 1;
  return shown;
}

}  // namespace

ShownCell ShowUnicodeCell(const VideoMemory& video, int col, int row) {
  const UnicodeCell& u = video.UnicodeAt(col, row);
  if (u.right_half())
    return col > 1 && WholeWide(video, col - 1, row) ? ShownCell{}
                                                     : OneChar(' ');
  const int width = CharWidth(u.base);
  if (width == 2 && !WholeWide(video, col, row)) return OneChar(' ');
  if (width < 1 || width > 2) return OneChar('?');
  ShownCell shown = OneChar(u.base);
  shown.width = width;
  for (char32_t mark : u.marks)
    if (mark != 0) shown.chars[shown.count++] = mark;
  return shown;
}

bool BackgroundIsLight(const char* colorfgbg) {
  if (colorfgbg == nullptr) return false;
  const char* last = std::strrchr(colorfgbg, ';');
  if (last == nullptr) return false;
  char* end = nullptr;
  long bg = std::strtol(last + 1, &end, 10);
  if (end == last + 1 || *end != '\0') return false;
  return bg == 7 || bg == 15;
}

}  // namespace quire
