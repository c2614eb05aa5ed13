// SPDX-License-Identifier: MIT
// Asks the terminal it runs in how many columns each of a sample of
// characters takes, and compares the answer with the width table that the
// viewer and the binder count by.
//
//   width_probe LOG
//
// For each sample: the character at the start of a line, then a cursor
// position report; the column the terminal reports is the width. LOG gets
// one line per sample ("U+4E2D table 2 terminal 2"), then "done".
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {
namespace {

// A few characters of every kind the table tells apart.
constexpr char32_t kSamples[] = {
    U'a',    U'~',                       // ASCII
    0x00E9,  0x00DF,  0x00B7,            // Latin-1, an ambiguous one
    0x0416,  0x0451,  0x03A9,  0x03C9,   // Cyrillic, Greek
    0x0627,  0x0639,  0x05D0,            // Arabic, Hebrew
    0x0915,  0x0E01,                     // Devanagari, Thai
    0x0301,  0x0308,  0x064E,  0x0E31,   // combining marks
    0x200B,  0x200D,  0xFE0F,            // zero width, joiner, selector
    0x2500,  0x2588,  0x2026,  0x20AC,   // box drawing, block, ellipsis, euro
    0x2713,  0x2717,  0x263A,  0x2764,   // symbols shown as text
    0x4E2D,  0x6587,  0x3042,  0x30A2,   // CJK, kana
    0xAC00,  0x3001,  0xFF21,  0xFF61,   // Hangul, punctuation, full/half
    0x2705,  0x231A,  0x1F600, 0x1F44D,  // emoji presentation
    0x1F1E9, 0x20000,                    // regional indicator, CJK ext. B
};

// The column the terminal reports for its cursor (1-based), or -1.
int CursorColumn() {
  std::fputs("\x1b[6n", stdout);
  std::fflush(stdout);
  std::string reply;
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1) {
    reply.push_back(c);
    if (c == 'R') break;
  }
  const size_t semi = reply.find(';');
  if (semi == std::string::npos) return -1;
  return std::atoi(reply.c_str() + semi + 1);
}

int Run(const char* log_path) {
  FILE* log = std::fopen(log_path, "w");
  if (log == nullptr) return 2;
  termios saved;
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  for (char32_t c : kSamples) {
    std::string text = "\r\x1b[K";
    AppendUtf8(c, &text);
    std::fputs(text.c_str(), stdout);
    const int terminal = CursorColumn() - 1;
    std::fprintf(log, "U+%04X table %d terminal %d\n", static_cast<unsigned>(c),
                 CharWidth(c), terminal);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::fputs("done\n", log);
  std::fclose(log);
  return 0;
}

}  // namespace
}  // namespace quire

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: width_probe LOG\n");
    return 2;
  }
  return quire::Run(argv[1]);
}
