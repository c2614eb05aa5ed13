// SPDX-License-Identifier: MIT
// The help window: H or F1 shows every key of the viewer with a few words
// each, grouped (moving, searching, output, programs, leaving), in a
// framed box in the info box's colours, centred on the screen. Any key
// closes it and the screen under it comes back cell for cell.
#ifndef QUIRE_VIEWER_HELP_WINDOW_H_
#define QUIRE_VIEWER_HELP_WINDOW_H_

#include <array>
#include <string_view>

#include "viewer/screen_services.h"

namespace quire {

/// The window: columns 8..72 (the frame in 9 and 71, as the info box),
/// kHelpHeight rows centred on the screen, so it fits 80 x 24.
constexpr int kHelpLeft = 8;
constexpr int kHelpRight = 72;
constexpr int kHelpHeight = 22;

/// The lines inside the frame, top to bottom; a line that does not start
/// with a blank names a group.
extern const std::array<std::string_view, kHelpHeight - 2> kHelpLines;

class HelpWindow {
 public:
  explicit HelpWindow(const ScreenServices& screen);

  /// Opens the window, waits for one key (used for nothing else) and
  /// closes it.
  void ShowHelp();
  /// The window's top row on the current screen.
  int Top() const;

 private:
  ScreenServices screen_;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_HELP_WINDOW_H_
