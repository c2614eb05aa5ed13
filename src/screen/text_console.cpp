// SPDX-License-Identifier: MIT
#include "screen/text_console.h"

#include <algorithm>

namespace quire {

// Keeps a text window in absolute screen positions and edits the rows inside it directly in video
// memory. InsertLine and DeleteLine start from the video memory's own cursor row, shift rows with
// CopyRow and fill the opened row with BlankRow. Window rows are clamped again whenever they are
// read, since the row count can change after the window is set.
bool TextConsole::SetWindow(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, VideoMemory::kColumns);
  y2 = std::min(y2, video_.rows());
  if (x1 > x2 || y1 > y2) return false;
  left_ = x1;
  top_ = y1;
  right_ = x2;
  bottom_ = y2;
  full_screen_ = false;
  return true;
}

void TextConsole::ResetWindow() {
  left_ = 1;
  top_ = 1;
  right_ = VideoMemory::kColumns;
  full_screen_ = true;
}

int TextConsole::window_top() const {
  // A window of rows 20 to 25 on a screen cut to 15 rows shrinks to row 15 alone.
  return std::min(top_, video_.rows());
}

int TextConsole::window_bottom() const {
  // The video memory may have lost rows since the window was set.
  return full_screen_ ? video_.rows() : std::min(bottom_, video_.rows());
}

void TextConsole::HomeCursor() {
  video_.SetCursorPosition(left_, window_top());
}

void TextConsole::CopyRow(int from_row, int to_row) {
  for (int col = left_; col <= right_; ++col)
    video_.CopyCell(col, from_row, col, to_row);
}

void TextConsole::BlankRow(int row) {
  if (row < 1 || row > video_.rows()) return;
  video_.SetCells(VideoMemory::CellOffset(left_, row), nullptr,
                  VideoMemory::kBlankChar,
                  static_cast<size_t>(right_ - left_ + 1), text_attr_);
}

void TextConsole::InsertLine() {
  int row = video_.cursor_row();
  int bottom = window_bottom();
  if (row < window_top() || row > bottom) return;
  // Bottom up, so no row is overwritten before it is copied: with the cursor on 5 and bottom 7, 6
  // goes to 7, then 5 to 6.
  for (int r = bottom; r > row; --r)
    CopyRow(r - 1, r);
  BlankRow(row);
}

void TextConsole::DeleteLine() {
  int row = video_.cursor_row();
  int bottom = window_bottom();
  if (row < window_top() || row > bottom) return;
  for (int r = row; r < bottom; ++r)
    CopyRow(r + 1, r);
  BlankRow(bottom);
}

void TextConsole::ClearScreen() {
  for (int r = window_top(); r <= window_bottom(); ++r)
    BlankRow(r);
  HomeCursor();
}

}  // namespace quire
