// SPDX-License-Identifier: MIT
// A pattern of the / and ? searches: a regular expression in the syntax of
// PCRE2 (a superset of the POSIX extended one). A pattern of code page 437
// characters is matched on the bytes of a line's code page 437 text,
// whatever the terminal's locale; a pattern in UTF-8 runs in the library's
// UTF mode with Unicode properties (\w, \b and [[:alpha:]] know every
// script, letters of every script have a case), on UTF-8 lines or on code
// page 437 lines read as the characters they show. Case is ignored unless
// the pattern holds an upper-case letter.
#ifndef QUIRE_SEARCH_REGEX_PATTERN_H_
#define QUIRE_SEARCH_REGEX_PATTERN_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/line_matcher.h"

struct pcre2_real_code_8;
struct pcre2_real_match_context_8;
struct pcre2_real_match_data_8;

namespace quire {

/// True when `pattern` holds an upper-case letter (A-Z, or one of the
/// capitals of code page 437 such as 8Eh) that is not the letter of an
/// escape such as \S or \W.
bool HoldsUpperCase(std::string_view pattern);
/// The same for a UTF-8 pattern: an upper-case letter of any script.
bool HoldsUpperCaseUtf8(std::string_view pattern);

/// What a pattern is written in and what lines it is matched on.
enum class PatternCoding {
  kCp437,        ///< code page 437 bytes, on code page 437 lines
  kUtf8,         ///< UTF-8, on UTF-8 lines
  kUtf8OnCp437,  ///< UTF-8, on code page 437 lines (positions in their bytes)
};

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
  /// A UTF-8 `coding` compiles in UTF mode with Unicode properties, its
  /// case from HoldsUpperCaseUtf8.
  static std::unique_ptr<RegexPattern> Compile(
      std::string_view pattern, std::string* err,
      PatternCoding coding = PatternCoding::kCp437);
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
  /// Makes the pattern machine code now, where the platform allows it;
  /// matching does so by itself after kInterpretedMatches lines.
  void MakeMachineCode() const;

  /// The work limits of one line's match: the library's match limit
  /// (backtracking steps) and depth limit (nested backtracking points).
  static constexpr uint32_t kMatchLimit = 1'000'000;
  static constexpr uint32_t kDepthLimit = 10'000;
  /// Lines matched by the interpreter before the pattern is made machine
  /// code (which costs about as much as matching a hundred short lines).
  static constexpr unsigned kInterpretedMatches = 64;

 private:
  RegexPattern(pcre2_real_code_8* code, bool ignore_case, bool cp437_lines);
  MatchOutcome MatchBytes(std::string_view line, size_t from,
                          LineMatch* match) const;

  pcre2_real_code_8* code_;
  pcre2_real_match_context_8* context_;
  // Match results; reused for every line (the search is single-threaded).
  pcre2_real_match_data_8* data_;
  bool ignore_case_;
  // A UTF-8 pattern on code page 437 lines: each line is matched as UTF-8,
  // and where each of its bytes starts there (one more for the end).
  bool cp437_lines_;
  mutable unsigned matches_ = 0;
  mutable std::string utf8_;
  mutable std::vector<uint32_t> starts_;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_REGEX_PATTERN_H_
