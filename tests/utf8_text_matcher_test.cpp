// SPDX-License-Identifier: MIT
#include "search/utf8_text_matcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "search/regex_pattern.h"

namespace quire {
namespace {

struct MatchCase {
  const char* what;
  const char* find;
  const char* line;
  std::optional<LineMatch> match;  // byte offsets in the UTF-8 line
};

// F in lines of Unicode text: a word in either case in every script, whole
// characters only.
TEST(Utf8TextMatcher, WordsOfEveryScriptInEitherCase) {
  const MatchCase cases[] = {
      {"Russian", "москва", "Город МОСКВА.", LineMatch{11, 12}},
      {"Russian, capitals sought", "ЁЛКА", "ёлка", LineMatch{0, 8}},
      {"Greek with final sigma", "ΟΔΌΣ", "η οδός", LineMatch{3, 8}},
      {"Chinese", "中文", "学习中文很好", LineMatch{6, 6}},
      {"Arabic", "العربية", "اللغة العربية", LineMatch{11, 14}},
      {"a combining accent", "e\xcc\x81t\xc3\xa9", "E\xcc\x81T\xc3\x89 ici",
       LineMatch{0, 6}},
      {"emoji", "\xf0\x9f\x98\x80 ok", "x \xf0\x9f\x98\x80 OK",
       LineMatch{2, 7}},
      {"a letter before its accent is not the letter", "cafe", "cafe\xcc\x81",
       std::nullopt},
      {"pattern syntax is text", "a.b", "axb a.b", LineMatch{4, 3}},
      {"empty text finds nothing", "", "abc", std::nullopt},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Utf8TextMatcher matcher(c.find);
    LineMatch m;
    const bool found = matcher.FindIn(c.line, 0, &m);
    ASSERT_EQ(found, c.match.has_value());
    if (found) {
      EXPECT_EQ(m, *c.match);
    }
  }
}

// / and ? with a UTF-8 pattern: Unicode properties and smart case of every
// script; on code page 437 lines, positions in their bytes.
TEST(Utf8TextMatcher, PatternsInUtf8) {
  const MatchCase utf8[] = {
      {"\\w knows Cyrillic", "\\w+", "— слово", LineMatch{4, 10}},
      {"\\b around Greek", "\\bλόγος\\b", "ο λόγος.", LineMatch{3, 10}},
      {"[[:alpha:]] knows Arabic", "[[:alpha:]]+", "١ كتاب", LineMatch{3, 8}},
      {"no capital: either case", "жёлтый", "ЖЁЛТЫЙ", LineMatch{0, 12}},
      {"a capital: case counts", "Жёлтый", "жёлтый", std::nullopt},
      {"\\p{Han}", "\\p{Han}+", "ab中文c", LineMatch{2, 6}},
  };
  for (const MatchCase& c : utf8) {
    SCOPED_TRACE(c.what);
    std::string err;
    auto pattern = RegexPattern::Compile(c.find, &err, PatternCoding::kUtf8);
    ASSERT_NE(pattern, nullptr) << err;
    LineMatch m;
    const bool found = pattern->FindIn(c.line, 0, &m);
    ASSERT_EQ(found, c.match.has_value());
    if (found) {
      EXPECT_EQ(m, *c.match);
    }
  }
  EXPECT_TRUE(HoldsUpperCaseUtf8("Ωmega"));
  EXPECT_FALSE(HoldsUpperCaseUtf8("\\Wω中"));

  // On code page 437 bytes: "caf\x82 \x90t\x82" is "café Été".
  std::string err;
  auto on_cp437 =
      RegexPattern::Compile("[^Ж]t\\w", &err, PatternCoding::kUtf8OnCp437);
  ASSERT_NE(on_cp437, nullptr) << err;
  LineMatch m;
  ASSERT_TRUE(on_cp437->FindIn("caf\x82 \x90t\x82", 0, &m));
  EXPECT_EQ(m, (LineMatch{5, 3}));
  ASSERT_TRUE(on_cp437->FindIn("\x90t\x82 \x90t\x82", 1, &m));
  EXPECT_EQ(m, (LineMatch{4, 3}));
}

}  // namespace
}  // namespace quire
