// SPDX-License-Identifier: MIT
// The text of F and R in lines of Unicode text (UTF-8): matched as whole
// characters, letters of every script in either case, as a-z match in a
// book of code page 437 text.
#ifndef QUIRE_SEARCH_UTF8_TEXT_MATCHER_H_
#define QUIRE_SEARCH_UTF8_TEXT_MATCHER_H_

#include <memory>
#include <string_view>

#include "search/line_matcher.h"
#include "search/regex_pattern.h"

namespace quire {

class Utf8TextMatcher : public LineMatcher {
 public:
  /// `text` is UTF-8. Case is Unicode's simple case folding, as the
  /// pattern library folds it (Σ, σ and ς match each other). A match never
  /// ends on a letter whose combining mark follows it: "e" does not find
  /// the "e" of an e with an accent.
  explicit Utf8TextMatcher(std::string_view text);

  bool FindIn(std::string_view line, size_t from,
              LineMatch* match) const override;
  /// As RegexPattern::Match: a line whose matching ran out of its work
  /// limit is told apart from one without the text.
  MatchOutcome Match(std::string_view line, size_t from,
                     LineMatch* match) const;

 private:
  std::unique_ptr<RegexPattern> pattern_;  // null for an empty text
};

}  // namespace quire

#endif  // QUIRE_SEARCH_UTF8_TEXT_MATCHER_H_
