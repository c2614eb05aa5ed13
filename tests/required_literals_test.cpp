// SPDX-License-Identifier: MIT
#include "search/required_literals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

// One table drives RequiredLiterals over patterns it can read and patterns it gives up on. A row
// pairs a pattern with the expected return value and output: one upper-case run per top-level
// alternative, in pattern order, or an empty list when the answer is false.
struct LiteralCase {
  const char* pattern;
  bool known;
  std::vector<std::string> runs;
};

TEST(RequiredLiteralsTest, OneRunForEachAlternativeOrNone) {
  // The longest run of an alternative wins and a tie goes to the earliest: ab*cd gives CD over A,
  // while ab+cd gives AB over the equally long CD.
  const LiteralCase cases[] = {
      {"quagmire", true, {"QUAGMIRE"}},
      {"quag(mire|soil)|bog[0-9]+", true, {"QUAG", "BOG"}},
      {"Sea side", true, {"SEA SIDE"}},
      // What a quantifier makes optional leaves the run; + keeps one.
      {"colou?r", true, {"COLO"}},
      {"ab*cd", true, {"CD"}},
      {"ab+cd", true, {"AB"}},
      {"xy{2}zw", true, {"ZW"}},
      {"xy{0,3}?z", true, {"X"}},
      {"\\bword\\b\\s+", true, {"WORD"}},
      {"a\\.b\\(c", true, {"A.B(C"}},
      {"[ab|c]x|(?:y|z)vv", true, {"X", "VV"}},
      {"[]x]yz", true, {"YZ"}},
      {"[[:alpha:]]yz", true, {"YZ"}},
      {"a(b|c)*d|e", true, {"A", "E"}},
      // No run in an alternative, or a reading not known for certain.
      {"foo|", false, {}},
      {"[abc]+", false, {}},
      {".*", false, {}},
      {"(?i)foo", false, {}},
      {"(?=x)foo", false, {}},
      {"(*UTF)foo", false, {}},
      {"\\x41bc", false, {}},
      {"(a)\\1x", false, {}},
      {"\\Qa|b\\E", false, {}},
      {"\\p{L}x", false, {}},
      {"a{x}", false, {}},
      {"(ab", false, {}},
  };
  for (const LiteralCase& c : cases) {
    // Starts filled so that a false answer must empty the list too.
    std::vector<std::string> runs = {"left over"};
    EXPECT_EQ(RequiredLiterals(c.pattern, &runs), c.known) << c.pattern;
    EXPECT_EQ(runs, c.runs) << c.pattern;
  }
}

}  // namespace
}  // namespace quire
