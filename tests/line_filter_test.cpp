// SPDX-License-Identifier: MIT
#include "search/line_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/line_decoder.h"
#include "book/phrase_table.h"
#include "search/searchable_line.h"
#include "search/stored_word_finder.h"
#include "test_util.h"

namespace quire {
namespace {

// `text` stored as the binder would: at each place the longest phrase
// that fits, else the character itself.
std::string Encode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    int code = 0;
    size_t length = 0;
    for (int c = kFirstPhraseCode; c <= kLastPhraseCode; ++c) {
      const std::string_view p = PhraseFor(static_cast<uint8_t>(c));
      if (p.size() > length && text.compare(i, p.size(), p) == 0) {
        code = c;
        length = p.size();
      }
    }
    if (code != 0) {
      out += static_cast<char>(code);
      i += length;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

struct Line {
  std::string stored;
  bool continues = false;  // continues the line before after a soft break
};

// Lines of every kind a scan meets, words split over phrases, marks, tabs
// and soft breaks, and a line cut at its 255th character just where a
// word runs on into the next.
std::vector<Line> Lines() {
  const std::string xs(253, 'x');
  return {
      {Encode("the seaside town")},
      {Encode("by the sea side")},
      {Encode("into a quagmire of forms")},
      {"\x06sea\x05side and \x10quag\x11mire"},
      {"x\tseaside"},
      {"\x01seaside, taken as it stands"},
      {"\x1b\x07s\x01\x07"
       "e\x01\x07"
       "a\x03"},
      {Encode("nothing to see here")},
      {Encode("the seas")},
      {"  \xAFide of it", true},
      {Encode("walk to the sea")},
      {Encode("  side by side"), true},
      {Encode("  and on"), true},
      {xs + "sezzz"},
      {"\xAF"
       "aside",
       true},
      {Encode("bogs and fens")},
      {Encode("no match on this one")},
      {""},
  };
}

std::unique_ptr<HeldBook> Book(bool coded) {
  BookSpec book_spec;
  book_spec.phrase_coded = coded ? 1 : 0;
  for (const Line& line : Lines()) {
    book_spec.lines.push_back(line.stored);
    book_spec.continues.push_back(line.continues);
  }
  return HoldBook(book_spec);
}

// Where the search finds `word` in line n's searchable text: at its
// start (in the line's own text or on the blank after it), anywhere.
struct Truth {
  bool starts = false;
  bool anywhere = false;
};
Truth Find(const LineDecoder& decoder, LineNumber n, const std::string& word) {
  SearchableLine searchable(decoder);
  const std::string text = Upper(searchable.Build(n));
  Truth t;
  for (size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + 1)) {
    t.anywhere = true;
    t.starts = t.starts || at < searchable.starts_before();
  }
  return t;
}

const std::vector<std::vector<std::string>> kWordSets = {
    {"SEASIDE"}, {"QUAGMIRE"}, {"SEA SIDE"}, {"QUAG", "BOG"},
    {" SIDE"},   {"ZEBRA"},    {"EASIDE"},   {"SIDE", "THE SEA"},
};

// The promise: no line that holds a word is turned away, whichever way
// the lines are asked for; and a line that holds none is turned away, or
// the filter would save nothing.
TEST(LineFilterTest, NeverTurnsAwayALineThatHoldsAWord) {
  for (bool coded : {true, false}) {
    auto book = Book(coded);
    const LineDecoder decoder(*book->image);
    const LineNumber count = decoder.lineCount();
    for (const auto& words : kWordSets) {
      for (auto reach :
           {LineFilter::Reach::kStart, LineFilter::Reach::kAnywhere}) {
        for (bool forward : {true, false}) {
          SCOPED_TRACE(testing::Message()
                       << "coded " << coded << " words " << words[0]
                       << " anywhere "
                       << (reach == LineFilter::Reach::kAnywhere) << " forward "
                       << forward);
          LineFilter filter(decoder, words, reach, forward);
          LineFilter ahead(decoder, words, reach, forward);
          // Asked three lines at a time, judging to the end at once.
          LineFilter grouped(decoder, words, reach, forward);
          int turned_away = 0;
          for (LineNumber n = 1; n <= count; ++n) {
            bool holds = false;
            for (const std::string& w : words) {
              const Truth t = Find(decoder, n, w);
              holds =
                  holds ||
                  (reach == LineFilter::Reach::kStart ? t.starts : t.anywhere);
            }
            const bool may = filter.MayMatch(n);
            if (holds) {
              EXPECT_TRUE(may) << "line " << n;
            }
            if (!may) ++turned_away;
            // The next line that may match, asked of a range, is the
            // first that MayMatch lets through.
            const LineNumber next = ahead.NextMayMatch(n, count);
            LineNumber first = n;
            while (first <= count && !filter.MayMatch(first))
              ++first;
            EXPECT_EQ(next, first) << "from line " << n;
            const LineNumber to = std::min<LineNumber>(n + 2, count);
            EXPECT_EQ(grouped.NextMayMatch(n, to, count),
                      std::min<LineNumber>(first, to + 1))
                << "from line " << n;
          }
          EXPECT_GT(turned_away, 0);
        }
      }
    }
  }
}

// Lines a finder cannot read through its table, and words it cannot
// hold, let everything through.
TEST(LineFilterTest, WhatCannotBeJudgedPasses) {
  auto book = Book(true);
  const LineDecoder decoder(*book->image);
  const LineNumber literal = 6, cells = 7;
  const StoredWordFinder zebra(decoder, {"ZEBRA"});
  ASSERT_TRUE(zebra.Usable());
  EXPECT_TRUE(zebra.MayStartOn(literal));
  EXPECT_TRUE(zebra.MayStartOn(cells));
  EXPECT_FALSE(zebra.MayStartOn(8));
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {""}, {std::string(300, 'A')}}) {
    const StoredWordFinder finder(decoder, words);
    EXPECT_FALSE(finder.Usable());
    EXPECT_TRUE(finder.MayStartOn(8));
    EXPECT_EQ(finder.NextMayStart(8, 10), 8u);
  }
}

}  // namespace
}  // namespace quire
