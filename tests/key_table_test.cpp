// SPDX-License-Identifier: MIT
#include "viewer/key_table.h"

#include <gtest/gtest.h>

#include <string>

#include "book/manuscript_image.h"
#include "screen/keyboard.h"
#include "test_util.h"

namespace quire {
namespace {

std::string Shown(KeyEvent key) {
  return std::string(key.extended ? "ext " : "plain ") +
         std::to_string(int{key.code});
}

// Every code a row takes finds that row, and no other row takes it: a
// row that an earlier one shadows would never run.
TEST(KeyTable, EveryRowsKeyReachesItsOwnRow) {
  for (const KeyRow& row : KeyTable()) {
    for (int code = row.first; code <= row.last; ++code) {
      const KeyEvent key{static_cast<uint8_t>(code), row.extended};
      EXPECT_EQ(FindKeyRow(key), &row) << Shown(key);
      // A row blind to case takes the lower-case letter too.
      if (row.match == KeyCase::kBlind && !row.extended && code >= 'A' &&
          code <= 'Z') {
        const KeyEvent lower = PlainKey(static_cast<uint8_t>(code + 0x20));
        EXPECT_EQ(FindKeyRow(lower), &row) << Shown(lower);
      }
    }
    EXPECT_NE(row.handler, nullptr);
  }
  // The scan codes that upper-case onto a row's: Alt-F1 is Up, Ctrl-Left
  // is Del.
  EXPECT_EQ(FindKeyRow(ExtendedKey(0x68)), FindKeyRow(ExtendedKey(scan::kUp)));
  EXPECT_EQ(FindKeyRow(ExtendedKey(scan::kCtrlLeft)),
            FindKeyRow(ExtendedKey(scan::kDel)));
  // Keys of no row.
  for (KeyEvent key : {PlainKey('Z'), PlainKey('!'), ExtendedKey(0x3C)})
    EXPECT_EQ(FindKeyRow(key), nullptr) << Shown(key);
}

// The book's header decides which rows are enabled and which leave the
// page: T and P by the output rights, M by the sections, Esc leaves the
// page only where it opens the section menu.
TEST(KeyTable, EnabledAndLeavingThePageFollowTheHeader) {
  struct Case {
    uint8_t rights;
    int sections;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    BookSpec book;
    book.lines = NumberedLines(30);
    book.output_rights = c.rights;
    for (int s = 0; s < c.sections; ++s)
      book.sections.push_back(
          {"Part " + std::to_string(s), static_cast<uint16_t>(1 + 10 * s)});
    const std::unique_ptr<ManuscriptImage> image = BuildImage(book);
    const ManuscriptHeader& h = image->header;
    const auto enabled = [&h](char key) {
      return NeedHolds(FindKeyRow(PlainKey(key))->enabled, h);
    };
    const auto leaves = [&h](char key) {
      return NeedHolds(FindKeyRow(PlainKey(key))->leaves_page, h);
    };
    SCOPED_TRACE(testing::Message()
                 << "rights " << int{c.rights} << " sections " << c.sections);
    EXPECT_EQ(enabled('T'), c.rights == 2 || c.rights == 3);
    EXPECT_EQ(enabled('P'), c.rights == 1 || c.rights == 3);
    EXPECT_EQ(enabled('M'), c.sections > 1);
    EXPECT_TRUE(enabled(keys::kEsc));
    EXPECT_EQ(leaves(keys::kEsc), c.sections > 1);
    EXPECT_EQ(leaves('T'), enabled('T'));
    EXPECT_TRUE(leaves('I'));
    EXPECT_TRUE(leaves('X'));
    // Secure mode: no file, no print job, no program.
    for (char key : {'T', 'P', 'X'}) {
      EXPECT_FALSE(NeedHolds(FindKeyRow(PlainKey(key))->enabled, h, true));
      EXPECT_FALSE(NeedHolds(FindKeyRow(PlainKey(key))->leaves_page, h, true));
    }
    EXPECT_EQ(NeedHolds(FindKeyRow(PlainKey('M'))->enabled, h, true),
              c.sections > 1);
    for (char key : {'F', 'R', '/', 'H', ' ', '5'})
      EXPECT_FALSE(leaves(key));
  }
}

// The help lists every key that has a name, each on a line of its own
// group, and every line fits the help window.
TEST(KeyTable, TheHelpNamesEveryRow) {
  const std::string help = KeyHelpText();
  for (const KeyRow& row : KeyTable()) {
    if (row.help == HelpLine::kNone) continue;
    EXPECT_NE(help.find(row.name), std::string::npos) << row.name;
  }
  size_t start = 0;
  while (start < help.size()) {
    const size_t end = help.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 59u) << help.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace quire
