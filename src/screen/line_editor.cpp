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
                              const std::string& initial, std::string* result) {
  width = std::clamp(width, 1, 255);
  // A default longer than the field is cut to it: the editor's text never
  // exceeds the field, and Esc brings back what the field could show.
  const std::string original = initial.substr(0, width);
  std::string text = original;
  bool first_key = !std::exchange(keep_initial_text_, false);

  windows_.MoveCursor(col, row);
  WriteAtCursor(text);
  if (monochrome_display_)
    windows_.SetCursorShape(kMonoCursorStart, kMonoCursorEnd);
  else
    windows_.SetCursorShape(kColourCursorStart, kColourCursorEnd);
  // Position: 1-based index of the character under the cursor.
  int pos = static_cast<int>(text.size()) + 1;
  windows_.MoveCursor(col + pos - 1, row);

  // Removes the character at `pos` (if any) and redraws the text with one
  // blank after it, over the cell the shorter text no longer covers.
  auto delete_at_position = [&] {
    int cursor = windows_.CursorColumn();
    if (pos <= static_cast<int>(text.size())) text.erase(pos - 1, 1);
    windows_.MoveCursor(col, row);
    WriteAtCursor(text + " ");
    windows_.MoveCursor(cursor, row);
  };

  KeyEvent key;
  do {
    key = keyboard_.ReadKeyEvent();
    const bool typable = !key.extended && IsEditableChar(key.code);

    if (first_key && typable) {
      text.clear();
      pos = 1;
      windows_.MoveCursor(col, row);
      WriteAtCursor(Blanks(width));
      windows_.MoveCursor(col, row);
    }
    first_key = false;

    if (typable) {
      // Past a full field (a default as long as the field, kept by a first
      // key that typed nothing) there is no cell to type into.
      if (pos > width) continue;
      const char ch = static_cast<char>(key.code);
      const int cursor = windows_.CursorColumn();
      if (insert_mode_) {
        if (static_cast<int>(text.size()) >= width) continue;  // full: drop
        text.insert(text.begin() + (pos - 1), ch);
        windows_.MoveCursor(col, row);
        WriteAtCursor(text);
        if (pos == width) {
          windows_.MoveCursor(cursor, row);
        } else {
          ++pos;
          windows_.MoveCursor(cursor + 1, row);
        }
      } else {
        if (pos <= static_cast<int>(text.size()))
          text[pos - 1] = ch;
        else
          text.push_back(ch);
        WriteAtCursor(std::string(1, ch));
        if (pos == width)
          windows_.MoveCursor(windows_.CursorColumn() - 1, row);
        else
          ++pos;
      }
      continue;  // a typed character never ends the field
    }

    if (!key.extended) {
      if (key.code == keys::kBackspace) {
        if (pos > 1) {
          --pos;
          delete_at_position();
          windows_.MoveCursor(windows_.CursorColumn() - 1, row);
        }
      } else if (key.code == keys::kEsc) {
        text = original;
        windows_.MoveCursor(col, row);
        WriteAtCursor(text + Blanks(width - static_cast<int>(text.size())));
      }
      continue;
    }

    const int len = static_cast<int>(text.size());
    switch (key.code) {
      case scan::kDel:
        delete_at_position();
        break;
      case scan::kIns:
        insert_mode_ = !insert_mode_;
        break;
      case scan::kLeft:
        if (pos != 1) {
          --pos;
          windows_.MoveCursor(windows_.CursorColumn() - 1, row);
        }
        break;
      case scan::kRight:
        if (pos < width && pos < len + 1) {
          ++pos;
          windows_.MoveCursor(windows_.CursorColumn() + 1, row);
        }
        break;
      case scan::kHome:
        pos = 1;
        windows_.MoveCursor(col, row);
        break;
      case scan::kEnd:
        if (len < width) {
          pos = len + 1;
          windows_.MoveCursor(col + len, row);
        } else {
          pos = len;
          windows_.MoveCursor(col + len - 1, row);
        }
        break;
      default:
        break;
    }
  } while (!IsExitKey(key));

  *result = key == KeyEvent{keys::kEsc, false} ? original : text;
  return key;
}

KeyEvent LineEditor::EditWithPrompt(int col, int row, int width,
                                    const std::string& prompt,
                                    std::string* text) {
  windows_.MoveCursor(col, row);
  const uint8_t saved_attr = text_.text_attr();
  // Bright white on the caller's background, the blink bit cleared.
  text_.set_text_attr(static_cast<uint8_t>((saved_attr & 0x70) | 0x0F));
  WriteAtCursor(prompt);
  text_.set_text_attr(monochrome_display_ ? kMonoFieldAttr : kColourFieldAttr);
  WriteAtCursor(Blanks(width));

  std::string edited;
  const KeyEvent exit = LineEdit(col + static_cast<int>(prompt.size()), row,
                                 width, *text, &edited);
  *text = edited;

  text_.set_text_attr(saved_attr);
  windows_.MoveCursor(col, row);
  WriteAtCursor(prompt + edited +
                Blanks(width - static_cast<int>(edited.size())));
  return exit;
}

}  // namespace quire
