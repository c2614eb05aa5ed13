// SPDX-License-Identifier: MIT
// The table of paper forms: every form found as it was built, and a
// table cut short or holding wild offsets finds nothing outside itself.
#include "book/paper_forms.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quire {
namespace {

TextView ViewOf(const std::string& bytes, size_t size) {
  return TextView{reinterpret_cast<const uint8_t*>(bytes.data()), size};
}

const std::map<std::string, std::string> kForms = {
    {"\xD0\xAF", "Ya"},                 // a Cyrillic letter, two letters
    {"\xE2\x80\x94", "--"},             // the dash
    {"\xF0\x9F\x90\x9B", ""},           // an emoji, left out
    {"o\xCC\x88\xCC\x84", "\x94"},      // accents composed
    {std::string(256, 'x'), "toolong"},  // longer than an entry holds
};

TEST(PaperForms, FindsEachFormAsBuilt) {
  const std::string table = BuildPaperForms(kForms);
  const PaperForms forms(ViewOf(table, table.size()));
  for (const auto& [utf8, form] : kForms) {
    std::string_view found;
    if (utf8.size() > 255) {
      EXPECT_FALSE(forms.Find(utf8, &found));
      continue;
    }
    ASSERT_TRUE(forms.Find(utf8, &found)) << utf8;
    EXPECT_EQ(found, form) << utf8;
  }
  std::string_view found;
  EXPECT_FALSE(forms.Find("\xD0\xB0", &found));
  EXPECT_FALSE(PaperForms().Find("\xD0\xAF", &found));
}

TEST(PaperForms, ACutOrWildTableFindsNothingOutsideIt) {
  const std::string table = BuildPaperForms(kForms);
  // Cut at every length: a form found is one of the table's, whole.
  for (size_t size = 0; size < table.size(); ++size) {
    const PaperForms forms(ViewOf(table, size));
    for (const auto& [utf8, form] : kForms) {
      std::string_view found;
      if (forms.Find(utf8, &found)) {
        EXPECT_EQ(found, form) << size;
        EXPECT_LE(found.data() + found.size(), table.data() + size) << size;
      }
    }
  }
  // A count far past the offsets and offsets past the end.
  std::string wild = table;
  wild[3] = '\x7F';
  wild[4] = wild[5] = wild[6] = wild[7] = '\xFF';
  std::string_view found;
  EXPECT_FALSE(PaperForms(ViewOf(wild, wild.size())).Find("\xD0\xAF", &found));
}

}  // namespace
}  // namespace quire
