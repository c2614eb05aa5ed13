// SPDX-License-Identifier: MIT
// The check the screen fuzzers make after every step: each row shows
// exactly its 80 columns (a wide character drawn whole covers two, a half
// alone is a blank). Aborts, for the fuzzer to report, when one does not.
#ifndef QUIRE_TESTS_FUZZ_SCREEN_ROWS_H_
#define QUIRE_TESTS_FUZZ_SCREEN_ROWS_H_

#include <cstdlib>

#include "platform/terminal_cell.h"
#include "platform/video_memory.h"

namespace quire {

inline void CheckRows(const VideoMemory& video) {
  for (int row = 1; row <= video.rows(); ++row) {
    int columns = 0;
    for (int col = 1; col <= VideoMemory::kColumns; ++col) {
      if (video.UnicodeAt(col, row).empty()) {
        ++columns;
        continue;
      }
      const ShownCell shown = ShowUnicodeCell(video, col, row);
      if (shown.width == 0) {
        // Only the right half of a character drawn whole on its left.
        if (col == 1 || ShowUnicodeCell(video, col - 1, row).width != 2)
          std::abort();
        continue;
      }
      if (shown.count == 0 || shown.width > 2) std::abort();
      columns += shown.width;
    }
    if (columns != VideoMemory::kColumns) std::abort();
  }
}

}  // namespace quire

#endif  // QUIRE_TESTS_FUZZ_SCREEN_ROWS_H_
