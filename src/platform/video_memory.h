// SPDX-License-Identifier: MIT
// The text screen as a PC adapter holds it: rows of 80 cells, each cell a
// code page 437 character byte followed by an attribute byte, 160 bytes a
// row, rows contiguous. The cursor and the mode facts live beside it.
#ifndef QUIRE_PLATFORM_VIDEO_MEMORY_H_
#define QUIRE_PLATFORM_VIDEO_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire {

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

  /// Offset of the cell at 1-based column and row (may lie outside).
  static long CellOffset(int col, int row) {
    return static_cast<long>(row - 1) * kRowBytes +
           static_cast<long>(col - 1) * 2;
  }
  uint8_t CharAt(int col, int row) const { return Byte(CellOffset(col, row)); }
  uint8_t AttrAt(int col, int row) const {
    return Byte(CellOffset(col, row) + 1);
  }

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
  int rows_;
  std::vector<uint8_t> bytes_;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  uint8_t cursor_start_ = 6;
  uint8_t cursor_end_ = 7;
  bool monochrome_ = false;
  bool bright_backgrounds_ = false;
  uint64_t generation_ = 0;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_VIDEO_MEMORY_H_
