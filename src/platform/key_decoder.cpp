// SPDX-License-Identifier: MIT
#include "platform/key_decoder.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {

namespace {

// Modifier bits as xterm counts them (the parameter is 1 + these bits).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// Keys with distinct Shift, Ctrl and Alt scan codes on an enhanced PC
// keyboard. The BIOS gives Alt precedence over Ctrl over Shift; the grey
// cursor keys report Shift as the plain key.
enum Named {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kNoKey,
};

struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes kScanCodes[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69},  // F1, F2
    {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},  // F3, F4
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},  // F5, F6
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},  // F7, F8
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71},  // F9, F10
    {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},  // F11, F12
};

// Main-block scan codes of the US layout for printable ASCII (20h..7Eh),
// the code that Alt with that key gives; 0 where Alt gives nothing. Shifted
// characters share their key's code, digits use the Alt-digit row 78h..83h.
constexpr std::array<uint8_t, 0x5F> MakeAltTable() {
  std::array<uint8_t, 0x5F> t{};
  auto set = [&t](char c, uint8_t code) { t[c - 0x20] = code; };
  const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const uint8_t starts[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; rows[r][i] != 0; ++i) {
      set(rows[r][i], static_cast<uint8_t>(starts[r] + i));
      set(static_cast<char>(rows[r][i] - 'a' + 'A'),
          static_cast<uint8_t>(starts[r] + i));
    }
  }
  const char* digits = "1234567890";
  const char* shifted = "!@#$%^&*()";
  for (int i = 0; i < 10; ++i) {
    set(digits[i], static_cast<uint8_t>(0x78 + i));
    set(shifted[i], static_cast<uint8_t>(0x78 + i));
  }
  const char* keys = "-=[];'`\\,./";
  const char* shifted_keys = "_+{}:\"~|<>?";
  const uint8_t codes[] = {0x82, 0x83, 0x1A, 0x1B, 0x27, 0x28,
                           0x29, 0x2B, 0x33, 0x34, 0x35};
  for (int i = 0; keys[i] != 0; ++i) {
    set(keys[i], codes[i]);
    set(shifted_keys[i], codes[i]);
  }
  return t;
}

constexpr std::array<uint8_t, 0x5F> kAltCodes = MakeAltTable();

DecodeResult Key(KeyEvent key, size_t consumed) {
  return DecodeResult{DecodeStatus::kKey, key, consumed};
}
DecodeResult Ignored(size_t consumed) {
  return DecodeResult{DecodeStatus::kIgnored, KeyEvent{}, consumed};
}
DecodeResult NeedMore() { return DecodeResult{}; }

// A typed printable character: as its code page 437 byte where there is
// one, else as itself. Controls and what no terminal shows are dropped.
DecodeResult TypedKey(char32_t c, size_t consumed) {
  if (uint8_t b = Cp437ByteForTyped(c)) return Key(PlainKey(b), consumed);
  if (c < 0xA0 || CharWidth(c) < 0) return Ignored(consumed);
  return Key(UnicodeKey(c), consumed);
}

DecodeResult NamedKey(Named named, int mods, size_t consumed) {
  if (named == kNoKey) return Ignored(consumed);
  const ScanCodes& codes = kScanCodes[named];
  uint8_t code = (mods & (kAlt | kMeta)) ? codes.alt
                 : (mods & kCtrl)        ? codes.ctrl
                 : (mods & kShift)       ? codes.shift
                                         : codes.plain;
  return Key(ExtendedKey(code), consumed);
}

// Alt held with the key that produces byte `c`.
DecodeResult AltKey(uint8_t c, size_t consumed) {
  switch (c) {
    case 0x08:
    case 0x7F: return Key(ExtendedKey(0x0E), consumed);  // Alt-Backspace
    case 0x09: return Key(ExtendedKey(0xA5), consumed);  // Alt-Tab
    case 0x0A:
    case 0x0D: return Key(ExtendedKey(0x1C), consumed);  // Alt-Enter
    case 0x20: return Key(PlainKey(0x20), consumed);     // the BIOS's own
    default: break;
  }
  if (c > 0x20 && c < 0x7F && kAltCodes[c - 0x20] != 0)
    return Key(ExtendedKey(kAltCodes[c - 0x20]), consumed);
  return Ignored(consumed);
}

// A character code with modifiers, as CSI u and modifyOtherKeys report it.
DecodeResult ModifiedChar(long code, int mods, size_t consumed) {
  if (code < 0 || code > 0x10FFFF) return Ignored(consumed);
  if (mods & (kAlt | kMeta)) {
    if (code < 0x80) return AltKey(static_cast<uint8_t>(code), consumed);
    return Ignored(consumed);
  }
  // Ctrl-Tab has a scan code of its own, and Ctrl wins over Shift.
  if (code == 9 && (mods & kCtrl)) return Key(ExtendedKey(0x94), consumed);
  if (code == 9 && (mods & kShift))
    return Key(ExtendedKey(scan::kShiftTab), consumed);
  // Ctrl with Backspace (7Fh) stays Backspace, not a control code.
  if ((mods & kCtrl) && code >= 0x40 && code < 0x7F) {
    if (code == 0x40 || code == 0x60) return Key(ExtendedKey(0x03), consumed);
    return Key(PlainKey(static_cast<uint8_t>(code & 0x1F)), consumed);
  }
  if ((mods & kCtrl) && code == 0x20) return Key(ExtendedKey(0x03), consumed);
  switch (code) {
    case 8:
    case 0x7F: return Key(PlainKey(keys::kBackspace), consumed);
    case 9: return Key(PlainKey(keys::kTab), consumed);
    case 10:
    case 13: return Key(PlainKey(keys::kEnter), consumed);
    case 27: return Key(PlainKey(keys::kEsc), consumed);
    default: break;
  }
  return TypedKey(static_cast<char32_t>(code), consumed);
}

