// SPDX-License-Identifier: MIT
#include "viewer/scroll_into_view.h"

#include <gtest/gtest.h>

namespace quire {
namespace {

struct ScrollCase {
  const char* name;
  int h_scroll;
  int first;  // line columns of the match
  int count;
  int last_ink;  // the line's last visible column
  int expected;
};

// The expected values are the smallest change of scroll that shows the match clear of the marks in
// screen columns 1 and 80. A match in columns 150 to 155 needs 155 - 80 = 75 when the line ends
// there, but 76 when text follows, since the right mark then takes column 80. Going left, column
// 30 gives 30 - 2 = 28, the first place beside the left mark.
TEST(HScrollToShow, MovesNoFurtherThanNeeded) {
  const ScrollCase cases[] = {
      {"in view at 0 stays", 0, 10, 5, 100, 0},
      {"ending on column 80, nothing beyond", 0, 76, 5, 80, 0},
      {"ending on column 80 under the right mark", 0, 76, 5, 120, 1},
      {"far right, the line ends with it", 0, 150, 6, 155, 75},
      {"far right, more text after it", 0, 150, 6, 200, 76},
      {"in view while scrolled stays", 40, 60, 10, 300, 40},
      {"under the left mark moves left", 40, 41, 3, 300, 39},
      {"left of the view", 100, 30, 4, 300, 28},
      {"near the line start goes back to 0", 50, 2, 3, 300, 0},
      {"first column goes back to 0", 50, 1, 3, 300, 0},
      {"wider than the screen shows its start", 0, 50, 120, 300, 48},
      {"never past 255", 0, 400, 4, 500, 255},
      {"nothing to show leaves it", 17, 5, 0, 300, 17},
  };
  for (const ScrollCase& c : cases) {
    EXPECT_EQ(HScrollToShow(static_cast<uint8_t>(c.h_scroll), c.first, c.count,
                            c.last_ink),
              c.expected)
        << c.name;
  }
}

}  // namespace
}  // namespace quire
