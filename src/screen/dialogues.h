// SPDX-License-Identifier: MIT
// The bottom-row dialogues: a typed answer (AskLine), a one-key choice
// (AskKey), a yes/no question (AskYesNo) and an error notice that waits for
// Esc (ShowMessage). They write over the bottom bar and the callers (or
// they themselves) repaint the bars afterwards. A dialogue cancelled with
// Esc leaves 27 in LastExitKey, and callers stop there.
#ifndef QUIRE_SCREEN_DIALOGUES_H_
#define QUIRE_SCREEN_DIALOGUES_H_

#include <cstdint>
#include <initializer_list>
#include <string>

#include "screen/dialogue_host.h"
#include "screen/line_editor.h"

namespace quire {

class Keyboard;
class ScreenWriter;
class TextConsole;
class Windows;

class Dialogues {
 public:
  /// Width of the AskLine field, in cells.
  static constexpr int kAskLineWidth = 37;
  /// Characters a file-name field holds: it scrolls within its 37 cells,
  /// so a name is never cut.
  static constexpr int kFileNameLength = 255;
  /// The exit code of a cancelled dialogue.
  static constexpr uint8_t kCancelled = 27;
  /// What ShowMessage puts after the message.
  static constexpr const char* kPressEsc = ".  Press Esc.  ";

  /// Everything passed in must outlive this. Owns the line editor (and so
  /// runs its start-up step).
  Dialogues(ScreenWriter& writer, Windows& windows, TextConsole& text,
            Keyboard& keyboard, DialogueHost& host);

  LineEditor& editor() { return editor_; }

  /// The code of the key that ended the most recent dialogue; 27 means it
  /// was cancelled. AskLine sets it; the callers of AskKey and the menus
  /// set it themselves (27 or 0). Test it right after the dialogue.
  uint8_t LastExitKey() const { return last_exit_key_; }
  void set_last_exit_key(uint8_t code) { last_exit_key_ = code; }

  /// Asks for a line on the bottom row: " " + `prompt`, then a field of
  /// 37 cells holding `default_text`, and as many characters (or up to
  /// `capacity`, scrolling sideways, when that is more). Sets LastExitKey
  /// to the exit key's code (13 Enter, 27 Esc, 72 Up, 80 Down), hides the
  /// cursor, repaints the bars and returns the text: the default again
  /// after Esc.
  std::string AskLine(const std::string& prompt,
                      const std::string& default_text, int capacity = 0);
  /// AskLine for an answer in any script: `default_text` and the answer
  /// are UTF-8, and every character the terminal sends can be typed.
  std::string AskLineUtf8(const std::string& prompt,
                          const std::string& default_text, int capacity = 0);

  /// A one-key question. `prompt` ends in the default letter and a blank;
  /// it is written from column 1 of the bottom row in PromptAttr (the row
  /// blanked first when `blank_first`), the cursor stands on the default
  /// letter, and keys are read until a plain one whose upper-cased code is
  /// in `allowed`. Hides the cursor and returns that code. Neither sets
  /// LastExitKey nor repaints the bars: the caller does.
  uint8_t AskKey(const std::string& prompt,
                 std::initializer_list<uint8_t> allowed, bool blank_first);

  /// " `question` ? (Y/N) " with Y or N as the default after it, the
  /// current `*value`. Y and N set `*value`; Enter keeps it; Esc is not
  /// accepted. Repaints the bars.
  void AskYesNo(const std::string& question, bool* value);

  /// Writes "  " + `message` (cut to 80 characters) + ".  Press Esc.  "
  /// from column 1 of the bottom row in PromptAttr, as far as column 80,
  /// waits for a plain Esc (every other key is ignored) and repaints the
  /// bars.
  void ShowMessage(const std::string& message);

 private:
  std::string Ask(const std::string& prompt, const std::string& default_text,
                  bool utf8, int capacity);
  int BottomRow() const { return host_.ScreenRows(); }

  ScreenWriter& writer_;
  Windows& windows_;
  TextConsole& text_;
  Keyboard& keyboard_;
  DialogueHost& host_;
  LineEditor editor_;
  uint8_t last_exit_key_ = 0;
};

}  // namespace quire

#endif  // QUIRE_SCREEN_DIALOGUES_H_
