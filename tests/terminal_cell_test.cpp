// SPDX-License-Identifier: MIT
#include "platform/terminal_cell.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace quire {
namespace {

CellLook Look(int fg, int bg, bool bold = false) {
  CellLook look;
  look.fg = fg;
  look.bg = bg;
  look.bold = bold;
  return look;
}

TEST(TerminalCellTest, ColourAttributes) {
  struct {
    uint8_t attr;
    ColourDepth depth;
    bool bright_backgrounds;
    CellLook look;
  } cases[] = {
      // PC colour order differs from the terminal's: blue 1 is ANSI 4,
      // brown 6 is ANSI 3 (yellow), cyan 3 is ANSI 6.
      {0x07, ColourDepth::kSixteen, true, Look(7, 0)},
      {0x1F, ColourDepth::kSixteen, true, Look(15, 4)},
      {0x6E, ColourDepth::kSixteen, true, Look(11, 3)},
      {0x30, ColourDepth::kSixteen, true, Look(0, 6)},
      // Bit 7: the bright half of the backgrounds; never blinking.
      {0x9F, ColourDepth::kSixteen, true, Look(15, 12)},
      {0x8F, ColourDepth::kSixteen, true, Look(15, 8)},
      {0x9F, ColourDepth::kSixteen, false, Look(15, 4)},
      // Eight colours: bright foreground is bold, a bright background the
      // nearest dark colour that is not the foreground's.
      {0x0E, ColourDepth::kEight, true, Look(3, 0, true)},
      {0x9E, ColourDepth::kEight, true, Look(3, 4, true)},
      {0x8F, ColourDepth::kEight, true, Look(7, 0, true)},
      {0x80, ColourDepth::kEight, true, Look(0, 7)},  // scheme 1's bars
      {0x90, ColourDepth::kEight, true, Look(0, 4)},
      {0x70, ColourDepth::kEight, true, Look(0, 7)},
      {0x80, ColourDepth::kEight, false, Look(0, 0)},  // not a colour bit
      {0x4F, ColourDepth::kEight, true, Look(7, 1, true)},
      {0xF7, ColourDepth::kEight, true, Look(7, 6)},  // grey on white
      {0x19, ColourDepth::kEight, true, Look(6, 4)},  // light blue on blue
      {0x6E, ColourDepth::kEight, true, Look(7, 3)},  // yellow on brown
      {0x6F, ColourDepth::kEight, true, Look(7, 3, true)},
      {0x08, ColourDepth::kEight, true, Look(7, 0)},  // dark grey on black
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int(c.attr) << " depth " << int(c.depth)
                 << " bright " << c.bright_backgrounds);
    EXPECT_EQ(LookForAttr(c.attr, c.depth, c.bright_backgrounds), c.look);
  }
}

TEST(TerminalCellTest, MonochromeAttributes) {
  struct {
    uint8_t attr;
    bool bold, underline, reverse, blank;
  } cases[] = {
      {0x07, false, false, false, false},  // normal
      {0x0F, true, false, false, false},   // bright
      {0x70, false, false, true, false},   // reverse
      {0x01, false, true, false, false},   // underline
      {0x09, true, true, false, false},    // bright underline
      {0x00, false, false, false, true},   // invisible
      {0x08, false, false, false, true},  {0x88, false, false, false, true},
      {0x87, false, false, false, false},  // bit 7 never blinks
      {0x1F, true, false, false, false},   // colours mean nothing
      {0x4E, true, false, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr));
    CellLook look = LookForAttr(c.attr, ColourDepth::kMonochrome, false);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.underline, c.underline);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.blank, c.blank);
  }
}

// Every attribute byte on an 8-colour terminal, as the viewer draws it
// (bit 7 a bright background): letters never take their background's
// colour where the PC's two colours differ, and bright letters are bold.
TEST(TerminalCellTest, EightColoursKeepEveryForegroundReadable) {
  for (int attr = 0; attr < 256; ++attr) {
    SCOPED_TRACE(testing::Message() << std::hex << attr);
    const int fg = attr & 15, bg = attr >> 4;
    const CellLook look =
        LookForAttr(static_cast<uint8_t>(attr), ColourDepth::kEight, true);
    EXPECT_LT(look.fg, 8);
    EXPECT_LT(look.bg, 8);
    EXPECT_EQ(look.fg == look.bg, fg == bg);
    // Bright letters are bold, unless they had to leave their own colour
    // (light blue on blue).
    EXPECT_EQ(look.bold, fg >= 8 && look.fg == TerminalColour(fg & 7));
    // A dark background is shown as it is; a bright one as a dark colour.
    if (bg < 8) {
      EXPECT_EQ(look.bg, TerminalColour(bg));
    }
    // Letters in one of the PC's 8 dark colours keep it.
    if (fg < 8) {
      EXPECT_EQ(look.fg, TerminalColour(fg));
    }
  }
}

