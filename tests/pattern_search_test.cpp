// SPDX-License-Identifier: MIT
#include "search/pattern_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "pager_fixture.h"
#include "search/pcre2_library.h"
#include "search/regex_pattern.h"

namespace quire {
namespace {

TEST(RegexPattern, MatchesBytesWithSmartCase) {
  struct Case {
    const char* pattern;
    std::string line;
    std::optional<LineMatch> match;
  } cases[] = {
      {"needle", "a NEEDLE here", LineMatch{2, 6}},  // no capital: any case
      {"Needle", "a needle, a Needle", LineMatch{12, 6}},
      {"Needle", "a NEEDLE", std::nullopt},
      {"ne+dle|hay", "HAYSTACK", LineMatch{0, 3}},
      {"\\bcat\\b", "concat cat", LineMatch{7, 3}},  // \b is no capital
      {"\\Sx", "a bx", LineMatch{2, 2}},             // nor is \S
      {"^abc", "xabc", std::nullopt},
      // Code page 437 bytes are single characters and have no case: 82h
      // (e acute) is not 90h (E acute).
      {"caf.$", "caf\x82", LineMatch{0, 4}},
      {"\x82", "\x90", std::nullopt},
      {"x*", "abc", LineMatch{0, 0}},  // an empty match is a match
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string err;
    auto pattern = RegexPattern::Compile(c.pattern, &err);
    ASSERT_NE(pattern, nullptr) << err;
    LineMatch m;
    const bool found = pattern->FindIn(c.line, 0, &m);
    ASSERT_EQ(found, c.match.has_value());
    if (found) {
      EXPECT_EQ(m, *c.match);
    }
  }
  // A capital of code page 437 makes the case count too.
  EXPECT_TRUE(HoldsUpperCase("\x8Epfel"));
  EXPECT_FALSE(HoldsUpperCase("\\W\\d"));
}

TEST(RegexPattern, AllMatchesOfALineStepOverEmptyOnes) {
  std::string err;
  auto ab = RegexPattern::Compile("ab", &err);
  EXPECT_EQ(AllMatches(*ab, "abxab ab"),
            (std::vector<LineMatch>{{0, 2}, {3, 2}, {6, 2}}));
  auto empty = RegexPattern::Compile("y*", &err);
  EXPECT_EQ(AllMatches(*empty, "ay").size(), 3u);  // at 0, "y" at 1, at 2
}

TEST(RegexPattern, AnInvalidPatternGivesTheReason) {
  std::string err;
  EXPECT_EQ(RegexPattern::Compile("a(b", &err), nullptr);
  EXPECT_EQ(err, "missing closing parenthesis");
  EXPECT_EQ(RegexPattern::Compile("*a", &err), nullptr);
  EXPECT_NE(err.find("quantifier"), std::string::npos) << err;
}

// A pattern that backtracks without end meets the work limit of one line
// within milliseconds, and says so: whether that line matches is not
// known, so it is never taken for a miss.
// The library comes in at the first pattern; one that cannot be found is
// named, and nothing half-loaded is handed out.
TEST(RegexPattern, ThePatternLibraryLoadsWhenFirstNeeded) {
  std::string err;
  EXPECT_EQ(LoadPcre2Library("libquire-no-such-pattern-library.so.0", &err),
            nullptr);
  EXPECT_NE(err.find("libquire-no-such-pattern-library.so.0"),
            std::string::npos)
      << err;
  // A library of another name lacks the entry points: refused by name.
  err.clear();
  EXPECT_EQ(LoadPcre2Library("libc.so.6", &err), nullptr);
  EXPECT_NE(err.find("pcre2_compile_8"), std::string::npos) << err;
  const Pcre2Library* lib = Pcre2(&err);
  ASSERT_NE(lib, nullptr) << err;
  EXPECT_EQ(Pcre2(&err), lib);  // loaded once
  EXPECT_NE(lib->match, nullptr);
}

TEST(RegexPattern, AWorkLimitReachedIsNoMiss) {
  const std::string a26b = std::string(26, 'a') + "b";
  const std::string a40x = std::string(40, 'a') + "x";
  struct Case {
    const char* pattern;
    std::string line;
    MatchOutcome outcome;
  } cases[] = {
      {"(a+)+$", a26b, MatchOutcome::TooComplex},
      {"(a+)+c|x", a40x, MatchOutcome::TooComplex},
      {"a+x", a40x, MatchOutcome::Found},
      {"(a+)+$", "aab", MatchOutcome::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string err;
    auto pattern = RegexPattern::Compile(c.pattern, &err);
    ASSERT_NE(pattern, nullptr) << err;
    LineMatch m;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pattern->Match(c.line, 0, &m), c.outcome);
    // Well under the quarter of a second in which Esc must be answered,
    // even with every core busy.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(150));
  }
}

BookSpec NeedleBook() {
  return NumberedBook(300, {{40, "Line 40 has the Needle in it"},
                            {90, "Line 90 a needle again"},
                            {95, "Line 95 NEEDLE"}});
}

TEST(PatternSearch, ForwardThenRepeatUntilTheEndWithoutWrapping) {
  Pager p(NeedleBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "ne+dle"));
  // Placed as F places a hit: ten lines above it, on row 12.
  EXPECT_EQ(p.viewer.view().firstLine, 30);
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(17, 22));
  EXPECT_NE(p.Row(25).find("<Q>uit"), std::string::npos);

