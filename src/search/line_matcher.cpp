// SPDX-License-Identifier: MIT
#include "search/line_matcher.h"

namespace quire {

std::vector<LineMatch> AllMatches(const LineMatcher& matcher,
                                  std::string_view line) {
  std::vector<LineMatch> matches;
  size_t from = 0;
  LineMatch m;
  while (from <= line.size() && matcher.FindIn(line, from, &m)) {
    matches.push_back(m);
    // An empty match would be found again at the same place.
    from = m.pos + (m.length > 0 ? m.length : 1);
  }
  return matches;
}

bool TextMatcher::FindIn(std::string_view line, size_t from,
                         LineMatch* match) const {
  if (from > line.size()) return false;
  const size_t pos = pattern_.Find(line.substr(from));
  if (pos == 0) return false;
  *match = LineMatch{from + pos - 1, pattern_.size()};
  return true;
}

}  // namespace quire
