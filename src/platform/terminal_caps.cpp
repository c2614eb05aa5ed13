// SPDX-License-Identifier: MIT
#include "platform/terminal_caps.h"

#include <ncursesw/term.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quire {

namespace {

std::string* g_collected = nullptr;

int Collect(int c) {
  g_collected->push_back(static_cast<char>(c));
  return c;
}

// Appends `text` with its padding done: delays ("$<5>") become the pad
// characters the line speed needs, or nothing.
void AppendPadded(const char* text, std::string* out) {
  if (text == nullptr) return;
  if (std::strstr(text, "$<") == nullptr) {
    out->append(text);
    return;
  }
  g_collected = out;
  tputs(text, 1, Collect);
  g_collected = nullptr;
}

// A string of the loaded description, or nullptr where it has none.
const char* Given(const char* raw) {
  return raw == nullptr || raw == reinterpret_cast<const char*>(-1) ? nullptr
                                                                    : raw;
}

// `raw` as it is, or with its padding done in `caps->padded`; kept there
// in any case where `keep` (`raw` does not last), unless it is full.
FixedCap Fixed(const char* raw, TerminalCaps* caps, bool keep = false) {
  FixedCap cap;
  raw = Given(raw);
  if (raw == nullptr) return cap;
  cap.text = raw;
  cap.length = std::strlen(raw);
  if (!keep && std::strstr(raw, "$<") == nullptr) return cap;
  std::string done;
  AppendPadded(raw, &done);
  char* room = caps->padded + caps->padded_used;
  if (done.size() + 1 > sizeof caps->padded - caps->padded_used) return cap;
  std::memcpy(room, done.c_str(), done.size() + 1);
  caps->padded_used += done.size() + 1;
  cap.text = room;
  cap.length = done.size();
  return cap;
}

int Digits(int n) {
  int digits = 1;
  for (; n >= 10; n /= 10)
    ++digits;
  return digits;
}

// The bytes of `text` less its numbers, where it only writes its numbers
// in decimal among plain bytes (as ANSI terminals' strings do); else -1.
int PlainBase(const char* text, int numbers, int* offset) {
  int base = 0, written = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '%') {
      if (p[0] == '$' && p[1] == '<') return -1;  // padding
      ++base;
      continue;
    }
    ++p;
    if (*p == 'i') {
      *offset = 1;
    } else if (*p == 'd') {
      ++written;
    } else if (*p == '%') {
      ++base;
    } else if (*p == 'p' && (p[1] == '1' || p[1] == '2')) {
      ++p;
    } else {
      return -1;
    }
  }
  return written == numbers ? base : -1;
}

ParamCap Param(const char* raw, int numbers) {
  ParamCap cap;
  cap.text = Given(raw);
  if (cap.text == nullptr) return cap;
  cap.base = PlainBase(cap.text, numbers, &cap.offset);
  cap.plain = cap.base >= 0;
  if (cap.plain) return cap;
  // Otherwise weighed once with numbers of one digit each.
  cap.offset = std::strstr(cap.text, "%i") != nullptr ? 1 : 0;
  const char* sample = tiparm(cap.text, 1, 1);
  cap.base = sample == nullptr ? 8
                               : static_cast<int>(std::strlen(sample)) -
                                     numbers * Digits(1 + cap.offset);
  return cap;
}

}  // namespace

const char* RawCap(const char* name) {
  char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return nullptr;
  return cap;
}

std::string CapWith(const char* cap, int a) {
  std::string out;
  if (cap != nullptr) AppendPadded(tiparm(cap, a), &out);
  return out;
}

int ParamCap::Cost(int a) const {
  return text == nullptr ? 1 << 20 : base + Digits(a + offset);
}

int ParamCap::Cost(int a, int b) const {
  return text == nullptr ? 1 << 20
                         : base + Digits(a + offset) + Digits(b + offset);
}

void TerminalCaps::Append(const ParamCap& cap, int a, std::string* out) {
  Append(cap, a, 0, out);
}

void TerminalCaps::Append(const ParamCap& cap, int a, int b, std::string* out) {
  if (cap.text == nullptr) return;
  if (!cap.plain) {
    AppendPadded(tiparm(cap.text, a, b), out);
    return;
  }
  // Plain bytes, and each %d the number its %p pushed (the first by
  // default), counted from 1 after %i.
  int number = a;
  for (const char* p = cap.text; *p != '\0'; ++p) {
    if (*p != '%') {
      out->push_back(*p);
      continue;
    }
    ++p;
    if (*p == 'p') {
      number = *++p == '2' ? b : a;
    } else if (*p == 'd') {
      char digits[12];
      const int n =
          std::snprintf(digits, sizeof digits, "%d", number + cap.offset);
      out->append(digits, static_cast<size_t>(n));
    } else if (*p == '%') {
      out->push_back('%');
    }
  }
}

