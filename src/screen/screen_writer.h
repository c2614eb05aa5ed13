// SPDX-License-Identifier: MIT
// The screen writer: the only road from the viewer to the text screen. It
// stores character and attribute bytes straight into the video memory, cell
// after cell, and never moves the cursor. Columns and rows are 1-based.
#ifndef QUIRE_SCREEN_SCREEN_WRITER_H_
#define QUIRE_SCREEN_SCREEN_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/unicode_text.h"
#include "platform/video_memory.h"

namespace quire {

/// The six characters of a frame border (code page 437 bytes).
struct FrameChars {
  uint8_t top_left;
  uint8_t top_right;
  uint8_t bottom_left;
  uint8_t bottom_right;
  uint8_t horizontal;
  uint8_t vertical;
};

/// One screen cell: a code page 437 character and its attribute, and the
/// character itself where code page 437 lacks it (`ch` is then its
/// stand-in). Named apart from the binder's cells of a book line, which
/// share a program with it in the tests; the screen layer calls it Cell.
struct ScreenCell {
  ScreenCell() = default;
  ScreenCell(uint8_t c, uint8_t a, const UnicodeCell& u = UnicodeCell{})
      : ch(c), attr(a), unicode(u) {}

  uint8_t ch = 0;
  uint8_t attr = 0;
  UnicodeCell unicode{};

  bool operator==(const ScreenCell&) const = default;
};
using Cell = ScreenCell;

/// Frame style numbers with a look of their own. Any other style number
/// draws the whole border in the character of its low 8 bits.
namespace frame {
constexpr uint16_t kBlank = 0;         // spaces
constexpr uint16_t kSingle = 1;        // single line
constexpr uint16_t kDouble = 2;        // double line
constexpr uint16_t kDoubleSides = 3;   // single horizontal, double vertical
constexpr uint16_t kDoubleTopBot = 4;  // double horizontal, single vertical
}  // namespace frame

/// The first cell that `ch` takes as the screen writer writes it: its code
/// page 437 byte, or its stand-in and `*cell` the character itself where
/// code page 437 lacks it ("?" alone for one no terminal shows). A wide
/// character's second cell is a kRightHalf over a blank. Returns the cells
/// it takes: 2 for a wide one, else 1.
int CellOfChar(const TextChar& ch, UnicodeCell* cell, uint8_t* byte);

class ScreenWriter {
 public:
  /// Segment tags of the two adapters' display memory. Here they only name
  /// which adapter the screen stands for.
  static constexpr uint16_t kMonoSegment = 0xB000;
  static constexpr uint16_t kColourSegment = 0xB800;

  /// Writes into `video`, which must outlive the writer. Runs the display
  /// detection, so the writer is usable at once.
  explicit ScreenWriter(VideoMemory& video);

  VideoMemory& video() { return video_; }

  // Low-level cell writers. Each writes cell after cell from (col, row) on;
  // a run past column 80 goes on at column 1 of the next row. Nothing
  // outside the video memory is written: cells before its first or after
  // its last byte are dropped. Texts are taken up to 255 characters.

  /// Writes every character of `text` with attribute `attr`.
  void WriteAttrText(int col, int row, uint8_t attr, const std::string& text);
  /// Writes `count` cells of `ch` with attribute `attr`.
  void FillAttr(int col, int row, uint8_t attr, uint8_t ch, size_t count);
  /// Writes only the character bytes; the attributes on screen stay.
  void WriteTextKeepAttr(int col, int row, const std::string& text);
  /// Sets the attribute of `count` consecutive cells; characters stay.
  void SetAttrRun(int col, int row, uint8_t attr, uint16_t count);
  /// Writes UTF-8 `text` with attribute `attr`, each character in as many
  /// cells as it takes: a character code page 437 holds as its byte, any
  /// other as itself, a wide one in two cells, combining marks with the
  /// character before them, and one no terminal shows as "?". A wide
  /// character that a row end cuts goes on as a run does, and so shows as
  /// a blank on both rows. Returns the number of cells the text took.
  int WriteAttrUtf8(int col, int row, uint8_t attr, std::string_view text);
  /// Writes the one character `ch` (read as NextTextChar reads it) at
  /// (col, row) as WriteAttrUtf8 writes each of its characters. Returns the
  /// cells it took: 2 for a wide one, else 1.
  int WriteAttrChar(int col, int row, uint8_t attr, const TextChar& ch);
  /// Writes UTF-8 `text` from (col, row) as WriteAttrUtf8 does, in at
  /// most `width` columns: a wide character that the last column would
  /// cut shows its visible half as a blank; with `pad`, blanks fill the
  /// columns the text leaves. Returns the columns written.
  int WriteUtf8Within(int col, int row, uint8_t attr, std::string_view text,
                      int width, bool pad = false);
  /// WriteCentred for UTF-8 `text`, centred by the columns it takes and
  /// cut to the span.
  void WriteCentredUtf8(int left, int right, int row, uint8_t attr,
                        std::string_view text);
  /// Writes one cell as ReadCell gave it.
  void WriteCell(int col, int row, const Cell& cell);
  /// Writes the 80 cells of `row` at once, as VideoMemory::SetRow takes
  /// them: bytes in the memory's own layout, and the characters beyond
  /// code page 437 (null: none).
  void WriteRow(int row, const uint8_t* cells, const UnicodeCell* unicode) {
    video_.SetRow(row, cells, unicode);
  }

