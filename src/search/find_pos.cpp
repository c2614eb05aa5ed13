// SPDX-License-Identifier: MIT
#include "search/find_pos.h"

#include <cstring>

namespace quire {

HorspoolPattern::HorspoolPattern(std::string_view pattern, Case mode)
    : pattern_(pattern), mode_(mode) {
  const size_t m = pattern_.size();
  if (m < 2) return;
  shift_.fill(static_cast<uint32_t>(m));
  // Left to right, so a repeated byte keeps its last (smallest) shift.
  for (size_t j = 0; j + 1 < m; ++j)
    shift_[static_cast<uint8_t>(pattern_[j])] =
        static_cast<uint32_t>(m - 1 - j);
  shift_[static_cast<uint8_t>(pattern_[m - 1])] = 0;
}

template <bool kUpper>
size_t HorspoolPattern::FindIn(std::string_view text) const {
  const size_t m = pattern_.size();
  const size_t n = text.size();
  if (m == 0 || n == 0 || m > n) return 0;
  const auto* t = reinterpret_cast<const uint8_t*>(text.data());
  const auto* p = reinterpret_cast<const uint8_t*>(pattern_.data());
  auto at = [t](size_t i) { return kUpper ? UpperCaseByte(t[i]) : t[i]; };
  if (m == 1) {
    if (!kUpper) {
      const void* hit = std::memchr(t, p[0], n);
      return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - t) + 1
                 : 0;
    }
    for (size_t i = 0; i < n; ++i)
      if (at(i) == p[0]) return i + 1;
    return 0;
  }
  // e: index of the text byte under the pattern's last byte.
  for (size_t e = m - 1; e < n;) {
    const uint32_t s = shift_[at(e)];
    if (s != 0) {
      e += s;
      continue;
    }
    // The last bytes agree: compare the rest from the end backwards.
    size_t k = m - 1;
    while (k > 0 && p[k - 1] == at(e - m + k))
      --k;
    if (k == 0) return e - m + 2;
    ++e;
  }
  return 0;
}

template size_t HorspoolPattern::FindIn<false>(std::string_view) const;
template size_t HorspoolPattern::FindIn<true>(std::string_view) const;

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
