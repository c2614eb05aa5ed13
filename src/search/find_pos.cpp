#include "search/find_pos.h"

#include <cstring>

namespace quire {

HorspoolPattern::HorspoolPattern(std::string_view pattern) : pattern_(pattern) {
  const size_t m = pattern_.size();
  if (m < 2) return;
  shift_.fill(static_cast<uint32_t>(m));
  // Left to right, so a repeated byte keeps its last (smallest) shift.
  for (size_t j = 0; j + 1 < m; ++j)
    shift_[static_cast<uint8_t>(pattern_[j])] =
        static_cast<uint32_t>(m - 1 - j);
  shift_[static_cast<uint8_t>(pattern_[m - 1])] = 0;
}

size_t HorspoolPattern::Find(std::string_view text) const {
  const size_t m = pattern_.size();
  const size_t n = text.size();
  if (m == 0 || n == 0 || m > n) return 0;
  const char* t = text.data();
  if (m == 1) {
    const void* hit = std::memchr(t, pattern_[0], n);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - t) + 1 : 0;
  }
  const char* p = pattern_.data();
  // e: index of the text byte under the pattern's last byte.
  for (size_t e = m - 1; e < n;) {
    const uint32_t s = shift_[static_cast<uint8_t>(t[e])];
    if (s != 0) {
      e += s;
      continue;
    }
    // The last bytes agree: compare the rest from the end backwards.
    size_t k = m - 1;
    while (k > 0 && p[k - 1] == t[e - m + k])
      --k;
    if (k == 0) return e - m + 2;
    ++e;
  }
  return 0;
}

size_t FindPos(std::string_view pattern, std::string_view text) {
  if (pattern.empty() || text.empty() || pattern.size() > text.size()) return 0;
  return HorspoolPattern(pattern).Find(text);
}

size_t HiddenTagLength(std::string_view line) {
  if (FindPos("[X", line) != 1) return 0;
  // Positions are 1-based: n stops before the first "]" after position 3.
  size_t n = 3;
  while (n < line.size() && line[n] != ']')
    ++n;
  return n + 1;
}

}  // namespace quire
