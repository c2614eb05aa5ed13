#include "programs/program_menu.h"

#include <utility>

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
#include "viewer/line_decoder.h"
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

ProgramMenu::ProgramMenu(Console& console, ScreenWriter& writer,
                         Windows& windows, Keyboard& keyboard,
                         const LineDecoder& decoder, ViewState& view,
                         Colours& colours, PageDisplay& page, Bars& bars,
                         ProgramRunner& runner,
                         std::function<void()> restore_screen)
    : console_(console),
      writer_(writer),
      windows_(windows),
      keyboard_(keyboard),
      decoder_(decoder),
      view_(view),
      colours_(colours),
      page_(page),
      bars_(bars),
      runner_(runner),
      restore_screen_(std::move(restore_screen)) {}

int ProgramMenu::LastVisibleLine() const {
  return view_.LastLineInView(colours_.ScreenRows());
}

bool ProgramMenu::IsProgramLine(int n) const {
  if (n < 1 || n > decoder_.lineCount()) return false;
  const uint16_t line = static_cast<uint16_t>(n);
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
    page_.DrawLine(static_cast<uint16_t>(*cursor), *cursor - above + 1);
  // Callers make sure a program line is in view; the bound only keeps a
  // mistake from looping for ever.
  const int visible = LastVisibleLine() - view_.firstLine + 1;
  StepProgramCursor(cursor, forward);
  for (int steps = 0; !IsProgramLine(*cursor) && steps < visible; ++steps)
    StepProgramCursor(cursor, forward);
  const uint8_t attr =
      writer_.IsColourDisplay() ? kBarAttrColour : kBarAttrMono;
  const int row = *cursor - above + 1;
  // The characters shown stay (whatever their script); only their colour
  // changes.
  writer_.SetAttrRun(1, row, attr, VideoMemory::kColumns);
}

void ProgramMenu::OpenProgramMenu() {
  int count = 0, first_found = 0;
  for (int n = view_.firstLine; n <= LastVisibleLine(); ++n) {
    if (!IsProgramLine(n)) continue;
    if (count++ == 0) first_found = n;
  }

  int chosen = 0;
  if (count >= 2) {
    writer_.WriteAttrText(
        1, colours_.ScreenRows(),
        writer_.IsColourDisplay() ? kHelpAttrColour : kHelpAttrMono,
        kProgramMenuHelp);
    int cursor = view_.firstLine - 1;
    MoveProgramHighlight(&cursor, true);
    for (;;) {
      const KeyEvent key = keyboard_.ReadKeyEvent();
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
    RunProgramLine(decoder_.GetLineText(static_cast<uint16_t>(chosen), true));
  bars_.DrawBars();
  page_.DrawPage();
}

void ProgramMenu::RunProgramLine(const std::string& line) {
  const ProgramCommand cmd = ParseProgramLine(line);
  if (!cmd.complete) return;

  restore_screen_();
  console_.Suspend();
  // The program gets a cleared screen, with "Executing" on its top line.
  console_.ClearPlainScreen();
  console_.WritePlainLine("Executing " + cmd.name);
  runner_.RunProgram(cmd.name, cmd.params, cmd.NoSwapOption);

  if (runner_.RunResult() != run_code::kRan) {
    console_.Resume();
    if (console_.SizeChanged()) console_.AdoptTerminalSize();
    colours_.VideoSetup();
    windows_.FillRect(1, 1, VideoMemory::kColumns, colours_.ScreenRows(), 7, 0,
                      ' ');
    auto centred = [&](int row, const std::string& text) {
      writer_.WriteCentred(1, VideoMemory::kColumns, row, kMessageFore,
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
    keyboard_.ReadKeyEvent();
    return;
  }

  windows_.HideCursor();
  // A program that failed says so, and its output then stays in view until
  // the key even when the line asked for no pause.
  const ChildEnd& end = runner_.LastChildEnd();
  if (end.Failed()) console_.WritePlainLine(ChildEndLine(cmd.name, end));
  // The program's output stays in view until the key.
  if (!cmd.NoPauseOption || end.Failed())
    console_.PlainKeyWait(kReturnPrompt, kReturnAttr);
  console_.Resume();
  if (console_.SizeChanged()) console_.AdoptTerminalSize();
  colours_.VideoSetup();
}

}  // namespace quire
