// SPDX-License-Identifier: MIT
#include "output/printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "book/paper_forms.h"
#include "output_fixture.h"
#include "platform/cp437.h"

namespace quire {
namespace {

const std::string kCrLf = "\r\n";

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += kCrLf;
  return s;
}

// The top of page `n`: its number right-aligned in 73 columns and a ".",
// then five empty lines.
std::string Header(int n) {
  std::string number = std::to_string(n);
  return std::string(73 - number.size(), ' ') + number + "." + kCrLf + Lines(5);
}

size_t Count(const std::string& s, const std::string& what) {
  size_t count = 0;
  for (size_t at = s.find(what); at != std::string::npos;
       at = s.find(what, at + what.size()))
    ++count;
  return count;
}

TEST(PrinterCodes, CommandSets) {
  PrinterCodes hp = CodesFor(true);
  EXPECT_EQ(hp.slot[0], "\x1b(s5B");
  EXPECT_EQ(hp.slot[3], "\x1b(s0S");
  EXPECT_EQ(hp.slot[5], "\x1b&d@");
  PrinterCodes epson = CodesFor(false);
  EXPECT_EQ(epson.slot[4], std::string("\x1b-\x01", 3));
  EXPECT_EQ(epson.slot[5], std::string("\x1b-\x00", 3));
  EXPECT_EQ(PageLengthCommand(true, 66), "\x1b&l66P");
  EXPECT_EQ(PageLengthCommand(true, 199), "\x1b&l199P");
  EXPECT_EQ(PageLengthCommand(false, 66),
            "\x1b"
            "CB");
  EXPECT_EQ(PageLengthCommand(false, 26),
            "\x1b"
            "C\x1a");
}

TEST(ParsePageLength, WideNumbersAndLimits) {
  struct Case {
    const char* answer;
    PageLengthEntry entry;
    int length;
  };
  using E = PageLengthEntry;
  const Case cases[] = {
      {"66", E::Valid, 66},
      {"13", E::Valid, 13},
      {"199", E::Valid, 199},
      {" 60 ", E::Valid, 60},
      {"12", E::OutOfRange, 12},
      {"200", E::OutOfRange, 200},
      {"250", E::OutOfRange, 250},
      {"-5", E::OutOfRange, -5},
      {"32767", E::OutOfRange, 32767},
      {"", E::NotANumber, 66},
      {"abc", E::NotANumber, 66},
      {"6 6", E::NotANumber, 66},
      {"66x", E::NotANumber, 66},
      // Would wrap to 66 in 16 bits.
      {"65602", E::NotANumber, 66},
      {"32768", E::NotANumber, 66},
      {"99999999999999999999999", E::NotANumber, 66},
  };
  for (const Case& c : cases) {
    int length = 0;
    EXPECT_EQ(ParsePageLength(c.answer, &length), c.entry) << c.answer;
    EXPECT_EQ(length, c.length) << c.answer;
  }
}

class PrintTest : public ::testing::Test {
 protected:
  // Answers every question of a job: the printer, the whole book, the
  // page length, the pause and the line-drawing questions.
  void Job(OutputRig& rig, char printer, const std::string& length,
           char pause = 'N', char alt = 'N') {
    rig.Keys({PlainKey(printer), PlainKey('W')});
    rig.Text(length);
    rig.Keys({PlainKey(keys::kEnter), PlainKey(pause), PlainKey(alt)});
  }
  std::string OnlyJob(const OutputRig& rig) {
    EXPECT_EQ(rig.port.jobs.size(), 1u);
    return rig.port.jobs.empty() ? "" : rig.port.jobs.front();
  }
};

TEST_F(PrintTest, LaserStreamWithEmphasisAndPlainLineDrawing) {
  BookSpec book;
  book.lines = {
      "\x06"
      "B\x05 \x10I\x11 \x03U\x04",
      "\xDA\xC4\xC2\xBF", "\xB3 \xC1\xBA",
      "\xC9\xCD\xBB\xC0\xC8\xD9\xBC\xC5\xCE\xCC\xB9\xC3\xB4", "end"};
  OutputRig rig(book);
  Job(rig, 'H', "15", 'N', 'Y');  // three text lines a page
  rig.printing.Print();
  EXPECT_EQ(OnlyJob(rig), "\x1b&l15P" + Header(1) +
                              "\x1b(s5B"
                              "B\x1b(s0B \x1b(s1S"
                              "I\x1b(s0S \x1b&dDU\x1b&d@" +
                              kCrLf + "+-\xC2+" + kCrLf + "| \xC1|" + kCrLf +
                              Lines(6) + Header(2) + "+-+++++++++++" + kCrLf +
                              "end" + kCrLf + Lines(15 - 6 - 2));
  EXPECT_TRUE(rig.printing.HpPrinter());
  EXPECT_TRUE(rig.printing.AltLineChars());
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
}

TEST_F(PrintTest, DotMatrixStreamWithBreaksAndMargin) {
  BookSpec book;
  book.left_margin = 2;
  book.lines = {"\x0cTop",  // a form feed ejects even at the top
                "a~b",      // "~" after a printed line breaks there
                "-C-not printed",
                "\x06"
                "E\x05\xC4"};
  OutputRig rig(book);
  Job(rig, 'E', "26");
  rig.printing.Print();
  EXPECT_EQ(OnlyJob(rig),
            "\x1b"
            "C\x1a" +
                Header(1) + "  \x0c" + Header(2) + "Top" + kCrLf + "  a\x0c" +
                Header(3) + "b" + kCrLf +
                "  \x1b"
                "EE\x1b"
                "F\xC4" +
                kCrLf + Lines(26 - 6 - 2));
  EXPECT_FALSE(rig.printing.HpPrinter());
  EXPECT_EQ(rig.printing.PageNumber(), 3);
}

// Only the printer's own codes are control bytes in the stream: one in
// the text would be a command to the printer.
TEST_F(PrintTest, ControlBytesOfTheTextPrintAsPrintableBytes) {
  BookSpec book;
  // (A line that starts with 1Bh is a cell line.)
  book.lines = {"x\x1b]0;TITLE\x07!", "\x01\x08\x0a\x0e\x1b\x1f."};
  OutputRig rig(book);
  Job(rig, 'E', "26");
  rig.printing.Print();
  EXPECT_EQ(OnlyJob(rig),
            "\x1b"
            "C\x1a" +
                Header(1) + "x<]0;TITLE\xF9!" + kCrLf + "    <v." + kCrLf +
                Lines(26 - 6 - 2));
}

TEST_F(PrintTest, TildeAtPageTopOrBeforeFirstSectionDoesNothing) {
  BookSpec book;
  book.lines = {"~top", "x~y", "Start", "p~q"};
  book.sections = {{"Only", 3}};
  OutputRig rig(book);
  Job(rig, 'H', "20");
  rig.printing.Print();
  EXPECT_EQ(OnlyJob(rig), "\x1b&l20P" + Header(1) + "top" + kCrLf + "xy" +
                              kCrLf + "Start" + kCrLf + "p\x0c" + Header(2) +
                              "q" + kCrLf + Lines(20 - 6 - 1));
}

TEST_F(PrintTest, FullPagesAndOneLineRange) {
  BookSpec one;
  one.lines = {"only"};
  {
    OutputRig rig(one);
    Job(rig, 'H', "66");
    rig.printing.Print();
    // Header, one text line and 59 empty lines: a whole page.
    EXPECT_EQ(OnlyJob(rig),
              "\x1b&l66P" + Header(1) + "only" + kCrLf + Lines(59));
  }
  BookSpec many;
  many.lines = NumberedLines(55);
  for (char printer : {'H', 'E'}) {
    OutputRig rig(many);
    Job(rig, printer, "66");
    rig.printing.Print();
    std::string job = OnlyJob(rig);
    std::string page_end = printer == 'H' ? Lines(6) : "\x0c";
    std::string second = page_end + Header(2) + "Line 55";
    ASSERT_NE(job.find(second), std::string::npos) << printer;
    // 54 text lines on the first page.
    EXPECT_EQ(job.substr(job.find(second) - 9, 9), "Line 54\r\n") << printer;
    EXPECT_EQ(Count(job, "\r\n"), printer == 'H' ? 132u : 126u) << printer;
    EXPECT_EQ(Count(job, "\x0c"), printer == 'H' ? 0u : 1u) << printer;
  }
}

TEST_F(PrintTest, EscStopsAtTheNextLineLeavingThePageOpen) {
  BookSpec book;
  book.lines = NumberedLines(100);
  OutputRig rig(book);
  Job(rig, 'E', "66");
  rig.t.console.set_key_delay_polls(3);
  rig.Keys({PlainKey('z'), ExtendedKey(27)});  // any key, then scan code 27
  rig.printing.Print();
  // Polls 1-3 see nothing, 4 throws "z" away, 5 sees the Esc: four lines.
  EXPECT_EQ(OnlyJob(rig),
            "\x1b"
            "CB" +
                Header(1) +
                "Line 1\r\nLine 2\r\n"
                "Line 3\r\nLine 4\r\n");
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
}

TEST_F(PrintTest, PauseAfterEachPageAsksAndNoStops) {
  BookSpec book;
  book.lines = NumberedLines(5);
  OutputRig rig(book);
  Job(rig, 'H', "13", 'Y');  // one text line a page
  // The answers to the pause question, which the job's key test must not
  // take for keys pressed while printing.
  rig.t.console.set_key_delay_polls(1000);
  rig.Keys({PlainKey(keys::kEnter), PlainKey('N')});
  rig.printing.Print();
  EXPECT_EQ(OnlyJob(rig), "\x1b&l13P" + Header(1) + "Line 1\r\n" + Lines(6) +
                              Header(2) + "Line 2\r\n" + Lines(6));
  EXPECT_FALSE(rig.printing.ContinueAnswer());
  EXPECT_TRUE(rig.Asked(" Continue with next page ? (Y/N) Y "));
  // The banner came back after the Yes; the next job offers the No.
  Job(rig, 'H', "13", 'Y');
  rig.t.console.set_key_delay_polls(1000);
  rig.Keys({PlainKey(keys::kEnter)});
  rig.printing.Print();
  EXPECT_TRUE(rig.Asked(" Continue with next page ? (Y/N) N "));
  EXPECT_EQ(rig.port.jobs.size(), 2u);
}

TEST_F(PrintTest, PageLengthIsAskedAgainUntilValid) {
  BookSpec book;
  book.lines = {"x"};
  OutputRig rig(book);
  rig.Keys({PlainKey(keys::kEnter)});  // Epson
  for (const char* answer : {"12", "abc", "250", "199"}) {
    rig.Keys({PlainKey('W')});
    rig.Text(answer);
    rig.Enter();
  }
  rig.Keys({PlainKey(keys::kEnter), PlainKey(keys::kEnter)});
  rig.printing.Print();
  // What the field offered each time it opened.
  std::vector<std::string> offered;
  const std::string prompt = std::string(" ") + kPageLengthPrompt;
  std::string last_row;
  for (const std::string& row : rig.BottomRows()) {
    if (row.compare(0, prompt.size(), prompt) == 0 && row != last_row &&
        (last_row.compare(0, prompt.size(), prompt) != 0)) {
      std::string field = row.substr(prompt.size(), 5);
      offered.push_back(field.substr(0, field.find(' ')));
    }
    last_row = row;
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"66", "12", "66", "250"}));
  EXPECT_EQ(rig.printing.PageLength(), 199);
  EXPECT_EQ(OnlyJob(rig).substr(0, 3),
            "\x1b"
            "C\xC7");
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
}

