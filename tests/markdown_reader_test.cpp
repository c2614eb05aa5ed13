// SPDX-License-Identifier: MIT
#include "bind/markdown_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bind/book_builder.h"
#include "bind/book_dump.h"
#include "bind/cp437_text.h"
#include "bind/markup_reader.h"
#include "book/classic_image.h"
#include "book/line_decoder.h"

namespace quire {
namespace {

// A Markdown book as it is stored: its lines decoded (marks kept) back to
// UTF-8, emphasis written <b> </b> <i> </i>.
struct Stored {
  std::vector<std::string> lines;
  std::vector<std::string> sections;  // "title@line"
  std::string title;
  std::string diagnostics;  // as quire-bind writes them
  std::unique_ptr<ManuscriptImage> image;
};

Stored Bind(const std::string& markdown, SourceOptions options = {},
            const std::string& file = "notes.md") {
  Stored out;
  BookSource book;
  SourceDiagnostics diag(file);
  EXPECT_TRUE(ReadMarkdownSource(file, markdown, options, &book, &diag))
      << diag.Text();
  out.diagnostics = diag.Text();
  out.image = std::make_unique<ManuscriptImage>();
  std::string err;
  EXPECT_TRUE(BuildBook(book, out.image.get(), &err)) << err;
  Cp437Text cp437;
  auto utf8 = [&](const std::string& bytes) {
    std::string s;
    for (char c : bytes) {
      switch (static_cast<uint8_t>(c)) {
        case MarkCodes::kBoldOn:
          s += "<b>";
          break;
        case MarkCodes::kBoldOff:
          s += "</b>";
          break;
        case MarkCodes::kItalicOn:
          s += "<i>";
          break;
        case MarkCodes::kItalicOff:
          s += "</i>";
          break;
        default:
          AppendUtf8(cp437.GlyphFor(static_cast<uint8_t>(c)), &s);
      }
    }
    return s;
  };
  ClassicImage classic(*out.image);
  LineDecoder decoder(classic);
  for (LineNumber number = 1; number <= decoder.lineCount(); ++number) {
    size_t p = decoder.LineStart(number);
    if (decoder.KindAt(p) != LineKind::CellLine) {
      out.lines.push_back(utf8(decoder.GetLineText(number, true)));
      continue;
    }
    // A line of cells as the page shows it (the decoder's text gives the
    // glyphs of the control bytes as blanks).
    const TextView text = decoder.SelectTextBlock(number);
    CellForm form = ClassifyLine(text, p++);
    std::string chars;
    CellRun run;
    while (text.At(p) != kLineEndByte && ReadRun(text, &p, form, 0x07, &run))
      chars.append(run.count, static_cast<char>(run.character));
    out.lines.push_back(utf8(chars));
  }
  const ManuscriptHeader& h = out.image->header;
  for (int i = 1; i <= h.sectionCount(); ++i)
    out.sections.push_back(utf8(h.sectionTitle(i)) + "@" +
                           std::to_string(h.sectionStart(i)));
  out.title = utf8(h.title());
  return out;
}

std::vector<std::string> Lines(const std::string& markdown,
                               SourceOptions options = {}) {
  return Bind(markdown, options).lines;
}

using L = std::vector<std::string>;

std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

TEST(MarkdownReaderTest, ParagraphsReflowToTheWidthAndKeepHardBreaks) {
  SourceOptions narrow;
  narrow.wrap = 20;
  EXPECT_EQ(Lines("one two three four five six seven\neight nine\n\n"
                  "first line  \nsecond\\\nthird\n",
                  narrow),
            (L{"  one two three four", "  five six seven eight", "  nine", "",
               "  first line", "  second", "  third"}));
}

TEST(MarkdownReaderTest, HeadingsStartSectionsAtTheTwoHighestLevelsUsed) {
  Stored book = Bind(
      "## Install\n\ntext\n\n### From source\n\nmore\n\n"
      "```\n## not a heading\n```\n\n#### Deeper\n\nend\n");
  EXPECT_EQ(book.lines,
            (L{"  <b>Install</b>", "  ═══════", "", "  text", "",
               "  <b>From source</b>", "  ───────────", "", "  more", "",
               "      ## not a heading", "", "  <b>Deeper</b>", "", "  end"}));
  EXPECT_EQ(book.sections, (L{"Install@1", "From source@6"}));
  // No level-1 heading: the first heading is the title.
  EXPECT_EQ(book.title, "Install");
  EXPECT_EQ(book.diagnostics, "");
}

TEST(MarkdownReaderTest, TextBeforeTheFirstHeadingIsASectionOfItsOwn) {
  // Badges and an opening paragraph are not part of the first heading's
  // section: the book's title names them.
  EXPECT_EQ(Bind("# Tool\n\nAbout it.\n\n## Use\n").sections,
            (L{"Tool@1", "Use@6"}));
  // A title heading alone at its level counts not, when the level under
  // it has two or more: the badges above it and the title are one section.
  EXPECT_EQ(
      Bind("[![b](x.svg)](https://ci)\n\n# Lint\n\n## A\n\n## B\n").sections,
      (L{"Lint@1", "A@6", "B@9"}));
  // A first section named as the book is not repeated: it starts at the
  // top. Nothing but blank lines before it: no section for them either.
  EXPECT_EQ(Bind("An opening.\n\n## Install\n\ntext\n\n## Use\n").sections,
            (L{"Install@1", "Use@8"}));
  EXPECT_EQ(Bind("\n\n## Install\n\ntext\n\n## Use\n").sections,
            (L{"Install@1", "Use@6"}));
  // Exactly one section is none: the menu would never open.
  EXPECT_EQ(Bind("An opening.\n\n## Install\n\ntext\n").sections, L{});
  // The title: the first level-1 heading, else the first heading, else
  // the file's name without its extension.
  EXPECT_EQ(Bind("## Second\n\n# First\n").title, "First");
  EXPECT_EQ(Bind("### Only\n").title, "Only");
  EXPECT_EQ(Bind("no heading\n").title, "notes");
}

TEST(MarkdownReaderTest, TitleAndSectionLevelOptions) {
  const std::string md =
      "# A title longer than the thirty characters\n\n"
      "## Two\n\n### Three\n\n#### Four\n";
  SourceOptions all;
  all.sectionLevel = 6;
  Stored book = Bind(md, all);
  EXPECT_EQ(book.title, "A title longer than the thirty");
  ASSERT_EQ(book.sections.size(), 4u);
  EXPECT_EQ(book.sections[3], "Four@9");
  SourceOptions one;
  one.sectionLevel = 1;
  EXPECT_EQ(Bind(md, one).sections.size(), 0u);  // one is none
  // A section's title is its heading's text alone.
  Stored linked = Bind("# x\n\n## See [*the* guide](https://x.org)\n");
  EXPECT_EQ(linked.sections[1], "See the guide@4");
  EXPECT_EQ(linked.lines[3], "  <b>See the guide <https://x.org></b>");
  // A heading's section title is cut to 40 characters, its text is not.
  Stored cut = Bind("# x\n\n## " + std::string(45, 'w') + "\n");
  EXPECT_EQ(cut.sections[1], std::string(40, 'w') + "@4");
  EXPECT_EQ(cut.lines[3], "  <b>" + std::string(45, 'w') + "</b>");
}

TEST(MarkdownReaderTest, AMenuOfManyHeadingsStaysUsefulAndInsideItsColumns) {
  // One title and 60 headings under it: the first 56 of those, not the
  // title alone.
  std::string md = "# Title\n\n";
  for (int i = 1; i <= 60; ++i)
    md += "## Part " + std::to_string(i) + "\n\n";
  Stored many = Bind(md);
  ASSERT_EQ(many.sections.size(), 56u);
  EXPECT_EQ(many.sections[0], "Part 1@4");
  EXPECT_EQ(many.sections[55], "Part 56@169");
  EXPECT_NE(many.diagnostics.find("only the first 56 of level 2"),
            std::string::npos)
      << many.diagnostics;
  // Two columns hold titles of 38: longer ones are cut, so that none runs
  // into the next column or the frame.
  md.clear();
  for (int i = 1; i <= 20; ++i)
    md += "# " + std::string(40, static_cast<char>('a' + i)) + "\n\n";
  for (const std::string& section : Bind(md).sections)
    EXPECT_EQ(section.find('@'), 38u) << section;
}

TEST(MarkdownReaderTest, MoreHeadingsThanSectionsDropTheDeeperLevelFirst) {
  std::string md;
  for (int i = 0; i < 30; ++i)
    md += "## Part " + std::to_string(i) + "\n\n### Detail\n\ntext\n\n";
  Stored book = Bind(md);
  EXPECT_EQ(book.sections.size(), 30u);
  EXPECT_EQ(book.diagnostics,
            "quire-bind: notes.md:3:1: warning: 60 headings would start "
            "sections, more than the 56 a book holds; only the headings of "
            "level 2 start one\n");
  std::string flat;
  for (int i = 0; i < 60; ++i)
    flat += "# H" + std::to_string(i) + "\n";
  book = Bind(flat);
  EXPECT_EQ(book.sections.size(), 56u);
  EXPECT_EQ(book.diagnostics,
            "quire-bind: notes.md:57:1: warning: 60 headings would start "
            "sections, more than the 56 a book holds; only the first 56 of "
            "level 1 start one\n");
}

TEST(MarkdownReaderTest, InlineMarkup) {
  const struct {
    std::string markdown;
    std::string line;
  } cases[] = {
      {"*em* _em_ **strong** __strong__",
       "<i>em</i> <i>em</i> <b>strong</b> <b>strong</b>"},
      // Struck text between "~~" (the line then stored as characters),
      // inline code in the emphasis colour.
      {"~~gone~~ and `*code* <b>`", "~~gone~~ and *code* <b>"},
      {"run `make` now", "run <i>make</i> now"},
      // One highlight: emphasis inside emphasis adds nothing.
      {"**bold *and* still**", "<b>bold and still</b>"},
      {"see [the guide](https://x.org/guide)",
       "see the guide <https://x.org/guide>"},
      {"<https://x.org> and https://y.org and www.z.org",
       "https://x.org and https://y.org and www.z.org"},
      {"[](https://x.org)", "<https://x.org>"},
      // A badge is its description once; a link into the page its text;
      // an image without a description nothing.
      {"![logo](logo.png) [![CI](b.svg)](https://ci)", "[image: logo] [CI]"},
      {"[Install](#install) and ![](x.png).", "Install and ."},
      // Inline HTML read as HTML.
      {"<a href=\"https://a.org/?x=1&amp;y\">site</a> <a href=\"#top\">top</a>",
       "site <https://a.org/?x=1&y> top"},
      {"<a href=\"https://ci\"><img alt=\"build\" src=\"b.svg\"></a> <img "
       "src=\"x\">",
       "[build]"},
      {"x <b>bold</b> <code>c</code> y", "x <b>bold</b> <i>c</i> y"},
      {"<del>d</del>, <s>s</s>", "~~d~~, ~~s~~"},
      {"a <script>alert(1)</script>b <title>t</title>", "a b <title>t</title>"},
      {"a <span class=\"k\">kept</span> <!-- gone --> b", "a kept  b"},
      {"a &amp; b &copy; &mdash;", "a & b (c) --"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lines(c.markdown), (L{"  " + c.line})) << c.markdown;
  EXPECT_EQ(Lines("one<br>two<BR/>three<br />four"),
            (L{"  one", "  two", "  three", "  four"}));
}

TEST(MarkdownReaderTest, EmphasisIsOpenedAgainOnEveryLineItSpans) {
  SourceOptions narrow;
  narrow.wrap = 20;
  EXPECT_EQ(Lines("plain **bold words that run on** plain", narrow),
            (L{"  plain <b>bold words</b>", "  <b>that run on</b> plain"}));
}

TEST(MarkdownReaderTest, NestedListsWithContinuationLines) {
  SourceOptions narrow;
  narrow.wrap = 30;
  EXPECT_EQ(Lines("- first item that is long enough to wrap\n"
                  "  - nested item, also long enough to wrap\n"
                  "- [ ] open task\n"
                  "- [x] done task\n\n"
                  "9. nine\n10. ten and more words than fit\n",
                  narrow),
            (L{"  ∙ first item that is long", "    enough to wrap",
               "    ∙ nested item, also long", "      enough to wrap",
               "  ∙ [ ] open task", "  ∙ [x] done task", "", "   9. nine",
               "  10. ten and more words than", "      fit"}));
  // A loose list parts its items with one empty line.
  EXPECT_EQ(Lines("- one\n\n- two\n\n  more\n"),
            (L{"  ∙ one", "", "  ∙ two", "", "    more"}));
}

TEST(MarkdownReaderTest, QuotesCodeAndRules) {
  EXPECT_EQ(Lines("> quoted\n>\n> > nested\n\n---\n\n"
                  "```sh\nif x; then\n\techo \"~\"\nfi\n```\n\n"
                  "    indented\n"),
            (L{"  │ quoted", "  │", "  │ │ nested", "", "  " + Rep("─", 78), "",
               "      if x; then", "              echo \"~\"", "      fi", "",
               "      indented"}));
}

TEST(MarkdownReaderTest, CodeWiderThanTheScreenWrapsWithAMark) {
  // Every character stays: the blank at the break ends the first piece,
  // the blanks at the end stay, and the continuation starts with the mark.
  std::string wide =
      "call(" + std::string(60, 'a') + ", " + std::string(30, 'b') + ")  ";
  EXPECT_EQ(Lines("```\n" + wide + "\n```\n"),
            (L{"      call(" + std::string(60, 'a') + ", ",
               "      »" + std::string(30, 'b') + ")  "}));
}

TEST(MarkdownReaderTest, ACodeLineIndentedPastTheScreenWrapsToo) {
  // 90 blanks, then words: the blanks fill the first line, the rest goes
  // on marked, and no line is wider than the screen.
  EXPECT_EQ(Lines("```\n" + std::string(90, ' ') + "confidence level\n```\n"),
            (L{std::string(80, ' '),
               "      »" + std::string(16, ' ') + "confidence level"}));
}

TEST(MarkdownReaderTest,
     NestingAnyDepthIsDrawnAtTheDeepestLevelWithOneWarning) {
  auto repeat = [](const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += unit;
    return out;
  };
  const std::string deepest = "  " + repeat("\xE2\x88\x99 ", 17);  // 17 x "∙ "
  const struct {
    std::string markdown;
    L lines;
    std::string warning;
  } cases[] = {
      {repeat("- ", 20000) + "x\n" + repeat("  ", 19999) + "- y\n",
       {deepest + "x", "  " + repeat("  ", 16) + "\xE2\x88\x99 y"},
       "notes.md:1:1: warning: lists and quotes nested more than 16 deep"},
      {repeat("> ", 60000) + "x\n",
       {"  " + repeat("│ ", 17) + "x"},
       "notes.md:1:1: warning: lists and quotes nested more than 16 deep"},
      {repeat("*", 65000) + "x" + repeat("*", 65000) + "\n",
       {"  <b>x</b>"},
       "notes.md:1:1: warning: emphasis and links nested more than 64 deep"},
  };
  for (const auto& c : cases) {
    Stored book = Bind(c.markdown);
    EXPECT_EQ(book.lines, c.lines) << c.markdown.substr(0, 20);
    EXPECT_NE(book.diagnostics.find(c.warning), std::string::npos)
        << book.diagnostics;
    size_t warnings = 0;
    for (size_t at = 0;
         (at = book.diagnostics.find("warning:", at)) != std::string::npos;
         ++at)
      ++warnings;
    EXPECT_EQ(warnings, 1u) << book.diagnostics;
  }
}

TEST(MarkdownReaderTest, AlertsFootnotesAndBadgeLines) {
  const struct {
    std::string markdown;
    L lines;
  } cases[] = {
      {"> [!NOTE]\n> Useful.\n", {"  │ <b>Note</b>", "  │ Useful."}},
      {"> [!caution]\n>\n> Careful.\n", {"  │ <b>Caution</b>", "  │ Careful."}},
      {"> [!NOTE] not alone\n", {"  │ [!NOTE] not alone"}},
      // The notes at the end of the section that cites them.
      {"# A\n\nSee[^x] and[^y].\n\n# B\n\nend\n\n[^y]: Second.\n[^x]: First.\n",
       {"  <b>A</b>", "  ═", "", "  See[1] and[2].", "", "  [1] First.", "",
        "  [2] Second.", "", "  <b>B</b>", "  ═", "", "  end"}},
      // Lines and paragraphs of nothing but badges make one line.
      {"[![a](a.svg)](https://a)  \n[![b](b.svg)](https://b)\n\n"
       "[![c](c.svg)](https://c)\n\ntext\n",
       {"  [a] [b] [c]", "", "  text"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lines(c.markdown), c.lines) << c.markdown;
}

TEST(MarkdownReaderTest, HtmlIsReadAsHtml) {
  const struct {
    std::string markdown;
    L lines;
  } cases[] = {
      {"<p>JavaScript<br />CSS</p>", {"  JavaScript", "  CSS"}},
      {"<ul><li>one</li><li>two<ol><li>sub</li></ol></li></ul>",
       {"  ∙ one", "  ∙ two", "    1. sub"}},
      {"<p>para A</p><h3>Heading H</h3><p>para B</p>",
       {"  para A", "", "  <b>Heading H</b>", "  " + Rep("═", 9), "",
        "  para B"}},
      {"<div>&amp; &lt;&gt; &quot;x&quot;</div>", {"  & <> \"x\""}},
      {"<div>if a < b and c > d then</div>", {"  if a < b and c > d then"}},
      {"<p>café ✓ μ</p>", {"  café √ µ"}},
      {"<p><a href=\"https://x.org\">site</a> <a href=\"#top\">top</a> "
       "<img alt=\"logo\" src=\"l.png\"><img src=\"none.png\"></p>",
       {"  site <https://x.org> top [image: logo]"}},
      {"<p align=\"center\"><a href=\"https://ci\"><img alt=\"build\" "
       "src=\"b.svg\"></a></p>",
       {"  [build]"}},
      {"<style>p { color: red }</style>\n\n<!-- note -->\n\nafter",
       {"  after"}},
      {"<script>\nlet a = 1 < 2;\n</script>\n\nafter", {"  after"}},
      {"<xmp>\nraw\n</xmp>", {"  <xmp> raw </xmp>"}},
      {"<table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr>"
       "</table>",
       {"  ┌───┬───┐", "  │ <b>A</b> │ <b>B</b> │", "  ├───┼───┤",
        "  │ 1 │ 2 │", "  └───┴───┘"}},
      {"<pre>\n  two  blanks  \nnext\n</pre>", {"    two  blanks  ", "  next"}},
      {"<blockquote>said<hr>done</blockquote>",
       {"  │ said", "  │ " + Rep("─", 76), "  │ done"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lines(c.markdown), c.lines) << c.markdown;

  // Headings in HTML start sections and give the title, as Markdown's do.
  Stored book = Bind(
      "<h1 align=\"center\">Tool</h1>\n\ntext\n\n<h2>Use</h2>\n\nmore\n\n"
      "## Build\n\nlast\n");
  EXPECT_EQ(book.title, "Tool");
  EXPECT_EQ(book.sections, (L{"Tool@1", "Use@6", "Build@11"}));
  // A logo for a heading: its description is the title, and the breaks
  // around it add no lines.
  book = Bind(
      "<h1 align=\"center\">\n\t<br>\n\t<img alt=\"Logo\" src=\"l.svg\">\n"
      "\t<br>\n\t<br>\n</h1>\n\n![](shot.png)\n\n## A\n\n## B\n");
  EXPECT_EQ(book.title, "Logo");
  EXPECT_EQ(book.lines[0], "  <b>[image: Logo]</b>");
  EXPECT_EQ(book.lines[1], "  " + Rep("═", 13));
  EXPECT_EQ(book.lines[3], "  <b>A</b>");
}

TEST(MarkdownReaderTest, TablesAreDrawnWithBoxCharacters) {
  EXPECT_EQ(Lines("| Left | Centre | Right |\n|:--|:-:|--:|\n"
                  "| *a* | b | **12** |\n| long cell | c | 3 |\n"),
            (L{"  ┌───────────┬────────┬───────┐",
               "  │ <b>Left</b>      │ <b>Centre</b> │ <b>Right</b> │",
               "  ├───────────┼────────┼───────┤",
               "  │ <i>a</i>         │   b    │    <b>12</b> │",
               "  │ long cell │   c    │     3 │",
               "  └───────────┴────────┴───────┘"}));
}

TEST(MarkdownReaderTest, ATableWiderThanTheScreenWrapsItsWidestColumn) {
  SourceOptions narrow;
  narrow.wrap = 30;
  EXPECT_EQ(
      Lines("| Name | Meaning |\n|---|---|\n"
            "| x | a meaning that takes many words |\n| y | short |\n",
            narrow),
      (L{"  ┌──────┬─────────────────────┐",
         "  │ <b>Name</b> │ <b>Meaning</b>             │",
         "  ├──────┼─────────────────────┤", "  │ x    │ a meaning that      │",
         "  │      │ takes many words    │", "  ├──────┼─────────────────────┤",
         "  │ y    │ short               │",
         "  └──────┴─────────────────────┘"}));
}

TEST(MarkdownReaderTest, OneEmptyLineBetweenBlocksAndMargins) {
  SourceOptions none;
  none.margin = 0;
  EXPECT_EQ(Lines("one\n\n<!-- note -->\n\n<div align=\"center\">\n\n"
                  "two\n\n</div>\n\n<p>three <b>3</b></p>\n",
                  none),
            (L{"one", "", "two", "", "three <b>3</b>"}));
  SourceOptions wide;
  wide.margin = 5;
  Stored book = Bind("---\n", wide);
  EXPECT_EQ(book.lines, (L{"     " + Rep("─", 75)}));
}

TEST(MarkdownReaderTest, TheDumpOfAMarkdownBookBindsToTheSameBlocks) {
  const std::string md =
      "# Guide\n\nSome *text* with a [link](https://x.org) and `<b>` and "
      "a back\\\\slash.\n\n## Lists\n\n- one\n  - two\n- [x] three\n\n"
      "> quoted **bold**\n\n```\n\tcode <i> \\ .dot\n```\n\n"
      "| a | b |\n|---|:-:|\n| **x** | y |\n\n---\n\n"
      ".leading dot\n\n...and more\n";
  Stored book = Bind(md);
  std::vector<std::string> warnings;
  std::string source = DumpBook(ClassicImage(*book.image), &warnings);
  EXPECT_TRUE(warnings.empty());
  BookSource again;
  SourceDiagnostics diag("again.txt");
  ASSERT_TRUE(ReadMarkupSource("again.txt", source, {}, &again, &diag))
      << diag.Text();
  auto image = std::make_unique<ManuscriptImage>();
  std::string err;
  ASSERT_TRUE(BuildBook(again, image.get(), &err)) << err;
  EXPECT_EQ(std::memcmp(image.get(), book.image.get(), ManuscriptImage::kSize),
            0)
      << source;
}

TEST(MarkdownReaderTest, NothingInMarkdownIsADirectiveTagMarkerOrPageBreak) {
  SourceOptions none;
  none.margin = 0;
  Stored book = Bind(
      "~ tilde *em*\n\n[X] not a program\n\n-C- shown\n\n"
      ".dot\n\na \xe2\x99\xa5 heart **bold**\n",
      none);
  EXPECT_EQ(book.lines, (L{"~ tilde em", "", "[X] not a program", "",
                           "-C- shown", "", ".dot", "", "a ♥ heart bold"}));
  // Those that a text line would misread (a page break, a program tag,
  // the screen-only marker, an emphasis switch) are stored as characters,
  // without their emphasis.
  ClassicImage classic(*book.image);
  LineDecoder decoder(classic);
  auto kind = [&](int n) {
    return decoder.KindAt(decoder.LineStart(static_cast<LineNumber>(n)));
  };
  for (int n : {1, 3, 5, 9})
    EXPECT_EQ(kind(n), LineKind::CellLine) << n;
  EXPECT_EQ(kind(7), LineKind::TextLine);
  EXPECT_EQ(book.diagnostics, "");
}

TEST(MarkdownReaderTest, WrapZeroKeepsAParagraphOnOneLine) {
  SourceOptions none;
  none.wrap = 0;
  EXPECT_EQ(Lines("one two\nthree\n\n---\n", none),
            (L{"  one two three", "", "  " + Rep("─", 78)}));
  BookSource book;
  SourceDiagnostics diag("long.md");
  EXPECT_FALSE(ReadMarkdownSource("long.md", std::string(300, 'x') + "\n", none,
                                  &book, &diag));
  EXPECT_TRUE(diag.Text().starts_with(
      "quire-bind: long.md:1:1: line longer than 255 characters"))
      << diag.Text();
}

}  // namespace
}  // namespace quire
