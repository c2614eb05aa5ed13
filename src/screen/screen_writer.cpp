// SPDX-License-Identifier: MIT
#include "screen/screen_writer.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {

namespace {

// Text arguments are length-prefixed strings: never more than 255 cells.
constexpr size_t kMaxText = 255;
// RepeatChar, WriteColoured and WriteCentred work on at most one row.
constexpr size_t kRowText = 80;

// Cells from `offset` on that still lie inside the video memory, at most
// `wanted`: a run is cut where it would leave the array, and a run that
// starts before it skips the cells that fall outside.
struct Span {
  // Counted in cells from the start of the run, not from the start of the video memory, so the
  // same number also indexes the caller's text.
  size_t first = 0;  // cells to skip at the start
  size_t end = 0;    // one past the last cell to write
};

// Offsets are in bytes, two to a cell. With 4000 bytes of memory, a run of 5 wanted at offset -6
// gives first 3 and end 5, so its last two cells are written; at offset 3996 it gives first 0 and
// end 2.
Span CellsInside(const VideoMemory& video, long offset, size_t wanted) {
  Span span;
  long size = static_cast<long>(video.size());
  // Cell offsets and the array size are even, so cells never straddle an
  // edge.
  if (offset < 0) span.first = static_cast<size_t>(-offset / 2);
  long room = size - offset;
  // The sign is tested before the cast: a negative room turned into size_t would become huge and
  // let the whole run through.
  span.end = room <= 0 ? 0 : std::min(wanted, static_cast<size_t>(room / 2));
  // A run lying wholly outside becomes empty here, so that end - first in the callers cannot wrap
  // below zero.
  if (span.first > span.end) span.first = span.end;
  return span;
}

}  // namespace

// The adapter fields are a snapshot of the mode at construction; they follow a later mode change
// only when DetectDisplay runs again.
ScreenWriter::ScreenWriter(VideoMemory& video) : video_(video) {
  DetectDisplay();
}

void ScreenWriter::WriteAttrText(int col, int row, uint8_t attr,
                                 const std::string& text) {
  long offset = VideoMemory::CellOffset(col, row);
  Span span = CellsInside(video_, offset, std::min(text.size(), kMaxText));
  // Offset and text pointer skip the same number of cells, which keeps each character in its own
  // column when the start of the run is dropped.
  if (span.end > span.first)
    video_.SetCells(offset + static_cast<long>(span.first) * 2,
                    reinterpret_cast<const uint8_t*>(text.data()) + span.first,
                    0, span.end - span.first, attr);
}

void ScreenWriter::FillAttr(int col, int row, uint8_t attr, uint8_t ch,
                            size_t count) {
  long offset = VideoMemory::CellOffset(col, row);
  Span span = CellsInside(video_, offset, std::min(count, kMaxText));
  if (span.end > span.first)
    video_.SetCells(offset + static_cast<long>(span.first) * 2, nullptr, ch,
                    span.end - span.first, attr);
}

void ScreenWriter::WriteTextKeepAttr(int col, int row,
                                     const std::string& text) {
  long offset = VideoMemory::CellOffset(col, row);
  Span span = CellsInside(video_, offset, std::min(text.size(), kMaxText));
  // A cell's character is its even byte and its attribute the odd byte after it, so stepping by
  // two leaves the colours alone.
  for (size_t i = span.first; i < span.end; ++i)
    video_.SetByte(offset + static_cast<long>(i) * 2,
                   static_cast<uint8_t>(text[i]));
}

void ScreenWriter::SetAttrRun(int col, int row, uint8_t attr, uint16_t count) {
  long offset = VideoMemory::CellOffset(col, row);
  // The count is not limited to kMaxText here, as no text is involved; only the end of the video
  // memory cuts the run.
  Span span = CellsInside(video_, offset, count);
  for (size_t i = span.first; i < span.end; ++i)
    video_.SetByte(offset + static_cast<long>(i) * 2 + 1, attr);
}

