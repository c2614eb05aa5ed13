// SPDX-License-Identifier: MIT
// Bringing given columns of a line into the text window sideways: the one
// rule every search uses to show its hit, whatever column the hit lies in.
#ifndef QUIRE_VIEWER_SCROLL_INTO_VIEW_H_
#define QUIRE_VIEWER_SCROLL_INTO_VIEW_H_

#include <cstdint>

namespace quire {

/// The hScroll that shows line columns `first` .. `first` + `count` - 1
/// (counted from 1, the margin included) wholly on screen, moving as little
/// as possible from `h_scroll`; `h_scroll` itself when they are shown
/// already. Screen column 1 holds "«" whenever hScroll is above 0, and
/// column 80 holds "»" while the line has something visible beyond it
/// (`last_ink`: the line column of the line's last visible character, 0
/// for none), so neither column counts as showing the columns. Columns
/// wider than the screen show their start. The result is at most 255.
uint8_t HScrollToShow(uint8_t h_scroll, int first, int count, int last_ink);

}  // namespace quire

#endif  // QUIRE_VIEWER_SCROLL_INTO_VIEW_H_
