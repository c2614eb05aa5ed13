// SPDX-License-Identifier: MIT
#include "viewer/help_window.h"

#include <string>

#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"
#include "viewer/colours.h"

namespace quire {

namespace {
constexpr int kTextLeft = 11;  // one blank inside the frame
constexpr const char* kTitle = " Keys ";
}  // namespace

const std::array<std::string_view, kHelpHeight - 2> kHelpLines = {{
    "Moving",
    "  Up  K   Down  J  Space  a line up, a line down",
    "  PgUp  B   PgDn          a page up, a page down",
    "  Home End  Ctrl-PgUp/Dn  the first page, the last page",
    "  Left   Right            a column left, right",
    "  Shift-Tab Del Ctrl-Left eight columns left",
    "  Tab  Ctrl-Right         eight columns right",
    "  0 to 9                  go to a line number, or to 50%",
    "  M  F10  Ctrl-F7  Esc    the section menu, if any",
    "Searching",
    "  F   R  Enter            find a text, find it again",
    "  /   ?                   find a pattern forward, backward",
    "  N   U                   the last pattern again, marks off",
    "Output",
    "  T   P                   send to a file, print",
    "  I   Alt-C   H  F1       the book, the colours, this help",
    "Programs",
    "  X                       run a program the page names",
    "Leaving",
    "  Q   Esc                 quit; Esc asks first, if no menu",
}};

HelpWindow::HelpWindow(const ScreenServices& screen) : screen_(screen) {}

int HelpWindow::Top() const {
  return (screen_.colours.ScreenRows() - kHelpHeight) / 2 + 1;
}

void HelpWindow::ShowHelp() {
  // The info box's colours, whatever the scheme; group names stand out.
  const bool colour = screen_.writer.IsColourDisplay();
  const int fore = colour ? 15 : 7;
  const int back = colour ? 1 : 0;
  const int group_fore = colour ? 14 : 15;
  const int top = Top();
  if (!screen_.windows.OpenBox(kHelpLeft, top, kHelpRight,
                               top + kHelpHeight - 1, fore, back,
                               frame::kSingle))
    return;
  screen_.text.set_text_attr(ScreenWriter::ComposeAttr(fore, back));
  screen_.writer.WriteCentred(kHelpLeft, kHelpRight, top, fore, back, kTitle);
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    const std::string line(kHelpLines[i]);
    const bool group = !line.empty() && line[0] != ' ';
    screen_.writer.WriteColoured(kTextLeft, top + 1 + static_cast<int>(i),
                                 group ? group_fore : fore, back, line);
  }
  screen_.keyboard.ReadKeyEvent();
  screen_.windows.CloseBox();
  screen_.colours.UseNormalAttr();
}

}  // namespace quire
