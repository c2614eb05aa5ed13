// SPDX-License-Identifier: MIT
#include "screen/line_editor.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"
#include "platform/unicode_text.h"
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

LineEditor::FieldText LineEditor::FromCp437(std::string_view text) {
  FieldText field;
  for (char c : text)
    field.push_back(FieldChar{static_cast<uint8_t>(c), {}});
  return field;
}

LineEditor::FieldText LineEditor::FromUtf8(std::string_view text) {
  FieldText field;
  size_t pos = 0;
  TextChar ch;
  while (NextTextChar(text, &pos, &ch)) {
    const uint8_t byte = Cp437ByteForTyped(ch.base);
    if (ch.mark_count == 0 && byte != 0)
      field.push_back(FieldChar{byte, {}});
    else if (ch.width < 1)
      field.push_back(FieldChar{'?', {}});
    else
      field.push_back(FieldChar{0, ch});
  }
  return field;
}

std::string LineEditor::ToCp437(const FieldText& text) {
  std::string out;
  // Only a field that takes any character holds one beyond code page 437.
  for (const FieldChar& c : text)
    out.push_back(static_cast<char>(c.ch.base == 0 ? c.byte : '?'));
  return out;
}

std::string LineEditor::ToUtf8(const FieldText& text) {
  std::string out;
  for (const FieldChar& c : text) {
    if (c.ch.base == 0)
      AppendUtf8(c.byte == 0 ? U' ' : Cp437Glyph(c.byte), &out);
    else
      AppendTextChar(c.ch, &out);
  }
  return out;
}

int LineEditor::WriteField(int col, int row, int cells, const FieldText& text,
                           size_t from, int blanksTo) {
  const uint8_t attr = text_.text_attr();
  int used = 0;
  // Code page 437 characters go out a run at a time.
  std::string run;
  const auto flush = [&] {
    if (run.empty()) return;
    writer_.WriteAttrText(col + used - static_cast<int>(run.size()), row, attr,
                          run);
    run.clear();
  };
  for (size_t i = from; i < text.size(); ++i) {
    const FieldChar& c = text[i];
    if (used + c.width() > cells) break;  // cut by the field's end: blanks
    if (c.ch.base == 0) {
      run.push_back(static_cast<char>(c.byte));
    } else {
      flush();
      std::string utf8;
      AppendTextChar(c.ch, &utf8);
      writer_.WriteAttrUtf8(col + used, row, attr, utf8);
    }
    used += c.width();
  }
  flush();
  const int blanks = std::min(cells, blanksTo) - used;
  if (blanks > 0)
    writer_.FillAttr(col + used, row, attr, ' ', static_cast<size_t>(blanks));
  return used;
}

KeyEvent LineEditor::LineEdit(int col, int row, int width,
                              const std::string& initial, std::string* result,
                              int capacity) {
  return EditString(col, row, width, {}, initial, result, false, capacity);
}

KeyEvent LineEditor::LineEditUtf8(int col, int row, int width,
                                  const std::string& initial,
                                  std::string* result, int capacity) {
  return EditString(col, row, width, {}, initial, result, true, capacity);
}

KeyEvent LineEditor::EditWithPrompt(int col, int row, int width,
                                    const std::string& prompt,
                                    std::string* text, int capacity) {
  return EditString(col, row, width, &prompt, *text, text, false, capacity);
}

KeyEvent LineEditor::EditWithPromptUtf8(int col, int row, int width,
                                        const std::string& prompt,
                                        std::string* text, int capacity) {
  return EditString(col, row, width, &prompt, *text, text, true, capacity);
}

KeyEvent LineEditor::EditString(int col, int row, int width,
                                const std::string* prompt,
                                const std::string& initial, std::string* result,
                                bool utf8, int capacity) {
  FieldText field = utf8 ? FromUtf8(initial) : FromCp437(initial);
  const KeyEvent exit =
      prompt == nullptr
          ? Edit(col, row, width, field, utf8, capacity, &field)
          : EditPrompted(col, row, width, *prompt, &field, utf8, capacity);
  *result = utf8 ? ToUtf8(field) : ToCp437(field);
  return exit;
}

