// SPDX-License-Identifier: MIT
// man's overstrike read as emphasis: in the reader's table of cases and in
// a whole plain-text book, where the emphasis reaches the stored line and
// a stray backspace is one warning.
#include "bind/overstrike.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"

namespace quire {
namespace {

// The characters left and their emphasis: "b" bold, "u" underline, "."
// none; and the column of the first stray backspace.
struct Read {
  std::string text, styles;
  int stray;
  bool operator==(const Read&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Read& r) {
  return os << '"' << r.text << "\" " << r.styles << " " << r.stray;
}

Read ReadLine(const std::string& utf8) {
  std::vector<SourceChar> chars;
  int bad;
  EXPECT_TRUE(DecodeUtf8(utf8, &chars, &bad));
  std::vector<Overstrike> styles;
  Read r;
  r.stray = ReadOverstrike(&chars, &styles);
  EXPECT_EQ(chars.size(), styles.size());
  for (size_t k = 0; k < chars.size(); ++k) {
    AppendUtf8(chars[k].code, &r.text);
    r.styles += styles[k] == Overstrike::Bold        ? 'b'
                : styles[k] == Overstrike::Underline ? 'u'
                                                     : '.';
  }
  return r;
}

TEST(Overstrike, BoldUnderlineAndStrayBackspaces) {
  const struct {
    std::string in;
    Read out;
  } cases[] = {
      {"plain", {"plain", ".....", 0}},
      {"N\bNA\bAM\bME\bE x", {"NAME x", "bbbb..", 0}},
      {"_\bf_\bi_\bl_\be", {"file", "uuuu", 0}},
      {"f\b_", {"f", "u", 0}},     // the underscore struck second
      {"_\b_", {"_", "b", 0}},     // a bold underscore
      {"_\bc\bc", {"c", "b", 0}},  // both: bold
      {"\xC3\xA9\b\xC3\xA9", {"\xC3\xA9", "b", 0}},  // any character
      {"a+\bob", {"aob", "...", 3}},                 // a bullet made of two
      {"\bstart", {"start", ".....", 1}},            // nothing to strike over
      {"end\b", {"end", "...", 4}},
      {"x\b\bx", {"xx", "..", 2}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadLine(c.in), c.out) << c.in;
}

TEST(Overstrike, PlainTextKeepsItAsEmphasisAndWarnsOnceOfTheRest) {
  SourceDiagnostics diag("ls.txt");
  BookSource book;
  ASSERT_TRUE(ReadPlainSource(
      "ls.txt",
      "N\bNA\bAM\bME\bE\n"
      "   l\bls\bs [_\bF_\bI_\bL_\bE]\n"
      "\tb\bbo\bol\bld\bd and ~/.conf\n"  // a line stored as characters
      "o+\bo one\nt+\bo two\nx\b\bthree\n",
      {}, &book, &diag));
  ASSERT_EQ(book.lines.size(), 6u);
  EXPECT_EQ(book.lines[0].text, "\x06NAME\x05");
  EXPECT_EQ(book.lines[1].text,
            "   \x06ls\x05 [\x03"
            "FILE\x04]");
  // Emphasis and a page-break character cannot share a stored line: the
  // characters win.
  ASSERT_TRUE(book.lines[2].isCells);
  std::string characters;
  for (const BookCell& cell : book.lines[2].cells)
    characters += static_cast<char>(cell.character);
  EXPECT_EQ(characters, "        bold and ~/.conf");
  EXPECT_EQ(diag.Text(),
            "quire-bind: ls.txt:4:3: warning: a backspace that is neither "
            "bold (c, backspace, c) nor underline (_, backspace, c) is left "
            "out with what it strikes out (and on 2 more lines)\n");
}

}  // namespace
}  // namespace quire
