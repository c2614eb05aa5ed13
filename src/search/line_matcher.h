// SPDX-License-Identifier: MIT
// What finds matches within one line's text: the text of F and R, matched
// with a-z in either case, or a pattern of / and ?. The marks on the page
// and the pattern search both ask through this.
#ifndef QUIRE_SEARCH_LINE_MATCHER_H_
#define QUIRE_SEARCH_LINE_MATCHER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "search/find_pos.h"

namespace quire {

/// One match in a line's text: offset of its first byte (from 0) and its
/// length in bytes (0 for a pattern that matches the empty string).
struct LineMatch {
  size_t pos = 0;
  size_t length = 0;

  bool operator==(const LineMatch&) const = default;
};

class LineMatcher {
 public:
  virtual ~LineMatcher() = default;
  /// The first match in `line` that starts at byte `from` or later; false
  /// when there is none.
  virtual bool FindIn(std::string_view line, size_t from,
                      LineMatch* match) const = 0;
};

/// Every match of `matcher` in `line`, left to right, none overlapping;
/// after an empty match the next is looked for one byte further on.
std::vector<LineMatch> AllMatches(const LineMatcher& matcher,
                                  std::string_view line);

/// The text of F and R: `upper_text` is the search text upper-cased
/// (a-z only), and the lines are matched upper-cased as F matches them.
class TextMatcher : public LineMatcher {
 public:
  explicit TextMatcher(const std::string& upper_text)
      : pattern_(upper_text, HorspoolPattern::Case::UpperText) {}
  bool FindIn(std::string_view line, size_t from,
              LineMatch* match) const override;

 private:
  HorspoolPattern pattern_;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_LINE_MATCHER_H_
