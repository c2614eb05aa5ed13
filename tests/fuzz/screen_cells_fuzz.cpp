// SPDX-License-Identifier: MIT
// Text of any script, and any bytes, written over the screen the ways the
// viewer writes it: UTF-8 text and code page 437 text at any place, boxes
// opened and closed over it, the text window scrolled. After every step
// each row shows exactly its 80 columns (a wide character drawn whole
// covers two, a half alone is a blank), nothing is written outside the
// screen, and a box closed gives back every cell it covered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal_cell.h"
#include "platform/video_memory.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"
#include "screen_rows.h"

using namespace quire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VideoMemory video(25);
  ScreenWriter writer(video);
  Windows windows(writer);
  TextConsole text(video);
  size_t at = 0;
  const auto next = [&]() -> int { return at < size ? data[at++] : 0; };
  // Each step: an operation byte, two place bytes, then its arguments.
  struct Opened {
    int x1, y1, x2, y2;
    std::vector<Cell> under;
  };
  std::vector<Opened> opened;
  while (at < size) {
    const int op = next() % 5;
    const int col = next() % 82;  // 0 and 81 too: past the edges
    const int row = next() % 28;
    switch (op) {
      case 0:
      case 1: {
        const size_t length = static_cast<size_t>(next()) % 64;
        std::string_view bytes(reinterpret_cast<const char*>(data) + at,
                               std::min(length, size - at));
        at += bytes.size();
        if (op == 0)
          writer.WriteAttrUtf8(col, row, 0x1F, bytes);
        else
          writer.WriteAttrText(col, row, 0x70, std::string(bytes));
        break;
      }
      case 2: {
        const int x2 = std::min(col + 2 + next() % 40, 80);
        const int y2 = std::min(row + 2 + next() % 12, 25);
        // A box narrower than its frame draws outside itself.
        if (col < 1 || row < 1 || x2 < col + 2 || y2 <= row) break;
        Opened box{col, row, x2, y2, windows.SaveCells(col, row, x2, y2)};
        if (windows.OpenBox(col, row, x2, y2, 15, 1, frame::kSingle))
          opened.push_back(std::move(box));
        break;
      }
      case 3:
        if (opened.empty()) break;
        windows.CloseBox();
        {
          const Opened& box = opened.back();
          if (windows.SaveCells(box.x1, box.y1, box.x2, box.y2) != box.under)
            std::abort();
        }
        opened.pop_back();
        break;
      case 4:
        if (!text.SetWindow(1, 2, 80, 24)) break;
        video.SetCursorPosition(1, 2 + row % 23);
        if (col % 2)
          text.InsertLine();
        else
          text.DeleteLine();
        text.ResetWindow();
        break;
    }
    if (video.size() != 25u * VideoMemory::kRowBytes) std::abort();
    CheckRows(video);
  }
  return 0;
}
