// SPDX-License-Identifier: MIT
#include "viewer/section_titles.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace quire {
namespace {

TEST(PrepareSectionTitles, TrimsThenPadsToTheLongest) {
  BookSpec book;
  // Trimmed, these titles are 5, 11 and 0 characters long, so the common width is 11.
  book.sections = {{"Alpha   ", 1}, {"Beta gamma!", 1}, {"    ", 1}};
  auto image = BuildImage(book);
  EXPECT_EQ(PrepareSectionTitles(image->header), 11);
  // The call rewrites the titles inside the header, so it must precede these reads; numbering
  // starts at 1.
  EXPECT_EQ(image->header.sectionTitle(1), "Alpha      ");
  EXPECT_EQ(image->header.sectionTitle(2), "Beta gamma!");
  EXPECT_EQ(image->header.sectionTitle(3), std::string(11, ' '));
}

TEST(PrepareSectionTitles, NoSections) {
  BookSpec book;
  auto image = BuildImage(book);
  // With no title to measure, the longest length stays 0.
  EXPECT_EQ(PrepareSectionTitles(image->header), 0);
}

}  // namespace
}  // namespace quire
