// SPDX-License-Identifier: MIT
#include "find_timing.h"

#include <algorithm>
#include <chrono>

#include "platform/headless_console.h"
#include "screen/keyboard.h"
#include "search/text_search.h"
#include "viewer/viewer.h"

double BestFindMiss(quire::HeadlessConsole& console, quire::Viewer& viewer,
                    const char* word, int rounds) {
  // Stays at 1e9, and is returned as that, when `rounds` is zero or less.
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    console.QueueText(word);
    console.QueueKeys({quire::PlainKey(quire::keys::kEnter),
                       quire::PlainKey(quire::keys::kEnter)});
    // The failure notice shows as added pause time. An unchanged total after the search means no
    // notice came, and one such round discards the whole measurement.
    const long paused = console.paused_ms();
    auto t0 = std::chrono::steady_clock::now();
    viewer.search().FindText(false);
    auto t1 = std::chrono::steady_clock::now();
    if (console.paused_ms() == paused) return -1;
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}