  Press(p, {PlainKey('n')});
  EXPECT_EQ(p.viewer.view().firstLine, 80);
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(11, 16));
  Press(p, {PlainKey('n')});
  EXPECT_EQ(p.viewer.view().firstLine, 85);

  // Nothing after line 95: the notice, and the page stays.
  const long paused = p.console.paused_ms();
  Press(p, {PlainKey('n')});
  EXPECT_EQ(p.console.paused_ms() - paused, kSearchFailedMs);
  EXPECT_EQ(
      p.console.notices.back(),
      std::string(29, ' ') + "- Pattern not found -" + std::string(30, ' '));
  EXPECT_EQ(p.viewer.view().firstLine, 85);
  EXPECT_NE(p.Row(25).find("<Q>uit"), std::string::npos);
}

TEST(PatternSearch, BackwardFromAboveThePage) {
  Pager p(NeedleBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  p.viewer.view().MoveTo(96);  // 96..118 on screen, no match among them
  Press(p, Search('?', "needle"));
  EXPECT_EQ(p.viewer.view().firstLine, 85);
  EXPECT_TRUE(p.viewer.pattern_search().Backward());
  Press(p, {PlainKey('n'), PlainKey('n')});
  EXPECT_EQ(p.viewer.view().firstLine, 30);
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(17, 22));
  Press(p, {PlainKey('n')});
  EXPECT_EQ(p.console.notices.size(), 1u);
  EXPECT_EQ(p.viewer.view().firstLine, 30);
}

// n keeps the direction of the last / or ?, N goes the other way for that
// search only.
TEST(PatternSearch, NGoesTheOtherWayAndNTheSameWay) {
  Pager p(NeedleBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "needle"));  // 40
  Press(p, {PlainKey('n'), PlainKey('n')});
  EXPECT_EQ(p.viewer.pattern_search().LastHitLine(), 95);
  Press(p, {PlainKey('N')});
  EXPECT_EQ(p.viewer.pattern_search().LastHitLine(), 90);
  EXPECT_FALSE(p.viewer.pattern_search().Backward());
  Press(p, {PlainKey('n')});
  EXPECT_EQ(p.viewer.pattern_search().LastHitLine(), 95);
  // After ? the other way round.
  Press(p, Search('?', "needle"));
  Press(p, {PlainKey('N')});  // forward from the hit
  const uint16_t after_n = p.viewer.pattern_search().LastHitLine();
  Press(p, {PlainKey('n'), PlainKey('n')});  // backward again
  EXPECT_EQ(p.viewer.pattern_search().LastHitLine(), 40);
  EXPECT_GT(after_n, 40);
}

// A new pattern looks from the top line of the screen (from its bottom
// line backward), so a match in view is never skipped; n, N and the same
// pattern again go on next to the last hit while it is in view.
TEST(PatternSearch, ANewPatternStartsWhereTheReaderLooks) {
  Pager p(NumberedBook(300, {{3, "NAME"},
                             {40, "apple"},
                             {45, "apple pear"},
                             {47, "pear"},
                             {100, "pear"},
                             {150, "SYNOPSIS"}}));
  ASSERT_TRUE(p.viewer.StartViewer());
  const PatternSearch& search = p.viewer.pattern_search();
  // A hit far down, back to the top, a new pattern: line 3 on screen.
  Press(p, Search('/', "SYNOPSIS"));
  EXPECT_EQ(search.LastHitLine(), 150);
  Press(p, {ExtendedKey(scan::kHome)});
  Press(p, Search('/', "NAME"));
  EXPECT_EQ(search.LastHitLine(), 3);
  EXPECT_EQ(p.viewer.view().firstLine, 1);
  // The top line itself is looked at.
  p.viewer.view().MoveTo(40);
  Press(p, Search('/', "apple"));
  EXPECT_EQ(search.LastHitLine(), 40);
  Press(p, {PlainKey('n')});
  EXPECT_EQ(search.LastHitLine(), 45);  // the page now starts at 35
  // Another pattern starts at the top again, though a hit is in view.
  Press(p, Search('/', "pear"));
  EXPECT_EQ(search.LastHitLine(), 45);
  // The same pattern again goes on from its hit, as n does.
  Press(p, {PlainKey('/'), Enter()});  // Enter takes the pattern offered
  EXPECT_EQ(search.LastHitLine(), 47);
  // Backward, a new pattern starts at the bottom line: 37..59 on screen.
  Press(p, Search('?', "apple"));
  EXPECT_EQ(search.LastHitLine(), 45);
  // Once the hit is out of view, n goes on next to the top line.
  p.viewer.view().MoveTo(101);
  Press(p, Search('?', "pear"));  // from 123 up
  EXPECT_EQ(search.LastHitLine(), 100);
  p.viewer.view().MoveTo(60);
  Press(p, {PlainKey('n')});  // from 59 up
  EXPECT_EQ(search.LastHitLine(), 47);
}

