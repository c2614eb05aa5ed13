// SPDX-License-Identifier: MIT
// What the terminal's description says it can do: the control strings the
// cell writer and the console send, its flags and sizes. Loaded once from
// the terminfo database; nothing else of the terminal library is used.
#ifndef QUIRE_PLATFORM_TERMINAL_CAPS_H_
#define QUIRE_PLATFORM_TERMINAL_CAPS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quire {

/// A control string without numbers, its padding done; empty where the
/// terminal lacks it. It lives as long as the loaded description.
struct FixedCap {
  const char* text = "";
  size_t length = 0;

  bool empty() const { return length == 0; }
  size_t size() const { return length; }
  const char* c_str() const { return text; }
  operator std::string_view() const { return {text, length}; }
};

/// A control string that takes numbers (a cursor address, a colour), as
/// the description writes it, or nullptr where the terminal lacks it.
struct ParamCap {
  const char* text = nullptr;
  /// Bytes of its result less those of its numbers, for weighing moves
  /// before any is sent.
  int base = 0;
  /// Added to each number before it is written (%i: counted from 1).
  int offset = 0;
  /// It only writes its numbers in decimal among plain bytes, so `base`
  /// is exact and it is written without the terminal library.
  bool plain = false;

  explicit operator bool() const { return text != nullptr; }
  /// About how many bytes the string with `a` (and `b`) takes.
  int Cost(int a) const;
  int Cost(int a, int b) const;
};

struct TerminalCaps {
  /// Reads the description of terminal type `term` for output on `fd`.
  /// False when the database has no usable description of it.
  bool Load(const char* term, int fd);

  FixedCap cr, cuu1, cud1, cuf1, cub1, home, el, ed, clear, sgr0, op, bold,
      smul, rev, smacs, rmacs, enacs, civis, cnorm, smcup, rmcup, ind, ri, il1,
      dl1, rmam, smam;
  ParamCap cup, hpa, vpa, cuf, cub, cuu, cud, csr, indn, rin, il, dl, setaf,
      setab, setf, setb, cursor_style;
  /// sgr0 without the end of the line-drawing set it may hold (rmacs at
  /// its start or end), for a terminal in its normal set. Its text runs
  /// on beyond its length.
  FixedCap sgr0_only;
  bool csr_dec = false;
  /// The cursor style back to the terminal's own (raw), or nullptr.
  const char* cursor_style_reset = nullptr;

  bool am = false;    // writing the last column wraps
  bool xenl = false;  // ... but only at the next character
  bool bce = false;   // erasing fills with the current background
  bool msgr = false;  // moving in a rendition is safe
  int colors = 0;
  int pairs = 0;
  int described_lines = 0;  // the description's own size, 0 without
  int described_cols = 0;
  /// The line-drawing letter ('q', 'x', ...) as the terminal's alternate
  /// character set writes it, 0 where it has none.
  char acs[128] = {};

  /// Strings whose padding was done, where `FixedCap`s point: a slow
  /// terminal's clear and erase to the end take about 200 pad bytes each.
  char padded[2048] = {};
  size_t padded_used = 0;

  /// Appends `cap` with its numbers, padding done.
  static void Append(const ParamCap& cap, int a, std::string* out);
  static void Append(const ParamCap& cap, int a, int b, std::string* out);
};

/// A string capability of the loaded terminal (raw), or nullptr.
const char* RawCap(const char* name);
/// The raw capability `cap` with the number `a`, padding done.
std::string CapWith(const char* cap, int a);

}  // namespace quire

#endif  // QUIRE_PLATFORM_TERMINAL_CAPS_H_
