// SPDX-License-Identifier: MIT
#include "viewer/colours.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace quire {
namespace {

// A table row gives a display kind, a header scheme and the arguments, then says whether
// StartViewer accepts them and which scheme it shows.
struct OptionCase {
  const char* name;
  bool monochrome;
  uint8_t header_scheme;
  std::vector<std::string> args;
  bool accepted;
  // This indexes kColourSchemes. Refused rows hold 0, which the test never reads because it
  // returns before the lookup.
  uint8_t expected_scheme;  // when accepted
};

class ColourOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ColourOptionTest, ChoosesTheScheme) {
  const OptionCase& c = GetParam();
  BookSpec book;
  book.colour_scheme = c.header_scheme;
  TestViewer t(book, 25, c.monochrome, c.args);
  // A wrong result must stop the test here, as the checks below read the colours and screen that a
  // successful start sets up.
  ASSERT_EQ(t.viewer.StartViewer(), c.accepted);
  if (!c.accepted) {
    EXPECT_EQ(t.viewer.exit_message(), "\nValid colours 0..18\n");
    return;
  }
  const ColourScheme& want = kColourSchemes[c.expected_scheme];
  const Colours& colours = t.viewer.colours();
  EXPECT_EQ(colours.NormalAttr(), want.normal);
  EXPECT_EQ(colours.HighlightAttr(), want.highlight);
  EXPECT_EQ(colours.BarAttr(), want.bar);
  // Column 1 of row 1 belongs to the top bar and row 2 is the first page row, so both attributes
  // are seen on the screen as well as in Colours.
  EXPECT_EQ(t.Attr(1, 1), want.bar);
  EXPECT_EQ(t.Attr(1, 2), want.normal);
  // The argument never changes the header's scheme.
  EXPECT_EQ(t.viewer.header().colourScheme(), c.header_scheme);
}

// Only the first six characters of an argument count: "0000071" is read as "000007", scheme 7,
// where the full number 71 would be refused. A header value is limited instead of refused, so 200
// shows scheme 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourOptionTest,
    ::testing::Values(
        OptionCase{"HeaderScheme", false, 13, {}, true, 13},
        OptionCase{"ArgumentWins", false, 13, {"5"}, true, 5},
        OptionCase{"LeadingZeros", false, 13, {"018"}, true, 18},
        OptionCase{"SixCharactersRead", false, 0, {"0000071"}, true, 7},
        OptionCase{"TwoArgumentsIgnored", false, 13, {"5", "6"}, true, 13},
        OptionCase{"Nineteen", false, 0, {"19"}, false, 0},
        OptionCase{"Letters", false, 0, {"blue"}, false, 0},
        OptionCase{"Negative", false, 0, {"-1"}, false, 0},
        OptionCase{"TooBig", false, 0, {"256"}, false, 0},
        OptionCase{"Empty", false, 0, {""}, false, 0},
        OptionCase{"TrailingJunk", false, 0, {"5x"}, false, 0},
        OptionCase{"MonochromeIgnoresHeader", true, 13, {}, true, 0},
        OptionCase{"MonochromeTakesArgument", true, 13, {"10"}, true, 10},
        OptionCase{"HeaderAbove18", false, 200, {}, true, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// The argument 5 sets only what is shown at first. Alt-C counts from the header's 17, so the first
// press gives 18 and not 6, and the next wraps to 0. The 21 presses pass through all the schemes 0
// to 18.
TEST(Colours, AltCStepsFromTheHeaderScheme) {
  BookSpec book;
  book.colour_scheme = 17;
  TestViewer t(book, 25, false, {"5"});
  ASSERT_TRUE(t.viewer.StartViewer());
  EXPECT_EQ(t.viewer.colours().NormalAttr(), kColourSchemes[5].normal);
  const uint8_t order[] = {18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                           11, 12, 13, 14, 15, 16, 17, 18, 0};
  for (uint8_t want : order) {
    // Q ends KeyLoop after one Alt-C. The viewer is kept between passes, so each step starts from
    // the scheme that the last one left.
    t.console.QueueKeys({ExtendedKey(scan::kAltC), PlainKey('Q')});
    t.viewer.KeyLoop();
    ASSERT_EQ(t.viewer.header().colourScheme(), want);
    EXPECT_EQ(t.viewer.colours().BarAttr(), kColourSchemes[want].bar);
    // Bars and page are redrawn in the new colours.
    EXPECT_EQ(t.Attr(80, 1), kColourSchemes[want].bar);
    EXPECT_EQ(t.Attr(80, 25), kColourSchemes[want].bar);
    EXPECT_EQ(t.Attr(80, 12), kColourSchemes[want].normal);
    const uint8_t prompt = (want == 4 || want == 7) ? 0x0F : 0x1F;
    // The cast prints the scheme as a number; a uint8_t would go out as a character.
    EXPECT_EQ(t.viewer.colours().PromptAttr(), prompt) << int(want);
  }
}

// On a monochrome display the header's 4 is left out of account and scheme 0 is shown. Alt-C must
// change neither: a step would turn the header's 4 into 5.
TEST(Colours, MonochromeDisplay) {
  BookSpec book;
  book.colour_scheme = 4;
  TestViewer t(book, 25, true);
  ASSERT_TRUE(t.viewer.StartViewer());
  EXPECT_EQ(t.viewer.colours().AdapterKind(), kAdapterMonochrome);
  EXPECT_EQ(t.viewer.colours().PromptAttr(), 0x0F);
  EXPECT_FALSE(t.console.video().bright_backgrounds());
  t.console.QueueKeys({ExtendedKey(scan::kAltC), PlainKey('Q')});
  t.viewer.KeyLoop();
  EXPECT_EQ(t.viewer.header().colourScheme(), 4);
  EXPECT_EQ(t.viewer.colours().NormalAttr(), kColourSchemes[0].normal);
}

TEST(Colours, VideoSetupOnColour) {
  BookSpec book;
  book.colour_scheme = 7;
  TestViewer t(book, 43);
  ASSERT_TRUE(t.viewer.StartViewer());
  const Colours& c = t.viewer.colours();
  EXPECT_EQ(c.ScreenRows(), 43);
  EXPECT_EQ(c.AdapterKind(), kAdapterEgaVga);
  EXPECT_TRUE(t.console.video().bright_backgrounds());
  EXPECT_TRUE(t.console.video().cursor_hidden());
  EXPECT_EQ(c.PromptAttr(), 0x0F);  // scheme 7 has blue bars
  // The bottom bar follows the screen height, so with 43 rows it starts in row 43 and not in row
  // 25.
  EXPECT_EQ(t.Row(43).substr(0, 4), " L: ");
}

}  // namespace
}  // namespace quire