KeyEvent LineEditor::Edit(int col, int row, int width, const FieldText& initial,
                          bool any_char, int capacity, FieldText* result) {
  width = std::clamp(width, 1, 255);
  capacity = capacity <= 0 ? width : std::clamp(capacity, width, 255);
  // Only a field that holds more than it shows scrolls sideways.
  const bool scrolls = capacity > width;
  // A default longer than the field is cut to it: the editor's text never
  // exceeds the field, and Esc brings back what the field could show.
  const FieldText original(
      initial.begin(),
      initial.begin() + std::min<size_t>(initial.size(), capacity));
  FieldText text = original;
  bool first_key = !std::exchange(keep_initial_text_, false);

  if (monochrome_display_)
    windows_.SetCursorShape(kMonoCursorStart, kMonoCursorEnd);
  else
    windows_.SetCursorShape(kColourCursorStart, kColourCursorEnd);
  // Position: 1-based index of the character under the cursor. Offset:
  // characters scrolled out of the field on the left. Cells: what the
  // characters from index a to b (not included) take.
  int pos = static_cast<int>(text.size()) + 1;
  int offset = 0;
  const auto cells = [&](int a, int b) {
    int n = 0;
    for (int i = a; i < b && i < static_cast<int>(text.size()); ++i)
      n += text[i].width();
    return n;
  };
  // Whether the cursor has a cell of the field at position p: a field that
  // scrolls has one for every character it holds, one that does not for
  // the characters its cells show.
  const auto has_cell = [&](int p) {
    return scrolls ? p <= capacity : cells(0, p - 1) + 1 <= width;
  };
  // Whether `c` may take the place of `replaced` cells in the text.
  const auto fits = [&](const FieldChar& c, int replaced) {
    return scrolls ||
           cells(0, static_cast<int>(text.size())) - replaced + c.width() <=
               width;
  };

  // What the field shows: the text from shown_offset as last written and
  // the cells it took, the others blank. A change is written from its
  // first character on: typing at the end writes one cell, not the field.
  FieldText shown;
  int shown_offset = -1;
  int shown_cells = width;
  const auto same = [](const FieldChar& a, const FieldChar& b) {
    return a.byte == b.byte && a.ch.base == b.ch.base &&
           a.ch.width == b.ch.width && a.ch.mark_count == b.ch.mark_count &&
           std::equal(a.ch.marks, a.ch.marks + a.ch.mark_count, b.ch.marks);
  };
  // Shows the text from `offset` in the field, blanks after it, with the
  // cursor on `pos`. A scrolling field first moves `offset` so that the
  // cursor stays inside and as much of the text shows as fits.
  auto show = [&] {
    const int len = static_cast<int>(text.size());
    if (scrolls) {
      offset = std::min(offset, len);
      while (offset > 0 && cells(offset - 1, len) + 1 <= width)
        --offset;
      if (pos - 1 < offset) offset = pos - 1;
      const int at_cursor = pos <= len ? text[pos - 1].width() : 1;
      while (offset < pos - 1 && cells(offset, pos - 1) + at_cursor > width)
        ++offset;
    }
    auto from = static_cast<size_t>(offset);
    int before = 0;  // the cells of the characters that stay as shown
    if (offset == shown_offset)
      for (; from < text.size() && from < shown.size() &&
             same(text[from], shown[from]);
           ++from)
        before += text[from].width();
    if (before > width) before = width;
    shown_cells = before + WriteField(col + before, row, width - before, text,
                                      from, shown_cells - before);
    shown = text;
    shown_offset = offset;
    windows_.MoveCursor(col + cells(offset, pos - 1), row);
  };
  show();

  KeyEvent key;
  do {
    key = keyboard_.ReadKeyEvent();
    FieldChar typed;
    bool typable = false;
    if (!key.extended && key.unicode == 0 && IsEditableChar(key.code)) {
      typed.byte = key.code;
      typable = true;
    } else if (!key.extended && key.unicode != 0 && any_char) {
      typed.ch.base = key.unicode;
      typed.ch.width = CharWidth(key.unicode);
      typable = typed.ch.width >= 0;
    }

    if (first_key && typable) {
      text.clear();
      pos = 1;
      offset = 0;
      show();
    }
    first_key = false;

    if (typable && typed.width() == 0) {
      // A combining mark joins the character before the cursor.
      if (pos > 1) {
        TextChar& before = text[pos - 2].ch;
        if (before.base == 0) before.base = Cp437Glyph(text[pos - 2].byte);
        if (before.mark_count < kMaxMarks)
          before.marks[before.mark_count++] = typed.ch.base;
        show();
      }
      continue;
    }
    if (typable) {
      // Past a full field (a default as long as the field, kept by a first
      // key that typed nothing) there is no cell to type into.
      if (!has_cell(pos)) continue;
      const int len = static_cast<int>(text.size());
      if (insert_mode_) {
        if (len >= capacity || !fits(typed, 0)) continue;  // full
        text.insert(text.begin() + (pos - 1), typed);
      } else if (pos <= len) {
        if (!fits(typed, text[pos - 1].width())) continue;
        text[pos - 1] = typed;
      } else {
        if (!fits(typed, 0)) continue;
        text.push_back(typed);
      }
      // On the last cell the cursor stays on it.
      if (has_cell(pos + 1)) ++pos;
      show();
      continue;  // a typed character never ends the field
    }

    if (!key.extended && key.unicode == 0) {
      if (key.code == keys::kBackspace) {
        if (pos > 1) {
          --pos;
          text.erase(text.begin() + (pos - 1));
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
    if (!key.extended) continue;  // a character this field does not take

    const int len = static_cast<int>(text.size());
    switch (key.code) {
      case scan::kDel:
        if (pos <= len) text.erase(text.begin() + (pos - 1));
        break;
      case scan::kIns:
        insert_mode_ = !insert_mode_;
        break;
      case scan::kLeft:
        if (pos != 1) --pos;
        break;
      case scan::kRight:
        if (pos < len + 1 && has_cell(pos + 1)) ++pos;
        break;
      case scan::kHome:
        pos = 1;
        break;
      case scan::kEnd:
        pos = has_cell(len + 1) ? len + 1 : len;
        break;
      default:
        break;
    }
    show();
  } while (!IsExitKey(key));

  *result = key == KeyEvent{keys::kEsc, false} ? original : text;
  return key;
}

KeyEvent LineEditor::EditPrompted(int col, int row, int width,
                                  const std::string& prompt, FieldText* text,
                                  bool any_char, int capacity) {
  windows_.MoveCursor(col, row);
  const uint8_t saved_attr = text_.text_attr();
  // Bright white on the caller's background, the blink bit cleared.
  text_.set_text_attr(static_cast<uint8_t>((saved_attr & 0x70) | 0x0F));
  WriteAtCursor(prompt);
  text_.set_text_attr(monochrome_display_ ? kMonoFieldAttr : kColourFieldAttr);
  WriteAtCursor(Blanks(width));

  FieldText edited;
  const int field_col = col + static_cast<int>(prompt.size());
  const KeyEvent exit =
      Edit(field_col, row, width, *text, any_char, capacity, &edited);
  *text = edited;

  // The answer in the caller's colour, as far as the field shows it.
  text_.set_text_attr(saved_attr);
  windows_.MoveCursor(col, row);
  WriteAtCursor(prompt);
  WriteField(field_col, row, width, edited, 0);
  windows_.MoveCursor(field_col + width, row);
  return exit;
}

}  // namespace quire