bool TerminalCaps::Load(const char* term, int fd) {
  int status = 0;
  // 0 is success (curses.h, which is not included, names it OK).
  if (setupterm(term, fd, &status) != 0) return false;
  // By table: every book carries this code. The description's strings
  // by their place in it (asking by name looks through every name).
  const struct {
    FixedCap TerminalCaps::*cap;
    const char* raw;
  } fixed[] = {
      {&TerminalCaps::cr, carriage_return},
      {&TerminalCaps::cuu1, cursor_up},
      {&TerminalCaps::cud1, cursor_down},
      {&TerminalCaps::cuf1, cursor_right},
      {&TerminalCaps::cub1, cursor_left},
      {&TerminalCaps::home, cursor_home},
      {&TerminalCaps::el, clr_eol},
      {&TerminalCaps::ed, clr_eos},
      {&TerminalCaps::clear, clear_screen},
      {&TerminalCaps::sgr0, exit_attribute_mode},
      {&TerminalCaps::op, orig_pair},
      {&TerminalCaps::bold, enter_bold_mode},
      {&TerminalCaps::smul, enter_underline_mode},
      {&TerminalCaps::rev, enter_reverse_mode},
      {&TerminalCaps::smacs, enter_alt_charset_mode},
      {&TerminalCaps::rmacs, exit_alt_charset_mode},
      {&TerminalCaps::enacs, ena_acs},
      {&TerminalCaps::civis, cursor_invisible},
      {&TerminalCaps::cnorm, cursor_normal},
      {&TerminalCaps::smcup, enter_ca_mode},
      {&TerminalCaps::rmcup, exit_ca_mode},
      {&TerminalCaps::ind, scroll_forward},
      {&TerminalCaps::ri, scroll_reverse},
      {&TerminalCaps::il1, insert_line},
      {&TerminalCaps::dl1, delete_line},
      {&TerminalCaps::rmam, exit_am_mode},
      {&TerminalCaps::smam, enter_am_mode},
  };
  for (const auto& entry : fixed)
    this->*entry.cap = Fixed(entry.raw, this);
  if (cr.empty()) cr = FixedCap{"\r", 1};
  const struct {
    ParamCap TerminalCaps::*cap;
    const char* raw;
    int numbers;
  } params[] = {
      {&TerminalCaps::cup, cursor_address, 2},
      {&TerminalCaps::hpa, column_address, 1},
      {&TerminalCaps::vpa, row_address, 1},
      {&TerminalCaps::cuf, parm_right_cursor, 1},
      {&TerminalCaps::cub, parm_left_cursor, 1},
      {&TerminalCaps::cuu, parm_up_cursor, 1},
      {&TerminalCaps::cud, parm_down_cursor, 1},
      {&TerminalCaps::csr, change_scroll_region, 2},
      {&TerminalCaps::indn, parm_index, 1},
      {&TerminalCaps::rin, parm_rindex, 1},
      {&TerminalCaps::il, parm_insert_line, 1},
      {&TerminalCaps::dl, parm_delete_line, 1},
      {&TerminalCaps::setaf, set_a_foreground, 1},
      {&TerminalCaps::setab, set_a_background, 1},
      {&TerminalCaps::setf, set_foreground, 1},
      {&TerminalCaps::setb, set_background, 1},
      {&TerminalCaps::cursor_style, RawCap("Ss"), 1},
  };
  for (const auto& entry : params)
    this->*entry.cap = Param(entry.raw, entry.numbers);
  // What sgr0 does beside ending the line-drawing set.
  sgr0_only = sgr0;
  const char* raw_reset = Given(exit_attribute_mode);
  const char* raw_end = Given(exit_alt_charset_mode);
  if (raw_reset != nullptr && raw_end != nullptr && raw_end[0] != '\0') {
    std::string rest = raw_reset;
    const size_t at = rest.find(raw_end);
    if (at != std::string::npos && rest.size() > std::strlen(raw_end)) {
      rest.erase(at, std::strlen(raw_end));
      const FixedCap kept = Fixed(rest.c_str(), this, true);
      if (kept.text != rest.c_str()) sgr0_only = kept;
    }
  }
  // The margins of a DEC terminal default to the whole screen, and
  // setting them takes the cursor home.
  csr_dec =
      csr.text != nullptr && std::strcmp(csr.text, "\033[%i%p1%d;%p2%dr") == 0;
  cursor_style_reset = RawCap("Se");
  am = auto_right_margin > 0;
  xenl = eat_newline_glitch > 0;
  bce = back_color_erase > 0;
  msgr = move_standout_mode > 0;
  // Numbers beyond the description's own range read as its largest.
  colors = std::max<int>(max_colors, 0);
  pairs = std::max<int>(max_pairs, 0);
  described_lines = std::max<int>(lines, 0);
  described_cols = std::max<int>(columns, 0);
  // acsc pairs each letter of the line-drawing set with the character
  // that draws it in the terminal's alternate set.
  if (const char* acsc = Given(acs_chars))
    for (const char* p = acsc; p[0] != '\0' && p[1] != '\0'; p += 2)
      if (static_cast<unsigned char>(p[0]) < 128)
        acs[static_cast<int>(p[0])] = p[1];
  return true;
}

}  // namespace quire
