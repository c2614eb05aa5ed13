// SPDX-License-Identifier: MIT
#include "search/section_range.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "search/text_search.h"
#include "test_util.h"

namespace quire {
namespace {

std::unique_ptr<HeldBook> BookWithStarts(const std::vector<LineNumber>& starts,
                                         BookLayout layout) {
  BookSpec book_spec;
  for (LineNumber start : starts)
    book_spec.sections.push_back({"S", start});
  book_spec.layout = layout;
  return HoldBook(book_spec);
}

TEST(SectionRange, LocalRanges) {
  struct Case {
    std::vector<LineNumber> starts;
    LineNumber firstLine;
    LineNumber first, last;
  } cases[] = {
      {{}, 250, 1, 636},  // no section starts: the whole book
      {{1, 200, 400}, 250, 200, 399},
      {{1, 200, 400}, 450, 400, 636},  // the last section
      {{1, 200, 400}, 1, 1, 199},
      {{1, 200, 400}, 199, 1, 199},
      {{1, 200, 400}, 200, 200, 399},  // exactly on a start
      {{1, 200, 400}, 400, 400, 636},
      {{10, 200}, 3, 10, 199},  // before the first section
      {{10}, 3, 10, 636},       // one section, before it
      {{10}, 500, 10, 636},
  };
  for (BookLayout layout : {BookLayout::Classic, BookLayout::Wide})
    for (const Case& c : cases) {
      auto book = BookWithStarts(c.starts, layout);
      SCOPED_TRACE(testing::Message()
                   << c.starts.size() << " starts, line " << c.firstLine);
      EXPECT_EQ(SectionFirstLine(*book->image, c.firstLine), c.first);
      EXPECT_EQ(SectionLastLine(*book->image, c.firstLine, 636), c.last);
    }
  // The wide layout's starts lie past any 16-bit number.
  auto wide = BookWithStarts({1, 70000, 3'000'000}, BookLayout::Wide);
  EXPECT_EQ(SectionFirstLine(*wide->image, 80000), 70000u);
  EXPECT_EQ(SectionLastLine(*wide->image, 80000, 4'000'000), 2'999'999u);
  EXPECT_EQ(SectionLastLine(*wide->image, 3'500'000, 4'000'000), 4'000'000u);
}

TEST(SearchProgress, RoundsHalfAwayAndClamps) {
  EXPECT_EQ(SearchProgress(160, 1, 636), 25);  // 159 / 636 = 25.0 %
  EXPECT_EQ(SearchProgress(80, 1, 636), 12);   // 12.4
  EXPECT_EQ(SearchProgress(2, 1, 8), 13);      // 12.5 rounds up
  EXPECT_EQ(SearchProgress(1, 1, 636), 0);
  EXPECT_EQ(SearchProgress(80, 200, 399), 0);  // before the range start
  EXPECT_EQ(SearchProgress(880, 200, 399), 100);
  EXPECT_EQ(SearchProgress(5, 10, 9), 0);  // an empty range
}

}  // namespace
}  // namespace quire
