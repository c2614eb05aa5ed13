// SPDX-License-Identifier: MIT
// Books whose sources hold characters beyond code page 437: which books
// keep them, how they are wrapped and stored, and that the dump gives them
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bind/book_builder.h"
#include "bind/book_dump.h"
#include "bind/book_source.h"
#include "bind/markdown_reader.h"
#include "bind/markup_reader.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"
#include "book/header_strings.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "book/paper_forms.h"
#include "output/printing.h"
#include "platform/unicode_text.h"
#include "viewer/section_titles.h"

namespace quire {
namespace {

struct Bound {
  BookSource source;
  BoundBook book;
  std::unique_ptr<BookImage> image;
  std::string messages;
};

// Binds `text` with `read`; fails the test on any error.
std::unique_ptr<Bound> Bind(const std::string& text, SourceOptions options = {},
                            decltype(&ReadPlainSource) read = ReadPlainSource,
                            const std::string& file = "u.txt") {
  auto b = std::make_unique<Bound>();
  SourceDiagnostics diag(file);
  EXPECT_TRUE(read(file, text, options, &b->source, &diag)) << diag.Text();
  b->messages = diag.Text();
  std::string err;
  EXPECT_TRUE(BindBook(b->source, &b->book, &err)) << err;
  b->image = ReadBoundBook(b->book, &err);
  EXPECT_NE(b->image, nullptr) << err;
  return b;
}

// The stored lines of a bound book, decoded.
std::vector<std::string> Lines(const BookImage& image) {
  LineDecoder decoder(image, CharWidth);
  std::vector<std::string> out;
  for (LineNumber n = 1; n <= image.lineCount(); ++n)
    out.push_back(decoder.GetLineText(n, false));
  return out;
}

// Screen columns each line takes, as the viewer's walk counts them.
int Columns(const BookImage& image, LineNumber n) {
  LineDecoder decoder(image, CharWidth);
  LineWalker walk = WalkLine(decoder, n, 0x07);
  for (LineItem item; walk.Next(&item);) {
  }
  return walk.used();
}

// Dumps `image` and checks that the dump binds, without a warning, to the
// same stored text; returns the dump.
std::string DumpBindsTheSameText(const BookImage& image, const char* name) {
  std::vector<std::string> warnings;
  const std::string dump = DumpBook(image, &warnings);
  EXPECT_TRUE(warnings.empty()) << name << ": " << warnings[0];
  std::unique_ptr<Bound> again = Bind(dump, {}, ReadMarkupSource);
  if (again->image == nullptr) return dump;
  const TextView t1 = image.text(), t2 = again->image->text();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t1.bytes), t1.size),
            std::string(reinterpret_cast<const char*>(t2.bytes), t2.size))
      << name << ": " << dump;
  return dump;
}

const struct Script {
  const char* name;
  const char* text;
} kScripts[] = {
    {"Russian", "Съешь же ещё этих мягких булок"},
    {"Greek", "Καλημέρα κόσμε, ΑΒΓ"},
    {"Chinese", "中文文本测试，宽字符。"},
    {"Arabic", "مرحبا بالعالم"},
    {"combining accents", "Tie\u0302\u0301ng Vie\u0323\u0302t"},
    {"emoji", "\U0001F41B Bug fixes \u2713 \u2717"},
};

TEST(BindUnicode, EveryScriptIsKeptAndDumpsBackAsWritten) {
  for (const Script& s : kScripts) {
    const std::string source = std::string(s.text) + "\nplain line\n";
    std::unique_ptr<Bound> b = Bind(source);
    ASSERT_NE(b->image, nullptr) << s.name;
    EXPECT_EQ(b->image->layout(), BookLayout::Wide) << s.name;
    EXPECT_EQ(b->image->coding(), TextCoding::Utf8) << s.name;
    EXPECT_EQ(b->messages, "") << s.name;  // nothing replaced
    EXPECT_EQ(Lines(*b->image),
              (std::vector<std::string>{s.text, "plain line"}))
        << s.name;

    // The dump is markup that binds to the same stored text.
    const std::string dump = DumpBindsTheSameText(*b->image, s.name);
    EXPECT_NE(dump.find(std::string("\n") + s.text + "\n"), std::string::npos)
        << s.name << ": " << dump;
  }
}

