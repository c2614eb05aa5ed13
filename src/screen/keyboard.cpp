// SPDX-License-Identifier: MIT
#include "screen/keyboard.h"

namespace quire {

KeyEvent Keyboard::ReadKeyEvent() {
  // The console hands over whole events: an extended key is one event,
  // never a 00h followed by its scan code. Nothing is translated here.
  KeyEvent key = console_.ReadKey();
  last_key_extended_ = key.extended;
  return key;
}

bool Keyboard::ReadKeyEventUnlessResized(KeyEvent* key) {
  if (!console_.ReadKeyUnlessResized(key)) return false;
  last_key_extended_ = key->extended;
  return true;
}

std::string Keyboard::UpperCaseText(const std::string& text) {
  std::string upper = text;
  for (char& c : upper)
    c = static_cast<char>(UpperCaseCode(static_cast<uint8_t>(c)));
  return upper;
}

}  // namespace quire
