// SPDX-License-Identifier: MIT
// Unicode text as a grid of character cells takes it: UTF-8 read one code
// point at a time, how many columns each character takes, and the run of a
// character with the combining marks that join it. The column widths are
// those of the C library's table in its C.UTF-8 locale, whatever the user's
// locale: the viewer, the binder and the terminal library all count by it.
#ifndef QUIRE_PLATFORM_UNICODE_TEXT_H_
#define QUIRE_PLATFORM_UNICODE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quire {

/// The code point read in place of a byte that is not well-formed UTF-8.
constexpr char32_t kReplacementChar = 0xFFFD;

/// Reads the code point at `*pos` of `text` and moves `*pos` past it. A
/// byte that does not start well-formed UTF-8 (an overlong form, a
/// surrogate, a cut-off sequence) reads as U+FFFD and takes one byte.
/// Returns false, reading nothing, at the end of the text.
bool NextCodePoint(std::string_view text, size_t* pos, char32_t* c);

/// Columns `c` takes on a terminal: 2 for East Asian wide and full-width
/// characters and emoji presentations, 0 for combining marks and other
/// characters that join the one before (zero-width joiner, variation
/// selectors), 1 for the rest; -1 for what no terminal shows (controls,
/// unassigned code points, surrogates).
int CharWidth(char32_t c);

/// True for an upper-case (or title-case) letter of any script.
bool IsUpperCase(char32_t c);

/// UTF-8 `text` with the small letters of every script made capitals, so
/// that two texts compare in either case.
std::string UpperCased(std::string_view text);

/// The marks a cell keeps with its character; further ones are dropped.
constexpr size_t kMaxMarks = 3;

/// One character as a cell shows it: a code point and the combining marks
/// (characters of width 0) that follow it in the text.
struct TextChar {
  char32_t base = 0;
  char32_t marks[kMaxMarks] = {};
  size_t mark_count = 0;
  /// Columns the character takes (1 or 2; a character no terminal shows
  /// has width -1).
  int width = 1;
};

/// Reads the character at `*pos` of UTF-8 `text` with the marks that join
/// it and moves `*pos` past them. Marks at the start of the text, with no
/// character before them, join a blank. Returns false at the end.
bool NextTextChar(std::string_view text, size_t* pos, TextChar* ch);

/// Columns that UTF-8 `text` takes, characters no terminal shows counted
/// as one column each (they are drawn as a stand-in).
int TextColumns(std::string_view text);

/// Appends the UTF-8 form of `ch` (character and marks) to `out`.
void AppendTextChar(const TextChar& ch, std::string* out);

}  // namespace quire

#endif  // QUIRE_PLATFORM_UNICODE_TEXT_H_