TEST(BindUnicode, TypographyAloneAndCp437KeepTheClassicBook) {
  // Curly quotes, a dash and the euro have plain forms: the book is the
  // classic one it always was.
  std::unique_ptr<Bound> typographic =
      Bind("\u201Cquoted\u201D \u2014 5 \u20AC\n");
  EXPECT_EQ(typographic->image->layout(), BookLayout::Classic);
  EXPECT_EQ(typographic->image->coding(), TextCoding::Cp437);

  // --cp437 replaces as before, with its one warning.
  SourceOptions cp437;
  cp437.cp437 = true;
  std::unique_ptr<Bound> replaced = Bind("Привет мир\n", cp437);
  EXPECT_EQ(replaced->image->layout(), BookLayout::Classic);
  EXPECT_EQ(Lines(*replaced->image)[0], "?????? ???");
  EXPECT_NE(replaced->messages.find("9 characters replaced"), std::string::npos)
      << replaced->messages;
}

TEST(BindUnicode, WrapsByScreenColumnsNeverSplittingAWideCharacter) {
  // "x" and 41 wide characters are 83 columns: the first piece takes 39
  // of them (79 columns; the 40th would stand in columns 80 and 81), the
  // rest follow the continuation mark.
  std::string line = "x";
  for (int k = 0; k < 41; ++k)
    line += "中";
  std::unique_ptr<Bound> wide = Bind(line + "\n");
  ASSERT_EQ(wide->image->lineCount(), 2u);
  EXPECT_EQ(Columns(*wide->image, 1), 79);
  EXPECT_EQ(Lines(*wide->image)[1], "»中中");

  // Cyrillic takes one column a letter, though two bytes each: 13 words
  // and their blanks fill 78 columns, the 14th would pass the 80th.
  std::string words;
  for (int k = 0; k < 20; ++k)
    words += "слово ";
  std::unique_ptr<Bound> ru = Bind(words + "\n");
  ASSERT_EQ(ru->image->lineCount(), 2u);
  EXPECT_EQ(Columns(*ru->image, 1), 78);
  EXPECT_EQ(Lines(*ru->image)[0], words.substr(0, 13 * 11));
}

TEST(BindUnicode, PrintsWhatTheCp437BookHolds) {
  SourceOptions cp437;
  cp437.cp437 = true;
  for (const Script& s : kScripts) {
    const std::string source = std::string(s.text) + "\n";
    std::unique_ptr<Bound> kept = Bind(source);
    std::unique_ptr<Bound> replaced = Bind(source, cp437);
    std::string paper = Lines(*kept->image)[0];
    EXPECT_FALSE(ToPaperCp437(&paper, PaperForms(kept->image->paperForms())))
        << s.name;
    std::string expected = Lines(*replaced->image)[0];
    // The emoji is left out as --cp437 leaves it out; the blank beside it,
    // which --cp437 takes with it, stays: the forms are one a character.
    if (std::string(s.name) == "emoji") expected.insert(0, " ");
    EXPECT_EQ(paper, expected) << s.name;
  }
}

TEST(BindUnicode, CellLinesKeepEveryScript) {
  // A line a text line would misread ("~", a program tag) and a coloured
  // line are cell lines: they keep their characters as text lines do, in
  // the columns the viewer gives them, and print as --cp437 replaces them.
  SourceOptions cp437;
  cp437.cp437 = true;
  for (const Script& s : kScripts) {
    const std::string t = s.text;
    const std::vector<std::string> shown = {"~ " + t, "[X] " + t, t + " red"};
    const std::string source =
        shown[0] + "\n" + shown[1] + "\n\x1b[31m" + t + "\x1b[0m red\n";
    std::unique_ptr<Bound> b = Bind(source);
    ASSERT_NE(b->image, nullptr) << s.name;
    EXPECT_EQ(b->image->coding(), TextCoding::Utf8) << s.name;
    EXPECT_EQ(Lines(*b->image), shown) << s.name;
    LineDecoder decoder(*b->image, CharWidth);
    std::unique_ptr<Bound> replaced = Bind(source, cp437);
    for (LineNumber n = 1; n <= 3; ++n) {
      EXPECT_EQ(decoder.KindAt(decoder.LineStart(n)), LineKind::CellLine)
          << s.name << " line " << n;
      EXPECT_EQ(Columns(*b->image, n), TextColumns(shown[n - 1]))
          << s.name << " line " << n;
      std::string paper = Lines(*b->image)[n - 1];
      ToPaperCp437(&paper, PaperForms(b->image->paperForms()));
      std::string expected = Lines(*replaced->image)[n - 1];
      if (std::string(s.name) == "emoji") {
        // As in a text line: the blank --cp437 takes with the emoji stays.
        const size_t at = n == 3 ? 0 : n == 1 ? 2 : 4;
        expected.insert(at, " ");
      }
      EXPECT_EQ(paper, expected) << s.name << " line " << n;
    }

    DumpBindsTheSameText(*b->image, s.name);
  }
}

