// SPDX-License-Identifier: MIT
// The text screen as a PC adapter holds it: rows of 80 cells, each cell a
// code page 437 character byte followed by an attribute byte, 160 bytes a
// row, rows contiguous. The cursor and the mode facts live beside it.
//
// A cell may hold any character, not only one of code page 437: such a
// cell keeps the character itself (a UnicodeCell) beside its bytes, and its
// character byte is the nearest code page 437 stand-in, so that what reads
// bytes still reads sense. A wide character takes two cells: its own, and
// the one right of it, which holds kRightHalf. Writing a character byte
// makes the cell a code page 437 cell again. Which half of a wide character
// is left alone when the other is written over is the terminal output's
// business: it shows such a half as a blank.
#ifndef QUIRE_PLATFORM_VIDEO_MEMORY_H_
#define QUIRE_PLATFORM_VIDEO_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/unicode_text.h"

namespace quire {

/// The character of a cell that code page 437 does not hold: a code point,
/// the combining marks that join it, or kRightHalf. `base` 0: the cell's
/// character byte is its character. A plain type, without initialisers, so
/// that rows of cells are cleared and compared as memory: UnicodeCell{} is
/// the empty cell, and a cell is declared with `{}`.
struct UnicodeCell {
  /// `base` of the cell right of a wide character (no code point).
  static constexpr char32_t kRightHalf = 0x110000;

  char32_t base;
  char32_t marks[kMaxMarks];

  bool empty() const { return base == 0; }
  bool right_half() const { return base == kRightHalf; }
  bool operator==(const UnicodeCell&) const = default;
};

class VideoMemory {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRowBytes = 160;
  /// Rows are bytes in the screen model: a taller terminal shows 255.
  static constexpr int kMaxRows = 255;
  static constexpr int kMinRows = 24;
  /// A blank cell as the adapter leaves it: a space in light grey on black.
  static constexpr uint8_t kBlankChar = 0x20;
  static constexpr uint8_t kBlankAttr = 0x07;

  explicit VideoMemory(int rows = 25);

  int rows() const { return rows_; }
  /// Changes the number of rows (clamped to 1..kMaxRows). Rows that remain
  /// keep their cells; new rows are blank.
  void Resize(int rows);

  /// Size of the cell array in bytes (rows * 160).
  size_t size() const { return bytes_.size(); }
  const uint8_t* data() const { return bytes_.data(); }

  /// Byte access by offset into the array. Reads outside give 0, writes
  /// outside are dropped: a run that would leave the array ends at its edge.
  uint8_t Byte(long offset) const;
  void SetByte(long offset, uint8_t value);
  /// `count` cells from the one at `offset` (a cell's offset, the run
  /// inside the array) made code page 437 cells of `chars` in `attr`; with
  /// `chars` null, all of `fill`. One pass for a run of text.
  void SetCells(long offset, const uint8_t* chars, uint8_t fill, size_t count,
                uint8_t attr);
  /// The 80 cells of `row` (1-based; nothing outside the memory) made
  /// `cells`, character and attribute bytes as the array holds them, with
  /// the characters `unicode` (80, as SetUnicode takes them; null: all code
  /// page 437 cells). One copy for a whole row.
  void SetRow(int row, const uint8_t* cells, const UnicodeCell* unicode);

  /// Offset of the cell at 1-based column and row (may lie outside).
  static long CellOffset(int col, int row) {
    return static_cast<long>(row - 1) * kRowBytes +
           static_cast<long>(col - 1) * 2;
  }
  uint8_t CharAt(int col, int row) const { return Byte(CellOffset(col, row)); }
  uint8_t AttrAt(int col, int row) const {
    return Byte(CellOffset(col, row) + 1);
  }

