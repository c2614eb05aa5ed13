// SPDX-License-Identifier: MIT
// Substring search: FindPos, the exact byte search behind every "does this
// line contain / begin with" test of the viewer, and HiddenTagLength, the
// part of a program line that the page does not show.
#ifndef QUIRE_SEARCH_FIND_POS_H_
#define QUIRE_SEARCH_FIND_POS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quire {

/// The byte with a-z made A-Z; every other byte unchanged.
constexpr uint8_t UpperCaseByte(uint8_t b) {
  return static_cast<uint8_t>(b - (static_cast<uint8_t>(b - 'a') < 26) * 32);
}

/// A pattern prepared for Boyer-Moore-Horspool search: the shift table is
/// built once, so a scan over many lines pays for it once.
class HorspoolPattern {
 public:
  enum class Case {
    Exact,      // bytes compared as they are
    UpperText,  // text bytes a-z read as A-Z (the pattern is taken as is)
  };

  explicit HorspoolPattern(std::string_view pattern, Case mode = Case::Exact);

  /// Position (from 1) of the first occurrence of the pattern in `text`;
  /// 0 when there is none or when pattern or text is empty. With
  /// Case::UpperText the result is that of the search in the upper-cased
  /// text, without making the upper-cased copy.
  size_t Find(std::string_view text) const {
    // Most lines of a book are shorter than a pattern of some length:
    // those are settled here, without a call.
    if (pattern_.empty() || text.size() < pattern_.size()) return 0;
    return mode_ == Case::Exact ? FindIn<false>(text) : FindIn<true>(text);
  }

  size_t size() const { return pattern_.size(); }

 private:
  template <bool kUpper>
  size_t FindIn(std::string_view text) const;

  std::string pattern_;
  Case mode_;
  // Shift for each byte under the pattern's end; 0 marks the pattern's
  // last byte. Unused for patterns shorter than two bytes.
  std::array<uint32_t, 256> shift_{};
};

/// Position (from 1) of the first occurrence of `pattern` in `text`; 0
/// when there is none, or when either is empty.
size_t FindPos(std::string_view pattern, std::string_view text);

/// The number of leading characters that a program line's tag hides: for
/// a line beginning "[X", the position of the first "]" from position 4
/// on, or the line's length + 1 when there is none; 0 for any other line.
size_t HiddenTagLength(std::string_view line);

}  // namespace quire

#endif  // QUIRE_SEARCH_FIND_POS_H_
