// SPDX-License-Identifier: MIT
#include "screen/line_editor.h"

#include <algorithm>
#include <utility>

#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"

namespace quire {

namespace {

// The editor's underline cursor, in scan lines.
constexpr uint8_t kColourCursorStart = 6;
constexpr uint8_t kColourCursorEnd = 7;
constexpr uint8_t kMonoCursorStart = 12;
constexpr uint8_t kMonoCursorEnd = 13;

bool IsExitKey(KeyEvent key) {
  if (key.extended) return key.code == scan::kUp || key.code == scan::kDown;
  return key.code == keys::kEnter || key.code == keys::kEsc;
}

std::string Blanks(int n) {
  return std::string(std::max(n, 0), ' ');
}

}  // namespace

LineEditor::LineEditor(ScreenWriter& writer, Windows& windows,
                       TextConsole& text, Keyboard& keyboard)
    : writer_(writer), windows_(windows), text_(text), keyboard_(keyboard) {
  InitLineEditor();
}

void LineEditor::InitLineEditor() {
  monochrome_display_ = writer_.GetVideoMode() == 7;
}

void LineEditor::WriteAtCursor(const std::string& text) {
  int col = windows_.CursorColumn();
  int row = windows_.CursorRow();
  writer_.WriteAttrText(col, row, text_.text_attr(), text);
  windows_.MoveCursor(col + static_cast<int>(text.size()), row);
}

KeyEvent LineEditor::LineEdit(int col, int row, int width,
                              const std::string& initial, std::string* result,
                              int capacity) {
  width = std::clamp(width, 1, 255);
  capacity = capacity <= 0 ? width : std::clamp(capacity, width, 255);
  // Only a field that holds more than it shows scrolls sideways.
  const bool scrolls = capacity > width;
  // A default longer than the field is cut to it: the editor's text never
  // exceeds the field, and Esc brings back what the field could show.
  const std::string original = initial.substr(0, capacity);
  std::string text = original;
  bool first_key = !std::exchange(keep_initial_text_, false);

  if (monochrome_display_)
    windows_.SetCursorShape(kMonoCursorStart, kMonoCursorEnd);
  else
    windows_.SetCursorShape(kColourCursorStart, kColourCursorEnd);
  // Position: 1-based index of the character under the cursor. Offset:
  // characters scrolled out of the field on the left.
  int pos = static_cast<int>(text.size()) + 1;
  int offset = 0;

  // Shows the text from `offset` in the field, blanks after it, with the
  // cursor on `pos`. A scrolling field first moves `offset` so that the
  // cursor stays inside and as much of the text shows as fits.
  auto show = [&] {
    const int len = static_cast<int>(text.size());
    if (scrolls) {
      offset = std::max(0, std::min(offset, len + 1 - width));
      if (pos - 1 < offset) offset = pos - 1;
      if (pos - 1 - offset > width - 1) offset = pos - width;
    }
    const std::string shown =
        text.substr(std::min(offset, len), static_cast<size_t>(width));
    windows_.MoveCursor(col, row);
    WriteAtCursor(shown + Blanks(width - static_cast<int>(shown.size())));
    windows_.MoveCursor(col + pos - 1 - offset, row);
  };
  show();

  KeyEvent key;
  do {
    key = keyboard_.ReadKeyEvent();
    const bool typable = !key.extended && IsEditableChar(key.code);

    if (first_key && typable) {
      text.clear();
      pos = 1;
      offset = 0;
      show();
    }
    first_key = false;

    if (typable) {
      // Past a full field (a default as long as the field, kept by a first
      // key that typed nothing) there is no cell to type into.
      if (pos > capacity) continue;
      const char ch = static_cast<char>(key.code);
      if (insert_mode_) {
        if (static_cast<int>(text.size()) >= capacity) continue;  // full
        text.insert(text.begin() + (pos - 1), ch);
      } else if (pos <= static_cast<int>(text.size())) {
        text[pos - 1] = ch;
      } else {
        text.push_back(ch);
      }
      // On the last cell the cursor stays on it.
      if (pos < capacity) ++pos;
      show();
      continue;  // a typed character never ends the field
    }

    if (!key.extended) {
      if (key.code == keys::kBackspace) {
        if (pos > 1) {
          --pos;
          text.erase(pos - 1, 1);
          show();
        }
      } else if (key.code == keys::kEsc) {
        text = original;
        pos = static_cast<int>(text.size()) + 1;
        offset = 0;
        show();
        // The editor ends here, the cursor after the field as the blanks
        // left it.
        windows_.MoveCursor(col + width, row);
      }
      continue;
    }

    const int len = static_cast<int>(text.size());
    switch (key.code) {
      case scan::kDel:
        if (pos <= len) text.erase(pos - 1, 1);
        break;
      case scan::kIns:
        insert_mode_ = !insert_mode_;
        break;
      case scan::kLeft:
        if (pos != 1) --pos;
        break;
      case scan::kRight:
        if (pos < capacity && pos < len + 1) ++pos;
        break;
      case scan::kHome:
        pos = 1;
        break;
      case scan::kEnd:
        pos = len < capacity ? len + 1 : len;
        break;
      default:
        break;
    }
    show();
  } while (!IsExitKey(key));

  *result = key == KeyEvent{keys::kEsc, false} ? original : text;
  return key;
}

KeyEvent LineEditor::EditWithPrompt(int col, int row, int width,
                                    const std::string& prompt,
                                    std::string* text, int capacity) {
  windows_.MoveCursor(col, row);
  const uint8_t saved_attr = text_.text_attr();
  // Bright white on the caller's background, the blink bit cleared.
  text_.set_text_attr(static_cast<uint8_t>((saved_attr & 0x70) | 0x0F));
  WriteAtCursor(prompt);
  text_.set_text_attr(monochrome_display_ ? kMonoFieldAttr : kColourFieldAttr);
  WriteAtCursor(Blanks(width));

  std::string edited;
  const KeyEvent exit = LineEdit(col + static_cast<int>(prompt.size()), row,
                                 width, *text, &edited, capacity);
  *text = edited;

  // The answer in the caller's colour, as far as the field shows it.
  text_.set_text_attr(saved_attr);
  windows_.MoveCursor(col, row);
  const std::string shown = edited.substr(0, static_cast<size_t>(width));
  WriteAtCursor(prompt + shown +
                Blanks(width - static_cast<int>(shown.size())));
  return exit;
}

}  // namespace quire