TEST(BindUnicode, LongCellRunsOfOtherScriptsAreWholeToTheCut) {
  // 200 rules and 100 wide characters: runs longer than one run holds,
  // and a line whose text the decoder cuts at a whole character.
  std::string rule, wide;
  for (int k = 0; k < 200; ++k)
    rule += "\u2500";
  for (int k = 0; k < 100; ++k)
    wide += "\u8a9e";
  SourceOptions keep;
  keep.wrap = 0;
  std::unique_ptr<Bound> b = Bind("~" + rule + "\n~" + wide + "\n", keep);
  ASSERT_NE(b->image, nullptr);
  EXPECT_EQ(Columns(*b->image, 1), 201);
  EXPECT_EQ(Columns(*b->image, 2), 201);
  const std::vector<std::string> lines = Lines(*b->image);
  // 84 characters of three bytes each fit in the 255 of a line's text.
  EXPECT_EQ(lines[0], "~" + rule.substr(0, 84 * 3));
  EXPECT_EQ(lines[1], "~" + wide.substr(0, 84 * 3));
}

// True when `lines` hold `text` whole on one of them.
bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(BindUnicode, MarkdownKeepsEveryScriptInEachKindOfBlock) {
  for (const Script& s : kScripts) {
    const std::string t = s.text;
    const std::string source = "# " + t + "\n\n" + t + " **" + t + "**\n\n- " +
                               t + "\n\n| a | b |\n|---|---|\n| " + t +
                               " | x |\n\n```\n\t" + t + "\n```\n\n<p>" + t +
                               "</p>\n";
    std::unique_ptr<Bound> b = Bind(source, {}, ReadMarkdownSource);
    ASSERT_NE(b->image, nullptr) << s.name;
    EXPECT_EQ(b->image->coding(), TextCoding::Utf8) << s.name;
    EXPECT_EQ(b->messages, "") << s.name;
    const std::vector<std::string> lines = Lines(*b->image);
    for (const std::string& shown :
         {"  " + t,               // the heading
          "  " + t + " " + t,     // the paragraph, emphasis dropped
          "  \xE2\x88\x99 " + t,  // the list item
          "\xE2\x94\x82 " + t + " \xE2\x94\x82",  // the table cell
          "        " + t})  // the code line, its tab expanded
      EXPECT_TRUE(Holds(lines, shown)) << s.name << ": " << shown;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  " + t), 2)
        << s.name << ": the heading and the HTML paragraph";
    // Every line within the screen, by the columns the viewer draws.
    for (LineNumber n = 1; n <= b->image->lineCount(); ++n)
      EXPECT_LE(Columns(*b->image, n), 80) << s.name << " line " << n;

    // --cp437 replaces as before.
    SourceOptions cp437;
    cp437.cp437 = true;
    std::unique_ptr<Bound> replaced = Bind(source, cp437, ReadMarkdownSource);
    EXPECT_EQ(replaced->image->coding(), TextCoding::Cp437) << s.name;
    EXPECT_FALSE(Holds(Lines(*replaced->image), t)) << s.name;
  }
}

