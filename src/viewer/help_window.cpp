// SPDX-License-Identifier: MIT
#include "viewer/help_window.h"

#include <algorithm>
#include <string>
#include <utility>

#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"
#include "viewer/colours.h"

namespace quire {

namespace {
// Shows the stored help text in a framed box until a key comes. ShowHelp places the box with Top,
// which centres it by Height, which in turn counts the line ends in the text. Nothing of this is
// kept between calls, so each opening follows the screen rows of that moment.
constexpr int kTextLeft = 11;  // one blank inside the frame
constexpr const char* kTitle = " Keys ";
}  // namespace

HelpWindow::HelpWindow(const ScreenServices& screen, std::string text)
    : screen_(screen), text_(std::move(text)) {}

// The views point into text_, so they must not outlive this window.
std::vector<std::string_view> HelpWindow::Lines() const {
  std::vector<std::string_view> lines;
  std::string_view rest = text_;
  while (!rest.empty() && lines.size() < kHelpMaxHeight - 2) {
    const size_t end = rest.find('\n');
    lines.push_back(rest.substr(0, end));
    rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

int HelpWindow::Height() const {
  // Only line ends are counted, so a last line without one gets no row.
  const size_t lines = std::count(text_.begin(), text_.end(), '\n');
  return static_cast<int>(std::min<size_t>(lines, kHelpMaxHeight - 2)) + 2;
}

int HelpWindow::Top() const {
  // Ten lines make a box of 12 rows; on 25 screen rows the top is (25 - 12) / 2 + 1 = 7, and the
  // box takes rows 7 to 18.
  return (screen_.colours.ScreenRows() - Height()) / 2 + 1;
}

void HelpWindow::ShowHelp() {
  // The info box's colours, whatever the scheme; group names stand out.
  const bool colour = screen_.writer.IsColourDisplay();
  const int fore = colour ? 15 : 7;
  const int back = colour ? 1 : 0;
  const int group_fore = colour ? 14 : 15;
  const int top = Top();
  if (!screen_.windows.OpenBox(kHelpLeft, top, kHelpRight, top + Height() - 1,
                               fore, back, frame::kSingle))
    return;
  screen_.text.set_text_attr(ScreenWriter::ComposeAttr(fore, back));
  screen_.writer.WriteCentred(kHelpLeft, kHelpRight, top, fore, back, kTitle);
  // Line by line, as far as the frame reaches.
  const int last = top + Height() - 2;
  size_t start = 0;
  for (int row = top + 1; row <= last; ++row) {
    const size_t end = text_.find('\n', start);
    // The box has no more inside rows than the text has line ends, so the search finds one for
    // each row.
    const std::string line = text_.substr(start, end - start);
    const bool group = !line.empty() && line[0] != ' ';
    screen_.writer.WriteColoured(kTextLeft, row, group ? group_fore : fore,
                                 back, line);
    start = end + 1;
  }
  screen_.keyboard.ReadKeyEvent();
  screen_.windows.CloseBox();
  // The console still holds the box's attribute set before drawing; this puts the normal one back.
  screen_.colours.UseNormalAttr();
}

}  // namespace quire
