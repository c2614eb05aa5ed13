// SPDX-License-Identifier: MIT
#include "platform/video_memory.h"

#include <algorithm>
#include <cstring>

namespace quire {

namespace {

// Keeps the byte pairs and, beside them, an optional array with one UnicodeCell per cell in step
// while cells are resized, written and copied. unicode_ stays empty until a non-empty character,
// or a row that brings its own characters, is written; from then on it has half as many entries as
// bytes_ has bytes. Resize raises generation_ on each call, SetRow only when the row differs.
void FillBlank(std::vector<uint8_t>& bytes, size_t from) {
  for (size_t i = from; i + 1 < bytes.size(); i += 2) {
    bytes[i] = VideoMemory::kBlankChar;
    bytes[i + 1] = VideoMemory::kBlankAttr;
  }
}

}  // namespace

VideoMemory::VideoMemory(int rows) : rows_(0) {
  Resize(rows);
}

void VideoMemory::Resize(int rows) {
  rows = std::clamp(rows, 1, kMaxRows);
  size_t old_size = bytes_.size();
  bytes_.resize(static_cast<size_t>(rows) * kRowBytes);
  // Growing from 25 to 50 rows blanks bytes 4000 to 7999; from the constructor old_size is 0, so
  // the whole array is blanked.
  if (bytes_.size() > old_size) FillBlank(bytes_, old_size);
  if (!unicode_.empty()) unicode_.resize(bytes_.size() / 2);
  rows_ = rows;
  ++generation_;
}

const UnicodeCell VideoMemory::kNoUnicode{};

const UnicodeCell& VideoMemory::UnicodeAtCell(long cell) const {
  if (cell < 0 || cell >= static_cast<long>(unicode_.size())) return kNoUnicode;
  return unicode_[cell];
}

void VideoMemory::SetUnicodeAtCell(long cell, const UnicodeCell& ch,
                                   uint8_t byte) {
  if (cell < 0 || cell * 2 >= static_cast<long>(bytes_.size())) return;
  // Must come before the character is stored: SetByte empties the cell's entry when it writes a
  // character byte.
  SetByte(cell * 2, byte);
  if (ch.empty()) return;
  if (unicode_.empty()) unicode_.resize(bytes_.size() / 2);
  if (unicode_[cell] == ch) return;
  unicode_[cell] = ch;
  ++generation_;
}

// Checks no range and leaves generation_ alone; SetCells merges the result into its own change
// flag, so a run counts once.
bool VideoMemory::ClearUnicode(long cell, size_t count) {
  bool cleared = false;
  for (UnicodeCell* u = unicode_.data() + cell; count-- > 0; ++u)
    if (!u->empty()) {
      *u = UnicodeCell{};
      cleared = true;
    }
  return cleared;
}

void VideoMemory::SetRow(int row, const uint8_t* cells,
                         const UnicodeCell* unicode) {
  if (row < 1 || row > rows_) return;
  const size_t first = static_cast<size_t>(row - 1) * kColumns;
  uint8_t* bytes = bytes_.data() + first * 2;
  bool changed = std::memcmp(bytes, cells, kRowBytes) != 0;
  if (changed) std::memcpy(bytes, cells, kRowBytes);
  // Once unicode_ exists, a null `unicode` must still wipe the row's old characters, hence the
  // comparison with empty cells.
  if (unicode != nullptr || !unicode_.empty()) {
    static const UnicodeCell kNone[kColumns] = {};
    if (unicode == nullptr) unicode = kNone;
    if (unicode_.empty()) unicode_.resize(bytes_.size() / 2);
    UnicodeCell* have = unicode_.data() + first;
    if (std::memcmp(have, unicode, sizeof kNone) != 0) {
      std::memcpy(have, unicode, sizeof kNone);
      changed = true;
    }
  }
  if (changed) ++generation_;
}

void VideoMemory::CopyCell(int from_col, int from_row, int to_col, int to_row) {
  const long from = CellOffset(from_col, from_row);
  const long to = CellOffset(to_col, to_row);
  SetUnicode(to_col, to_row, UnicodeAt(from_col, from_row), Byte(from));
  // The offset is odd, so SetByte leaves the character just stored in place.
  SetByte(to + 1, Byte(from + 1));
}

}  // namespace quire
