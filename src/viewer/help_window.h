// SPDX-License-Identifier: MIT
// The help window: H or F1 shows every key of the viewer with a few words
// each, grouped, as the key table lists them, in a framed box in the info
// box's colours, centred on the screen. Any key closes it and the screen
// under it comes back cell for cell.
#ifndef QUIRE_VIEWER_HELP_WINDOW_H_
#define QUIRE_VIEWER_HELP_WINDOW_H_

#include <string>
#include <string_view>
#include <vector>

#include "viewer/screen_services.h"

namespace quire {

/// The window: columns 8..72 (the frame in 9 and 71, as the info box),
/// at most kHelpMaxHeight rows centred on the screen, so it fits 80 x 24.
constexpr int kHelpLeft = 8;
constexpr int kHelpRight = 72;
constexpr int kHelpMaxHeight = 22;
/// The longest line that fits inside the frame with a blank on each side.
constexpr size_t kHelpMaxLine = 59;

class HelpWindow {
 public:
  /// The lines of `text`, each ended by a line end, go inside the frame,
  /// top to bottom (at most kHelpMaxHeight - 2 of them, each at most
  /// kHelpMaxLine long); a line that does not start with a blank names a
  /// group.
  HelpWindow(const ScreenServices& screen, std::string text);

  /// Opens the window, waits for one key (used for nothing else) and
  /// closes it.
  void ShowHelp();
  /// The window's top row on the current screen, and its rows, frame
  /// included.
  int Top() const;
  int Height() const;
  /// The lines inside the frame.
  std::vector<std::string_view> Lines() const;

 private:
  ScreenServices screen_;
  std::string text_;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_HELP_WINDOW_H_
