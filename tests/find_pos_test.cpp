// SPDX-License-Identifier: MIT
#include "search/find_pos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace quire {
namespace {

TEST(FindPos, Table) {
  struct Case {
    std::string pattern, text;
    size_t pos;
  } cases[] = {
      {"", "abc", 0},
      {"abc", "", 0},
      {"", "", 0},
      {"c", "abc", 3},
      {"a", "abc", 1},
      {"x", "abc", 0},
      {"ab", "aab", 2},
      {"abcd", "abc", 0},
      {"abc", "abc", 1},  // the whole text
      {"the", "in the end", 4},
      {"end", "in the end", 8},  // at the very end
      {"in", "in the end", 1},   // at the very start
      {"aa", "abaaa", 3},        // repeated bytes: first of overlaps
      {"aab", "aaaab", 3},
      {"abab", "abaabababab", 4},
      {"abcab", "abcacabcab", 6},  // last byte repeats inside pattern
      {"xyx", "xyyxyxx", 4},
      {"bb", "ababab", 0},
      {"THE", "the", 0},       // bytes are compared exactly
      {"\x82", "caf\x90", 0},  // e acute is not capital E acute
      {"\x90", "caf\x90", 4},
      {std::string("a\0b", 3), std::string("xa\0b", 4), 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindPos(c.pattern, c.text), c.pos)
        << "'" << c.pattern << "' in '" << c.text << "'";
}

// The Horspool skip must never jump over a match: compare with a naive
// search over many small texts from a two-letter alphabet, where the
// shifts and partial matches are most tangled.
TEST(FindPos, AgreesWithANaiveSearch) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20000; ++round) {
    std::string pattern(1 + rng() % 5, 'a');
    std::string text(rng() % 12, 'a');
    for (char& c : pattern)
      c = static_cast<char>('a' + rng() % 2);
    for (char& c : text)
      c = static_cast<char>('a' + rng() % 2);
    size_t naive = text.find(pattern);
    size_t want = naive == std::string::npos ? 0 : naive + 1;
    ASSERT_EQ(FindPos(pattern, text), want) << pattern << " in " << text;
  }
}

// Matching with the text read upper-cased finds what an exact search in an
// upper-cased copy finds.
TEST(HorspoolPattern, UpperTextAgreesWithAnUpperCasedCopy) {
  std::mt19937 rng(11);
  const char alphabet[] = {'a', 'A', 'b',
                           'B', '{', '['};  // [ and { differ by 32 too
  for (int round = 0; round < 20000; ++round) {
    std::string pattern(1 + rng() % 4, 'A');
    std::string text(rng() % 12, 'a');
    for (char& c : pattern)
      c = "AB["[rng() % 3];
    for (char& c : text)
      c = alphabet[rng() % 6];
    std::string upper = text;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    HorspoolPattern p(pattern, HorspoolPattern::Case::UpperText);
    ASSERT_EQ(p.Find(text), FindPos(pattern, upper))
        << pattern << " in " << text;
  }
}

TEST(HorspoolPattern, ReusedOverManyTexts) {
  HorspoolPattern p("WORLD");
  EXPECT_EQ(p.Find("HELLO WORLD"), 7u);
  EXPECT_EQ(p.Find("WORL"), 0u);
  EXPECT_EQ(p.Find("WORLDWORLD"), 1u);
  EXPECT_EQ(p.Find(""), 0u);
  EXPECT_EQ(HorspoolPattern("").Find("abc"), 0u);
}

TEST(HiddenTagLength, Table) {
  struct Case {
    const char* line;
    size_t length;
  } cases[] = {
      {"[X:a]b", 5},
      {"[X:ab", 6},   // no "]": the whole line and one more
      {"x[X:a]", 0},  // the tag must start the line
      {"[x:a]b", 0},  // upper-case X only
      {"[X:prog]Run it", 8},
      {"[X:a]]b", 5},  // the first "]" counts
      {"[X]ab]", 6},   // position 3 is not examined
      {"[X", 4},
      {"", 0},
      {"-C-[X:a]", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HiddenTagLength(c.line), c.length) << c.line;
}

}  // namespace
}  // namespace quire