TEST(PatternSearch, ABadPatternNamesTheReasonAndWaitsForEsc) {
  Pager p(NeedleBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  std::vector<KeyEvent> keys = Search('/', "(needle");
  keys.push_back(Enter());        // ignored by the message
  keys.push_back(PlainKey('n'));  // so is this
  keys.push_back(Esc());
  p.console.ClearScreens();
  Press(p, keys);
  // The screens at the two ignored keys and at Esc show the message.
  const auto& screens = p.console.screens();
  ASSERT_GE(screens.size(), 4u);
  const std::string row = TextAt(screens[screens.size() - 2], 1, 25, 80);
  EXPECT_EQ(row.substr(0, 57),
            "  Bad pattern: missing closing parenthesis.  Press Esc.  ");
  EXPECT_EQ(p.viewer.view().firstLine, 1);
  EXPECT_NE(p.Row(25).find("<Q>uit"), std::string::npos);
  // Nothing was searched, so N has nothing to repeat; the text is offered
  // again for mending.
  EXPECT_EQ(p.viewer.pattern_search().PatternText(), "(needle");
  EXPECT_TRUE(p.console.notices.empty());
}

TEST(PatternSearch, ALongReasonIsCutSoThatTheWayOutShows) {
  Pager p(NeedleBook());
  ASSERT_TRUE(p.viewer.StartViewer());
  // The library's reason here is 56 characters long.
  std::vector<KeyEvent> keys = Search('/', "\\x{100}");
  keys.push_back(Esc());
  p.console.ClearScreens();
  Press(p, keys);
  const auto& screens = p.console.screens();
  ASSERT_GE(screens.size(), 2u);
  const std::string row = TextAt(screens[screens.size() - 2], 1, 25, 80);
  EXPECT_EQ(row.rfind("  Bad pattern: character code point value in", 0), 0u)
      << row;
  EXPECT_NE(row.find("in \\x{} or \\o{} is too...  Press Esc."),
            std::string::npos)
      << row;
}

TEST(PatternSearch, ALineTooComplexToMatchIsSaidSoNeverAMiss) {
  Pager p(NumberedBook(300, {{101, std::string(40, 'a') + "x"}}));
  ASSERT_TRUE(p.viewer.StartViewer());
  std::vector<KeyEvent> keys = Search('/', "(a+)+c|x");
  keys.push_back(Esc());
  p.console.ClearScreens();
  Press(p, keys);
  const auto& screens = p.console.screens();
  ASSERT_GE(screens.size(), 2u);
  EXPECT_EQ(TextAt(screens[screens.size() - 2], 1, 25, 49),
            "  Pattern too complex for line 101.  Press Esc.  ");
  EXPECT_TRUE(p.console.notices.empty());  // no "- Pattern not found -"
  EXPECT_EQ(p.viewer.view().firstLine, 1);
  EXPECT_NE(p.Row(25).find("<Q>uit"), std::string::npos);
  // A pattern the line can be matched with finds it.
  Press(p, Search('/', "a+x"));
  EXPECT_EQ(p.viewer.pattern_search().LastHitLine(), 101);
}

// However slow the lines are, the keyboard is looked at within 40 ms (the
// console's clock moves 10 ms at every reading here): the Esc stops the
// scan before it reaches the match on line 50.
TEST(PatternSearch, EscIsSeenByTimeAsWellAsEveryEightyLines) {
  Pager p(NumberedBook(2000, {{50, "zebra"}}));
  ASSERT_TRUE(p.viewer.StartViewer());
  p.console.set_clock_step_ms(10);
  std::vector<KeyEvent> keys = Search('/', "zebra");
  keys.push_back(Esc());
  Press(p, keys, true);
  EXPECT_EQ(p.viewer.pattern_search().LastHitLine(), 0);
  EXPECT_TRUE(p.console.notices.empty());
  EXPECT_EQ(p.viewer.view().firstLine, 1);
}

TEST(PatternSearch, EscAtThePromptAndDuringTheScan) {
  Pager p(NumberedBook(2000));
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, {PlainKey('/'), PlainKey('x'), Esc()});
  EXPECT_EQ(p.viewer.pattern_search().PatternText(), "");
  // Esc waiting when the scan looks at the keyboard (line 80) ends it:
  // no notice, the page as it was, the bars back.
  std::vector<KeyEvent> keys = Search('/', "zebra");
  keys.push_back(Esc());
  Press(p, keys, true);
  EXPECT_TRUE(p.console.notices.empty());
  EXPECT_EQ(p.viewer.view().firstLine, 1);
  EXPECT_EQ(p.Row(2).substr(0, 7), "Line 1 ");
  // Like F's empty text, an empty pattern finds nothing.
  Press(p, {PlainKey('/'), PlainKey(keys::kBackspace),
            PlainKey(keys::kBackspace), PlainKey(keys::kBackspace),
            PlainKey(keys::kBackspace), PlainKey(keys::kBackspace), Enter()});
  ASSERT_EQ(p.console.notices.size(), 1u);
  EXPECT_NE(p.console.notices[0].find(kPatternNotFound), std::string::npos);
  EXPECT_NE(p.Row(25).find("<Q>uit"), std::string::npos);
}