  /// The character of the cell at (col, row) beyond code page 437; empty
  /// for a code page 437 cell and outside the memory.
  const UnicodeCell& UnicodeAt(int col, int row) const {
    return col < 1 || col > kColumns ? kNoUnicode
                                     : UnicodeAtCell(CellIndex(col, row));
  }
  /// Makes (col, row) a cell of `ch` with `byte` as its code page 437
  /// stand-in; an empty `ch` makes it a plain code page 437 cell of `byte`.
  /// The attribute stays. Nothing outside the memory is written.
  void SetUnicode(int col, int row, const UnicodeCell& ch, uint8_t byte) {
    if (col >= 1 && col <= kColumns)
      SetUnicodeAtCell(CellIndex(col, row), ch, byte);
  }
  /// The same by cell index (CellOffset / 2), counted on from one row into
  /// the next as display memory runs.
  static long CellIndex(int col, int row) { return CellOffset(col, row) / 2; }
  const UnicodeCell& UnicodeAtCell(long cell) const;
  void SetUnicodeAtCell(long cell, const UnicodeCell& ch, uint8_t byte);
  /// The characters of the 80 cells of `row` (1-based) as UnicodeAtCell
  /// gives them; null outside the memory and while HoldsUnicode is false.
  const UnicodeCell* UnicodeRow(int row) const {
    return row < 1 || row > rows_ || unicode_.empty()
               ? nullptr
               : unicode_.data() + static_cast<size_t>(row - 1) * kColumns;
  }
  /// True once a cell beyond code page 437 was written: until then the
  /// bytes say everything.
  bool HoldsUnicode() const { return !unicode_.empty(); }
  /// Copies the cell at (from_col, from_row) to (to_col, to_row): both
  /// bytes and its character.
  void CopyCell(int from_col, int from_row, int to_col, int to_row);

  /// Cursor position, 1-based, and shape in scan lines. A start line above
  /// the end line hides the cursor.
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  void SetCursorPosition(int col, int row) {
    cursor_column_ = col;
    cursor_row_ = row;
  }
  uint8_t cursor_start() const { return cursor_start_; }
  uint8_t cursor_end() const { return cursor_end_; }
  void SetCursorShape(uint8_t start, uint8_t end) {
    cursor_start_ = start;
    cursor_end_ = end;
  }
  bool cursor_hidden() const { return cursor_start_ > cursor_end_; }

  /// True for the monochrome adapter (video mode 7), false for colour
  /// text (mode 3).
  bool monochrome() const { return monochrome_; }
  void set_monochrome(bool mono) { monochrome_ = mono; }
  int video_mode() const { return monochrome_ ? 7 : 3; }

  /// Whether attribute bit 7 means a bright background (true while the
  /// viewer runs) or blinking.
  bool bright_backgrounds() const { return bright_backgrounds_; }
  void set_bright_backgrounds(bool on) { bright_backgrounds_ = on; }

  /// Counts every change of the cells, so a back end can tell cheaply
  /// whether anything is to be sent.
  uint64_t generation() const { return generation_; }

 private:
  static const UnicodeCell kNoUnicode;

  // Makes `count` cells from cell index `cell` on code page 437 cells;
  // true when one of them was not.
  bool ClearUnicode(long cell, size_t count);

  int rows_;
  std::vector<uint8_t> bytes_;
  // One entry per cell once a cell beyond code page 437 was written; empty
  // before, so a screen of code page 437 text costs nothing more.
  std::vector<UnicodeCell> unicode_;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  uint8_t cursor_start_ = 6;
  uint8_t cursor_end_ = 7;
  bool monochrome_ = false;
  bool bright_backgrounds_ = false;
  uint64_t generation_ = 0;
};

// Inline: every cell the screen writes goes through these.
inline uint8_t VideoMemory::Byte(long offset) const {
  if (offset < 0 || offset >= static_cast<long>(bytes_.size())) return 0;
  return bytes_[offset];
}

inline void VideoMemory::SetByte(long offset, uint8_t value) {
  if (offset < 0 || offset >= static_cast<long>(bytes_.size())) return;
  // A character byte written makes the cell a code page 437 cell.
  if (!unicode_.empty() && offset % 2 == 0 && !unicode_[offset / 2].empty()) {
    unicode_[offset / 2] = UnicodeCell{};
    ++generation_;
  }
  if (bytes_[offset] == value) return;
  bytes_[offset] = value;
  ++generation_;
}

inline void VideoMemory::SetCells(long offset, const uint8_t* chars,
                                  uint8_t fill, size_t count, uint8_t attr) {
  // Locals only: the bytes written could otherwise be taken to alias them.
  uint8_t* p = bytes_.data() + offset;
  unsigned changed = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t ch = chars != nullptr ? chars[i] : fill;
    changed |= static_cast<unsigned>(p[2 * i] ^ ch) | (p[2 * i + 1] ^ attr);
    p[2 * i] = ch;
    p[2 * i + 1] = attr;
  }
  if (!unicode_.empty()) changed |= ClearUnicode(offset / 2, count);
  if (changed != 0) ++generation_;
}

}  // namespace quire

#endif  // QUIRE_PLATFORM_VIDEO_MEMORY_H_