TEST_F(PrintTest, EscAtAnyQuestionPrintsNothing) {
  BookSpec book;
  book.lines = {"x"};
  const std::vector<std::vector<KeyEvent>> scripts = {
      {PlainKey(keys::kEsc)},
      {PlainKey('H'), PlainKey(keys::kEsc)},
      {PlainKey('H'), PlainKey('W'), PlainKey(keys::kEsc)},
  };
  for (const auto& script : scripts) {
    OutputRig rig(book);
    for (KeyEvent key : script)
      rig.Keys({key});
    rig.printing.Print();
    EXPECT_TRUE(rig.port.jobs.empty()) << script.size();
    EXPECT_EQ(rig.t.console.keys_left(), 0u) << script.size();
    EXPECT_EQ(rig.t.Row(25).substr(14),
              BottomBarText(*rig.t.held->image).substr(14));
  }
}

TEST_F(PrintTest, NotReadyRingsAndSaysSo) {
  BookSpec book;
  book.lines = {"x"};
  OutputRig rig(book);
  rig.port.ready = false;
  rig.Esc();
  rig.printing.Print();
  EXPECT_EQ(rig.t.console.beeps(), 1);
  EXPECT_TRUE(rig.Asked("  Printer not ready.  Press Esc.  "));
  EXPECT_FALSE(rig.Asked(kPrinterPrompt));
  EXPECT_TRUE(rig.port.jobs.empty());
}

