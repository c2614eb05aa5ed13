// SPDX-License-Identifier: MIT
// Searching across the binder's soft breaks: a line it made by wrapping
// continues the line before as if one blank stood between them. F, R, /,
// ? and N find a phrase across one or several such breaks, place the hit
// by the line where it starts and colour it on every line it runs over; a
// hard line end still ends a match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_image.h"
#include "pager_fixture.h"
#include "search/searchable_line.h"

namespace quire {
namespace {

// Line 30 "... sin" continues on 31 "orden y ..." (a soft break); 60 ends
// "sin" and 61 starts "orden" after a hard line end; 90..93 wrap a long
// phrase in narrow pieces, three soft breaks.
BookSpec WrappedBook(BookLayout layout) {
  BookSpec book = NumberedBook(120, {{30, "Line 30 todo sin"},
                                     {31, "orden y sin fin"},
                                     {60, "Line 60 sin"},
                                     {61, "orden again"},
                                     {90, "Line 90 the quick"},
                                     {91, "brown"},
                                     {92, "fox jumps"},
                                     {93, "over it"}});
  book.continues.assign(120, false);
  book.continues[31 - 1] = true;
  for (int n : {91, 92, 93})
    book.continues[n - 1] = true;
  book.layout = layout;
  return book;
}

std::vector<KeyEvent> FindGlobal(const std::string& text) {
  std::vector<KeyEvent> keys = Search('F', text);
  keys.push_back(PlainKey('G'));
  return keys;
}

class SoftBreakSearch : public ::testing::TestWithParam<BookLayout> {};

TEST_P(SoftBreakSearch, FindsAPhraseAcrossOneBreakAndMarksBothLines) {
  Pager p(WrappedBook(GetParam()));
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, FindGlobal("sin orden"));
  // The hit is line 30's: on row 12, its part coloured there and the rest
  // on line 31's row.
  EXPECT_EQ(p.viewer.view().firstLine, 20u);
  EXPECT_EQ(p.viewer.search().ResumeLine(), 31u);
  EXPECT_EQ(p.Row(12).substr(0, 16), "Line 30 todo sin");
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(14, 16));
  EXPECT_EQ(p.ColumnsIn(13, p.HitAttr()), Span(1, 5));
  // The repeat goes on after line 30: line 60's "sin" and 61's "orden"
  // lie across a hard line end, which ends a match.
  const long paused = p.console.paused_ms();
  Press(p, {PlainKey('R')});
  EXPECT_EQ(p.console.paused_ms() - paused, kSearchFailedMs);
  EXPECT_EQ(p.viewer.view().firstLine, 20u);
}

TEST_P(SoftBreakSearch, PatternsAcrossSeveralBreaksForwardAndBackward) {
  Pager p(WrappedBook(GetParam()));
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, Search('/', "quick brown fox j"));
  EXPECT_EQ(p.viewer.view().firstLine, 80u);
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(13, 17));  // line 90
  EXPECT_EQ(p.ColumnsIn(13, p.HitAttr()), Span(1, 5));    // line 91
  EXPECT_EQ(p.ColumnsIn(14, p.HitAttr()), Span(1, 5));    // line 92
  // The text every match holds ("jumps over") lies on lines joined on:
  // the line where the match starts is searched all the same.
  Press(p, {ExtendedKey(scan::kHome)});
  Press(p, Search('/', "the.*jumps over"));
  EXPECT_EQ(p.viewer.view().firstLine, 80u);
  // Backward from the end: the phrase across line 30's break.
  Press(p, {ExtendedKey(scan::kEnd)});
  Press(p, Search('?', "sin orden"));
  EXPECT_EQ(p.viewer.view().firstLine, 20u);
  EXPECT_EQ(p.ColumnsIn(13, p.HitAttr()), Span(1, 5));
  // A match across a hard line end is never one.
  Press(p, {ExtendedKey(scan::kEnd)});
  const long paused = p.console.paused_ms();
  Press(p, Search('?', "60 sin orden"));
  EXPECT_EQ(p.console.paused_ms() - paused, kSearchFailedMs);
}

TEST_P(SoftBreakSearch, LocalRangeAndMatchesStartingOnTheContinuation) {
  BookSpec book = WrappedBook(GetParam());
  book.sections = {{"One", 1}, {"Two", 80}};
  Pager p(book);
  // The section menu at start-up: the second section, then a local search.
  p.console.QueueKey(ExtendedKey(scan::kDown));
  p.console.QueueKey(Enter());
  ASSERT_TRUE(p.viewer.StartViewer());
  ASSERT_EQ(p.viewer.view().firstLine, 80u);
  std::vector<KeyEvent> keys = Search('F', "brown fox");
  keys.push_back(PlainKey('L'));
  Press(p, keys);
  // It starts on line 91, a continuation: placed by that line.
  EXPECT_EQ(p.viewer.search().ResumeLine(), 92u);
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(1, 5));
  EXPECT_EQ(p.ColumnsIn(13, p.HitAttr()), Span(1, 3));
}

// F reads the book in runs of lines that end where the keyboard is looked
// at (before line 80 here): a phrase running over that edge is found, and
// a candidate across a hard line end before it is passed over.
TEST_P(SoftBreakSearch, FindsAPhraseOverTheEdgeOfARun) {
  BookSpec book = NumberedBook(200, {{40, "Line 40 by the sea"},
                                     {41, "side of it"},
                                     {79, "Line 79 by the sea"},
                                     {80, "side walk"}});
  book.continues.assign(200, false);
  book.continues[80 - 1] = true;
  book.layout = GetParam();
  Pager p(book);
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, FindGlobal("the sea side"));
  EXPECT_EQ(p.viewer.search().ResumeLine(), 80u);
  EXPECT_EQ(p.viewer.search().LastHitPos(), 12u);
}

