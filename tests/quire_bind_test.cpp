// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bind/bind_command.h"
#include "bind/book_builder.h"
#include "bind/book_dump.h"
#include "bind/book_file.h"
#include "bind/book_source.h"
#include "bind/cp437_text.h"
#include "bind/markup_reader.h"
#include "bind/phrase_coder.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"
#include "bind/viewer_path.h"
#include "book/classic_image.h"
#include "book/line_decoder.h"

namespace quire {
namespace {

namespace fs = std::filesystem;
using H = ManuscriptHeader;

// The messages of `diag`, without the program's name in front of each.
std::string Messages(const SourceDiagnostics& diag) {
  std::string text = diag.Text(), out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    out += line.substr(line.starts_with("quire-bind: ") ? 12 : 0) + "\n";
  return out;
}

// Reads `source` as markup into `*book`; false with the messages in `*err`.
bool Read(const std::string& source, BookSource* book, std::string* err,
          SourceReader reader = ReadMarkupSource,
          const SourceOptions& options = {}) {
  SourceDiagnostics diag("book.txt");
  bool ok = reader("book.txt", source, options, book, &diag);
  *err = Messages(diag);
  return ok;
}

// Reads and builds `source`; on failure returns the message in `*err`.
std::unique_ptr<ManuscriptImage> Bind(const std::string& source,
                                      std::string* err = nullptr,
                                      SourceReader reader = ReadMarkupSource,
                                      const SourceOptions& options = {}) {
  BookSource book;
  auto image = std::make_unique<ManuscriptImage>();
  std::string why;
  if (!Read(source, &book, &why, reader, options) ||
      !BuildBook(book, image.get(), &why)) {
    if (err) *err = why;
    return nullptr;
  }
  return image;
}

std::string BindError(const std::string& source) {
  std::string err;
  EXPECT_EQ(Bind(source, &err), nullptr) << source.substr(0, 60);
  return err;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The 32 bytes of the book marker, written as source characters.
std::string MarkerAsSource() {
  Cp437Text cp437;
  std::string out;
  for (char b : BookMarker())
    AppendUtf8(cp437.GlyphFor(static_cast<uint8_t>(b)), &out);
  return out;
}

TEST(QuireBindTest, LimitsAndMistakesNameFileLineAndColumn) {
  const struct {
    std::string source;
    std::string message;
  } cases[] = {
      {"text\n.frobnicate 3\n",
       "book.txt:2:1: unknown directive \".frobnicate\""},
      {".margin 81\n",
       "book.txt:1:9: number out of range: .margin takes 0 to 80"},
      {".colours x\n", "book.txt:1:10: not a number: .colours takes 0 to 18"},
      {".menu-style 51\n", "book.txt:1:13: number out of range: .menu-style"},
      {".margin 2x\n", "book.txt:1:9: not a number: .margin takes 0 to 80"},
      {".colours\n", "book.txt:1:9: not a number: .colours takes 0 to 18"},
      {".output sometimes\n",
       "book.txt:1:9: .output takes none, print, file or both"},
      {".title " + std::string(31, 't') + "\n",
       "book.txt:1:38: title longer than 30 characters"},
      {".banner " + std::string(41, 'b') + "\n",
       "book.txt:1:49: banner line longer than 40 characters"},
      {Repeat(".banner b\n", 4), "book.txt:4:1: more than 3 banner lines"},
      {".info " + std::string(59, 'i') + "\n",
       "book.txt:1:65: info line longer than 58 characters"},
      {Repeat(".info i\n", 11), "book.txt:11:1: more than 10 info lines"},
      {".section " + std::string(41, 's') + "\n",
       "book.txt:1:50: section title longer than 40 characters"},
      {Repeat(".section s\nline\n", 57),
       "book.txt:113:1: more than 56 sections"},
      {".section Empty\n.section Next\nline\n",
       "book.txt:2:1: section \"Empty\" has no lines"},
      {"line\n.section At the end\n",
       "book.txt:2:1: section \"At the end\" has no lines"},
      {".title A\n.title B\n", "book.txt:2:1: .title given twice"},
      {"bad \xc3( utf\n",
       "book.txt:1:5: invalid UTF-8 (a source is UTF-8; "
       "convert a Latin-1 file with iconv -f LATIN1 -t "
       "UTF-8)"},
      // Line ends of carriage returns alone: nothing may vanish into a title.
      {".title Mac\rHello\r", "book.txt:1:11: a carriage return inside a line"},
      {"Hello\rthere\r", "book.txt:1:6: a carriage return inside a line"},
      {"a <b>\xe2\x99\xa5</b> heart\n",
       "book.txt:1:3: this line is stored as characters (because of column 6), "
       "so it cannot hold emphasis"},
      {"\\~ is a tilde, ~ a page break\n",
       "book.txt:1:16: this line is stored as characters (because of column "
       "1), so \"~\" cannot be a page break in it; write \\~ for a tilde"},
      {std::string(250, 'x') + "\t\n",
       "book.txt:1:251: line longer than 255 characters"},
      {"\x1b[31m" + std::string(256, 'c') + "\n",
       "book.txt:1:261: line longer than 255 characters"},
      {"\x1b[38;5;300mx\n",
       "book.txt:1:1: colour sequence parameter 38 takes 5;N (N up to 255) or "
       "2;R;G;B"},
      {"\x1b[5mx\n", "book.txt:1:1: colour sequence parameter 5 is not one"},
      {"\x1b[2Jx\n", "book.txt:1:1: only colour sequences (ESC [ ... m)"},
      {"\x1b(0x\n", "book.txt:1:1: only colour sequences (ESC [ ... m)"},
      {"[Xrun<b>:x]go\n",
       "book.txt:1:6: a program tag cannot hold emphasis or a tab"},
      // A book holding the marker could not be found in its viewer again.
      {"intro\n" + MarkerAsSource() + "\n",
       "book.txt:2:1: the stored line holds the 32 bytes of the book marker"},
      {".info " + MarkerAsSource() + "\n",
       "book.txt: the title, banner, section and info lines hold the 32 bytes"},
  };
  for (const auto& c : cases) {
    std::string err = BindError(c.source);
    EXPECT_NE(err.find(c.message), std::string::npos)
        << err << "\nwanted " << c.message;
  }
}

TEST(QuireBindTest, MoreLinesThanTheClassicBlocksHoldBindWide) {
  // Every source line wraps into two: 16802 lines, two more than the
  // classic blocks hold, each second one continuing the one before.
  BookSource book;
  std::string err;
  SourceOptions options;
  options.wrap = 20;
  ASSERT_TRUE(Read(Repeat("twenty columns wide, then more\n", 8401), &book,
                   &err, ReadPlainSource, options))
      << err;
  BoundBook bound;
  ASSERT_TRUE(BindBook(book, &bound, &err)) << err;
  EXPECT_EQ(bound.layout, BookLayout::Wide);
  std::unique_ptr<BookImage> image = ReadBoundBook(bound, &err);
  ASSERT_NE(image, nullptr) << err;
  EXPECT_EQ(image->lineCount(), 16802u);
  EXPECT_FALSE(image->ContinuesLine(16801));
  EXPECT_TRUE(image->ContinuesLine(16802));
  LineDecoder decoder(*image);
  EXPECT_EQ(decoder.GetLineText(16801, false), "twenty columns wide,");
  // The classic blocks alone cannot hold it.
  auto classic = std::make_unique<ManuscriptImage>();
  EXPECT_FALSE(BuildBook(book, classic.get(), &err));
  EXPECT_NE(err.find(": the book does not fit: "), std::string::npos) << err;
}

TEST(QuireBindTest, ADirectivesNumberMayHaveBlanksAroundIt) {
  auto image = Bind(".margin  3 \n.colours 2\t\n.output print \ntext\n");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->header.leftMargin(), 3);
  EXPECT_EQ(image->header.outputRights(), 1);
}

TEST(QuireBindTest, TextTooLargeForTheBlockSaysHowMuch) {
  // Digits and punctuation, which no phrase shortens: 300 lines of 250
  // bytes and a terminator each.
  std::string line;
  for (int i = 0; i < 250; ++i) line += static_cast<char>('0' + i % 10);
  std::string err = BindError(Repeat(line + "\n", 300));
  EXPECT_EQ(err,
            "book.txt:258:1: the book does not fit: its text needs 75300 "
            "bytes and 300 lines, more than the 64512 bytes and 16800 lines "
            "that the classic blocks hold; the first 257 lines fit (up to "
            "book.txt:257)");
  // quire-bind itself binds such a book in the wide layout. Repeated
  // digits would shrink under a table chosen for them, letters drawn at
  // random under none.
  std::string noise;
  uint32_t x = 12345;
  for (int n = 0; n < 300; ++n) {
    for (int i = 0; i < 250; ++i) {
      x = x * 1103515245u + 12345u;
      const auto k = static_cast<int>((x >> 16) % 52);
      noise += static_cast<char>(k < 26 ? 'a' + k : 'A' + k - 26);
    }
    noise += '\n';
  }
  BookSource book;
  ASSERT_TRUE(Read(noise, &book, &err)) << err;
  BoundBook bound;
  ASSERT_TRUE(BindBook(book, &bound, &err)) << err;
  EXPECT_EQ(bound.layout, BookLayout::Wide);
}

TEST(QuireBindTest, PlainTextBindsWithDefaults) {
  BookSource book;
  std::string err;
  SourceDiagnostics diag("dir.x/My notes on a long trip abroad.txt");
  ASSERT_TRUE(
      ReadMarkupSource(diag.file(), "first\n\nthird", {}, &book, &diag));
  EXPECT_EQ(book.title, "My notes on a long trip abroad");
  auto image = std::make_unique<ManuscriptImage>();
  ASSERT_TRUE(BuildBook(book, image.get(), &err));
  const H& h = image->header;
  EXPECT_EQ(h.lineCount(), 3);
  EXPECT_EQ(h.leftMargin(), 0);
  EXPECT_EQ(h.colourScheme(), 0);
  EXPECT_EQ(h.menuStyle(), 0);
  EXPECT_EQ(h.sectionCount(), 0);
  EXPECT_EQ(h.bannerLineCount(), 0);
  // Bound without --info: the box says what the book is.
  EXPECT_EQ(h.infoLineCount(), 6);
  EXPECT_EQ(h.infoLine(4), "3 lines, no sections.");
  EXPECT_EQ(h.infoLine(6), "Press H for the keys.");
  EXPECT_EQ(h.outputRights(), H::kOutputBoth);
  EXPECT_EQ(h.Byte(0), 1);
  EXPECT_EQ(h.Word(H::kReserved2Offset), 3);  // copy of lineCount
  EXPECT_EQ(h.lineIndex(1), 0);
  ClassicImage classic(*image);
  LineDecoder decoder(classic);
  EXPECT_EQ(decoder.GetLineText(3, true), "third");
  // Each line right after the one before.
  EXPECT_EQ(h.lineIndex(2), decoder.LineStart(1) +
                                EncodeLine(book.lines[0],
                                           PhraseCoder::ForViewerTable())
                                    .size() +
                                1);
}

// A plain line of printable ASCII is read without being taken apart into
// characters: it must come out as the line of the same bytes with one
// column each, or as characters where a text line would misread it, just
// as a line that is taken apart does.
TEST(QuireBindTest, PlainAsciiLinesAreLinesOfTheirBytes) {
  const struct {
    std::string line;
    bool characters;
  } cases[] = {
      {"plain words and \\ [brackets] <b>", false},
      {"a page-break mark ~ inside", true},
      {"-C- looks like the screen-only marker", true},
      {"[X] looks like a program line", true},
      {"", false},
  };
  for (const auto& c : cases) {
    for (const std::string& tail : {std::string(), std::string("\t.")}) {
      BookSource book;
      std::string err;
      ASSERT_TRUE(Read(c.line + tail + "\n", &book, &err, ReadPlainSource))
          << err;
      ASSERT_EQ(book.lines.size(), 1u) << c.line;
      const BookLine& line = book.lines[0];
      EXPECT_EQ(line.isCells, c.characters) << c.line;
      EXPECT_TRUE(line.verbatim) << c.line;
      std::string bytes = line.text;
      for (const BookCell& cell : line.cells)
        bytes.push_back(static_cast<char>(cell.character));
      // A tab is taken apart; it goes to the next multiple of eight.
      const std::string expanded =
          tail.empty() ? c.line
                       : c.line + std::string(8 - c.line.size() % 8, ' ') + ".";
      EXPECT_EQ(bytes, expanded);
      ASSERT_EQ(line.columns.size(), expanded.size());
      for (size_t k = 0; k < c.line.size(); ++k)
        EXPECT_EQ(line.columns[k], static_cast<int>(k + 1)) << c.line;
    }
  }
}

// Lines the binder stores must come back through the decoder as written,
// and the bytes the page display looks for must stay plain.
TEST(QuireBindTest, StoredLinesDecodeAsWritten) {
  const struct {
    std::string source;
    std::string decoded;  // keepMarks true
  } cases[] = {
      {"the <b>other</b> and <i>the</i> <u>x</u>",
       "the \x06other\x05 and \x10the\x11 \x03x\x04"},
      {"\\<b> stays, a \\ too", "<b> stays, a \\ too"},
      {"..starts with a dot", ".starts with a dot"},
      {"tab\tthen ~ and \f", "tab        then ~ and \x0c"},
      {"Caf\xc3\xa9 the", "Caf\x82 the"},
      {"\xe2\x98\xba smile first", "\x01 smile first"},
      {"\xe2\x86\x90 arrow first", "\x1b arrow first"},
      {"\x1b[1;31;44mRed\x1b[0m on", "Red on"},
      {"\x1b[mnul \xe2\x99\xaa form", "nul   form"},
      // Escapes: the characters themselves, in a line of characters.
      {"a \\~ tilde", "a ~ tilde"},
      {"\\[X] not a program", "[X] not a program"},
      {"\\-C- not screen-only", "-C- not screen-only"},
      {"a \\\\ b \\\\~", "a \\ b \\~"},
      {"\\~\there", "~        here"},
      {"\xe2\x99\xa5 \xe2\x99\xaa", "   "},  // characters below 32
  };
  for (const auto& c : cases) {
    auto image = Bind(c.source + "\n");
    ASSERT_NE(image, nullptr) << c.source;
    EXPECT_EQ(LineDecoder(ClassicImage(*image)).GetLineText(1, true), c.decoded)
        << c.source;
  }

  PhraseCoder coder = PhraseCoder::ForViewerTable();
  auto stored = [&](const std::string& source) {
    BookSource book;
    std::string err;
    EXPECT_TRUE(Read(source, &book, &err)) << err;
    return EncodeLine(book.lines.at(0), coder);
  };
  std::string program = stored("[Xthe and the:the and the]the and the");
  EXPECT_TRUE(program.starts_with("[Xthe and the:the and the]")) << program;
  EXPECT_LT(program.size(), std::string("[Xthe and the:the and the]the and the").size());
  EXPECT_TRUE(stored("-C- the and the").starts_with("-C-"));
  // A needed high byte makes a literal line: no phrase codes.
  EXPECT_EQ(stored("Caf\xc3\xa9 the"), "\x01" "Caf\x82 the");
  // Cell lines: identical cells collapse, 00h and 0Dh go as triples.
  EXPECT_EQ(stored("\x1b[31maaa\x1b[32maa"), "\x1b\x04" "a\x03\x02" "a\x02");
  EXPECT_EQ(stored("\x1b[0m\x1b[0m\xe2\x99\xaa\xe2\x99\xaa"),
            std::string("\x00\x00\x00\x33\x02", 5));
  EXPECT_EQ(stored("\x1b[m" + std::string(13, 'q')),
            std::string("\x00q\x00\x00\x33", 5));
  EXPECT_EQ(stored("\x1b[40;30m" + std::string(255, 'z')),
            std::string("\x1b\x00\x00\x30z\xff", 6));
}

TEST(QuireBindTest, OptimalParseBeatsLongestFirst) {
  // Longest first would take "abc" and leave "defg" plain (5 bytes); the
  // optimal parse stores "ab" plain and "cdefg" as one code (3 bytes).
  std::vector<std::string> phrases(128);
  phrases[0] = "abc";
  phrases[1] = "cdefg";
  PhraseCoder coder(phrases);
  std::string out;
  coder.Code("abcdefg", nullptr, &out);
  EXPECT_EQ(out, "ab\x80");
  EXPECT_EQ(coder.CodedSize("abcdefg"), 3u);
  // Plain bytes are never covered by a phrase.
  std::vector<bool> plain = {false, false, false, true, false, false, false};
  out.clear();
  coder.Code("abcdefg", &plain, &out);
  EXPECT_EQ(out, "\x7f" "defg");
}

// A source using every feature of the format.
constexpr char kEveryFeature[] =
    ".title Every feature \xe2\x99\xa5\n"
    ".margin 2\n.colours 5\n.menu-style 7\n.output print\n"
    ".banner The banner\n.banner \xe2\x98\xba second\n.banner\n"
    ".info First info line\n.info \n"
    "Before any section, the start.\n"
    ".section One\n"
    "A <b>bold</b>, <i>italic</i> and <u>under</u> word; \\<b> literal.\n"
    "..a line starting with a dot\n"
    "\x1b[1;33;44m Yellow \x1b[0m plain \x1b[91;100mred\x1b[0m\n"
    "\x1b[mnul form line with \xe2\x99\xaa\n"
    "\x1b[35m\n"
    "\n"
    ".section Two\n"
    "[Xrun:ls -l]Run the listing\n"
    "-C-Shown on screen only\n"
    "tab\there ~ page\fbreak \\\\\\<i> \\<x \\\\ \\[X\n"
    "\\[X] not a program, \\~ a tilde, \\\\ a backslash\n"
    "\\-C- not screen-only \xe2\x99\xa5 \xe2\x99\xaa \xe2\x97\x8b\n"
    "Caf\xc3\xa9 \xe2\x8c\x82 and \xe2\x86\x90"
    "arrow, \xc2\xa0nbsp\n"
    "\xe2\x86\x90 leads\n"
    "\xe2\x98\xba leads\n"
    "nul \x00"
    "inside\n";

std::string Dump(ManuscriptImage& image) {
  std::vector<std::string> warnings;
  std::string out = DumpBook(ClassicImage(image), &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  return out;
}

TEST(QuireBindTest, BindDumpBindGivesTheSameBlocks) {
  std::string source(kEveryFeature, sizeof kEveryFeature - 1);
  std::string err;
  auto first = Bind(source, &err);
  ASSERT_NE(first, nullptr) << err;
  EXPECT_EQ(first->header.sectionCount(), 2);
  EXPECT_EQ(first->header.sectionStart(1), 2);
  EXPECT_EQ(first->header.sectionStart(2), 8);
  EXPECT_EQ(first->header.bannerLineCount(), 3);

  std::string dumped = Dump(*first);
  auto second = Bind(dumped, &err);
  ASSERT_NE(second, nullptr) << err << "\n" << dumped;
  EXPECT_EQ(std::memcmp(first.get(), second.get(), ManuscriptImage::kSize), 0)
      << dumped;
  EXPECT_EQ(Dump(*second), dumped);
}

// A plain book dumps to markup that binds to the same blocks, and a
// markup book with a margin writes the margin into its lines once it needs
// a line of characters, so that the screen and the output agree.
TEST(QuireBindTest, PlainBooksAndFoldedMarginsDumpAndBindAgain) {
  const std::string plain =
      "just ~13 runs\n[X] Write the report\n-C- kept\n.dot\n<b>tag</b> \\ "
      "\\~ \\[X\n\ttab \xe2\x99\xa5\n\f\n\x1b[31mred\x1b[m ~\nend\n";
  const std::string folded =
      ".margin 3\nplain\n\\~ tilde\n[X:a]b\n-C-c\n\x1b[32mgreen\n\n";
  for (const auto& [source, reader] :
       {std::pair{plain, SourceReader{ReadPlainSource}},
        std::pair{folded, SourceReader{ReadMarkupSource}}}) {
    std::string err;
    auto first = Bind(source, &err, reader);
    ASSERT_NE(first, nullptr) << err;
    std::string dumped = Dump(*first);
    auto second = Bind(dumped, &err);
    ASSERT_NE(second, nullptr) << err << "\n" << dumped;
    EXPECT_EQ(err, "");
    EXPECT_EQ(std::memcmp(first.get(), second.get(), ManuscriptImage::kSize), 0)
        << dumped;
  }
  auto image = Bind(folded);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->header.leftMargin(), 0);
  ClassicImage classic(*image);
  LineDecoder decoder(classic);
  const char* lines[] = {"   plain", "   ~ tilde", "[X:a]   b",
                         "-C-   c",  "   green",   "   "};
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(decoder.GetLineText(static_cast<uint16_t>(n), true),
              lines[n - 1]);
  // Without a line of characters the margin stays in the header; a
  // coloured line, which the screen shows without it, is warned about.
  image = Bind(".margin 3\nplain\n");
  EXPECT_EQ(image->header.leftMargin(), 3);
  EXPECT_EQ(LineDecoder(ClassicImage(*image)).GetLineText(1, true), "plain");
  BookSource book;
  std::string messages;
  EXPECT_TRUE(
      Read(".margin 3\nplain\n\x1b[32mgreen\n\x1b[33my\n", &book, &messages));
  EXPECT_EQ(messages,
            "book.txt:3:1: warning: a line of coloured cells has no margin on "
            "screen, while files and printouts put the margin of 3 before it "
            "(1 more such line)\n");
  // The margin written in may push a line past 255 characters.
  EXPECT_NE(BindError(".margin 3\n\\~\n" + std::string(254, 'm') + "\n")
                .find("book.txt:3:253: line longer than 255 characters with "
                      "the margin of 3 written into it"),
            std::string::npos);
}

// Through the command, on a stand-in viewer: the marker and room for the
// blocks after it.
TEST(QuireBindTest, CommandBindsAndDumpsAnExecutable) {
  fs::path dir = fs::temp_directory_path() /
                 ("quire-bind-test-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string source = (dir / "every.txt").string();
  std::ofstream(source, std::ios::binary)
      .write(kEveryFeature, sizeof kEveryFeature - 1);
  std::string book = (dir / "book").string();
  const std::string viewer = (dir / "viewer").string();
  std::ofstream(viewer, std::ios::binary)
      << "viewer " << BookMarker() << std::string(ManuscriptImage::kSize, '\0');
  std::ostringstream out, err;
  auto run = [&](std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunBindCommand(args, "/nowhere/quire-bind", out, err);
  };

  ASSERT_EQ(run({source, "-o", book, "--viewer", viewer}), 0) << err.str();
  struct stat st;
  ASSERT_EQ(stat(book.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  ASSERT_EQ(run({"--dump", book}), 0) << err.str();
  std::string dumped = out.str();
  EXPECT_TRUE(dumped.starts_with(".title Every feature \xe2\x99\xa5\n"));

  // A failing bind leaves the old book as it was and no temporary file.
  std::string bad = (dir / "bad.txt").string();
  std::ofstream(bad) << ".nonsense\n";
  std::string before, err_text;
  ASSERT_TRUE(ReadWholeFile(book, &before, &err_text));
  EXPECT_EQ(run({"--markup", bad, "-o", book, "--viewer", viewer}), 1);
  EXPECT_EQ(err.str(), "quire-bind: " + bad +
                           ":1:1: unknown directive \".nonsense\" (a text "
                           "line starting with a dot is written with two)\n");
  std::string after;
  ASSERT_TRUE(ReadWholeFile(book, &after, &err_text));
  EXPECT_EQ(before, after);
  // Binding over the source would lose it.
  EXPECT_EQ(run({bad, "-o", bad, "--viewer", viewer}), 1);
  EXPECT_NE(err.str().find("would replace its own source"), std::string::npos);
  // The default viewer is the one installed with quire-bind: missing here.
  EXPECT_EQ(run({source, "-o", (dir / "other").string()}), 1);
  EXPECT_NE(err.str().find("/nowhere/" + std::string(InstalledViewerFromBin())),
            std::string::npos)
      << err.str();
  // A viewer without the marker.
  EXPECT_EQ(run({source, "-o", (dir / "other").string(), "--viewer", source}),
            1);
  EXPECT_NE(err.str().find("no book marker"), std::string::npos);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 4);  // every.txt, viewer, book, bad.txt
  // Nor does a bind replace what is not a regular file (a pipe here; a
  // device such as /dev/null alike).
  std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(run({source, "-o", pipe, "--viewer", viewer}), 1);
  EXPECT_NE(err.str().find("not a regular file"), std::string::npos);
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_TRUE(out.str().starts_with("quire-bind "));
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out.str().find("--dump"), std::string::npos);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({source}), 2);
  EXPECT_EQ(run({"--bogus"}), 2);
  fs::remove_all(dir);
}

TEST(QuireBindTest, FindsTheMarkerExactlyOnce) {
  std::string marker = BookMarker();
  std::string blocks(ManuscriptImage::kSize, 'x');
  size_t offset;
  std::string err;
  EXPECT_TRUE(FindBookBlocks("head" + marker + blocks, "v", &offset, &err));
  EXPECT_EQ(offset, 4 + kBookMarkerSize);
  EXPECT_FALSE(FindBookBlocks("no marker here", "v", &offset, &err));
  EXPECT_EQ(err, "v: no book marker: not a quire viewer");
  EXPECT_FALSE(FindBookBlocks(marker + blocks + marker, "v", &offset, &err));
  EXPECT_EQ(err, "v: the book marker occurs more than once");
  EXPECT_FALSE(FindBookBlocks(marker + "short", "v", &offset, &err));
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// A book's soft breaks (the lines wrapping made) survive the dump: it
// writes .continues before each such line, which binds to the same book.
TEST(QuireBindTest, TheDumpKeepsTheSoftBreaksInBothLayouts) {
  for (int copies : {1, 3000}) {  // classic, then wide
    SCOPED_TRACE(copies);
    std::string text;
    for (int k = 0; k < copies; ++k)
      text +=
          "a line of words that is long enough to be wrapped at twenty "
          "columns\nshort\n";
    BookSource book;
    std::string err;
    SourceOptions options;
    options.wrap = 20;
    ASSERT_TRUE(Read(text, &book, &err, ReadPlainSource, options)) << err;
    BoundBook first;
    ASSERT_TRUE(BindBook(book, &first, &err)) << err;
    EXPECT_EQ(first.layout,
              copies == 1 ? BookLayout::Classic : BookLayout::Wide);
    std::unique_ptr<BookImage> image = ReadBoundBook(first, &err);
    ASSERT_NE(image, nullptr) << err;
    EXPECT_TRUE(image->ContinuesLine(2));
    std::vector<std::string> warnings;
    const std::string source = DumpBook(*image, &warnings);
    EXPECT_NE(source.find(".continues\n"), std::string::npos);
    BookSource again;
    ASSERT_TRUE(Read(source, &again, &err)) << err;
    BoundBook second;
    ASSERT_TRUE(BindBook(again, &second, &err)) << err;
    EXPECT_EQ(second.layout, first.layout);
    EXPECT_EQ(second.softBreaks, first.softBreaks);
    EXPECT_EQ(second.wide, first.wide);
    EXPECT_EQ(std::memcmp(second.blocks.get(), first.blocks.get(),
                          ManuscriptImage::kSize),
              0);
  }
}

}  // namespace
}  // namespace quire
