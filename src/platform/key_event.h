// SPDX-License-Identifier: MIT
// One key press as a PC keyboard reports it.
#ifndef QUIRE_PLATFORM_KEY_EVENT_H_
#define QUIRE_PLATFORM_KEY_EVENT_H_

#include <cstdint>

namespace quire {

/// A plain key carries its character code; an extended key (one the BIOS
/// reports as 00h followed by a scan code) carries the scan code. A code is
/// never meaningful without its extended flag: Up is 72, and so is "H".
/// A character typed that code page 437 lacks is a plain key of code 0
/// with the character in `unicode` (0 for every other key).
struct KeyEvent {
  KeyEvent() = default;
  KeyEvent(uint8_t c, bool e, char32_t u = 0)
      : code(c), extended(e), unicode(u) {}

  uint8_t code = 0;
  bool extended = false;
  char32_t unicode = 0;

  bool operator==(const KeyEvent&) const = default;
};

/// Scan codes of the extended keys the viewer reacts to.
namespace scan {
constexpr uint8_t kShiftTab = 0x0F;
constexpr uint8_t kAltC = 0x2E;
constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kIns = 0x52;
constexpr uint8_t kDel = 0x53;
constexpr uint8_t kCtrlLeft = 0x73;
constexpr uint8_t kCtrlRight = 0x74;
constexpr uint8_t kCtrlEnd = 0x75;
constexpr uint8_t kCtrlPgDn = 0x76;
constexpr uint8_t kCtrlHome = 0x77;
constexpr uint8_t kCtrlPgUp = 0x84;
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;
}  // namespace scan

/// Codes of plain keys with a name.
namespace keys {
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
}  // namespace keys

inline KeyEvent PlainKey(uint8_t code) { return KeyEvent{code, false}; }
inline KeyEvent ExtendedKey(uint8_t scan_code) {
  return KeyEvent{scan_code, true};
}
/// A typed character beyond code page 437.
inline KeyEvent UnicodeKey(char32_t c) {
  return KeyEvent{0, false, c};
}

}  // namespace quire

#endif  // QUIRE_PLATFORM_KEY_EVENT_H_
