// How one video memory cell looks on a terminal: which glyph shows its
// character byte and which colours and renditions show its attribute byte.
// Pure functions, shared by the curses back end and its tests.
#ifndef QUIRE_PLATFORM_TERMINAL_CELL_H_
#define QUIRE_PLATFORM_TERMINAL_CELL_H_

#include <cstdint>

namespace quire {

/// What the terminal can show of the 16 PC colours.
enum class ColourDepth {
  kMonochrome,  ///< no colours: renditions as a monochrome adapter shows
  kEight,       ///< 8 colours: bright foreground as bold, bright
                ///< background as blink (bright on the Linux console)
  kSixteen,     ///< 16 or more colours: every combination as it is
};

/// The rendition of one attribute byte. Colours are terminal colour
/// numbers (ANSI order: 0 black, 1 red, 2 green, 3 yellow, 4 blue, ...,
/// 8..15 bright), unused on a monochrome terminal.
struct CellLook {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  /// Invisible text: show a blank whatever the character is.
  bool blank = false;

  bool operator==(const CellLook&) const = default;
};

/// The terminal colour number of PC colour 0..15 (PC blue 1 is ANSI 4).
int TerminalColour(int pc_colour);

/// The rendition of `attr`. With `bright_backgrounds`, bit 7 selects the
/// bright half of the background colours; without, it blinks.
CellLook LookForAttr(uint8_t attr, ColourDepth depth, bool bright_backgrounds);

/// The colour pair that shows `fg` on `bg` when the terminal has `colours`
/// colours in use (8 or 16) and `pairs` pairs. Pairs count from 1; with
/// one pair too few (a terminal with exactly n * n), the last combination
/// gets pair 0, which the console then declares as that combination.
int ColourPair(int fg, int bg, int colours, int pairs);

/// How a terminal shows one code page 437 byte.
struct CellGlyph {
  /// The Unicode glyph, for UTF-8 terminals.
  char32_t unicode;
  /// The line-drawing (alternate character set) letter of the nearest
  /// glyph, such as 'q' for a horizontal line, or 0 when there is none.
  /// Double lines take the single-line letters.
  char acs;
  /// A plain ASCII stand-in.
  char ascii;
};

CellGlyph GlyphFor(uint8_t b);

}  // namespace quire

#endif  // QUIRE_PLATFORM_TERMINAL_CELL_H_
