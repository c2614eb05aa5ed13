// SPDX-License-Identifier: MIT
// The program menu (the X key): runs the program of a program line shown
// on screen. With one such line in view it runs at once; with several a
// help line and a highlight bar let the reader pick one (Up/Left and
// Down/Right move and wrap, Enter or X runs, Esc backs out). A run gives
// the terminal back, announces the program, runs it through the runner and
// explains any failure in words before the page comes back.
#ifndef QUIRE_PROGRAMS_PROGRAM_MENU_H_
#define QUIRE_PROGRAMS_PROGRAM_MENU_H_

#include <cstdint>
#include <functional>
#include <string>

#include "viewer/screen_services.h"

namespace quire {

struct ChildEnd;
class LineDecoder;
class PageDisplay;
class ProgramRunner;
struct ViewState;

/// The line that tells of a program that failed: "quire: NAME ended with
/// status 7" or "quire: NAME was killed by signal 9".
std::string ChildEndLine(const std::string& name, const ChildEnd& end);

/// The help line over the top bar while a program is chosen (80
/// characters); the bottom row shows the command under the bar.
inline constexpr char kProgramMenuHelp[] =
    " Select program to execute with arrow keys, Press Enter or X to execute,"
    " or Esc ";

class ProgramMenu {
 public:
  /// `restore_screen` gives the screen back as at the end of the viewer
  /// (RestoreScreen). Every reference must outlive the menu.
  ProgramMenu(const ScreenServices& screen, const LineDecoder& decoder,
              ViewState& view, PageDisplay& page, ProgramRunner& runner,
              std::function<void()> restore_screen);

  /// The X key. With one program line on screen its command is shown with
  /// the question, and Enter runs it (Esc goes back); with several, the
  /// bar chooses and the bottom row shows the command under it. Always
  /// ends with the bars and the page drawn again.
  void OpenProgramMenu();
  /// True for a line that is no cell line and whose text begins with "[X".
  /// Lines beyond lineCount never are.
  bool IsProgramLine(int n) const;
  /// One step within the visible lines, wrapping at both ends.
  void StepProgramCursor(int* cursor, bool forward) const;
  /// Gives the current line (when it is a visible one) its colours back,
  /// steps to the next program line in the direction and paints its row as
  /// the bar, keeping the characters.
  void MoveProgramHighlight(int* cursor, bool forward);
  /// Parses `line`, runs its program and reports the outcome. A line
  /// without a complete command runs nothing.
  void RunProgramLine(const std::string& line);

 private:
  int LastVisibleLine() const;
  /// Shows on the bottom row (and the rows above it that a long command
  /// needs) the command that `line` runs, with the question when
  /// `question`. `covered` is how many rows above the bottom the last
  /// notice took; they are drawn again first. Returns how many this one
  /// takes, or -1 (nothing shown) for a question about a line that names
  /// no command.
  int ShowCommandOf(int line, bool question, int covered);
  /// Paints `row` as the bar, keeping its characters.
  void PaintBar(int row);

  ScreenServices screen_;
  const LineDecoder& decoder_;
  ViewState& view_;
  PageDisplay& page_;
  ProgramRunner& runner_;
  std::function<void()> restore_screen_;
};

}  // namespace quire

#endif  // QUIRE_PROGRAMS_PROGRAM_MENU_H_
