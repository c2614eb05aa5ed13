// SPDX-License-Identifier: MIT
// The reader a source gets: chosen from its name and first line, or named
// by an option, and what quire-bind says when markup or plain text may not
// be what the author meant.
#include "bind/reader_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bind_command.h"
#include "bind/book_file.h"
#include "book/manuscript_image.h"
#include "temp_dir.h"

namespace quire {
namespace {

// Puts a table of names and texts through SourceKindOf, then runs whole binds in process through
// Binder and compares warnings and dumped text. A Binder has one folder, one book path and one
// error stream for all its binds. So err has to be read before the next Bind clears it, and Dump
// follows the Bind whose book it shows.
TEST(ReaderChoice, FromTheNameAndTheFirstLineThatIsNotBlank) {
  // A Markdown name outweighs the text: README.md opens with .title and is still Markdown.
  // notes.txt is Markup only when a whole directive name starts the first line that is not blank,
  // so .titles, ..title and an indented .title stay Plain.
  const struct {
    const char* name;
    std::string text;
    SourceKind kind;
  } cases[] = {
      {"README.md", ".title x\n", SourceKind::Markdown},
      {"guide.markdown", "text\n", SourceKind::Markdown},
      {"notes.txt", ".title Notes\ntext\n", SourceKind::Markup},
      {"notes.txt", "\n  \n\t\n.section One\n", SourceKind::Markup},
      {"notes.txt", "\xEF\xBB\xBF.margin 2\r\n", SourceKind::Markup},
      {"notes.txt", ".title\n", SourceKind::Markup},
      {"notes.txt", ".NET is a platform\n", SourceKind::Plain},
      {"notes.txt", ".titles\n", SourceKind::Plain},
      {"notes.txt", "..title\n", SourceKind::Plain},
      {"notes.txt", " .title x\n", SourceKind::Plain},
      {"notes.txt", "text\n.title x\n", SourceKind::Plain},
      {"x.c", "int main() { return ~0; }\n", SourceKind::Plain},
      {"stdin", "", SourceKind::Plain},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SourceKindOf(c.name, c.text), c.kind) << c.name << ": " << c.text;
}

// Binds in process into a stand-in viewer and dumps the book back.
struct Binder {
  Binder() {
    // The temporary stream closes at the end of this statement, so the viewer file is complete
    // before a Bind names it.
    std::ofstream(dir.path() + "/viewer", std::ios::binary)
        << "viewer " << BookMarker()
        << std::string(ManuscriptImage::kSize, '\0');
  }
  int Bind(const std::string& name, const std::string& text,
           std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--viewer", dir / "viewer",
                                   dir.Write(name, text), "-o", dir / "book"});
    // Leaves only this bind's messages in err, so an empty string afterwards means the bind said
    // nothing.
    err.str("");
    return RunBindCommand(options, "/nowhere/quire-bind", out, err);
  }
  std::string Dump() {
    out.str("");
    // A separate stream keeps the dump's messages out of err, which still holds those of the last
    // bind.
    std::ostringstream e;
    RunBindCommand({"--dump", dir / "book"}, "/nowhere/quire-bind", out, e);
    return out.str();
  }
  TempDir dir;
  std::ostringstream out, err;
};

TEST(ReaderChoice, ACFileAndAManPageKeepTheirTildesAndSayNothing) {
  Binder b;
  ASSERT_EQ(b.Bind("t.c", "flags &= ~(TRANS_ABSTRACT);\n[X] not a program\n"),
            0)
      << b.err.str();
  EXPECT_EQ(b.err.str(), "");
  // The dump writes the characters back as markup must say them.
  EXPECT_NE(b.Dump().find("flags &= \\~(TRANS_ABSTRACT);\n\\[X] not a program"),
            std::string::npos)
      << b.Dump();
  // The line begins with a dot but names no directive, so it is plain text and its tilde draws no
  // warning.
  ASSERT_EQ(b.Bind("notes.txt", ".NET runs ~/.tmux.conf\n"), 0) << b.err.str();
  EXPECT_EQ(b.err.str(), "");
}

TEST(ReaderChoice, MarkupChosenForTheSourceSaysOnceWhatItTakesAsMarkup) {
  Binder b;
  const std::string source =
      ".title T\nsee ~/.tmux.conf\n[X:date] the date\nand ~ again\n";
  ASSERT_EQ(b.Bind("m.txt", source), 0) << b.err.str();
  EXPECT_EQ(b.err.str(),
            "quire-bind: " + b.dir / "m.txt" +
                ":2:5: warning: read as markup, \"~\" is a page break (and 2 "
                "more page breaks or program lines); write \\~ for a tilde "
                "and \\[X for the characters, bind with --plain to take "
                "every line as written, or with --markup to say markup is "
                "meant\n");
  ASSERT_EQ(b.Bind("p.txt", ".title T\n[X:date] the date\n"), 0);
  EXPECT_NE(b.err.str().find(
                ":2:1: warning: read as markup, this line is a program line;"),
            std::string::npos)
      << b.err.str();
  // Asked for by name, markup is what the author meant: no warning.
  ASSERT_EQ(b.Bind("m.txt", source, {"--markup"}), 0);
  EXPECT_EQ(b.err.str(), "");
  // An escaped tilde is a tilde, and no warning either.
  ASSERT_EQ(b.Bind("e.txt", ".title T\nsee \\~/.tmux.conf\n"), 0);
  EXPECT_EQ(b.err.str(), "");
}

TEST(ReaderChoice, PlainTextChosenForTheSourceNamesALaterDirective) {
  Binder b;
  ASSERT_EQ(b.Bind("late.txt", "Notes\n.section One\ntext\n"), 0);
  EXPECT_EQ(b.err.str(), "quire-bind: " + b.dir / "late.txt" +
                             ":2:1: warning: read as plain text (its first "
                             "line is no directive), so this directive is "
                             "text; bind with --markup to read the source as "
                             "markup\n");
  ASSERT_EQ(b.Bind("late.txt", "Notes\n.section One\ntext\n", {"--plain"}), 0);
  EXPECT_EQ(b.err.str(), "");
  // The option overrules the first line, which alone would have made this source plain text.
  ASSERT_EQ(b.Bind("late.txt", "Notes\n.section One\ntext\n.section Two\nmore\n",
                   {"--markup"}),
            0);
  EXPECT_NE(b.Dump().find(".section One\n"), std::string::npos);
}

}  // namespace
}  // namespace quire
