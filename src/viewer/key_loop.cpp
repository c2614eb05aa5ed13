// SPDX-License-Identifier: MIT
// The key loop: one key at a time, dispatched through the key table
// (key_table.cpp), whose rows of the book's own keys compare the
// upper-cased code (the scan codes of extended keys too, so Ctrl-Right 74h
// arrives as 54h and Alt-F1 68h as Up 48h), and the movements it runs.
#include "platform/key_event.h"
#include "platform/own_executable.h"
#include "viewer/key_table.h"
#include "viewer/viewer.h"

namespace quire {

namespace {
constexpr char kQuitQuestion[] = "  Quit? (Y/N) Y  ";
constexpr uint8_t kQuitAttr = 0x07;
}  // namespace

void Viewer::KeyLoop() {
  for (;;) {
    // A new terminal size is drawn at once, while the loop waits; the key
    // that comes after it does only its own work.
    if (console_.SizeChanged()) AdoptNewSize();
    // While the loop waits, the pages of the text that drawing the screen
    // read go (the first screen's too), so that the next key's pages come
    // in beside none of them.
    if (text_pages_ != nullptr) text_pages_->LetPagesGo();
    KeyEvent key;
    if (!keyboard_.ReadKeyEventUnlessResized(&key)) continue;
    // A note on the bottom row goes with the next key, which then does its
    // own work.
    if (bottom_row_note_) {
      bottom_row_note_ = false;
      bars_.DrawBars();
    }
    // F10, and Ctrl-F7 whose scan code upper-cases to F10's.
    if (key.extended && Keyboard::UpperCaseCode(key.code) == scan::kF10) {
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
    if (!bottom_row_note_) bars_.DrawPosition();
    if (!go_on) return;
  }
}

bool Viewer::DispatchKey(KeyEvent key) {
  quit_ = false;
  const KeyRow* row = FindKeyRow(key);
  // A key in no row, or one the book does not allow, does nothing.
  if (row == nullptr || !NeedHolds(row->enabled, image_.header(), secure_))
    return true;
  const bool marks_ended =
      NeedHolds(row->leaves_page, image_.header(), secure_) && marks_.Clear();
  row->handler(*this, key);
  // A box or a bottom-row question puts back the cells it covered, marks
  // and all: the page is drawn again without the marks that have ended.
  if (marks_ended && !quit_ && !program_end_.requested) page_.DrawPage();
  return !quit_;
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
