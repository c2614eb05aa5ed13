// SPDX-License-Identifier: MIT
// The ranges of the header's settings, in one place for every reader and
// writer of them: the binder checks options and directives against them,
// the dump writes an out-of-range book back inside them, and the viewer
// takes a value past them as the viewer always has (a margin cut to the
// screen, the last colour scheme, menu style 1).
#ifndef QUIRE_BOOK_HEADER_LIMITS_H_
#define QUIRE_BOOK_HEADER_LIMITS_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace quire {

/// leftMargin: 0..80 blank columns, the screen's width.
inline constexpr int kMaxLeftMargin = 80;
/// colourScheme: schemes 0..18.
inline constexpr int kMaxColourScheme = 18;
/// menuStyle: 0..50; the section menu takes a larger value as 1.
inline constexpr int kMaxMenuStyle = 50;

/// The words for outputRights 0..3 (none, print, file, both), as the
/// options, the directives and the dump write them.
inline constexpr std::array<std::string_view, 4> kOutputRightsWords = {
    "none", "print", "file", "both"};

/// The outputRights value `word` names, or -1 when it names none.
constexpr int OutputRightsForWord(std::string_view word) {
  for (size_t v = 0; v < kOutputRightsWords.size(); ++v)
    if (word == kOutputRightsWords[v]) return static_cast<int>(v);
  return -1;
}

/// "none, print, file or both": the words as a message lists them.
inline constexpr std::string_view kOutputRightsList =
    "none, print, file or both";

}  // namespace quire

#endif  // QUIRE_BOOK_HEADER_LIMITS_H_