int ScreenWriter::WriteAttrUtf8(int col, int row, uint8_t attr,
                                std::string_view text) {
  // Cells are counted as a run of WriteAttrText counts them: from the
  // first, on into the next rows.
  const long first = VideoMemory::CellIndex(col, row);
  long cell = first;
  size_t pos = 0;
  TextChar ch;
  while (NextTextChar(text, &pos, &ch)) {
    const auto used = static_cast<size_t>(cell - first);
    // Once 255 cells are used the room is 0: PutChar then writes nothing but still returns the
    // width, so the result covers the whole text. With 254 used, a wide character gets its first
    // cell only.
    cell += PutChar(cell, used < kMaxText ? kMaxText - used : 0, attr, ch);
  }
  return static_cast<int>(cell - first);
}

int ScreenWriter::WriteAttrChar(int col, int row, uint8_t attr,
                                const TextChar& ch) {
  // A room of 2 is enough for the widest character, so nothing is cut here.
  return PutChar(VideoMemory::CellIndex(col, row), 2, attr, ch);
}

// `*cell` is filled only when the byte alone cannot show the character; on both early returns it
// stays as passed in, so callers hand over an empty one.
int CellOfChar(const TextChar& ch, UnicodeCell* cell, uint8_t* byte) {
  const bool cp437 = Cp437ByteFor(ch.base, byte);
  if (ch.mark_count == 0 && cp437) return 1;
  if (ch.width < 1) {
    *byte = '?';
    return 1;
  }
  if (!cp437) *byte = '?';
  cell->base = ch.base;
  for (size_t i = 0; i < ch.mark_count; ++i)
    cell->marks[i] = ch.marks[i];
  return ch.width == 2 ? 2 : 1;
}

int ScreenWriter::PutChar(long cell, size_t room, uint8_t attr,
                          const TextChar& ch) {
  UnicodeCell u{};
  uint8_t byte = 0;
  const int cells = CellOfChar(ch, &u, &byte);
  // The room limits what is written, not what is returned, so a caller's column count stays right
  // for a clipped character.
  for (int i = 0; i < cells && static_cast<size_t>(i) < room; ++i) {
    video_.SetUnicodeAtCell(cell + i, u, byte);
    video_.SetByte((cell + i) * 2 + 1, attr);
    // A wide character's second cell.
    u = UnicodeCell{UnicodeCell::kRightHalf, {}};
    byte = ' ';
  }
  return cells;
}

void ScreenWriter::WriteCell(int col, int row, const Cell& cell) {
  video_.SetUnicode(col, row, cell.unicode, cell.ch);
  video_.SetByte(VideoMemory::CellOffset(col, row) + 1, cell.attr);
}

uint8_t ScreenWriter::ComposeAttr(int fore, int back) {
  return static_cast<uint8_t>(back * 16 + fore);
}

std::string ScreenWriter::RepeatChar(int count, uint8_t ch) {
  // Widths reach here as bytes: a negative width wraps to a large one, and
  // anything past one row gives a single character rather than a long run.
  uint8_t n = static_cast<uint8_t>(count);
  // The byte cast has already wrapped the count: -1 became 255 and gives one character, 256 became
  // 0 and gives none.
  if (n > kRowText) n = 1;
  return std::string(n, static_cast<char>(ch));
}

