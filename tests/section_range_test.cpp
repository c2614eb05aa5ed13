// SPDX-License-Identifier: MIT
#include "search/section_range.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "book/manuscript_image.h"
#include "search/text_search.h"

namespace quire {
namespace {

std::unique_ptr<ManuscriptHeader> HeaderWithStarts(
    const std::vector<uint16_t>& starts) {
  auto header = std::make_unique<ManuscriptHeader>();
  std::fill(std::begin(header->bytes), std::end(header->bytes), 0);
  header->SetByte(ManuscriptHeader::kSectionStartCountOffset,
                  static_cast<uint8_t>(starts.size()));
  for (size_t i = 0; i < starts.size(); ++i)
    header->SetWord(ManuscriptHeader::kSectionStartsOffset + 2 * i, starts[i]);
  return header;
}

TEST(SectionRange, LocalRanges) {
  struct Case {
    std::vector<uint16_t> starts;
    uint16_t firstLine;
    uint16_t first, last;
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
  for (const Case& c : cases) {
    auto header = HeaderWithStarts(c.starts);
    SCOPED_TRACE(testing::Message()
                 << c.starts.size() << " starts, line " << c.firstLine);
    EXPECT_EQ(SectionFirstLine(*header, c.firstLine), c.first);
    EXPECT_EQ(SectionLastLine(*header, c.firstLine, 636), c.last);
  }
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
