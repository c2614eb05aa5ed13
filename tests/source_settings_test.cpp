// SPDX-License-Identifier: MIT
// The book settings of the command line (--title, --margin, --colours,
// --menu-style, --output, --info) and the Markdown options, through the
// quire-bind command.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bind/bind_command.h"
#include "bind/book_file.h"
#include "book/manuscript_image.h"
#include "temp_dir.h"

namespace quire {
namespace {

class SourceSettingsTest : public ::testing::Test {
 protected:
  // A stand-in viewer: the marker and room for the two blocks is all that
  // quire-bind looks for.
  SourceSettingsTest()
      : viewer_(dir_.Write(
            "viewer",
            "head" + BookMarker() + std::string(ManuscriptImage::kSize, 'x'),
            0755)) {}

  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunBindCommand(args, "/nowhere/quire-bind", out_, err_);
  }
  // Binds `args` and returns the dump.
  std::string BindAndDump(std::vector<std::string> args) {
    std::string book = dir_ / "book";
    args.insert(args.end(), {"-o", book, "--viewer", viewer_});
    EXPECT_EQ(Run(args), 0) << err_.str();
    EXPECT_EQ(Run({"--dump", book}), 0) << err_.str();
    return out_.str();
  }

  TempDir dir_;
  std::string viewer_;
  std::ostringstream out_, err_;
};

TEST_F(SourceSettingsTest, MarkdownTakesItsSettingsFromTheCommandLine) {
  std::string md = dir_.Write("notes.md", "# Heading\n\nText.\n");
  EXPECT_EQ(BindAndDump({md, "--title=Guide \xe2\x80\x94 one", "--colours=5",
                         "--menu-style=12", "--output=print", "--info=one",
                         "--info=two", "--margin=4"}),
            ".title Guide -- one\n.colours 5\n.menu-style 12\n.output print\n"
            ".banner Guide -- one\n.info one\n.info two\n"
            "    <b>Heading</b>\n    \xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2"
            "\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\n\n    Text.\n");
  // --markdown reads any file as Markdown; the section level is checked.
  std::string txt = dir_.Write("notes.txt", "# One\n\n## Two\n\n### Three\n");
  std::string dump = BindAndDump({"--markdown", "--section-level=3", txt});
  EXPECT_NE(dump.find(".section Three\n  <b>Three</b>\n"), std::string::npos)
      << dump;
}

TEST_F(SourceSettingsTest, InAMarkupSourceTheDirectiveWins) {
  std::string src =
      dir_.Write("own.txt", ".title Own\n.info mine\n.output none\ntext\n");
  EXPECT_EQ(BindAndDump({src, "--title=Other", "--info=theirs", "--margin=3",
                         "--output=both"}),
            ".title Own\n.margin 3\n.output none\n.info mine\ntext\n");
  // Plain text has no directives: the command line says it all.
  EXPECT_EQ(BindAndDump({"--plain", src, "--title=Plain", "--colours=2"}),
            ".title Plain\n.colours 2\n.info Plain\n.info \n"
            ".info Bound from own.txt by quire-bind.\n"
            ".info 4 lines, no sections.\n.info \n.info Press H for the keys.\n"
            "..title Own\n..info mine\n..output none\ntext\n");
  // A plain book with a margin wraps where the screen ends, at 80 minus
  // the margin, as it does without one.
  std::string wide = dir_.Write("wide.txt", std::string(69, 'w') + " end\n");
  EXPECT_EQ(BindAndDump({"--plain", wide, "--margin=10"}),
            ".title wide\n.margin 10\n.info wide\n.info \n"
            ".info Bound from wide.txt by quire-bind.\n"
            ".info 2 lines, no sections.\n.info \n.info Press H for the keys.\n" +
                std::string(69, 'w') + " \n»end\n");
}

TEST_F(SourceSettingsTest, OutputNamesTheBookUnlessItNamesTheRights) {
  std::string src = dir_.Write("a.txt", "text\n");
  std::string book = dir_ / "file.bin";
  EXPECT_EQ(Run({src, "--output=" + book, "--viewer", viewer_}), 0)
      << err_.str();
  EXPECT_EQ(Run({"--dump", book}), 0);
  // -o is always the book, even one called "both".
  std::string both = dir_ / "both";
  EXPECT_EQ(Run({src, "-o", both, "--output=none", "--viewer", viewer_}), 0)
      << err_.str();
  EXPECT_EQ(Run({"--dump", both}), 0);
  EXPECT_NE(out_.str().find(".output none\n"), std::string::npos);
}

TEST_F(SourceSettingsTest, BadSettingsAreUsageErrors) {
  std::string md = dir_.Write("n.md", "text\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--section-level=7"}, "--section-level takes 1 to 6, not 7"},
      {{"--section-level=0"}, "--section-level takes 1 to 6, not 0"},
      {{"--margin=81"}, "--margin takes 0 to 80, not 81"},
      {{"--colours=x"}, "--colours takes 0 to 18, not x"},
      {{"--menu-style=-1"}, "--menu-style takes 0 to 50, not -1"},
      {{"--title=" + std::string(31, 't')},
       "--title takes UTF-8 text of at most 30 characters"},
      {{"--info=" + std::string(59, 'i')},
       "--info takes UTF-8 text of at most 58 characters"},
      // Counted as the book holds them, never cut short silently.
      {{"--info=" + std::string(57, 'i') + "\u2122"},
       "--info takes UTF-8 text of at most 58 characters (a character code "
       "page 437 lacks counts as its plain form: U+2014 as --, U+2122 as "
       "(TM))"},
      {{"--title=" + std::string(29, 't') + "\u2014"},
       "--title takes UTF-8 text of at most 30 characters (a character code "
       "page 437 lacks counts as its plain form: U+2014 as --, U+2122 as "
       "(TM))"},
      {{"--plain", "--markdown"},
       "--plain and --markdown: a source is one or the other"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {md, "--check"});
    EXPECT_EQ(Run(args), 2) << c.message;
    EXPECT_EQ(err_.str(),
              "quire-bind: " + c.message + "\nTry 'quire-bind --help'.\n");
  }
  std::string txt = dir_.Write("n.txt", "text\n");
  EXPECT_EQ(Run({txt, "--check", "--section-level=2"}), 2);
  EXPECT_EQ(err_.str(),
            "quire-bind: --section-level is for Markdown sources\n"
            "Try 'quire-bind --help'.\n");
  std::vector<std::string> eleven{md, "--check"};
  for (int i = 0; i < 11; ++i)
    eleven.push_back("--info=i");
  EXPECT_EQ(Run(eleven), 2);
  EXPECT_EQ(Run({"--dump", dir_ / "book", "--colours=1"}), 2);
}

}  // namespace
}  // namespace quire
