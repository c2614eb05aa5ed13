// SPDX-License-Identifier: MIT
// The keyboard: the viewer's only road to key presses, as PC key events.
#ifndef QUIRE_SCREEN_KEYBOARD_H_
#define QUIRE_SCREEN_KEYBOARD_H_

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/key_event.h"

namespace quire {

class Keyboard {
 public:
  /// Reads keys from `console`, which must outlive this.
  explicit Keyboard(Console& console) : console_(console) {}

  /// Waits for the next key (presenting the screen first; the wait blocks
  /// in the kernel) and returns it untranslated. Sets LastKeyExtended.
  KeyEvent ReadKeyEvent();
  /// ReadKeyEvent for the key loop: false, with no key, as soon as the
  /// terminal's size changed while it waited.
  bool ReadKeyEventUnlessResized(KeyEvent* key);
  /// The extended flag of the last key ReadKeyEvent returned; false at
  /// start.
  bool LastKeyExtended() const { return last_key_extended_; }
  void ClearLastKeyExtended() { last_key_extended_ = false; }

  /// True when a key is waiting; never blocks.
  bool KeyWaiting() { return console_.KeyWaiting(); }
  /// Presents the screen, then waits `ms` milliseconds; keys stay queued.
  void Pause(int ms) { console_.Pause(ms); }

  /// A copy of `text` with a-z made A-Z; every other byte (national
  /// characters included) unchanged.
  static std::string UpperCaseText(const std::string& text);
  /// A key code upper-cased the same way (61h..7Ah to 41h..5Ah).
  static uint8_t UpperCaseCode(uint8_t code) {
    return (code >= 'a' && code <= 'z') ? static_cast<uint8_t>(code - 32)
                                        : code;
  }

 private:
  Console& console_;
  bool last_key_extended_ = false;
};

}  // namespace quire

#endif  // QUIRE_SCREEN_KEYBOARD_H_
