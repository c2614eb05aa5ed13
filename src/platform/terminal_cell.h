// SPDX-License-Identifier: MIT
// How one video memory cell looks on a terminal: which glyph shows its
// character byte and which colours and renditions show its attribute byte.
// Pure functions, shared by the curses back end and its tests.
#ifndef QUIRE_PLATFORM_TERMINAL_CELL_H_
#define QUIRE_PLATFORM_TERMINAL_CELL_H_

#include <cstddef>
#include <cstdint>

#include "platform/video_memory.h"

namespace quire {

/// What the terminal can show of the 16 PC colours.
enum class ColourDepth {
  kMonochrome,  ///< no colours: renditions as a monochrome adapter shows
  kEight,       ///< 8 colours: bright foreground as bold, bright
                ///< background as the nearest dark colour that keeps
                ///< the foreground readable (EightColours)
  kSixteen,     ///< 16 or more colours: every combination as it is
};

/// The rendition of one attribute byte. Colours are terminal colour
/// numbers (ANSI order: 0 black, 1 red, 2 green, 3 yellow, 4 blue, ...,
/// 8..15 bright), unused on a monochrome terminal.
struct CellLook {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  /// Invisible text: show a blank whatever the character is.
  bool blank = false;

  bool operator==(const CellLook&) const = default;
};

/// The terminal colour number of PC colour 0..15 (PC blue 1 is ANSI 4).
int TerminalColour(int pc_colour);

/// The rendition of `attr`. With `bright_backgrounds`, bit 7 selects the
/// bright half of the background colours; without, it means nothing.
/// Nothing ever blinks.
CellLook LookForAttr(uint8_t attr, ColourDepth depth, bool bright_backgrounds);

/// PC colours (0..15) as an 8-colour terminal shows PC foreground `fg` on
/// background `bg`: `fg` and `bg` are PC colours 0..7, `bold` stands for a
/// bright foreground. A bright background becomes the nearest dark colour
/// that differs from the foreground's, and a bright foreground on its own
/// dark colour moves to its next nearest colour, not bold, so that letters never
/// take their background's colour where the PC's colours differ.
struct EightColourLook {
  int fg = 7;
  int bg = 0;
  bool bold = false;
};
EightColourLook EightColours(int fg, int bg);

/// Colour pairs, numbered as the combinations are first drawn, so that a
/// screen declares only the few it shows. Light grey on black, the PC's
/// normal text, is pair 0: curses shows it in the terminal's own colours
/// where the terminal has them, and a blank run in them can then be erased
/// with one clear-to-end-of-line even where the terminal does not erase in
/// the current background. Every other combination takes the next number,
/// so n colours need n * n pairs with pair 0.
///
/// Where the terminal's own colours are not grey on black (a light
/// background), grey on black takes a number like the others, so that it
/// shows as the PC showed it; a combination that finds no free pair left
/// then falls back to pair 0.
class ColourPairs {
 public:
  ColourPairs() = default;
  ColourPairs(bool normal_in_terminal_colours, int pairs_available)
      : normal_in_terminal_colours_(normal_in_terminal_colours),
        available_(pairs_available) {}

  /// The pair that shows terminal colour `fg` on `bg` (both below 16).
  /// `*fresh` is set when the number was handed out just now and must be
  /// declared to curses before it is drawn.
  int PairFor(int fg, int bg, bool* fresh);

 private:
  bool normal_in_terminal_colours_ = true;
  int available_ = 1 << 16;
  uint16_t pair_[256] = {};  // by bg * 16 + fg; 0 while not handed out
  int next_ = 1;
};

/// Whether a COLORFGBG value ("fg;bg", or "fg;default;bg", as terminals
/// set it) says that the terminal's own background is light (grey or
/// white). Unset, empty or unreadable values say nothing: false.
bool BackgroundIsLight(const char* colorfgbg);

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

/// What a terminal draws for a cell that holds a character beyond code
/// page 437.
struct ShownCell {
  /// The character and its marks, `count` of them; none where the wide
  /// character of the cell on the left covers this one.
  char32_t chars[1 + kMaxMarks] = {};
  size_t count = 0;
  /// Columns the drawn character covers: 2 for a wide one, else 1; 0 when
  /// nothing is drawn.
  int width = 0;
};

/// The cell at (col, row) of `video` as the terminal shows it: a wide
/// character drawn whole where both its cells hold it, inside columns
/// 1..80; a half whose other half was written over, or that column 80
/// cuts, as a blank; a character no terminal shows as "?".
ShownCell ShowUnicodeCell(const VideoMemory& video, int col, int row);

}  // namespace quire

#endif  // QUIRE_PLATFORM_TERMINAL_CELL_H_
