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

/// A pattern prepared for Boyer-Moore-Horspool search: the shift table is
/// built once, so a scan over many lines pays for it once.
class HorspoolPattern {
 public:
  explicit HorspoolPattern(std::string_view pattern);

  /// Position (from 1) of the first occurrence of the pattern in `text`;
  /// 0 when there is none or when pattern or text is empty. Bytes are
  /// compared exactly.
  size_t Find(std::string_view text) const;

  size_t size() const { return pattern_.size(); }

 private:
  std::string pattern_;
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