// The numbered keys of "CSI n ~" (xterm, VT220, rxvt, Linux console). The
// codes 25..34 are F13..F20, which rxvt and the Linux console send for
// Shift-F3..Shift-F10.
Named TildeKey(long n, int* mods) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15:
      return static_cast<Named>(kF1 + (n - 11));
    case 17: case 18: case 19: case 20: case 21:
      return static_cast<Named>(kF6 + (n - 17));
    case 23: return kF11;
    case 24: return kF12;
    default: break;
  }
  const int shifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (n == shifted[i]) {
      *mods |= kShift;
      return static_cast<Named>(kF3 + i);
    }
  }
  return kNoKey;
}

Named LetterKey(uint8_t final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return kNoKey;
  }
}

// Longest control sequence we wait for; anything longer is noise.
constexpr size_t kMaxSequence = 32;

// `in` starts with ESC '['. `extra` holds modifiers already known (an Alt
// from a doubled ESC).
DecodeResult DecodeCsi(std::string_view in, int extra) {
  if (in.size() < 3) return NeedMore();
  // Linux console F1..F5: ESC [ [ A..E.
  if (in[2] == '[') {
    if (in.size() < 4) return NeedMore();
    uint8_t c = static_cast<uint8_t>(in[3]);
    if (c >= 'A' && c <= 'E')
      return NamedKey(static_cast<Named>(kF1 + (c - 'A')), extra, 4);
    return Ignored(4);
  }
  long params[4] = {0, 0, 0, 0};
  int count = 0;
  bool have_digit = false;
  bool private_marker = false;
  size_t pos = 2;
  for (;; ++pos) {
    if (pos >= kMaxSequence) return Ignored(pos);
    if (pos >= in.size()) return NeedMore();
    uint8_t c = static_cast<uint8_t>(in[pos]);
    if (c >= '0' && c <= '9') {
      if (count < 4 && params[count] < 100000)
        params[count] = params[count] * 10 + (c - '0');
      have_digit = true;
    } else if (c == ';' || c == ':') {
      ++count;
      have_digit = false;
    } else if (c >= '<' && c <= '?') {
      private_marker = true;
    } else {
      break;
    }
  }
  if (have_digit || count > 0) ++count;
  uint8_t final = static_cast<uint8_t>(in[pos]);
  // rxvt ends its Shift forms with '$', a byte that elsewhere is an
  // intermediate; take it as the final byte.
  if ((final < 0x40 || final > 0x7E) && final != '$') {
    if (final < 0x20 || final > 0x7E)
      return Ignored(pos);  // broken off by a control byte: drop the start
    // Intermediate bytes: no key has them; skip to the final byte.
    while (pos < in.size() && in[pos] >= 0x20 && in[pos] < 0x40) {
      if (++pos >= kMaxSequence) return Ignored(pos);
    }
    if (pos >= in.size()) return NeedMore();
    return Ignored(pos + 1);
  }
  size_t consumed = pos + 1;
  if (private_marker) return Ignored(consumed);
  int mods = extra;
  if (count >= 2 && params[1] >= 1) mods |= static_cast<int>(params[1] - 1);

  switch (final) {
    case 'Z': return Key(ExtendedKey(scan::kShiftTab), consumed);
    case 'a': return NamedKey(kUp, mods | kShift, consumed);
    case 'b': return NamedKey(kDown, mods | kShift, consumed);
    case 'c': return NamedKey(kRight, mods | kShift, consumed);
    case 'd': return NamedKey(kLeft, mods | kShift, consumed);
    case 'u':
      return ModifiedChar(params[0], mods, consumed);
    case '~':
      if (params[0] == 27 && count >= 3) {
        int m = params[1] >= 1 ? static_cast<int>(params[1] - 1) : 0;
        return ModifiedChar(params[2], m | extra, consumed);
      }
      [[fallthrough]];
    case '$':
    case '^':
    case '@': {
      if (final == '$') mods |= kShift;
      if (final == '^') mods |= kCtrl;
      if (final == '@') mods |= kCtrl | kShift;
      Named named = TildeKey(params[0], &mods);
      return NamedKey(named, mods, consumed);
    }
    default:
      return NamedKey(LetterKey(final), mods, consumed);
  }
}

