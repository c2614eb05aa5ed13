// SPDX-License-Identifier: MIT
#include "programs/program_menu.h"

#include <algorithm>
#include <utility>

#include "book/line_decoder.h"
#include "platform/console.h"
#include "platform/key_event.h"
#include "platform/process.h"
#include "platform/unicode_text.h"
#include "programs/command_notice.h"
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
  PaintBar(*cursor - above + 1);
}

int ProgramMenu::ShowCommandOf(int line, bool question, int covered) {
  const ProgramCommand cmd = ParseProgramLine(
      decoder_.GetLineText(static_cast<LineNumber>(line), true));
  const int bottom = screen_.colours.ScreenRows();
  // The rows above the bottom one that the last notice covered get their
  // lines back; the bar is painted again where it stood on one of them.
  for (int row = bottom - covered; row < bottom; ++row) {
    page_.DrawLine(static_cast<LineNumber>(row - 1) + view_.linesAbove, row);
    if (!question && row == line - static_cast<int>(view_.linesAbove) + 1)
      PaintBar(row);
  }
  // A line that runs nothing asks nothing.
  if (question && !cmd.complete) return -1;
  // A UTF-8 book's command is laid out by the columns its characters
  // take, blanks kept for them, and written over those blanks.
  const bool utf8 = decoder_.image().coding() == TextCoding::Utf8;
  ProgramCommand laid_out = cmd;
  if (utf8) {
    laid_out.name.assign(TextColumns(cmd.name), ' ');
    laid_out.params.assign(TextColumns(cmd.params), ' ');
  }
  const std::string notice =
      CommandNotice(laid_out, question, VideoMemory::kColumns);
  const int rows = static_cast<int>(notice.size()) / VideoMemory::kColumns;
  // Never over the top bar: a command longer than the text rows can hold
  // does not occur (a stored line has at most 255 characters).
  const int above = std::min(rows - 1, bottom - 2);
  const uint8_t attr = screen_.colours.PromptAttr();
  std::string row;
  for (int i = 0; i <= above; ++i) {
    row.assign(
        notice,
        static_cast<size_t>(rows - 1 - above + i) * VideoMemory::kColumns,
        VideoMemory::kColumns);
    screen_.writer.WriteAttrText(1, bottom - above + i, attr, row);
  }
  if (utf8 && cmd.complete) {
    // A character past column 80 goes on in the row below, as the notice
    // does; the name starts the first row.
    const int top = bottom - above;
    const size_t lead = sizeof kRunLead - 1;
    screen_.writer.WriteAttrUtf8(static_cast<int>(lead) + 1, top, attr,
                                 cmd.name);
    const size_t at = lead + laid_out.name.size() + 1;
    screen_.writer.WriteAttrUtf8(
        static_cast<int>(at % VideoMemory::kColumns) + 1,
        top + static_cast<int>(at / VideoMemory::kColumns), attr, cmd.params);
  }
  return above;
}

void ProgramMenu::PaintBar(int row) {
  // The bar's colours over the whole row; the characters stay.
  screen_.writer.SetAttrRun(
      1, row, screen_.writer.IsColourDisplay() ? kBarAttrColour : kBarAttrMono,
      VideoMemory::kColumns);
}

void ProgramMenu::OpenProgramMenu() {
  int count = 0, first_found = 0;
  for (int n = view_.firstLine; n <= LastVisibleLine(); ++n) {
    if (!IsProgramLine(n)) continue;
    if (count++ == 0) first_found = n;
  }

  // One program line: its command and the question, and only a plain
  // Enter runs it (a second X does not: the reader must have read it).
  // Several: the bar chooses, the help line stands on the top row, and the
  // bottom row shows the command of the line under the bar, so Enter or X
  // runs what is shown.
  const bool menu = count >= 2;
  int cursor = first_found;
  if (menu) {
    screen_.writer.WriteAttrText(
        1, 1,
        screen_.writer.IsColourDisplay() ? kHelpAttrColour : kHelpAttrMono,
        kProgramMenuHelp);
    cursor = view_.firstLine - 1;
    MoveProgramHighlight(&cursor, true);
  }
  int chosen = 0;
  int covered = count == 0 ? -1 : ShowCommandOf(cursor, !menu, 0);
  while (covered >= 0) {
    const KeyEvent key = screen_.keyboard.ReadKeyEvent();
    const uint8_t code = Keyboard::UpperCaseCode(key.code);
    const bool take = code == keys::kEnter || (menu && code == 'X');
    if (key.extended) {
      if (!menu) continue;
      bool moved = true;
      if (code == scan::kUp || code == scan::kLeft)
        MoveProgramHighlight(&cursor, false);
      else if (code == scan::kDown || code == scan::kRight)
        MoveProgramHighlight(&cursor, true);
      else
        moved = false;
      if (moved) covered = ShowCommandOf(cursor, false, covered);
    } else if (take) {
      chosen = cursor;
    }
    // Esc ends without a choice, and in the menu so does an extended key
    // with one of the three codes (Shift-F5, Alt-1).
    if (take || code == keys::kEsc) break;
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
