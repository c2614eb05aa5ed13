// SPDX-License-Identifier: MIT
#include "platform/mapping_windows.h"

#include <sys/mman.h>

#include <algorithm>

namespace quire {

void SplitIntoWindows(uint8_t* start, size_t length, size_t window) {
  if (window == 0) return;
  // With a window of 4096 and a length of 7000, only the 2904 bytes from 4096 are marked.
  for (size_t at = window; at < length; at += 2 * window)
    madvise(start + at, std::min(window, length - at), MADV_DONTDUMP);
}

}  // namespace quire
