// SPDX-License-Identifier: MIT
// Windows, the cursor and saved screen areas: copying rectangles of cells
// out of the screen and back, reading cells back, the text cursor, and the
// stack of boxes that OpenBox/CloseBox put over the screen and take away.
#ifndef QUIRE_SCREEN_WINDOWS_H_
#define QUIRE_SCREEN_WINDOWS_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/screen_writer.h"

namespace quire {

/// The cursor as the adapter holds it: 1-based position and shape in scan
/// lines (each kept to its low four bits; start above end hides it).
struct CursorState {
  int column = 1;
  int row = 1;
  uint8_t start_line = 0;
  uint8_t end_line = 0;

  bool operator==(const CursorState&) const = default;
};

/// What lay under an open box, and the cursor when it was opened.
struct SavedArea {
  std::vector<Cell> cells;  // row after row, each row from x1
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  CursorState cursor;
};

class Windows {
 public:
  /// Boxes that can be open at once.
  static constexpr int kMaxOpenBoxes = 10;
  /// The shape HideCursor sets: start line after end line.
  static constexpr uint8_t kHiddenStart = 14;
  static constexpr uint8_t kHiddenEnd = 0;

  /// Works on the writer's video memory; `writer` must outlive this.
  /// Runs InitWindows.
  explicit Windows(ScreenWriter& writer);

  /// The start-up step, after the writer's display detection: the normal
  /// cursor's first scan line (12 monochrome, 6 colour).
  void InitWindows();

  // Rectangles (1-based, inclusive). A buffer holds the cells row after
  // row from y1, each row from x1: character then attribute. Only cells
  // inside the video memory are read or written; an empty rectangle
  // (x2 < x1 or y2 < y1) gives an empty buffer.

  /// The rectangle's cells.
  std::vector<uint8_t> SaveRect(int x1, int y1, int x2, int y2) const;
  /// Copies `buffer` back into the rectangle; a short buffer restores only
  /// the cells it holds.
  void RestoreRect(int x1, int y1, int x2, int y2,
                   const std::vector<uint8_t>& buffer);
  /// The same two with whole cells, characters beyond code page 437
  /// included: what a box saves and puts back.
  std::vector<Cell> SaveCells(int x1, int y1, int x2, int y2) const;
  void RestoreCells(int x1, int y1, int x2, int y2,
                    const std::vector<Cell>& cells);
  /// Every cell of the rectangle gets `ch` in ComposeAttr(fore, back). A
  /// width above 80 writes one `ch` per row, as RepeatChar does.
  void FillRect(int x1, int y1, int x2, int y2, int fore, int back, uint8_t ch);
  /// The cell at (col, row); outside the video memory both bytes are 0.
  /// ReadCharAt gives the code page 437 byte (a stand-in for a character
  /// beyond it).
  Cell ReadCell(int col, int row) const;
  uint8_t ReadCharAt(int col, int row) const { return ReadCell(col, row).ch; }

  // The cursor. MoveCursor/CursorColumn/CursorRow are the console's
  // positioning, GetCursor/PlaceCursor/SetCursorShape the adapter's; both
  // act on the one cursor of the screen.

  void MoveCursor(int col, int row);
  int CursorColumn() const;
  int CursorRow() const;
  /// Position and shape, the scan lines cut to their low four bits.
  CursorState GetCursor() const;
  void PlaceCursor(int col, int row);
  void SetCursorShape(uint8_t start_line, uint8_t end_line);
  /// The normal two-line underline: CursorStartLine() to 13 (monochrome)
  /// or 7 (colour).
  void ShowCursor();
  void HideCursor();
  uint8_t CursorStartLine() const { return cursor_start_line_; }

  // Saved areas.

  /// Saves the rectangle and the cursor, then draws DrawPanel over the
  /// rectangle. Returns false and changes nothing when kMaxOpenBoxes
  /// boxes are already open.
  bool OpenBox(int x1, int y1, int x2, int y2, int fore, int back,
               uint16_t style);
  /// Puts back the cells and the cursor (position and shape) of the most
  /// recent box and forgets it; nothing when no box is open.
  void CloseBox();
  int OpenBoxCount() const { return static_cast<int>(open_count_); }

  /// `n` copies of `ch`; n is clamped to 0..255 (no cap at 80, unlike
  /// RepeatChar).
  static std::string FilledString(uint8_t ch, int n);

 private:
  ScreenWriter& writer_;
  VideoMemory& video_;
  uint8_t cursor_start_line_ = 6;
  std::array<std::unique_ptr<SavedArea>, kMaxOpenBoxes> slots_;
  size_t open_count_ = 0;
};

}  // namespace quire

#endif  // QUIRE_SCREEN_WINDOWS_H_
