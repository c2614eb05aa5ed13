// SPDX-License-Identifier: MIT
#include "platform/terminal_caps.h"

#include <ncursesw/term.h>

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

// `name` as it is, or with its padding done in `caps->padded`.
FixedCap Fixed(const char* name, TerminalCaps* caps) {
  FixedCap cap;
  const char* raw = RawCap(name);
  if (raw == nullptr) return cap;
  cap.text = raw;
  cap.length = std::strlen(raw);
  if (std::strstr(raw, "$<") == nullptr) return cap;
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

ParamCap Param(const char* name, int numbers) {
  ParamCap cap;
  cap.text = RawCap(name);
  if (cap.text == nullptr) return cap;
  cap.base = PlainBase(cap.text, numbers, &cap.offset);
  if (cap.base >= 0) return cap;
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
  if (cap.text != nullptr) AppendPadded(tiparm(cap.text, a), out);
}

void TerminalCaps::Append(const ParamCap& cap, int a, int b, std::string* out) {
  if (cap.text != nullptr) AppendPadded(tiparm(cap.text, a, b), out);
}

bool TerminalCaps::Load(const char* term, int fd) {
  int status = 0;
  // 0 is success (curses.h, which is not included, names it OK).
  if (setupterm(term, fd, &status) != 0) return false;
  // By table: every book carries this code.
  static constexpr struct {
    const char* name;
    FixedCap TerminalCaps::*cap;
  } kFixed[] = {
      {"cr", &TerminalCaps::cr},       {"cuu1", &TerminalCaps::cuu1},
      {"cud1", &TerminalCaps::cud1},   {"cuf1", &TerminalCaps::cuf1},
      {"cub1", &TerminalCaps::cub1},   {"home", &TerminalCaps::home},
      {"el", &TerminalCaps::el},       {"clear", &TerminalCaps::clear},
      {"sgr0", &TerminalCaps::sgr0},   {"op", &TerminalCaps::op},
      {"bold", &TerminalCaps::bold},   {"smul", &TerminalCaps::smul},
      {"rev", &TerminalCaps::rev},     {"smacs", &TerminalCaps::smacs},
      {"rmacs", &TerminalCaps::rmacs}, {"enacs", &TerminalCaps::enacs},
      {"civis", &TerminalCaps::civis}, {"cnorm", &TerminalCaps::cnorm},
      {"smcup", &TerminalCaps::smcup}, {"rmcup", &TerminalCaps::rmcup},
      {"ind", &TerminalCaps::ind},     {"ri", &TerminalCaps::ri},
      {"il1", &TerminalCaps::il1},     {"dl1", &TerminalCaps::dl1},
      {"rmam", &TerminalCaps::rmam},   {"smam", &TerminalCaps::smam},
  };
  for (const auto& entry : kFixed)
    this->*entry.cap = Fixed(entry.name, this);
  if (cr.empty()) cr = FixedCap{"\r", 1};
  static constexpr struct {
    const char* name;
    ParamCap TerminalCaps::*cap;
    int numbers;
  } kParams[] = {
      {"cup", &TerminalCaps::cup, 2},
      {"hpa", &TerminalCaps::hpa, 1},
      {"vpa", &TerminalCaps::vpa, 1},
      {"cuf", &TerminalCaps::cuf, 1},
      {"cub", &TerminalCaps::cub, 1},
      {"cuu", &TerminalCaps::cuu, 1},
      {"cud", &TerminalCaps::cud, 1},
      {"csr", &TerminalCaps::csr, 2},
      {"indn", &TerminalCaps::indn, 1},
      {"rin", &TerminalCaps::rin, 1},
      {"il", &TerminalCaps::il, 1},
      {"dl", &TerminalCaps::dl, 1},
      {"setaf", &TerminalCaps::setaf, 1},
      {"setab", &TerminalCaps::setab, 1},
      {"setf", &TerminalCaps::setf, 1},
      {"setb", &TerminalCaps::setb, 1},
      {"Ss", &TerminalCaps::cursor_style, 1},
  };
  for (const auto& entry : kParams)
    this->*entry.cap = Param(entry.name, entry.numbers);
  cursor_style_reset = RawCap("Se");
  am = tigetflag("am") > 0;
  xenl = tigetflag("xenl") > 0;
  bce = tigetflag("bce") > 0;
  msgr = tigetflag("msgr") > 0;
  colors = tigetnum("colors");
  pairs = tigetnum("pairs");
  lines = tigetnum("lines");
  cols = tigetnum("cols");
  if (colors < 0) colors = 0;
  if (pairs < 0) pairs = 0;
  if (lines < 0) lines = 0;
  if (cols < 0) cols = 0;
  // acsc pairs each letter of the line-drawing set with the character
  // that draws it in the terminal's alternate set.
  if (const char* acsc = RawCap("acsc"))
    for (const char* p = acsc; p[0] != '\0' && p[1] != '\0'; p += 2)
      if (static_cast<unsigned char>(p[0]) < 128)
        acs[static_cast<int>(p[0])] = p[1];
  return true;
}

}  // namespace quire