TEST(TerminalCellTest, EveryCombinationHasItsOwnPair) {
  for (int colours : {8, 16}) {
    SCOPED_TRACE(testing::Message() << colours << " colours");
    ColourPairs pairs;
    std::set<int> seen;
    int handed_out = 0;
    // From the last combination back, so numbering does not follow the
    // colours by chance.
    for (int bg = colours - 1; bg >= 0; --bg) {
      for (int fg = colours - 1; fg >= 0; --fg) {
        bool fresh = false;
        int pair = pairs.PairFor(fg, bg, &fresh);
        if (fg == 7 && bg == 0) {
          EXPECT_EQ(pair, 0);
          EXPECT_FALSE(fresh);
        } else {
          EXPECT_TRUE(fresh) << fg << " on " << bg;
          // Numbers in the order first drawn: only those shown are used,
          // and n colours fit in n * n pairs.
          EXPECT_EQ(pair, ++handed_out);
        }
        seen.insert(pair);
        // Asked again: the same pair, already declared.
        EXPECT_EQ(pairs.PairFor(fg, bg, &fresh), pair);
        EXPECT_FALSE(fresh);
      }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(colours * colours));
  }
}

// Normal text, light grey on black, is pair 0 (the terminal's own colours);
// nothing else is, bright variants of it included.
TEST(TerminalCellTest, OnlyLightGreyOnBlackTakesPairZero) {
  struct {
    uint8_t attr;
    ColourDepth depth;
    bool bright_backgrounds;
    bool pair_zero;
  } cases[] = {
      {0x07, ColourDepth::kSixteen, true, true},
      {0x07, ColourDepth::kEight, true, true},
      // Eight colours: bright white is light grey in bold, dark grey
      // behind light grey is black.
      {0x0F, ColourDepth::kEight, true, true},
      {0x87, ColourDepth::kEight, true, true},
      {0x87, ColourDepth::kSixteen, false, true},  // bit 7 not a colour
      {0x0F, ColourDepth::kSixteen, true, false},
      {0x87, ColourDepth::kSixteen, true, false},  // on dark grey
      {0x08, ColourDepth::kSixteen, true, false},
      {0x70, ColourDepth::kSixteen, true, false},
      {0x00, ColourDepth::kEight, true, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int(c.attr) << " depth " << int(c.depth));
    ColourPairs pairs;
    CellLook look = LookForAttr(c.attr, c.depth, c.bright_backgrounds);
    bool fresh = false;
    EXPECT_EQ(pairs.PairFor(look.fg, look.bg, &fresh) == 0, c.pair_zero);
  }
}

// On a light terminal grey on black takes a pair of its own, and a
// combination that finds no pair left falls back to the terminal's colours.
TEST(TerminalCellTest, GreyOnBlackNumberedWhereTheTerminalIsLight) {
  ColourPairs pairs(false, 3);
  bool fresh = false;
  EXPECT_EQ(pairs.PairFor(7, 0, &fresh), 1);
  EXPECT_TRUE(fresh);
  EXPECT_EQ(pairs.PairFor(4, 7, &fresh), 2);
  EXPECT_EQ(pairs.PairFor(7, 0, &fresh), 1);
  EXPECT_FALSE(fresh);
  EXPECT_EQ(pairs.PairFor(1, 0, &fresh), 0);  // pairs 1 and 2 are all there are
  EXPECT_FALSE(fresh);
}