TEST_F(PrintTest, JobTheSpoolerRefusesIsReported) {
  BookSpec book;
  book.lines = {"x"};
  OutputRig rig(book);
  rig.port.end_job_error = "Print job refused: queue full";
  Job(rig, 'H', "66");
  rig.t.console.set_key_delay_polls(1000);  // for the message, not the job
  rig.Esc();
  rig.printing.Print();
  EXPECT_TRUE(rig.Asked("  Print job refused: queue full.  Press Esc."));
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
}

// Esc while the printer keeps the finished job waiting ends the job: it is
// not printed, and there is nothing to tell.
TEST_F(PrintTest, EscWhileThePrinterTakesTheJobEndsIt) {
  BookSpec book;
  book.lines = {"x"};
  OutputRig rig(book);
  rig.port.waits = 3;
  Job(rig, 'H', "66");
  rig.t.console.set_key_delay_polls(1);  // not seen by the line's key test
  rig.Esc();
  rig.printing.Print();
  EXPECT_TRUE(rig.port.jobs.empty());
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
  for (const std::string& row : rig.BottomRows())
    EXPECT_EQ(row.find("Press Esc."), std::string::npos) << row;
}

TEST_F(PrintTest, JobIsNamedByTheTitleAsText) {
  struct Case {
    std::string title, job_name;
  };
  const Case cases[] = {
      {"Plain", "Plain"},
      // Code page 437 bytes go to the spooler as the glyphs they show.
      {"Caf\x82 \x01\xC9", "Caf\u00E9 \u263A\u2554"},
      {"   ", "quire"},
  };
  for (const Case& c : cases) {
    BookSpec book;
    book.title = c.title;
    book.lines = {"x"};
    OutputRig rig(book);
    Job(rig, 'E', "66");
    rig.printing.Print();
    ASSERT_EQ(rig.port.titles.size(), 1u) << c.title;
    EXPECT_EQ(rig.port.titles.front(), c.job_name) << c.title;
  }
}

