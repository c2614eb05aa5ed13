// SPDX-License-Identifier: MIT
// A pattern of the / and ? searches: a regular expression in the syntax of
// PCRE2 (a superset of the POSIX extended one), matched on the bytes of a
// line's code page 437 text, whatever the terminal's locale. Case is
// ignored unless the pattern holds an upper-case letter.
#ifndef QUIRE_SEARCH_REGEX_PATTERN_H_
#define QUIRE_SEARCH_REGEX_PATTERN_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "search/line_matcher.h"

struct pcre2_real_code_8;
struct pcre2_real_match_context_8;
struct pcre2_real_match_data_8;

namespace quire {

/// True when `pattern` holds an upper-case letter (A-Z, or one of the
/// capitals of code page 437 such as 8Eh) that is not the letter of an
/// escape such as \S or \W.
bool HoldsUpperCase(std::string_view pattern);

/// What matching one line came to.
enum class MatchOutcome {
  Found,
  NotFound,
  /// The work limit of one line was reached (a pattern that backtracks
  /// without end, such as (a+)+$): whether the line matches is not known.
  TooComplex,
  /// The library failed otherwise (out of memory, say): not known either.
  Failed,
};

class RegexPattern : public LineMatcher {
 public:
  /// Compiles `pattern`: without an upper-case letter in it (see
  /// HoldsUpperCase) a-z and A-Z match each other; no other byte has a
  /// case. Returns nullptr and sets `*err` to the library's reason
  /// ("missing closing parenthesis") when the pattern does not compile.
  static std::unique_ptr<RegexPattern> Compile(std::string_view pattern,
                                               std::string* err);
  ~RegexPattern() override;
  RegexPattern(const RegexPattern&) = delete;
  RegexPattern& operator=(const RegexPattern&) = delete;

  /// The first match in `line` from byte `from` on, within a work limit
  /// that keeps one line's matching to a few milliseconds however the
  /// pattern backtracks.
  MatchOutcome Match(std::string_view line, size_t from,
                     LineMatch* match) const;
  /// Match, where only Found counts (the marks of the matches on a page).
  bool FindIn(std::string_view line, size_t from,
              LineMatch* match) const override;
  bool IgnoresCase() const { return ignore_case_; }

  /// The work limits of one line's match: the library's match limit
  /// (backtracking steps) and depth limit (nested backtracking points).
  static constexpr uint32_t kMatchLimit = 1'000'000;
  static constexpr uint32_t kDepthLimit = 10'000;

 private:
  RegexPattern(pcre2_real_code_8* code, bool ignore_case);

  pcre2_real_code_8* code_;
  pcre2_real_match_context_8* context_;
  // Match results; reused for every line (the search is single-threaded).
  pcre2_real_match_data_8* data_;
  bool ignore_case_;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_REGEX_PATTERN_H_