// A paragraph's lines go on after the indent of their block: the margin
// and a list's blanks, or a quote's bar. The phrase is found as one.
TEST_P(SoftBreakSearch, APhraseAcrossTheIndentOfAListOrAQuote) {
  BookSpec book = NumberedBook(120, {{40, "  - install it from the npm"},
                                     {41, "    registry first"},
                                     {70, "  \xB3 a quoted npm"},
                                     {71, "  \xB3 registry line"}});
  book.continues.assign(120, false);
  book.continues[41 - 1] = book.continues[71 - 1] = true;
  book.layout = GetParam();
  Pager p(book);
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, FindGlobal("npm registry"));
  EXPECT_EQ(p.viewer.view().firstLine, 30u);
  EXPECT_EQ(p.ColumnsIn(12, p.HitAttr()), Span(25, 27));
  EXPECT_EQ(p.ColumnsIn(13, p.HitAttr()), Span(5, 12));
  Press(p, {ExtendedKey(scan::kEnd)});
  Press(p, Search('?', "npm registry"));
  EXPECT_EQ(p.viewer.view().firstLine, 60u);
  EXPECT_EQ(p.ColumnsIn(13, p.HitAttr()), Span(5, 12));
}

// The same through the runs of lines that a text of common letters is
// searched in: a continuation's indent and mark are no part of the run.
TEST_P(SoftBreakSearch, ARunJoinsAContinuationWithoutItsIndentOrMark) {
  BookSpec book = NumberedBook(
      200, {{40, "Line 40 by the sea "},
            {41, "\x01\xAFside of it"},  // literal: AFh is no phrase
            {79, "  Line 79 by the sea"},
            {80, "  side walk"}});
  book.continues.assign(200, false);
  book.continues[41 - 1] = book.continues[80 - 1] = true;
  book.layout = GetParam();
  // Coded with the phrase table, every letter of the text has too many
  // sources for the line filter: the search reads runs of lines.
  book.phrase_coded = 1;
  Pager p(book);
  ASSERT_TRUE(p.viewer.StartViewer());
  Press(p, FindGlobal("the sea side"));
  EXPECT_EQ(p.viewer.search().ResumeLine(), 41u);
  Press(p, {PlainKey('R')});
  EXPECT_EQ(p.viewer.search().ResumeLine(), 80u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SoftBreakSearch,
                         ::testing::Values(BookLayout::Classic,
                                           BookLayout::Wide));

// Where a continuation's own text starts, in the text of a code page 437
// book and of a UTF-8 book, whose marks are the characters in UTF-8.
TEST(SearchableLine, ContinuationTextStartsPastTheIndentAndTheMark) {
  struct Case {
    std::string text;
    TextCoding coding;
    size_t start;
    bool verbatim;
  } cases[] = {
      {"word", TextCoding::Cp437, 0, false},
      {"  \xB3 \xB3 word", TextCoding::Cp437, 6, false},
      {"\xAF  kept", TextCoding::Cp437, 1, true},
      {"    \xAFkept", TextCoding::Cp437, 5, true},
      {"  \xE2\x94\x82 word", TextCoding::Utf8, 6, false},
      {"\xC2\xBB kept", TextCoding::Utf8, 2, true},
      // A UTF-8 character that starts with the code page's mark byte's
      // neighbours is text.
      {"\xC2\xBA word", TextCoding::Utf8, 0, false},
      {"", TextCoding::Utf8, 0, false},
  };
  for (const Case& c : cases) {
    bool verbatim = !c.verbatim;
    EXPECT_EQ(ContinuationTextStart(c.text, &verbatim, c.coding), c.start)
        << c.text;
    EXPECT_EQ(verbatim, c.verbatim) << c.text;
  }
}

TEST(SearchableLine, JoinsContinuationsWithOneBlankAndSplitsMatches) {
  BookSpec book_spec = WrappedBook(BookLayout::Classic);
  auto held = HoldBook(book_spec);
  LineDecoder decoder(*held->image);
  SearchableLine line(decoder);
  EXPECT_EQ(line.Build(30), "Line 30 todo sin orden y sin fin");
  EXPECT_EQ(line.starts_before(), 17u);  // "sin" and the joining blank
  EXPECT_EQ(line.Parts(13, 9),
            (std::vector<MatchPart>{{30, 13, 3}, {31, 0, 5}}));
  EXPECT_EQ(line.Build(90), "Line 90 the quick brown fox jumps over it");
  EXPECT_EQ(line.lines(), 4u);
  EXPECT_EQ(line.LineText(2), "fox jumps");
  // A continuation that keeps every character (plain text and code as
  // written) starts with its indent and "»"; the line before keeps the
  // blank at the break.
  BookSpec verbatim;
  verbatim.lines = {"  todo sin ", "  \xAForden y", "  \xAF fin"};
  verbatim.continues = {false, true, true};
  auto kept = HoldBook(verbatim);
  LineDecoder kept_decoder(*kept->image);
  SearchableLine kept_line(kept_decoder);
  EXPECT_EQ(kept_line.Build(1), "  todo sin orden y fin");
  EXPECT_EQ(kept_line.Parts(9, 9),
            (std::vector<MatchPart>{{1, 9, 2}, {2, 3, 7}}));
  EXPECT_EQ(kept_line.LineText(1), "  \xAForden y");
  // A line without a continuation is its own text, as ever.
  EXPECT_EQ(line.Build(60), "Line 60 sin");
  EXPECT_EQ(line.starts_before(), 11u);
  EXPECT_EQ(line.Build(31), "orden y sin fin");
}

}  // namespace
}  // namespace quire
