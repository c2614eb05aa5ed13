// SPDX-License-Identifier: MIT
// The single-line editor: a field of a fixed width on one screen row, with
// insert and overwrite, the cursor keys, Backspace and Del, and a default
// text that the first typed character replaces. EditWithPrompt puts a
// prompt and a highlighted field in front of it.
#ifndef QUIRE_SCREEN_LINE_EDITOR_H_
#define QUIRE_SCREEN_LINE_EDITOR_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_event.h"
#include "platform/unicode_text.h"

namespace quire {

class Keyboard;
class ScreenWriter;
class TextConsole;
class Windows;

class LineEditor {
 public:
  /// Field colour on a colour display: bright white on blue.
  static constexpr uint8_t kColourFieldAttr = 0x1F;
  /// Field colour on a monochrome display: black on light grey.
  static constexpr uint8_t kMonoFieldAttr = 0x70;

  /// All four must outlive the editor. Runs InitLineEditor.
  LineEditor(ScreenWriter& writer, Windows& windows, TextConsole& text,
             Keyboard& keyboard);

  /// The start-up step: MonochromeDisplay := (video mode 7). A terminal
  /// has no retrace to wait for, so there is no retrace option to set.
  void InitLineEditor();

  /// The codes 32..125 and every code page 437 character from 128 up (the
  /// key decoder turns a typed "é" into 82h) can be typed into a field;
  /// "~", 127 and control characters cannot.
  static bool IsEditableChar(uint8_t code) {
    return (code >= 32 && code <= 125) || code >= 128;
  }

  /// Insert (true, the start value) or overwrite. Ins toggles it inside a
  /// field, and the next field starts in the same mode.
  bool InsertMode() const { return insert_mode_; }
  void set_insert_mode(bool on) { insert_mode_ = on; }
  /// True when the display is the monochrome adapter (set at start-up).
  bool MonochromeDisplay() const { return monochrome_display_; }

  /// The next field's initial text counts as typed already: the first
  /// key is taken as an edit of it instead of replacing it (a question
  /// opened by the key whose character it holds). Only that one field.
  void KeepNextInitialText() { keep_initial_text_ = true; }

  /// Edits `initial` (cut to `capacity`) in a field of `width` cells
  /// (1..255) from (col, row), written in the console's current text
  /// attribute. The field holds `capacity` characters (width..255; 0 means
  /// `width`); a field that holds more than it shows scrolls sideways with
  /// the cursor. Ends on plain Enter or Esc, or extended Up or Down, and
  /// returns that key; `*result` gets the edited text, or `initial` again
  /// after Esc. The cursor is shown as an underline while editing and left
  /// so.
  KeyEvent LineEdit(int col, int row, int width, const std::string& initial,
                    std::string* result, int capacity = 0);
  /// LineEdit for text of any script: `initial` and `*result` are UTF-8,
  /// and every character the terminal sends can be typed, a character code
  /// page 437 lacks as well. A wide character takes two cells of the field
  /// (a field that does not scroll holds as many characters as its cells
  /// take), and a combining mark joins the character before the cursor.
  KeyEvent LineEditUtf8(int col, int row, int width, const std::string& initial,
                        std::string* result, int capacity = 0);

  /// Writes `prompt` at (col, row) in bright white on the current
  /// background, then the field in the field colour, and edits `*text`
  /// there (`capacity` as for LineEdit). Afterwards prompt and answer are
  /// rewritten in the caller's
  /// colour (the current text attribute, which is restored). Returns the
  /// exit key.
  KeyEvent EditWithPrompt(int col, int row, int width,
                          const std::string& prompt, std::string* text,
                          int capacity = 0);
  /// EditWithPrompt over LineEditUtf8: `*text` is UTF-8; the prompt is
  /// code page 437.
  KeyEvent EditWithPromptUtf8(int col, int row, int width,
                              const std::string& prompt, std::string* text,
                              int capacity = 0);

 private:
  /// One character of a field: a code page 437 byte, or a character
  /// beyond it with its marks, in UTF-8.
  struct FieldChar {
    uint8_t byte = 0;  // when `ch.base` is 0
    TextChar ch;       // its width: the cells it takes
    int width() const { return ch.base == 0 ? 1 : ch.width; }
  };
  using FieldText = std::vector<FieldChar>;

  static FieldText FromCp437(std::string_view text);
  static FieldText FromUtf8(std::string_view text);
  static std::string ToCp437(const FieldText& text);
  static std::string ToUtf8(const FieldText& text);

  /// LineEdit (no `prompt`) or EditWithPrompt on a string in code page
  /// 437 or, with `utf8`, in UTF-8 (any character can then be typed).
  KeyEvent EditString(int col, int row, int width, const std::string* prompt,
                      const std::string& initial, std::string* result,
                      bool utf8, int capacity);
  /// The editor itself; `any_char` lets characters beyond code page 437
  /// be typed.
  KeyEvent Edit(int col, int row, int width, const FieldText& initial,
                bool any_char, int capacity, FieldText* result);
  KeyEvent EditPrompted(int col, int row, int width, const std::string& prompt,
                        FieldText* text, bool any_char, int capacity);
  /// Writes the characters of `text` from index `from` into `cells` cells
  /// from (col, row) in the current text attribute, blanks after them (and
  /// for a wide character the field's end cuts) up to `blanksTo` cells
  /// (the cells from there on are blank already). Returns the cells the
  /// characters took.
  int WriteField(int col, int row, int cells, const FieldText& text,
                 size_t from, int blanksTo = 255);
  /// Writes `text` at the cursor in the current text attribute and moves
  /// the cursor just after it.
  void WriteAtCursor(const std::string& text);

  ScreenWriter& writer_;
  Windows& windows_;
  TextConsole& text_;
  Keyboard& keyboard_;
  bool insert_mode_ = true;
  bool monochrome_display_ = false;
  bool keep_initial_text_ = false;
};

}  // namespace quire

#endif  // QUIRE_SCREEN_LINE_EDITOR_H_
