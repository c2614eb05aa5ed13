// SPDX-License-Identifier: MIT
#include "search/utf8_text_matcher.h"

#include <cstdio>
#include <string>

#include "platform/unicode_text.h"

namespace quire {

Utf8TextMatcher::Utf8TextMatcher(std::string_view text) {
  if (text.empty()) return;
  // Every character as its code point, so nothing of the text is read as
  // pattern syntax; caseless throughout, and not followed by a mark.
  std::string pattern = "(?i)";
  size_t pos = 0;
  char32_t c;
  while (NextCodePoint(text, &pos, &c)) {
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\x{%x}", static_cast<unsigned>(c));
    pattern += escape;
  }
  pattern += "(?!\\p{M})";
  std::string err;
  pattern_ = RegexPattern::Compile(pattern, &err, PatternCoding::kUtf8);
}

bool Utf8TextMatcher::FindIn(std::string_view line, size_t from,
                             LineMatch* match) const {
  return Match(line, from, match) == MatchOutcome::Found;
}

MatchOutcome Utf8TextMatcher::Match(std::string_view line, size_t from,
                                    LineMatch* match) const {
  if (!pattern_) return MatchOutcome::NotFound;
  return pattern_->Match(line, from, match);
}

}  // namespace quire