// `in` starts with ESC 'O': the application-mode cursor keys, F1..F4 and
// the keypad.
DecodeResult DecodeSs3(std::string_view in, int extra) {
  size_t pos = 2;
  int mods = extra;
  // Older terminals put a modifier before the final: ESC O 2 P, or
  // ESC O 1 ; 2 P. The last number counts.
  long value = 0;
  while (pos < in.size() && ((in[pos] >= '0' && in[pos] <= '9') ||
                             in[pos] == ';')) {
    if (pos >= kMaxSequence) return Ignored(pos);
    value = in[pos] == ';' ? 0 : (value % 1000) * 10 + (in[pos] - '0');
    ++pos;
  }
  if (pos >= in.size()) return NeedMore();
  if (value > 1 && value <= 16) mods |= static_cast<int>(value - 1);
  uint8_t final = static_cast<uint8_t>(in[pos]);
  size_t consumed = pos + 1;
  switch (final) {
    case 'a': return NamedKey(kUp, mods | kCtrl, consumed);  // rxvt
    case 'b': return NamedKey(kDown, mods | kCtrl, consumed);
    case 'c': return NamedKey(kRight, mods | kCtrl, consumed);
    case 'd': return NamedKey(kLeft, mods | kCtrl, consumed);
    case 'M': return Key(PlainKey(keys::kEnter), consumed);
    default: break;
  }
  // The keypad in application mode: ESC O p..y are the digits, then
  // * + , - . / as j k l m n o.
  if (final >= 'p' && final <= 'y')
    return Key(PlainKey(static_cast<uint8_t>('0' + (final - 'p'))), consumed);
  if (final >= 'j' && final <= 'o')
    return Key(PlainKey(static_cast<uint8_t>("*+,-./"[final - 'j'])),
               consumed);
  if (final < 0x40 || final > 0x7E) return Ignored(pos);
  return NamedKey(LetterKey(final), mods, consumed);
}

DecodeResult DecodeEscape(std::string_view in, const KeyDecodeOptions& opts) {
  const DecodeResult lone_esc = Key(PlainKey(keys::kEsc), 1);
  if (in.size() == 1) return opts.input_complete ? lone_esc : NeedMore();
  uint8_t c = static_cast<uint8_t>(in[1]);
  DecodeResult result;
  if (c == '[') {
    result = DecodeCsi(in, 0);
  } else if (c == 'O') {
    result = DecodeSs3(in, 0);
  } else if (c == 0x1B) {
    // ESC ESC [ ... is rxvt's Alt with a cursor or function key; any
    // other doubled ESC is two presses of Esc.
    if (in.size() < 3) return opts.input_complete ? lone_esc : NeedMore();
    uint8_t d = static_cast<uint8_t>(in[2]);
    if (d != '[' && d != 'O') return lone_esc;
    result = d == '[' ? DecodeCsi(in.substr(1), kAlt)
                      : DecodeSs3(in.substr(1), kAlt);
    if (result.status != DecodeStatus::kNeedMore) ++result.consumed;
  } else if (c >= 0x80) {
    return lone_esc;  // Esc, then a character of its own
  } else {
    return AltKey(c, 2);
  }
  if (result.status == DecodeStatus::kNeedMore && opts.input_complete) {
    // ESC [ or ESC O with nothing after it is Alt with that key (Alt-[,
    // Alt-Shift-O), not Esc followed by a typed character.
    if (in.size() == 2) return AltKey(c, 2);
    return lone_esc;
  }
  return result;
}

// One character from 80h up: UTF-8, or Latin-1 on other locales.
DecodeResult DecodeHigh(std::string_view in, const KeyDecodeOptions& opts) {
  uint8_t lead = static_cast<uint8_t>(in[0]);
  if (!opts.utf8) return lead >= 0xA0 ? TypedKey(lead, 1) : Ignored(1);
  size_t length;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return Ignored(1);
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return opts.input_complete ? Ignored(i) : NeedMore();
    uint8_t c = static_cast<uint8_t>(in[i]);
    if ((c & 0xC0) != 0x80) return Ignored(i);
    cp = (cp << 6) | (c & 0x3F);
  }
  const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || (cp >= 0xD800 && cp <= 0xDFFF) ||
      cp > 0x10FFFF || cp < 0xA0)
    return Ignored(length);
  return TypedKey(cp, length);
}

}  // namespace

DecodeResult DecodeKey(std::string_view input,
                       const KeyDecodeOptions& options) {
  if (input.empty()) return NeedMore();
  uint8_t b = static_cast<uint8_t>(input[0]);
  switch (b) {
    case 0x1B: return DecodeEscape(input, options);
    // Ctrl-Space and Ctrl-@ send a lone NUL, which the BIOS reports as the
    // extended key 03h; it never starts a two-byte key here.
    case 0x00: return Key(ExtendedKey(0x03), 1);
    case 0x08:
    case 0x7F: return Key(PlainKey(keys::kBackspace), 1);
    case 0x0A:
    case 0x0D: return Key(PlainKey(keys::kEnter), 1);
    default: break;
  }
  if (b < 0x80) return Key(PlainKey(b), 1);
  return DecodeHigh(input, options);
}

}  // namespace quire
