// SPDX-License-Identifier: MIT
#include "screen/windows.h"

#include <algorithm>

namespace quire {

namespace {

// The normal cursor is a two-line underline at the foot of the cell.
constexpr uint8_t kMonoStart = 12, kMonoEnd = 13;
constexpr uint8_t kColourStart = 6, kColourEnd = 7;
constexpr uint8_t kMaxFilled = 255;

}  // namespace

Windows::Windows(ScreenWriter& writer)
    : writer_(writer), video_(writer.video()) {
  InitWindows();
}

void Windows::InitWindows() {
  cursor_start_line_ = writer_.IsColourDisplay() ? kColourStart : kMonoStart;
}

std::vector<uint8_t> Windows::SaveRect(int x1, int y1, int x2, int y2) const {
  std::vector<uint8_t> buffer;
  int width = x2 - x1 + 1;
  int height = y2 - y1 + 1;
  if (width <= 0 || height <= 0) return buffer;
  size_t row_bytes = static_cast<size_t>(width) * 2;
  buffer.resize(row_bytes * static_cast<size_t>(height));
  // Each row is one run of cells from (x1, r); a run wider than the row
  // goes on into the next one, as display memory does. Video memory gives
  // 0 for bytes outside it, so nothing outside is ever read.
  uint8_t* out = buffer.data();
  for (int row = y1; row <= y2; ++row) {
    long offset = VideoMemory::CellOffset(x1, row);
    for (size_t i = 0; i < row_bytes; ++i)
      *out++ = video_.Byte(offset + static_cast<long>(i));
  }
  return buffer;
}

void Windows::RestoreRect(int x1, int y1, int x2, int y2,
                          const std::vector<uint8_t>& buffer) {
  int width = x2 - x1 + 1;
  if (width <= 0 || y2 < y1) return;
  size_t row_bytes = static_cast<size_t>(width) * 2;
  size_t at = 0;
  for (int row = y1; row <= y2 && at < buffer.size(); ++row) {
    long offset = VideoMemory::CellOffset(x1, row);
    size_t n = std::min(row_bytes, buffer.size() - at);
    // SetByte drops what falls outside the video memory.
    for (size_t i = 0; i < n; ++i)
      video_.SetByte(offset + static_cast<long>(i), buffer[at + i]);
    at += row_bytes;
  }
}

std::vector<Cell> Windows::SaveCells(int x1, int y1, int x2, int y2) const {
  std::vector<Cell> cells;
  const int width = x2 - x1 + 1;
  if (width <= 0 || y2 < y1) return cells;
  cells.reserve(static_cast<size_t>(width) * (y2 - y1 + 1));
  // Each row is one run of cells from (x1, r), on into the next row as
  // display memory runs; outside the memory cells read as zeros.
  for (int row = y1; row <= y2; ++row)
    for (long cell = VideoMemory::CellIndex(x1, row), end = cell + width;
         cell < end; ++cell)
      cells.emplace_back(video_.Byte(cell * 2), video_.Byte(cell * 2 + 1),
                         video_.UnicodeAtCell(cell));
  return cells;
}

void Windows::RestoreCells(int x1, int y1, int x2, int y2,
                           const std::vector<Cell>& cells) {
  const int width = x2 - x1 + 1;
  if (width <= 0 || y2 < y1) return;
  size_t at = 0;
  for (int row = y1; row <= y2; ++row)
    for (long cell = VideoMemory::CellIndex(x1, row), end = cell + width;
         cell < end && at < cells.size(); ++cell, ++at) {
      // Cells outside the memory are dropped.
      video_.SetUnicodeAtCell(cell, cells[at].unicode, cells[at].ch);
      video_.SetByte(cell * 2 + 1, cells[at].attr);
    }
}

void Windows::FillRect(int x1, int y1, int x2, int y2, int fore, int back,
                       uint8_t ch) {
  writer_.RecolourRect(x1, y1, x2, y2, fore, back);
  std::string run = ScreenWriter::RepeatChar(x2 - x1 + 1, ch);
  for (int row = y1; row <= y2; ++row)
    writer_.WriteTextKeepAttr(x1, row, run);
}

Cell Windows::ReadCell(int col, int row) const {
  long offset = VideoMemory::CellOffset(col, row);
  return Cell{video_.Byte(offset), video_.Byte(offset + 1),
              video_.UnicodeAt(col, row)};
}

void Windows::MoveCursor(int col, int row) {
  video_.SetCursorPosition(col, row);
}

int Windows::CursorColumn() const {
  return video_.cursor_column();
}

int Windows::CursorRow() const {
  return video_.cursor_row();
}

CursorState Windows::GetCursor() const {
  return CursorState{video_.cursor_column(), video_.cursor_row(),
                     static_cast<uint8_t>(video_.cursor_start() & 0x0F),
                     static_cast<uint8_t>(video_.cursor_end() & 0x0F)};
}

void Windows::PlaceCursor(int col, int row) {
  video_.SetCursorPosition(col, row);
}

void Windows::SetCursorShape(uint8_t start_line, uint8_t end_line) {
  video_.SetCursorShape(start_line, end_line);
}

void Windows::ShowCursor() {
  SetCursorShape(cursor_start_line_,
                 writer_.IsColourDisplay() ? kColourEnd : kMonoEnd);
}

void Windows::HideCursor() {
  SetCursorShape(kHiddenStart, kHiddenEnd);
}

bool Windows::OpenBox(int x1, int y1, int x2, int y2, int fore, int back,
                      uint16_t style) {
  // A full stack refuses the box rather than lose track of what lies
  // under the boxes already open.
  if (open_count_ >= slots_.size()) return false;
  auto area = std::make_unique<SavedArea>();
  area->cells = SaveCells(x1, y1, x2, y2);
  area->x1 = x1;
  area->y1 = y1;
  area->x2 = x2;
  area->y2 = y2;
  area->cursor = GetCursor();
  slots_[open_count_++] = std::move(area);
  writer_.DrawPanel(x1, y1, x2, y2, fore, back, style);
  return true;
}

void Windows::CloseBox() {
  if (open_count_ == 0) return;
  std::unique_ptr<SavedArea> area = std::move(slots_[--open_count_]);
  RestoreCells(area->x1, area->y1, area->x2, area->y2, area->cells);
  PlaceCursor(area->cursor.column, area->cursor.row);
  SetCursorShape(area->cursor.start_line, area->cursor.end_line);
}

std::string Windows::FilledString(uint8_t ch, int n) {
  n = std::clamp(n, 0, static_cast<int>(kMaxFilled));
  return std::string(static_cast<size_t>(n), static_cast<char>(ch));
}

}  // namespace quire
