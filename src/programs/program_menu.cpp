// SPDX-License-Identifier: MIT
#include "programs/program_menu.h"

#include <utility>

#include "book/line_decoder.h"
#include "platform/console.h"
#include "platform/key_event.h"
#include "platform/process.h"
#include "programs/program_line.h"
#include "programs/program_runner.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "viewer/bars.h"
#include "viewer/colours.h"
#include "viewer/page_display.h"
#include "viewer/view_state.h"

namespace quire {

namespace {

constexpr uint8_t kHelpAttrColour = 0x4E;  // yellow on red
constexpr uint8_t kHelpAttrMono = 0x70;
constexpr uint8_t kBarAttrColour = 0x30;  // black on cyan
constexpr uint8_t kBarAttrMono = 0x70;
constexpr uint8_t kReturnAttr = 0x0E;  // yellow on black
constexpr int kMessageFore = 14, kMessageBack = 0;
constexpr int kMessageRow = 10;

constexpr char kReturnPrompt[] = "Press any key to return to text viewer";
constexpr char kPressAnyKey[] = "Press any key.";

}  // namespace

std::string ChildEndLine(const std::string& name, const ChildEnd& end) {
  if (end.signalled)
    return "quire: " + name + " was killed by signal " +
           std::to_string(end.code);
  return "quire: " + name + " ended with status " + std::to_string(end.code);
}

ProgramMenu::ProgramMenu(const ScreenServices& screen,
                         const LineDecoder& decoder, ViewState& view,
                         PageDisplay& page, ProgramRunner& runner,
                         std::function<void()> restore_screen)
    : screen_(screen),
      decoder_(decoder),
      view_(view),
      page_(page),
      runner_(runner),
      restore_screen_(std::move(restore_screen)) {}

int ProgramMenu::LastVisibleLine() const {
  return view_.LastLineInView(screen_.colours.ScreenRows());
}

bool ProgramMenu::IsProgramLine(int n) const {
  if (n < 1 || static_cast<LineNumber>(n) > decoder_.lineCount()) return false;
  const LineNumber line = static_cast<LineNumber>(n);
  if (decoder_.KindAt(decoder_.LineStart(line)) == LineKind::CellLine)
    return false;
  return HasProgramTag(decoder_.GetLineText(line, true));
}

void ProgramMenu::StepProgramCursor(int* cursor, bool forward) const {
  const int first = view_.firstLine, last = LastVisibleLine();
  if (forward)
    *cursor = *cursor == last ? first : *cursor + 1;
  else
    *cursor = *cursor == first ? last : *cursor - 1;
}

void ProgramMenu::MoveProgramHighlight(int* cursor, bool forward) {
  const int above = view_.linesAbove;
  if (*cursor > above)
    page_.DrawLine(static_cast<LineNumber>(*cursor), *cursor - above + 1);
  // Callers make sure a program line is in view; the bound only keeps a
  // mistake from looping for ever.
  const int visible = LastVisibleLine() - view_.firstLine + 1;
  StepProgramCursor(cursor, forward);
  for (int steps = 0; !IsProgramLine(*cursor) && steps < visible; ++steps)
    StepProgramCursor(cursor, forward);
  const uint8_t attr =
      screen_.writer.IsColourDisplay() ? kBarAttrColour : kBarAttrMono;
  const int row = *cursor - above + 1;
  for (int col = 1; col <= VideoMemory::kColumns; ++col)
    screen_.writer.WriteAttrText(
        col, row, attr,
        std::string(1,
                    static_cast<char>(screen_.windows.ReadCharAt(col, row))));
}

void ProgramMenu::OpenProgramMenu() {
  int count = 0, first_found = 0;
  for (int n = view_.firstLine; n <= LastVisibleLine(); ++n) {
    if (!IsProgramLine(n)) continue;
    if (count++ == 0) first_found = n;
  }

  int chosen = 0;
  if (count >= 2) {
    screen_.writer.WriteAttrText(
        1, screen_.colours.ScreenRows(),
        screen_.writer.IsColourDisplay() ? kHelpAttrColour : kHelpAttrMono,
        kProgramMenuHelp);
    int cursor = view_.firstLine - 1;
    MoveProgramHighlight(&cursor, true);
    for (;;) {
      const KeyEvent key = screen_.keyboard.ReadKeyEvent();
      const uint8_t code = Keyboard::UpperCaseCode(key.code);
      if (key.extended) {
        if (code == scan::kUp || code == scan::kLeft)
          MoveProgramHighlight(&cursor, false);
        else if (code == scan::kDown || code == scan::kRight)
          MoveProgramHighlight(&cursor, true);
      } else if (code == keys::kEnter || code == 'X') {
        chosen = cursor;
      }
      // Esc ends the menu, and so does an extended key with one of the
      // three codes (Shift-F5, Alt-1), without a choice.
      if (code == keys::kEnter || code == keys::kEsc || code == 'X') break;
    }
  } else if (count == 1) {
    chosen = first_found;
  }

  if (chosen != 0)
    RunProgramLine(decoder_.GetLineText(static_cast<LineNumber>(chosen), true));
  screen_.bars.DrawBars();
  page_.DrawPage();
}

void ProgramMenu::RunProgramLine(const std::string& line) {
  const ProgramCommand cmd = ParseProgramLine(line);
  if (!cmd.complete) return;

  restore_screen_();
  screen_.console.Suspend();
  // The program gets a cleared screen, with "Executing" on its top line.
  screen_.console.ClearPlainScreen();
  screen_.console.WritePlainLine("Executing " + cmd.name);
  runner_.RunProgram(cmd.name, cmd.params, cmd.NoSwapOption);

  if (runner_.RunResult() != run_code::kRan) {
    screen_.console.Resume();
    if (screen_.console.SizeChanged()) screen_.console.AdoptTerminalSize();
    screen_.colours.VideoSetup();
    screen_.windows.FillRect(1, 1, VideoMemory::kColumns,
                             screen_.colours.ScreenRows(), 7, 0, ' ');
    auto centred = [&](int row, const std::string& text) {
      screen_.writer.WriteCentred(1, VideoMemory::kColumns, row, kMessageFore,
                                  kMessageBack, text);
    };
    switch (runner_.RunResult()) {
      case run_code::kNotFound:
        centred(kMessageRow, cmd.name + " not found.  " + kPressAnyKey);
        break;
      case run_code::kNoMemory:
        centred(kMessageRow, "Not enough memory to run program.");
        centred(kMessageRow + 1, "Consider increasing the availability of");
        centred(kMessageRow + 2,
                "either EMS memory or disk space on current drive.");
        centred(kMessageRow + 3, kPressAnyKey);
        break;
      default:
        centred(kMessageRow,
                "Cannot execute " + cmd.name + "   " + kPressAnyKey);
        break;
    }
    screen_.keyboard.ReadKeyEvent();
    return;
  }

  screen_.windows.HideCursor();
  // A program that failed says so, and its output then stays in view until
  // the key even when the line asked for no pause.
  const ChildEnd& end = runner_.LastChildEnd();
  if (end.Failed()) screen_.console.WritePlainLine(ChildEndLine(cmd.name, end));
  // The program's output stays in view until the key.
  if (!cmd.NoPauseOption || end.Failed())
    screen_.console.PlainKeyWait(kReturnPrompt, kReturnAttr);
  screen_.console.Resume();
  if (screen_.console.SizeChanged()) screen_.console.AdoptTerminalSize();
  screen_.colours.VideoSetup();
}

}  // namespace quire
