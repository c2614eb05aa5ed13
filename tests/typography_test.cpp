// SPDX-License-Identifier: MIT
#include "bind/typography.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "bind/markup_reader.h"
#include "bind/source_diagnostics.h"

namespace quire {
namespace {

// The bytes a reader gives for the UTF-8 text `utf8`: Prepare, then Append
// for each character.
std::string Converted(Typography& t, const std::string& utf8) {
  std::vector<SourceChar> chars;
  int bad = 0;
  EXPECT_TRUE(DecodeUtf8(utf8, &chars, &bad));
  t.Prepare(&chars, 1);
  std::string out;
  for (const SourceChar& c : chars)
    EXPECT_TRUE(t.Append(c, 1, &out));
  return out;
}

// The code page's upper half comes from the platform's table, which must
// say what the C library's own conversion says, where it has one.
TEST(Typography, TheCodePageTableAgreesWithIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 in iconv";
  const Cp437Text cp437;
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in = static_cast<char>(b);
    uint32_t out = 0;
    char* inp = &in;
    char* outp = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1));
    EXPECT_EQ(static_cast<uint32_t>(cp437.GlyphFor(static_cast<uint8_t>(b))), out)
        << b;
    uint8_t back = 0;
    EXPECT_TRUE(cp437.ToByte(out, &back));
    EXPECT_EQ(back, b);
  }
  iconv_close(cd);
}

TEST(Typography, ReplacementTable) {
  const struct {
    const char* in;
    std::string out;  // code page 437 bytes
  } cases[] = {
      // Quotes, dashes, the ellipsis.
      {"\u201Cq\u201D \u201E", "\"q\" \""},
      {"\u2018s\u2019 \u201A", "'s' '"},
      {"a\u2013b\u2010c\u2011d", "a-b-c-d"},
      {"a\u2014b", "a--b"},
      {"wait\u2026", "wait..."},
      // Blanks of other widths; the no-break space is the code page's own.
      {"a\u2009b\u202Fc", "a b c"},
      {"a\u00A0b",
       "a\xFF"
       "b"},
      {"zero\u200Bwidth", "zerowidth"},
      // Signs.
      {"\u00A9 \u00AE \u2122 \u20AC", "(c) (R) (TM) EUR"},
      // The code page's own bullet and arrows.
      {"\u2022 \u2192\u2190\u2191\u2193", "\x07 \x1A\x1B\x18\x19"},
      // Letters: the code page's own stay, others lose the accent.
      {"caf\u00E9 \u00FC", "caf\x82 \x81"},
      {"\u0119\u0142\u0105 \u00C0\u00D8", "ela AO"},
      // Accents written apart are composed first; what cannot be composed
      // loses the accent, never gains a "?".
      {"cafe\u0301 Zu\u0308rich", "caf\x82 Z\x81rich"},
      {"\u212B ohm\u2126", "\x8F ohm\xEA"},
      {"e\u0331x", "ex"},
      // Check marks, crosses, stars, the micro sign keep their meaning.
      {"\u2713 \u2714 \u2705 done", "\xFB \xFB \xFB done"},
      {"\u2717 \u2718 \u274C \u2716 \u2715", "x x x x x"},
      {"\u2605\u2606\u2B50 \u2730", "*** *"},
      {"\u2610 todo \u2611 \u2612", "[ ] todo [\xFB] [x]"},
      {"5 \u03BCs", "5 \xE6s"},
      // Arrows as the code page's arrows pointing the same way, or "->".
      {"a \u21D2 b \u27F6 c \u279C d \u2B95", "a \x1A b \x1A c \x1A d \x1A"},
      {"\u21D0\u2B05 \u21D1\u2B06 \u21D3\u2B07 \u21D4\u27F7 \u21D5",
       "\x1B\x1B \x18\x18 \x19\x19 \x1D\x1D \x12"},
      {"\u2197 \u2199 \u21B3 \u25B6 \u25C0", "-> <- \x1A \x10 \x11"},
      {"\U0001F852 \U0001F865", "\x1A ->"},
      // Emoji are left out with one blank next to them: before, else after.
      {"\U0001F41B Bug fixes", "Bug fixes"},
      {"Done \u2728", "Done"},
      {"I \u2764\uFE0F you", "I you"},
      {"\u2728 \u2728 \u2728 New", "New"},
      {"go \U0001F1E9\U0001F1EA now", "go now"},
      {"a \U0001F468\u200D\U0001F469\u200D\U0001F467 b", "a b"},
      {"hi \U0001F44B\U0001F3FD!", "hi!"},
      // The code page's own pictographs stay.
      {"\u263A \u2665 \u266A \u203C", "\x01 \x03 \x0D \x13"},
      // Nothing plain to say.
      {"\u65E5", "?"},
  };
  SourceDiagnostics diag("notes.txt");
  Typography t(/*strict=*/false, &diag);
  for (const auto& c : cases)
    EXPECT_EQ(Converted(t, c.in), c.out) << c.in;
  EXPECT_EQ(diag.errorCount(), 0);
}