TEST_F(PrintTest, BannerDuringTheJob) {
  BookSpec book;
  book.lines = NumberedLines(3);
  OutputRig rig(book);
  Job(rig, 'H', "66");
  rig.t.console.set_key_delay_polls(1);
  rig.Keys({PlainKey('q')});  // read during the job: shows the screen then
  rig.printing.Print();
  std::string banner = kPrintingBanner;
  EXPECT_EQ(rig.BottomRows().back().substr(0, banner.size()), banner);
  EXPECT_EQ(rig.t.console.screens().back().AttrAt(1, 25), kPrintingBannerAttr);
  EXPECT_NE(rig.t.Attr(1, 25), kPrintingBannerAttr);  // the bars are back
}

// A UTF-8 book's line on paper: code page 437 characters as their bytes,
// mark codes kept, a glyph of the control range never a mark code, any
// other character its paper form, or one "?" without one, its joining
// marks gone.
TEST(ToPaperCp437, ReplacesWhatTheCodePageLacks) {
  const std::string table = BuildPaperForms({{"\xD0\xAF", "Ya"},
                                             {"o\xCC\x88\xCC\x84", "\x94"},
                                             {"\xF0\x9F\x90\x9B", ""}});
  const PaperForms forms(
      TextView{reinterpret_cast<const uint8_t*>(table.data()), table.size()});
  const struct {
    std::string line, paper;
    bool whole;
  } cases[] = {
      {"plain \x06bold\x05", "plain \x06bold\x05", true},
      {"caf\xC3\xA9 \xE2\x94\x80", "caf\x82 \xC4", true},
      // Hearts and diamonds are bytes 3 and 4, the underline's codes: on
      // paper they are the printable bytes the printer shows for them.
      {"\xE2\x99\xA5 \xE2\x99\xA6",
       {static_cast<char>(Cp437Printable(3)), ' ',
        static_cast<char>(Cp437Printable(4))},
       true},
      {"\xD0\xAF \xE4\xB8\xAD!", "Ya ?!", false},
      {"o\xCC\x88\xCC\x84 u\xCC\x88", "\x94 u", false},
      {"\xC3\xA9\xCC\x81 \xF0\x9F\x90\x9B", "\x82 ", false},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(ToPaperCp437(&line, forms), c.whole) << c.line;
    EXPECT_EQ(line, c.paper) << c.line;
  }
}

}  // namespace
}  // namespace quire