TEST(BindUnicode, MarkdownWrapsWideTextWholeByItsColumns) {
  // "x" and 100 wide characters, one word, in a paragraph and in a code
  // block: cut within the screen, an odd number of columns before each
  // cut, yet none cut in half and none lost.
  std::string wide = "x";
  for (int k = 0; k < 100; ++k)
    wide += "語";
  std::unique_ptr<Bound> b =
      Bind(wide + "\n\n```\n" + wide + "\n```\n", {}, ReadMarkdownSource);
  ASSERT_NE(b->image, nullptr);
  std::string paragraph, code;
  const std::vector<std::string> lines = Lines(*b->image);
  bool inCode = false;
  for (LineNumber n = 1; n <= lines.size(); ++n) {
    const std::string& line = lines[n - 1];
    EXPECT_LE(Columns(*b->image, n), 80) << line;
    if (line.empty()) {
      inCode = !paragraph.empty();
      continue;
    }
    (inCode ? code : paragraph) += line;
  }
  auto count = [](const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find("語", at)) != std::string::npos; ++at)
      ++n;
    return n;
  };
  EXPECT_EQ(count(paragraph), 100u) << paragraph;
  EXPECT_EQ(count(code), 100u) << code;
  EXPECT_GT(lines.size(), 4u);  // both were wrapped
}

// The header string of `slot` as the book keeps it written, or "(none)".
std::string Written(const BookImage& image, int slot) {
  std::string_view s;
  return HeaderStrings(image.headerStrings()).Find(slot, &s) ? std::string(s)
                                                             : "(none)";
}

TEST(BindUnicode, HeaderStringsKeepTheirCharactersCountedInCharacters) {
  using S = HeaderSlot;
  const std::string chinese30 = [] {
    std::string s;
    for (int k = 0; k < 30; ++k)
      s += "宽";
    return s;
  }();
  const std::string markup = ".title " + chinese30 +
                             "\n.banner Война и мир\n.info Ελληνικά\n"
                             ".info plain\n.section Глава первая\nтекст\n"
                             ".section Two\ntext\n";
  std::unique_ptr<Bound> b = Bind(markup, {}, ReadMarkupSource);
  ASSERT_NE(b->image, nullptr);
  const BookImage& image = *b->image;
  EXPECT_EQ(Written(image, S::kTitle), chinese30);
  EXPECT_EQ(Written(image, S::kBanner), "Война и мир");
  EXPECT_EQ(Written(image, S::kSection), "Глава первая");
  EXPECT_EQ(Written(image, S::kSection + 1), "Two");
  EXPECT_EQ(Written(image, S::kInfo), "Ελληνικά");
  EXPECT_EQ(Written(image, S::kInfo + 1), "plain");
  // The header's own fields keep a code page 437 form for other readers.
  EXPECT_EQ(image.header().title().size(), 30u);
  EXPECT_EQ(image.header().sectionTitle(2), "Two");

  // The dump says them as written, and binds to the same strings.
  std::vector<std::string> warnings;
  const std::string dump = DumpBook(image, &warnings);
  for (const char* line :
       {".banner Война и мир\n", ".info Ελληνικά\n", ".section Глава первая\n"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
  std::unique_ptr<Bound> again = Bind(dump, {}, ReadMarkupSource);
  const TextView t1 = image.headerStrings(), t2 = again->image->headerStrings();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t1.bytes), t1.size),
            std::string(reinterpret_cast<const char*>(t2.bytes), t2.size));

  // One character more than the field holds bytes is refused.
  BookSource source;
  SourceDiagnostics diag("u.txt");
  EXPECT_FALSE(ReadMarkupSource("u.txt", ".title " + chinese30 + "宽\nтекст\n",
                                {}, &source, &diag));
  EXPECT_NE(diag.Text().find("title longer than 30 characters"),
            std::string::npos)
      << diag.Text();

  // Markdown headings give the title, the banner and the sections.
  std::unique_ptr<Bound> md = Bind(
      "# Война и мир\n\nтекст\n\n## 第二章\n\nещё\n", {}, ReadMarkdownSource);
  EXPECT_EQ(Written(*md->image, S::kTitle), "Война и мир");
  EXPECT_EQ(Written(*md->image, S::kBanner), "Война и мир");
  EXPECT_EQ(Written(*md->image, S::kSection + 1), "第二章");
}

