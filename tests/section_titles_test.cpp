#include "viewer/section_titles.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace quire {
namespace {

TEST(PrepareSectionTitles, TrimsThenPadsToTheLongest) {
  BookSpec spec;
  spec.sections = {{"Alpha   ", 1}, {"Beta gamma!", 1}, {"    ", 1}};
  auto image = BuildImage(spec);
  EXPECT_EQ(PrepareSectionTitles(image->header), 11);
  EXPECT_EQ(image->header.sectionTitle(1), "Alpha      ");
  EXPECT_EQ(image->header.sectionTitle(2), "Beta gamma!");
  EXPECT_EQ(image->header.sectionTitle(3), std::string(11, ' '));
}

TEST(PrepareSectionTitles, NoSections) {
  BookSpec spec;
  auto image = BuildImage(spec);
  EXPECT_EQ(PrepareSectionTitles(image->header), 0);
}

}  // namespace
}  // namespace quire