  // Composite operations. Fore and back are colour numbers 0..15 (taken as
  // bytes); rectangles are inclusive.

  /// (back * 16 + fore) mod 256. Fore is not masked: 16 and up carry into
  /// the background bits.
  static uint8_t ComposeAttr(int fore, int back);
  /// `count` (taken as a byte) copies of `ch`: 0 gives "", 1..80 that many,
  /// 81..255 a single `ch`.
  static std::string RepeatChar(int count, uint8_t ch);
  /// The border characters of a frame style.
  static FrameChars FrameCharsFor(uint16_t style);

  /// Writes the first 80 characters of `text` in ComposeAttr(fore, back).
  void WriteColoured(int col, int row, int fore, int back,
                     const std::string& text);
  /// Writes the first 80 characters of `text` centred in columns
  /// left..right of `row` (an odd spare column goes to the right). A text
  /// as wide as the span or wider starts at `left` and runs on past `right`.
  void WriteCentred(int left, int right, int row, int fore, int back,
                    const std::string& text);
  /// Fills the rectangle with spaces; x2 above 80 counts as 80.
  void BlankRect(int x1, int y1, int x2, int y2, int fore, int back);
  /// Sets the attribute of every cell of the rectangle; characters stay.
  void RecolourRect(int x1, int y1, int x2, int y2, int fore, int back);
  /// Draws the border of the rectangle in the characters of `style`; the
  /// inside is not touched. Top row, then the sides, then the bottom row,
  /// so in a frame one row high the bottom wins.
  void DrawFrame(int x1, int y1, int x2, int y2, int fore, int back,
                 uint16_t style);
  /// Blanks the rectangle, then draws a frame one column in from its left
  /// and right edges (rows y1 and y2, columns x1 + 1 and x2 - 1).
  void DrawPanel(int x1, int y1, int x2, int y2, int fore, int back,
                 uint16_t style);

  // Display queries.

  /// True when the screen is the colour adapter's.
  bool IsColourDisplay() const { return video_segment_ == kColourSegment; }
  /// The video mode: 7 on a monochrome terminal, 3 on a colour one.
  int GetVideoMode() const { return video_.video_mode(); }
  /// A colour terminal stands for an EGA/VGA-class adapter; a monochrome
  /// one for the monochrome adapter.
  bool HasEgaOrVga() const { return !video_.monochrome(); }
  /// Sets the display segment and the snow check from the mode queries.
  void DetectDisplay();
  /// The start-up step of the writer: runs DetectDisplay.
  void InitScreenWriter() { DetectDisplay(); }

  uint16_t video_segment() const { return video_segment_; }
  /// True only for a colour adapter that is no EGA or VGA, which a
  /// terminal never is. Writes never wait for a retrace: there is none.
  bool SnowCheck() const { return snow_check_; }

 private:
  // Writes `ch` from cell index `cell` on, into at most `room` cells (the
  // rest are counted, not written); returns the cells it takes.
  int PutChar(long cell, size_t room, uint8_t attr, const TextChar& ch);

  VideoMemory& video_;
  uint16_t video_segment_ = kColourSegment;
  bool snow_check_ = false;
};

}  // namespace quire

#endif  // QUIRE_SCREEN_SCREEN_WRITER_H_
