// SPDX-License-Identifier: MIT
#include "screen/dialogues.h"

#include <algorithm>

#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"

namespace quire {

namespace {
constexpr size_t kMaxMessage = 80;
// Longest prompt written, counting the leading blank that Ask adds.
constexpr size_t kMaxString = 255;
}  // namespace

Dialogues::Dialogues(ScreenWriter& writer, Windows& windows, TextConsole& text,
                     Keyboard& keyboard, DialogueHost& host)
    : writer_(writer),
      windows_(windows),
      text_(text),
      keyboard_(keyboard),
      host_(host),
      editor_(writer, windows, text, keyboard) {}

std::string Dialogues::AskLine(const std::string& prompt,
                               const std::string& default_text, int capacity) {
  return Ask(prompt, default_text, false, capacity);
}

std::string Dialogues::AskLineUtf8(const std::string& prompt,
                                   const std::string& default_text,
                                   int capacity) {
  return Ask(prompt, default_text, true, capacity);
}

// Shared body of AskLine and AskLineUtf8. `utf8` affects only the default and the answer; the
// prompt takes the same path in both.
std::string Dialogues::Ask(const std::string& prompt,
                           const std::string& default_text, bool utf8,
                           int capacity) {
  // Must come before the edit: the editor takes the prompt's background from the current attribute
  // and redraws the finished answer in it.
  text_.set_text_attr(host_.PromptAttr());
  // Both the default going in and the answer coming out. With capacity 0 the editor holds 37
  // characters, so a default of 50 comes back as its first 37, even after Esc.
  std::string text = default_text;
  const std::string shown = (" " + prompt).substr(0, kMaxString);
  const KeyEvent exit =
      utf8 ? editor_.EditWithPromptUtf8(1, BottomRow(), kAskLineWidth, shown,
                                        &text, capacity)
           : editor_.EditWithPrompt(1, BottomRow(), kAskLineWidth, shown, &text,
                                    capacity);
  // The extended flag is dropped here. Up (72) cannot be mistaken for 'H', since a typed character
  // never ends the field.
  last_exit_key_ = exit.code;
  windows_.HideCursor();
  windows_.MoveCursor(1, 1);
  host_.UseNormalAttr();
  host_.DrawBars();
  return text;
}

uint8_t Dialogues::AskKey(const std::string& prompt,
                          std::initializer_list<uint8_t> allowed,
                          bool blank_first) {
  const uint8_t attr = host_.PromptAttr();
  const int row = BottomRow();
  // Stays current after the return; AskYesNo puts the normal attribute back itself.
  text_.set_text_attr(attr);
  if (blank_first) writer_.WriteAttrText(1, row, attr, std::string(80, ' '));
  const std::string shown = prompt.substr(0, kMaxString);
  writer_.WriteAttrText(1, row, attr, shown);
  // The prompt ends in the default letter and a blank: the cursor goes
  // onto the letter.
  windows_.MoveCursor(std::max(1, 1 + static_cast<int>(shown.size()) - 2), row);
  windows_.ShowCursor();
  uint8_t code;
  for (;;) {
    const KeyEvent key = keyboard_.ReadKeyEvent();
    // `allowed` must list letters in upper case: a typed 'n' (6Eh) is compared as 'N' (4Eh). The
    // extended test below keeps out keys whose scan code equals a letter, such as Up, 72, and 'H'.
    code = Keyboard::UpperCaseCode(key.code);
    if (!key.extended &&
        std::find(allowed.begin(), allowed.end(), code) != allowed.end())
      break;
  }
  windows_.HideCursor();
  return code;
}

void Dialogues::AskYesNo(const std::string& question, bool* value) {
  // "Quit" with false gives " Quit ? (Y/N) N ", 16 characters, so AskKey puts the cursor on column
  // 15, the N.
  const std::string prompt =
      " " + question + " ? (Y/N) " + (*value ? "Y " : "N ");
  const uint8_t key = AskKey(prompt, {keys::kEnter, 'N', 'Y'}, false);
  // Enter leaves the value alone; otherwise only N or Y can have come back.
  if (key != keys::kEnter) *value = key == 'Y';
  host_.UseNormalAttr();
  host_.DrawBars();
}

void Dialogues::ShowMessage(const std::string& message) {
  // Two blanks, the message and the 15 characters of kPressEsc fill the row at 63 message
  // characters. Beyond that, the cut takes from the end of the notice.
  std::string line = "  " + message.substr(0, kMaxMessage) + kPressEsc;
  line.resize(std::min(line.size(), kMaxMessage));  // nothing past column 80
  // The attribute goes straight to the writer, so the console's current one is unchanged and needs
  // no UseNormalAttr afterwards.
  writer_.WriteAttrText(1, BottomRow(), host_.PromptAttr(), line);
  for (;;) {
    const KeyEvent key = keyboard_.ReadKeyEvent();
    if (!key.extended && key.code == keys::kEsc) break;
  }
  host_.DrawBars();
}

}  // namespace quire
