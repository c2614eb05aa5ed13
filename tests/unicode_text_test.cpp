// SPDX-License-Identifier: MIT
#include "platform/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace quire {
namespace {

TEST(UnicodeTextTest, CodePointsAndWhatIsNotUtf8) {
  struct {
    const char* bytes;
    char32_t first;
    // Bytes consumed. Each malformed case takes just one, even when more bytes follow, so decoding
    // resumes at the very next byte.
    size_t taken;
  } cases[] = {
      {"A", U'A', 1},
      {"\xd0\x96", 0x0416, 2},
      {"\xe4\xb8\xad", 0x4E2D, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xc0\xaf", kReplacementChar, 1},          // overlong
      {"\xed\xa0\x80", kReplacementChar, 1},      // a surrogate
      {"\xe4\xb8", kReplacementChar, 1},          // cut off
      {"\x80", kReplacementChar, 1},              // a stray continuation
      {"\xf4\x90\x80\x80", kReplacementChar, 1},  // above U+10FFFF
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    size_t pos = 0;
    char32_t cp = 0;
    ASSERT_TRUE(NextCodePoint(c.bytes, &pos, &cp));
    EXPECT_EQ(cp, c.first);
    EXPECT_EQ(pos, c.taken);
  }
  // Empty text is the end of input, not a bad byte: the call returns false and gives no
  // replacement character.
  size_t pos = 0;
  char32_t cp;
  EXPECT_FALSE(NextCodePoint("", &pos, &cp));
}

TEST(UnicodeTextTest, CharactersJoinTheirMarks) {
  // e + acute + diaeresis, a mark with nothing before it, and more marks
  // than a cell keeps.
  const std::string text =
      "e\xcc\x81\xcc\x88"
      "\xe4\xb8\xad"
      "x\xcc\x81\xcc\x82\xcc\x83\xcc\x84";
  // One position runs through the calls, each leaving it at the next base character: 0, 5, 8, then
  // 17, the end.
  size_t pos = 0;
  TextChar ch;
  ASSERT_TRUE(NextTextChar(text, &pos, &ch));
  EXPECT_EQ(ch.base, U'e');
  EXPECT_EQ(ch.mark_count, 2u);
  EXPECT_EQ(ch.marks[1], 0x0308u);
  EXPECT_EQ(ch.width, 1);
  ASSERT_TRUE(NextTextChar(text, &pos, &ch));
  EXPECT_EQ(ch.base, 0x4E2Du);
  EXPECT_EQ(ch.width, 2);
  ASSERT_TRUE(NextTextChar(text, &pos, &ch));
  EXPECT_EQ(ch.mark_count, kMaxMarks);  // the fourth is dropped
  // The dropped mark's bytes are consumed too; otherwise it would come back as a character of its
  // own.
  EXPECT_EQ(pos, text.size());
  EXPECT_FALSE(NextTextChar(text, &pos, &ch));

  pos = 0;
  // A mark with no base gets a blank to sit on. The literal is split because "a" is a hex digit
  // and would extend the escape.
  ASSERT_TRUE(
      NextTextChar("\xcc\x81"
                   "a",
                   &pos, &ch));
  EXPECT_EQ(ch.base, U' ');
  EXPECT_EQ(ch.mark_count, 1u);
  EXPECT_EQ(pos, 2u);

  EXPECT_EQ(TextColumns("\xd0\x96\xe4\xb8\xad"
                        "e\xcc\x81\xf0\x9f\x98\x80"),
            1 + 2 + 1 + 2);
  EXPECT_EQ(CharWidth(0x07), -1);
  EXPECT_EQ(CharWidth(0x200D), 0);
}

TEST(UnicodeTextTest, CodePage437BytesAndTheirGlyphsBothWays) {
  // Starts at 1 because glyph 0 has no byte, as checked below. Coming back to the same byte also
  // shows that no two bytes share a glyph.
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    uint8_t back = 0;
    ASSERT_TRUE(Cp437ByteFor(Cp437Glyph(static_cast<uint8_t>(b)), &back));
    EXPECT_EQ(back, b);
  }
  uint8_t byte = 0;
  EXPECT_FALSE(Cp437ByteFor(0x0416, &byte));
  EXPECT_FALSE(Cp437ByteFor(0, &byte));

  std::string out;
  EXPECT_TRUE(Utf8ToCp437("Caf\xc3\xa9 \xe2\x98\xba", &out));
  EXPECT_EQ(out, "Caf\x82 \x01");
  // A character without a byte is skipped and makes the result false, but the rest is still
  // converted. The output replaces what the string held before.
  EXPECT_FALSE(Utf8ToCp437("a\xd0\x96z", &out));
  EXPECT_EQ(out, "az");
}

}  // namespace
}  // namespace quire