TEST(PatternSearch, ProgressCountsTheShareOfTheScanEitherWay) {
  Pager p(NumberedBook(2000));
  ASSERT_TRUE(p.viewer.StartViewer());
  // Backward from line 999, the screen's bottom line, looking at the
  // keyboard at every multiple of 80; each look sees the figure of the one
  // before. Line 960: 39 of 999 lines done; line 160: 839 done.
  p.viewer.view().MoveTo(977);
  Press(p, Search('?', "zebra"));
  ASSERT_EQ(p.console.polled.size(), 12u);
  EXPECT_EQ(p.console.polled[1].substr(0, 18), " Searching (  4%) ");
  EXPECT_EQ(p.console.polled.back().substr(0, 18), " Searching ( 84%) ");
  // The same pattern forward goes on next to the top line: from line 1001
  // to 2000, line 1040 first, 39 of 1000 done.
  p.viewer.view().MoveTo(1000);
  p.console.polled.clear();
  Press(p, Search('/', "zebra"));
  EXPECT_EQ(p.console.polled[1].substr(0, 18), " Searching (  4%) ");
  EXPECT_EQ(p.console.notices.size(), 2u);
}

TEST(PatternSearch, AHitBeyondColumn80ComesIntoView) {
  Pager p(NumberedBook(50, {{20, std::string(100, '.') + "needle"}}));
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "needle"));
  ASSERT_EQ(p.viewer.view().firstLine, 10);
  const int h = p.viewer.view().hScroll;
  EXPECT_GT(h, 0);
  // The whole match on screen, in the hit colour.
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(101 - h, 106 - h));
  EXPECT_EQ(p.console.TextAt(101 - h, 12, 6), "needle");
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// A pattern typed with a character code page 437 lacks, in a book of code
// page 437 text: matched on the characters the bytes show, the hit shown
// at the bytes' columns. F with such a text finds nothing.
TEST(PatternSearch, TypedCharactersBeyondCodePage437) {
  Pager p(NumberedBook(300, {{40, "Line 40: caf\x82 \x90t\x82"}}));
  ASSERT_TRUE(p.viewer.StartViewer());
  std::vector<KeyEvent> keys = {
      PlainKey('/'),      PlainKey('['), PlainKey('^'),
      UnicodeKey(0x0416), PlainKey(']'), PlainKey('t'),
      PlainKey('\\'),     PlainKey('w'), Enter()};
  Press(p, keys);
  EXPECT_EQ(p.viewer.view().firstLine, 30);
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(15, 17));
  EXPECT_EQ(p.viewer.pattern_search().PatternText(), "[^\xd0\x96]t\\w");

  const size_t notices = p.console.notices.size();
  Press(p, {PlainKey('F'), UnicodeKey(0x0416), Enter(), Enter()});
  ASSERT_EQ(p.console.notices.size(), notices + 1);
  EXPECT_NE(p.console.notices.back().find("- Global search unsuccessful -"),
            std::string::npos);
  EXPECT_EQ(p.viewer.search().SearchText(), "\xd0\x96");
}

}  // namespace
}  // namespace quire