TEST(TerminalCellTest, LightBackgroundFromColorfgbg) {
  struct Case {
    const char* value;
    bool light;
  };
  const Case cases[] = {
      {nullptr, false},       {"", false},    {"15;0", false},
      {"0;15", true},         {"0;7", true},  {"0;default;15", true},
      {"7;default;0", false}, {"0;", false},  {"0;15x", false},
      {"15", false},          {"0;8", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BackgroundIsLight(c.value), c.light)
        << (c.value ? c.value : "(unset)");
}

TEST(TerminalCellTest, FramesUseTheLineDrawingSet) {
  struct {
    uint8_t single, dbl;
    char acs;
  } frames[] = {
      {0xDA, 0xC9, 'l'}, {0xBF, 0xBB, 'k'}, {0xC0, 0xC8, 'm'},
      {0xD9, 0xBC, 'j'}, {0xC4, 0xCD, 'q'}, {0xB3, 0xBA, 'x'},
      {0xC3, 0xCC, 't'}, {0xB4, 0xB9, 'u'}, {0xC2, 0xCB, 'w'},
      {0xC1, 0xCA, 'v'}, {0xC5, 0xCE, 'n'},
  };
  for (auto& f : frames) {
    EXPECT_EQ(GlyphFor(f.single).acs, f.acs) << std::hex << int(f.single);
    EXPECT_EQ(GlyphFor(f.dbl).acs, f.acs) << std::hex << int(f.dbl);
  }
  // The mixed frames of styles 3 and 4.
  for (uint8_t b : {0xD6, 0xD5})
    EXPECT_EQ(GlyphFor(b).acs, 'l');
  for (uint8_t b : {0xBD, 0xBE})
    EXPECT_EQ(GlyphFor(b).acs, 'j');
  EXPECT_EQ(GlyphFor('A').acs, 0);
  EXPECT_EQ(GlyphFor(0x82).acs, 0);
}

TEST(TerminalCellTest, EveryByteHasAGlyphAndAnAsciiStandIn) {
  std::set<char32_t> glyphs;
  for (int b = 0; b < 256; ++b) {
    CellGlyph g = GlyphFor(static_cast<uint8_t>(b));
    EXPECT_GE(g.ascii, 0x20) << b;
    EXPECT_LT(g.ascii, 0x7F) << b;
    glyphs.insert(g.unicode);
  }
  // 256 distinct glyphs but for 00h, which shows as a space like 20h.
  EXPECT_EQ(glyphs.size(), 255u);
  EXPECT_EQ(GlyphFor(0x00).unicode, U' ');
  EXPECT_EQ(GlyphFor(0xC4).unicode, U'\u2500');
  EXPECT_EQ(GlyphFor(0x01).unicode, U'\u263A');
}

TEST(TerminalCellTest, AsciiStandInsResembleTheirGlyph) {
  struct {
    uint8_t byte;
    char ascii;
  } cases[] = {
      {0x82, 'e'}, {0x8E, 'A'}, {0x9C, 'L'}, {0xA8, '?'},  // letters, signs
      {0xAB, '2'}, {0xAC, '4'},  // one half, one quarter
      {0xE2, 'G'}, {0xEC, '8'}, {0xED, 'f'}, {0xEE, 'e'},  // Greek, infinity
      {0xFB, 'v'},  // square root: not a blank
      {0xB3, '|'}, {0xC4, '-'}, {0xDA, '+'}, {0xB1, '#'},  // frames, shades
      {0x18, '^'}, {0x00, ' '}, {0xFF, ' '},
  };
  for (auto& c : cases)
    EXPECT_EQ(GlyphFor(c.byte).ascii, c.ascii) << std::hex << int(c.byte);
}

TEST(TerminalCellTest, TypedCharactersFindTheirByte) {
  for (int b = 0x80; b < 0x100; ++b)
    EXPECT_EQ(Cp437ByteForTyped(Cp437Glyph(static_cast<uint8_t>(b))), b);
  EXPECT_EQ(Cp437ByteForTyped(U'a'), 'a');
  EXPECT_EQ(Cp437ByteForTyped(U'\u20AC'), 0);  // euro: none
  EXPECT_EQ(Cp437ByteForTyped(U'\u263A'), 0);  // a control-range glyph
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// What the terminal draws for cells beyond code page 437: a wide character
// whole only where both its cells hold it inside the 80 columns, a half
// alone as a blank, what no terminal shows as "?".
TEST(TerminalCellTest, ShownUnicodeCells) {
  VideoMemory video(3);
  const auto put = [&](int col, char32_t c) {
    UnicodeCell u{};
    u.base = c;
    video.SetUnicode(col, 1, u, '?');
  };
  put(1, 0x4E2D);  // whole: 1-2
  put(2, UnicodeCell::kRightHalf);
  put(3, 0x4E2D);  // its right half is the "x" of column 4
  video.SetByte(VideoMemory::CellOffset(4, 1), 'x');
  put(5, UnicodeCell::kRightHalf);  // after a code page 437 cell
  put(6, 0x0416);
  put(7, 0x0378);   // unassigned
  put(80, 0x4E2D);  // cut by column 80
  const struct {
    int col;
    char32_t shown;  // 0: nothing drawn
    int width;
  } cases[] = {{1, 0x4E2D, 2}, {2, 0, 0},   {3, ' ', 1}, {5, ' ', 1},
               {6, 0x0416, 1}, {7, '?', 1}, {80, ' ', 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    const ShownCell shown = ShowUnicodeCell(video, c.col, 1);
    EXPECT_EQ(shown.width, c.width);
    EXPECT_EQ(shown.count, c.width == 0 ? 0u : 1u);
    EXPECT_EQ(shown.chars[0], c.shown);
  }
}

}  // namespace
}  // namespace quire
