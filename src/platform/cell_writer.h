// SPDX-License-Identifier: MIT
// Brings the terminal's screen to what the video memory holds with few
// bytes. It keeps its own copy of what the terminal shows (each cell's
// bytes, its character beyond code page 437, the rendition in force, the
// cursor and the scroll region), sends only the cells that differ, scrolls
// a block of rows that moved where that is cheaper than drawing them
// again, takes the shortest cursor move the terminal has, and changes the
// rendition only where it changes.
#ifndef QUIRE_PLATFORM_CELL_WRITER_H_
#define QUIRE_PLATFORM_CELL_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_caps.h"
#include "platform/terminal_cell.h"
#include "platform/video_memory.h"

namespace quire {

class CellWriter {
 public:
  /// `caps` must outlive the writer. `utf8`: the terminal shows UTF-8
  /// (else ASCII and its line-drawing set).
  CellWriter(const TerminalCaps& caps, bool utf8);

  /// The terminal's colours: `depth`, and whether light grey on black is
  /// drawn in the terminal's own colours (its normal text).
  void SetColours(ColourDepth depth, bool normal_in_terminal_colours);
  ColourDepth depth() const { return depth_; }

  /// The terminal's size. Forgets what it shows.
  void Resize(int lines, int cols);
  /// What the terminal shows is unknown (written over, or just taken): the
  /// next Draw clears it and draws every cell.
  void Forget();
  bool valid() const { return valid_; }

  /// Appends what brings the terminal to the rows of `video` that it has.
  void Draw(const VideoMemory& video);
  /// Moves the cursor to (row, col), 0-based.
  void MoveTo(int row, int col);
  /// Clears the screen and writes `lines` from the top in the normal
  /// rendition, each cut at the terminal's width; the next Draw draws
  /// everything again.
  void DrawText(const std::vector<std::string>& lines);
  /// Puts the terminal's ways back for someone else: the normal rendition
  /// and character set, the whole screen as the scroll region, the cursor
  /// on the bottom row. The next Draw draws everything again.
  void Leave();
  /// The bytes that draw what follows as `attr` looks, from the normal
  /// rendition; for nullptr, the normal rendition again.
  std::string RenditionFor(const uint8_t* attr);

  /// Appends bytes of the console's own (the cursor's visibility).
  void Append(std::string_view bytes) { out_.append(bytes); }
  /// The bytes gathered since the last call.
  std::string& bytes() { return out_; }

 private:
  // A rendition: colours as terminal colour numbers, -1 for the
  // terminal's own.
  struct Pen {
    int16_t fg = -1, bg = -1;
    bool bold = false, underline = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };
  struct Look {
    Pen pen;
    bool blank = false;  // shows a blank whatever the character
  };
  // How a code page 437 byte goes out: up to four bytes, in the
  // line-drawing set or not.
  struct Glyph {
    char bytes[4];
    uint8_t length = 0;  // 0: not made yet
    bool line_drawing = false;
  };

  const Look& LookOf(uint8_t attr) const {
    return look_made_[attr] ? looks_[attr] : MakeLook(attr);
  }
  const Glyph& GlyphOf(uint8_t b) const {
    return glyphs_[b].length != 0 ? glyphs_[b] : MakeGlyph(b);
  }
  const Look& MakeLook(uint8_t attr) const;
  const Glyph& MakeGlyph(uint8_t b) const;
  void SetPen(const Pen& pen);
  void SetLineDrawing(bool on);
  void ResetPen();
  int PenCost(const Pen& from, const Pen& to) const;

  // Cells: what the terminal shows (`have`) against the video memory.
  bool Unicode() const { return !have_unicode_.empty(); }
  bool RowHasUnicode(const VideoMemory& video, int row) const;
  bool Erasable(uint8_t attr) const;
  void Keep(const VideoMemory& video, int row, int col);
  void WriteCell(const VideoMemory& video, int row, int col);
  void WriteUnicodeCell(const VideoMemory& video, int row, int col);
  bool CornerLeft(int row, int col) const;
  void DrawRow(const VideoMemory& video, int row);
  void DrawUnicodeRow(const VideoMemory& video, int row);
  /// How a narrow character without marks goes out: 1 as itself, 2 as a
  /// question mark (the terminal counts its columns otherwise, or cannot
  /// show it); 0 for a character that is not narrow.
  int NarrowShown(char32_t c) const;
  void WidenForHalves(const VideoMemory& video, int row, int* first,
                      int* last) const;
  void ClearScreen();
  void ForgetLooks();

  // Scrolling.
  uint64_t RowHash(const uint8_t* cells, const UnicodeCell* unicode) const;
  /// The bytes writing the cell `col` of a row takes, with `unicode` the
  /// row's characters beyond code page 437 (nullptr for none).
  int CellBytes(const uint8_t* cells, const UnicodeCell* unicode,
                int col) const;
  int ScrollCost(int top, int bottom, int shift) const;
  /// Whether moving a block of rows saves bytes; which block and by how
  /// much (the new row r shows the old row r + shift).
  bool PlanScroll(const VideoMemory& video, int rows, int* top, int* bottom,
                  int* shift);
  /// Whether every change of `row` is in the rendition in force.
  bool InPenOnly(const VideoMemory& video, int row) const;
  void Scroll(int top, int bottom, int shift);
  /// The copy's rows from `first` up to `end` hold normal blanks, as the
  /// terminal shows them where `known`.
  void BlankRows(int first, int end, bool known);
  void SetRegion(int top, int bottom);

  // Cursor moves: with `out` nullptr each returns its cost, else appends
  // its bytes too.
  int Vertical(int from, int to, std::string* out) const;
  int Horizontal(int row, int from, int to, std::string* out) const;
  bool LineFeedSafe(int from, int to) const;
  bool ReverseSafe(int from, int to) const;

  const TerminalCaps& caps_;
  const bool utf8_;
  ColourDepth depth_ = ColourDepth::kMonochrome;
  bool normal_default_ = true;
  int lines_ = 0, cols_ = 0;

  std::string out_;
  bool valid_ = false;
  // What the terminal shows, 80 cells a row of `lines_` rows.
  std::vector<uint8_t> have_;
  std::vector<UnicodeCell> have_unicode_;  // once any cell held one
  std::vector<uint8_t> row_known_;         // 0: the row's cells are unknown
  // The video memory's facts the cells were drawn under.
  bool drawn_bright_ = false, drawn_mono_ = false;

  Pen pen_;
  bool pen_known_ = false;
  bool line_drawing_ = false;
  int row_ = 0, col_ = 0;  // the cursor, 0-based
  bool cursor_known_ = false;
  int region_top_ = 0, region_bottom_ = 0;
  bool region_known_ = false;

  int drawn_rows_ = 0;
  // Made as first used, so that start-up pays only for what it shows.
  mutable Look looks_[256];
  mutable bool look_made_[256] = {};
  mutable Glyph glyphs_[256];
  struct NarrowEntry {
    char32_t code = 0;
    bool known = false;
    uint8_t shown = 0;
  };
  static constexpr size_t kNarrowEntries = 128;
  mutable NarrowEntry narrow_[kNarrowEntries];
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_CELL_WRITER_H_
