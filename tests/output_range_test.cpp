// SPDX-License-Identifier: MIT
#include "output/output_range.h"

#include <gtest/gtest.h>

#include "output_fixture.h"

namespace quire {
namespace {

// Drives the question for an output range with queued keys and checks the line range it leaves,
// then checks which output rights let T and P ask their questions. Keys are queued before the call
// that reads them. The chosen range lands in the SearchRange that the rig shares with the search,
// so the tests read it there.
BookSpec SectionedBook(int lines, std::vector<SectionSpec> sections) {
  BookSpec book;
  book.lines = NumberedLines(lines);
  book.sections = std::move(sections);
  return book;
}

TEST(OutputRange, EachAnswerGivesItsLines) {
  struct Case {
    const char* what;
    bool sections;
    uint16_t first_line;
    KeyEvent key;
    uint16_t first, last;
  };
  const Case cases[] = {
      {"whole", true, 50, PlainKey('W'), 1, 100},
      {"section", true, 50, PlainKey('s'), 40, 100},
      {"Enter is section", true, 20, PlainKey(keys::kEnter), 1, 39},
      {"screen", true, 50, PlainKey('C'), 50, 72},
      {"screen on the last page", true, 90, PlainKey('C'), 90, 100},
      {"section without sections is whole", false, 50, PlainKey('S'), 1, 100},
  };
  for (const Case& c : cases) {
    OutputRig rig(c.sections ? SectionedBook(100, {{"One", 1}, {"Two", 40}})
                             : SectionedBook(100, {}));
    rig.t.viewer.view().MoveTo(c.first_line);
    rig.Keys({c.key});
    rig.chooser.ChooseOutputRange();
    EXPECT_EQ(rig.t.viewer.dialogues().LastExitKey(), 0) << c.what;
    EXPECT_EQ(rig.range.SearchFirstLine, c.first) << c.what;
    EXPECT_EQ(rig.range.SearchLastLine, c.last) << c.what;
  }
}

TEST(OutputRange, AsksOnBlankedRowAndEscKeepsTheRange) {
  OutputRig rig(SectionedBook(30, {}));
  // A range no answer would give here, so a change made before the cancel would show.
  rig.range = {7, 9};
  // A key outside the answers is ignored; Esc cancels.
  rig.Keys({PlainKey('x'), PlainKey(keys::kEsc)});
  rig.chooser.ChooseOutputRange();
  EXPECT_EQ(rig.t.viewer.dialogues().LastExitKey(), 27);
  EXPECT_EQ(rig.range.SearchFirstLine, 7);
  EXPECT_EQ(rig.range.SearchLastLine, 9);
  std::string asked = std::string(kRangePrompt);
  asked.resize(80, ' ');
  EXPECT_EQ(rig.BottomRows().front(), asked);
  // The bars are back afterwards.
  EXPECT_EQ(rig.t.Row(25).substr(14),
            BottomBarText(*rig.t.held->image).substr(14));
}

TEST(OutputRange, TallerScreenShowsMoreLines) {
  OutputRig rig(SectionedBook(100, {}), 50);
  rig.Keys({PlainKey('C')});
  rig.chooser.ChooseOutputRange();
  EXPECT_EQ(rig.range.SearchFirstLine, 1);
  EXPECT_EQ(rig.range.SearchLastLine, 48);
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

TEST(OutputKeys, TAndPFollowTheOutputRights) {
  struct Case {
    uint8_t rights;
    bool file, print;
  };
  // 1 allows printing, 2 the file and 3 both, but 7 allows neither, so this is not a plain test of
  // two bits.
  const Case cases[] = {
      {0, false, false}, {1, false, true},  {2, true, false},
      {3, true, true},   {7, false, false},
  };
  for (const Case& c : cases) {
    BookSpec book;
    book.lines = NumberedLines(5);
    book.output_rights = c.rights;
    OutputRig rig(book);
    // Queued first, so that a question opened by the key is cancelled at once.
    rig.Esc();
    rig.t.viewer.DispatchKey(PlainKey('T'));
    EXPECT_EQ(rig.Asked(kRangePrompt), c.file) << int{c.rights};
    rig.t.console.ClearScreens();
    rig.Esc();
    rig.t.viewer.DispatchKey(PlainKey('P'));
    EXPECT_EQ(rig.Asked(kPrinterPrompt), c.print) << int{c.rights};
    // The printer is asked exactly once when printing is allowed, and not at all otherwise.
    EXPECT_EQ(rig.port.ready_checks, c.print ? 1 : 0) << int{c.rights};
  }
}

}  // namespace
}  // namespace quire
