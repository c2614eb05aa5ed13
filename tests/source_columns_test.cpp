// SPDX-License-Identifier: MIT
// Text a parser decoded, placed in its source line again, so that messages
// count the source's characters.
#include "bind/source_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/markdown_reader.h"
#include "bind/source_diagnostics.h"

namespace quire {
namespace {

std::vector<int> Columns(std::string_view line, int byteColumn,
                         const std::string& text) {
  std::vector<SourceChar> chars;
  int bad;
  EXPECT_TRUE(DecodeUtf8(text, &chars, &bad));
  SourceLine source(line);
  PlaceInSource(source.chars(), source.IndexOfByte(byteColumn), &chars);
  std::vector<int> columns;
  for (const SourceChar& c : chars)
    columns.push_back(c.column);
  return columns;
}

TEST(SourceColumns, EntitiesEscapesTagsAndCharactersOfManyBytes) {
  const struct {
    std::string line;
    int byteColumn;
    std::string text;
    std::vector<int> columns;
  } cases[] = {
      {"plain", 1, "plain", {1, 2, 3, 4, 5}},
      {"&amp;&amp; \u201Cx", 1, "&& \u201Cx", {1, 6, 11, 12, 13}},
      {"a &#x201C;q&#8221;", 1, "a \u201Cq\u201D", {1, 2, 3, 11, 12}},
      {"&copy; x", 1, "\u00A9 x", {1, 7, 8}},
      {"\\* \\_a", 1, "* _a", {1, 3, 4, 6}},
      // The parser's column counts bytes; "é" is two of them.
      {"*\u00E9\u00E9* \u201Cx", 7, " \u201Cx", {5, 6, 7}},
      // Tags between are markup, not text.
      {"<p>para <b>A</b>", 1, "para A", {4, 5, 6, 7, 8, 12}},
      // Text that writes an entity as it stands (raw HTML shown as text).
      {"<div>&amp; \u201C</div>", 1, "&amp; \u201C", {6, 7, 8, 9, 10, 11, 12}},
      // What cannot be found counts on from the last character found.
      {"ab", 1, "abxy", {1, 2, 3, 4}},
      {"tab\there", 1, "tab\there", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Columns(c.line, c.byteColumn, c.text), c.columns) << c.line;
}

TEST(SourceColumns, MarkdownMessagesPointAtTheSourcesCharacter) {
  const struct {
    std::string source;
    std::string place;
  } cases[] = {
      {"para\n\n&amp;&amp;&amp;&amp; \u201Cx\n", "3:22"},
      {"> q \\* \u201Cx\n", "1:8"},
      {"*\u00E9* \u201Cx\n", "1:5"},
      {"- [link](#a) `c` \u201Cx\n", "1:18"},
  };
  for (const auto& c : cases) {
    SourceDiagnostics diag("r.md");
    BookSource book;
    ASSERT_TRUE(ReadMarkdownSource("r.md", c.source, {}, &book, &diag));
    EXPECT_NE(diag.Text().find("(the first at " + c.place + ": U+201C"),
              std::string::npos)
        << c.source << diag.Text();
  }
}

}  // namespace
}  // namespace quire
