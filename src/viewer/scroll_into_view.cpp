// SPDX-License-Identifier: MIT
#include "viewer/scroll_into_view.h"

#include <algorithm>

namespace quire {

namespace {

constexpr int kColumns = 80;
constexpr int kMaxHScroll = 255;

// The screen columns that show text at hScroll `h`: not column 1 under
// "«", not column 80 under "»".
int FirstTextColumn(int h) {
  return h > 0 ? 2 : 1;
}
int LastTextColumn(int h, int last_ink) {
  return last_ink > h + kColumns ? kColumns - 1 : kColumns;
}

}  // namespace

uint8_t HScrollToShow(uint8_t h_scroll, int first, int count, int last_ink) {
  if (count <= 0 || first < 1) return h_scroll;
  const int last = first + count - 1;
  const int h = h_scroll;
  const bool starts_in_view = first - h >= FirstTextColumn(h);
  const bool ends_in_view = last - h <= LastTextColumn(h, last_ink);
  if (starts_in_view && ends_in_view) return h_scroll;

  int moved;
  if (!ends_in_view) {
    // Right: the last column onto column 80, or 79 when "»" stays.
    moved = last - (last_ink > last ? kColumns - 1 : kColumns);
    if (first - moved < FirstTextColumn(moved)) moved = first - 2;
  } else {
    // Left: the first column onto column 2, just right of "«" (or the
    // line's start, when that needs no "«").
    moved = first - 2;
  }
  if (moved <= 0) moved = 0;
  return static_cast<uint8_t>(std::min(moved, kMaxHScroll));
}

}  // namespace quire
