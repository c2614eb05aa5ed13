// SPDX-License-Identifier: MIT
#include "bind/typography.h"

#include <gtest/gtest.h>

#include <string>

#include "bind/source_diagnostics.h"

namespace quire {
namespace {

// The bytes Append gives for the UTF-8 character `utf8`.
std::string Converted(Typography& t, const std::string& utf8) {
  std::vector<SourceChar> chars;
  int bad = 0;
  EXPECT_TRUE(DecodeUtf8(utf8, &chars, &bad));
  std::string out;
  for (const SourceChar& c : chars)
    EXPECT_TRUE(t.Append(c, 1, &out));
  return out;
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
      // A decomposed accent and an emoji's form selector add nothing.
      {"cafe\u0301 \u2764\uFE0F", "cafe ?"},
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

}  // namespace
}  // namespace quire