FrameChars ScreenWriter::FrameCharsFor(uint16_t style) {
  // The values in each list follow the member order of FrameChars: four corners, then horizontal,
  // then vertical.
  switch (style) {
    case frame::kBlank:
      return {0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    case frame::kSingle:
      return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case frame::kDouble:
      return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case frame::kDoubleSides:
      return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    case frame::kDoubleTopBot:
      return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    default: {
      // All 16 bits choose the case but only the low 8 the character: style 0x2A draws the border
      // in "*", and 0x0101 draws it in character 01h, not as kSingle.
      uint8_t c = static_cast<uint8_t>(style & 0xFF);
      return {c, c, c, c, c, c};
    }
  }
}

void ScreenWriter::WriteColoured(int col, int row, int fore, int back,
                                 const std::string& text) {
  WriteAttrText(col, row, ComposeAttr(fore, back), text.substr(0, kRowText));
}

void ScreenWriter::WriteCentred(int left, int right, int row, int fore,
                                int back, const std::string& text) {
  std::string cut = text.substr(0, kRowText);
  int length = static_cast<int>(cut.size());
  int span = right - left + 1;
  // Five characters in columns 1..80 leave 75 spare: 75 / 2 = 37, so the text starts at column 38
  // with 37 blanks' width before it and 38 after.
  int col = length >= span ? left : left + (span - length) / 2;
  WriteColoured(col, row, fore, back, cut);
}

int ScreenWriter::WriteUtf8Within(int col, int row, uint8_t attr,
                                  std::string_view text, int width, bool pad) {
  int used = 0;
  bool cut = false;
  size_t pos = 0;
  TextChar ch;
  while (used < width && NextTextChar(text, &pos, &ch)) {
    // With width 3 and two wide characters, the first takes columns 1 and 2; the second would need
    // column 4, so the loop stops at used 2 and one blank fills column 3.
    cut = ch.width > 1 && used + 1 == width;
    if (cut) break;  // the wide character's visible half: a blank
    used += WriteAttrChar(col + used, row, attr, ch);
  }
  const int blanks = pad || cut ? width - used : 0;
  if (blanks > 0) WriteAttrText(col + used, row, attr, RepeatChar(blanks, ' '));
  return used + blanks;
}

void ScreenWriter::WriteCentredUtf8(int left, int right, int row, uint8_t attr,
                                    std::string_view text) {
  const int span = right - left + 1;
  const int length = TextColumns(text);
  const int col = length >= span ? left : left + (span - length) / 2;
  // The span is passed as the width, so a long text stops at `right`, unlike in WriteCentred;
  // without padding, the cells beside a short text are left as they were.
  WriteUtf8Within(col, row, attr, text, span);
}

void ScreenWriter::BlankRect(int x1, int y1, int x2, int y2, int fore,
                             int back) {
  uint8_t attr = ComposeAttr(fore, back);
  // Limiting x2 to 80 keeps the width within what RepeatChar repeats; a larger width would come
  // back as a single blank.
  std::string blanks =
      RepeatChar(std::min(x2, VideoMemory::kColumns) - x1 + 1, ' ');
  for (int row = y1; row <= y2; ++row)
    WriteAttrText(x1, row, attr, blanks);
}

void ScreenWriter::RecolourRect(int x1, int y1, int x2, int y2, int fore,
                                int back) {
  uint8_t attr = ComposeAttr(fore, back);
  // x2 is not limited to column 80 as in BlankRect: a run past it goes on into the next row, so
  // callers keep the rectangle on the screen.
  uint8_t width = static_cast<uint8_t>(x2 - x1 + 1);
  for (int row = y1; row <= y2; ++row)
    SetAttrRun(x1, row, attr, width);
}

void ScreenWriter::DrawFrame(int x1, int y1, int x2, int y2, int fore, int back,
                             uint16_t style) {
  FrameChars c = FrameCharsFor(style);
  uint8_t attr = ComposeAttr(fore, back);
  // The run leaves out both corners: columns 1..10 need 8 characters, and two adjacent columns
  // need none.
  std::string run = RepeatChar(x2 - x1 - 1, c.horizontal);
  auto put = [&](int col, int row, uint8_t ch) {
    WriteAttrText(col, row, attr, std::string(1, static_cast<char>(ch)));
  };
  // The order matters where the parts of a degenerate frame meet.
  put(x1, y1, c.top_left);
  WriteAttrText(x1 + 1, y1, attr, run);
  put(x2, y1, c.top_right);
  // A frame of one or two rows has no rows between its edges, and the loop does not run.
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    put(x1, row, c.vertical);
    put(x2, row, c.vertical);
  }
  put(x1, y2, c.bottom_left);
  WriteAttrText(x1 + 1, y2, attr, run);
  put(x2, y2, c.bottom_right);
}

void ScreenWriter::DrawPanel(int x1, int y1, int x2, int y2, int fore, int back,
                             uint16_t style) {
  // Blanking comes first because it covers the frame's cells too. For columns 1..20 the frame
  // stands in 2..19, leaving a blank column on either side.
  BlankRect(x1, y1, x2, y2, fore, back);
  DrawFrame(x1 + 1, y1, x2 - 1, y2, fore, back, style);
}

void ScreenWriter::DetectDisplay() {
  // The segment chosen here is what IsColourDisplay later compares, so both fields are set
  // together on either path.
  if (GetVideoMode() == 7) {
    video_segment_ = kMonoSegment;
    snow_check_ = false;
  } else {
    video_segment_ = kColourSegment;
    snow_check_ = !HasEgaOrVga();
  }
}

}  // namespace quire