TEST(Typography, OneWarningPerSourceNamesTheFirst) {
  SourceDiagnostics diag("notes.txt");
  Typography t(false, &diag);
  std::string out;
  t.Append({'a', 1}, 1, &out);  // its own byte: no replacement
  t.Append({0x201C, 17}, 3, &out);
  t.Append({0x2014, 20}, 5, &out);
  t.ReportReplacements();
  EXPECT_EQ(diag.Text(),
            "quire-bind: notes.txt: 2 characters replaced (the first at "
            "3:17: U+201C as \")\n");

  SourceDiagnostics none("n.txt");
  Typography quiet(false, &none);
  quiet.ReportReplacements();
  EXPECT_EQ(none.Text(), "");

  // Emoji left out count in the same warning.
  SourceDiagnostics emoji("e.txt");
  Typography count(false, &emoji);
  std::vector<SourceChar> chars = {
      {0x1F41B, 3}, {' ', 4}, {'B', 5}, {0x2713, 6}, {0x2728, 7}};
  count.Prepare(&chars, 9);
  out.clear();
  for (const SourceChar& c : chars)
    count.Append(c, 9, &out);
  count.ReportReplacements();
  EXPECT_EQ(out, "B\xFB");
  EXPECT_EQ(emoji.Text(),
            "quire-bind: e.txt: 3 characters replaced (the first at 9:3: "
            "U+1F41B left out)\n");

  SourceDiagnostics strict("s.txt");
  Typography refuse(/*strict=*/true, &strict);
  out.clear();
  EXPECT_FALSE(refuse.Append({0x201C, 4}, 2, &out));
  EXPECT_TRUE(refuse.Append({0x00A0, 5}, 2, &out));  // in the code page
  EXPECT_EQ(out, "\xFF");
  EXPECT_EQ(strict.Text(),
            "quire-bind: s.txt:2:4: character U+201C has no "
            "code page 437 form\n");
}

TEST(Typography, EmojiInADirectiveTakeNoBlankFromItsName) {
  SourceDiagnostics diag("n.txt");
  BookSource book;
  // Bound for code page 437: a book that keeps its characters keeps the
  // emoji of the text line.
  SourceOptions cp437;
  cp437.cp437 = true;
  ASSERT_TRUE(
      ReadMarkupSource("n.txt",
                       ".title \u2728Notes\n.section \u2705 Done\ntext \u2728\n"
                       ".section Two\nmore\n",
                       cp437, &book, &diag))
      << diag.Text();
  EXPECT_EQ(book.title, "Notes");
  ASSERT_EQ(book.sections.size(), 2u);
  EXPECT_EQ(book.sections[0].title, "\xFB Done");
  EXPECT_EQ(book.lines[0].text, "text");
}

}  // namespace
}  // namespace quire