TEST(BindUnicode, HeaderStringsOfCodePage437NeedNoTable) {
  // A book of other scripts whose header strings code page 437 holds
  // keeps them in the header alone, as every book did.
  std::unique_ptr<Bound> b =
      Bind(".title Plain \u201Ctitle\u201D\n.section One\nтекст\n", {},
           ReadMarkupSource);
  EXPECT_EQ(b->image->coding(), TextCoding::Utf8);
  EXPECT_EQ(b->image->headerStrings().size, 0u);
  EXPECT_EQ(b->book.wide.substr(8, 4), std::string("\x80\x02\0\0", 4));

  // A table cut short finds what it still holds, and nothing past it.
  const std::string table = BuildHeaderStrings({"один", "два"});
  const HeaderStrings cut(
      TextView{reinterpret_cast<const uint8_t*>(table.data()), 2 + 8 + 2 + 3});
  std::string_view s;
  EXPECT_TRUE(cut.Find(HeaderSlot::kTitle, &s));
  EXPECT_EQ(s, "один");
  EXPECT_FALSE(cut.Find(HeaderSlot::kBanner, &s));
  EXPECT_FALSE(cut.Find(HeaderSlot::kSlots, &s));
}

TEST(BindUnicode, TextOfCodePage437KeepsAHeaderOfOtherScripts) {
  // A title given on the command line, or taken from the file's name, that
  // code page 437 lacks makes a book that keeps it; the text is the same.
  SourceOptions titled;
  titled.titleGiven = true;
  titled.title = "Ωμέγα";
  std::unique_ptr<Bound> given = Bind("Plain text.\n", titled);
  std::unique_ptr<Bound> named =
      Bind("Plain text.\n", {}, ReadPlainSource, "dir/война и мир.txt");
  for (const Bound* b : {given.get(), named.get()}) {
    EXPECT_EQ(b->image->coding(), TextCoding::Utf8);
    EXPECT_EQ(Lines(*b->image), std::vector<std::string>{"Plain text."});
  }
  EXPECT_EQ(Written(*given->image, HeaderSlot::kTitle), "Ωμέγα");
  EXPECT_EQ(Written(*named->image, HeaderSlot::kTitle), "война и мир");
  EXPECT_EQ(Written(*named->image, HeaderSlot::kInfo + 2),
            "Bound from война и мир.txt by quire-bind.");

  // A name and a title code page 437 holds keep the classic book, byte for
  // byte the one bound without them.
  SourceOptions plain;
  plain.titleGiven = true;
  plain.title = "u";
  std::unique_ptr<Bound> classic =
      Bind("Plain text.\n", {}, ReadPlainSource, "Über.txt");
  std::unique_ptr<Bound> same = Bind("Plain text.\n", plain);
  std::unique_ptr<Bound> untitled = Bind("Plain text.\n");
  EXPECT_EQ(classic->image->layout(), BookLayout::Classic);
  EXPECT_EQ(classic->image->header().title(),
            "\x9A"
            "ber");
  EXPECT_EQ(same->image->layout(), BookLayout::Classic);
  EXPECT_EQ(0, std::memcmp(same->book.blocks.get(), untitled->book.blocks.get(),
                           sizeof(ManuscriptImage)));

  // --cp437 replaces the title too.
  titled.cp437 = true;
  EXPECT_EQ(Bind("Plain text.\n", titled)->image->coding(), TextCoding::Cp437);
}

TEST(BindUnicode, TheViewerFindsSectionsByTitlesAsWritten) {
  std::unique_ptr<Bound> b = Bind(
      ".title Война и мир\n.section Глава первая\nтекст\n"
      ".section Ελληνικά\nещё\n",
      {}, ReadMarkupSource);
  const BookImage& image = *b->image;
  EXPECT_EQ(HeaderTextUtf8(image, HeaderSlot::kTitle, image.header().title()),
            "Война и мир");
  // Typed in either case, blanks around it ignored.
  const struct {
    const char* name;
    int section;
  } cases[] = {{"  глава ", 1}, {"ГЛАВА ПЕРВАЯ", 1}, {"ελλ", 2},
               {"ΕΛΛΗΝΙΚΆ", 2}, {"Глава вторая", 0}, {"   ", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(FindSectionByTitle(image, c.name), c.section) << c.name;

  // A classic book's titles are code page 437: typed in UTF-8, they match.
  std::unique_ptr<Bound> classic = Bind(
      ".section Über alles\ntext\n.section Zwei\nx\n", {}, ReadMarkupSource);
  EXPECT_EQ(classic->image->layout(), BookLayout::Classic);
  EXPECT_EQ(FindSectionByTitle(*classic->image, "über"), 1);
  EXPECT_EQ(HeaderTextUtf8(*classic->image, HeaderSlot::kSection,
                           classic->image->header().sectionTitle(1) + "  "),
            "Über alles");
}

}  // namespace
}  // namespace quire
