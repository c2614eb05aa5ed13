// SPDX-License-Identifier: MIT
// The key loop: one key at a time, upper-cased (the scan codes of extended
// keys too, so Ctrl-Right 74h arrives as 54h and Alt-F1 68h as Up 48h),
// dispatched through the table of extended keys or of plain keys.
#include "platform/key_event.h"
#include "viewer/viewer.h"

namespace quire {

namespace {
// Extended keys by their upper-cased scan codes: 74h and 76h come in 20h
// lower, where Shift-F1 and Shift-F3 already stand.
constexpr uint8_t kCtrlRightUpper = scan::kCtrlRight - 0x20;  // 54h
constexpr uint8_t kCtrlPgDnUpper = scan::kCtrlPgDn - 0x20;    // 56h
static_assert(scan::kCtrlLeft - 0x20 == scan::kDel);

constexpr char kQuitQuestion[] = "  Quit? (Y/N) Y  ";
constexpr uint8_t kQuitAttr = 0x07;
}  // namespace

void Viewer::KeyLoop() {
  for (;;) {
    // A new terminal size is drawn at once, while the loop waits; the key
    // that comes after it does only its own work.
    if (console_.SizeChanged()) AdoptNewSize();
    KeyEvent key;
    if (!keyboard_.ReadKeyEventUnlessResized(&key)) continue;
    key.code = Keyboard::UpperCaseCode(key.code);
    if (key.extended && key.code == scan::kF10) {
      // F10 is the plain key M, also for whoever reads LastKeyExtended.
      key = PlainKey('M');
      keyboard_.ClearLastKeyExtended();
    } else if (search_.RepeatOnEnter()) {
      // Right after a search a plain Enter repeats it; any other key ends
      // that (F10 aside).
      search_.set_repeat_on_enter(!key.extended && key.code == keys::kEnter);
      if (search_.RepeatOnEnter()) key = PlainKey('R');
    }
    const bool go_on = DispatchKey(key);
    if (program_end_.requested) return;
    bars_.DrawPosition();
    if (!go_on) return;
  }
}

bool Viewer::DispatchKey(KeyEvent key) {
  if (DispatchPagerKey(key)) return true;
  const bool marks_ended = EndMarksBefore(key);
  const unsigned hits = search_.HitCount();
  const bool go_on =
      key.extended ? DispatchExtended(key.code) : DispatchPlain(key.code);
  // A box or a bottom-row question puts back the cells it covered, marks
  // and all: the page is drawn again without the marks that have ended.
  if (marks_ended && go_on && !program_end_.requested) page_.DrawPage();
  FollowTextSearch(key, hits);
  return go_on;
}

bool Viewer::DispatchExtended(uint8_t code) {
  switch (code) {
    case scan::kUp: page_.LineUp(); break;
    case scan::kDown: page_.LineDown(); break;
    case scan::kLeft: ScrollLeft(); break;
    case scan::kRight: ScrollRight(); break;
    case kCtrlRightUpper: page_.TabRight(); break;
    case scan::kShiftTab:
    case scan::kDel:  // also Ctrl-Left (73h upper-cased)
      page_.TabLeft();
      break;
    case scan::kPgDn: PageDown(); break;
    case scan::kPgUp: PageUp(); break;
    case scan::kHome:
    case scan::kCtrlPgUp: GoHome(); break;
    case scan::kEnd:
    case kCtrlPgDnUpper: GoEnd(); break;
    case scan::kAltC: CycleColours(); break;
    default: break;
  }
  return true;
}

bool Viewer::DispatchPlain(uint8_t code) {
  switch (code) {
    case 'I': info_box_.ShowInfoBox(); break;
    case 'F': search_.FindText(false); break;
    case 'T':
      if (image_.header().fileOutputAllowed()) send_to_file_.Run();
      break;
    case 'P':
      if (image_.header().printingAllowed()) printing_.Print();
      break;
    case 'R':
      if (!search_.SearchText().empty()) search_.FindText(true);
      break;
    case ' ': page_.LineDown(); break;
    case keys::kTab: page_.TabRight(); break;
    case 'M':  // F10 and Ctrl-F7 arrive as M
      if (image_.header().sectionCount() > 1) OpenSectionMenu();
      break;
    case keys::kEsc:
      // With two or more sections Esc opens the section menu.
      if (image_.header().sectionCount() <= 1) {
        QuitQuestion();
      } else {
        OpenSectionMenu();
      }
      break;
    case 'X': program_menu_.OpenProgramMenu(); break;
    case 'Q': return false;
    default: break;
  }
  return true;
}

void Viewer::OpenSectionMenu() {
  if (section_menu_.OpenSectionMenu() != PickOutcome::kQuit) return;
  RestoreScreen();
  program_end_.Request(0);
}

void Viewer::PageDown() {
  const int step = colours_.ScreenRows() - 3;
  if (view_.firstLine + step >= view_.lineCount) return;
  view_.MoveTo(static_cast<LineNumber>(view_.firstLine + step));
  page_.DrawPage();
}

void Viewer::PageUp() {
  if (view_.linesAbove == 0) return;
  const auto rows = static_cast<LineNumber>(colours_.ScreenRows());
  if (view_.firstLine < rows - 2) {
    view_.MoveTo(1);
  } else {
    view_.MoveTo(static_cast<LineNumber>(view_.firstLine - (rows - 3)));
  }
  page_.DrawPage();
}

void Viewer::GoHome() {
  view_.MoveTo(1);
  page_.DrawPage();
}

void Viewer::GoEnd() {
  const auto rows = static_cast<LineNumber>(colours_.ScreenRows());
  if (rows - 2 >= view_.lineCount) return;
  view_.MoveTo(static_cast<LineNumber>(view_.lineCount - (rows - 3)));
  page_.DrawPage();
}

void Viewer::ScrollLeft() {
  if (view_.hScroll == 0) return;
  --view_.hScroll;
  page_.DrawPage();
}

void Viewer::ScrollRight() {
  if (view_.hScroll > kMaxScrollStart) return;
  ++view_.hScroll;
  page_.DrawPage();
}

void Viewer::CycleColours() {
  if (!colours_.CycleColourScheme()) return;
  bars_.DrawBars();
  page_.DrawPage();
}

void Viewer::QuitQuestion() {
  const int row = colours_.ScreenRows();
  windows_.MoveCursor(1, row);
  text_console_.set_text_attr(kQuitAttr);
  bars_.WriteAtCursor(kQuitQuestion);
  windows_.MoveCursor(windows_.CursorColumn() - 3, row);
  windows_.ShowCursor();
  for (;;) {
    // The answer is read without looking at the extended flag.
    const uint8_t code = Keyboard::UpperCaseCode(keyboard_.ReadKeyEvent().code);
    if (code == keys::kEnter || code == 'Y') {
      RestoreScreen();
      program_end_.Request(0);
      return;
    }
    if (code == keys::kEsc || code == 'N') {
      windows_.HideCursor();
      bars_.DrawBars();
      return;
    }
  }
}

}  // namespace quire
