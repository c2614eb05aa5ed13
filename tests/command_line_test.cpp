// SPDX-License-Identifier: MIT
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

using Words = std::vector<std::string>;

// Names a case in failure traces. The brackets keep word limits visible: {"-s", "Intro"} gives
// "[-s][Intro]" and {"-sIntro"} gives "[-sIntro]", while an empty list gives an empty string.
std::string Shown(const Words& words) {
  std::string shown;
  for (const std::string& w : words)
    shown += "[" + w + "]";
  return shown;
}

// Each form the command line takes, and what it asks for.
TEST(CommandLineTest, EachFormAsksForItsStart) {
  struct Case {
    Words args;
    ViewerCommand command;
    // The colour stays text, just as typed. "0000051" comes through whole, although the number 51
    // is above the highest scheme, 18.
    std::string colour;
    StartAt start;
    // Set only with StartAt::kLine; the other starts leave it 0.
    uint32_t line;
    // Holds the pattern or the section name without its option prefix. In "+/ne+dle [0-9]" only
    // the leading "+/" goes, and the later plus sign and the blank stay.
    std::string text;
  } cases[] = {
      {{}, ViewerCommand::Run, "", StartAt::kKept, 0, ""},
      {{"12"}, ViewerCommand::Run, "12", StartAt::kKept, 0, ""},
      {{"0000051"}, ViewerCommand::Run, "0000051", StartAt::kKept, 0, ""},
      {{"--help"}, ViewerCommand::Help, "", StartAt::kKept, 0, ""},
      {{"-h"}, ViewerCommand::Help, "", StartAt::kKept, 0, ""},
      {{"--version"}, ViewerCommand::Version, "", StartAt::kKept, 0, ""},
      {{"--help", "3"}, ViewerCommand::Help, "3", StartAt::kKept, 0, ""},
      {{"+120"}, ViewerCommand::Run, "", StartAt::kLine, 120, ""},
      {{"3", "+7"}, ViewerCommand::Run, "3", StartAt::kLine, 7, ""},
      {{"+G"}, ViewerCommand::Run, "", StartAt::kEnd, 0, ""},
      {{"+/ne+dle [0-9]"},
       ViewerCommand::Run,
       "",
       StartAt::kPattern,
       0,
       "ne+dle [0-9]"},
      {{"-s", "Intro"}, ViewerCommand::Run, "", StartAt::kSection, 0, "Intro"},
      {{"-sIntro"}, ViewerCommand::Run, "", StartAt::kSection, 0, "Intro"},
      {{"--section=Getting started"},
       ViewerCommand::Run,
       "",
       StartAt::kSection,
       0,
       "Getting started"},
      {{"--section", "Usage", "5"},
       ViewerCommand::Run,
       "5",
       StartAt::kSection,
       0,
       "Usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    // The first list stands for the words of QUIRE. It is empty here, so each result comes from
    // the command line alone.
    const ViewerRequest r = ReadCommandLine({}, c.args, "quire");
    EXPECT_EQ(r.command, c.command);
    EXPECT_EQ(r.colour, c.colour);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.text, c.text);
  }
}

// Every refusal is one line that names the program as called and says
// what to do; main prints it on standard error and ends with status 2.
TEST(CommandLineTest, EachRefusalSaysWhatToDo) {
  // Each message opens with the program name and the word at fault. Where two words clash, the
  // later one is named: "2" for {"1", "2"}, and "+5" after a section was already given.
  struct Case {
    Words args;
    // The suggested bind command can be pasted into a shell. "../My Notes.txt" holds a blank and
    // so is quoted, and the output name drops the directory and the extension and goes to lower
    // case: 'my notes'.
    std::string message;
  } cases[] = {
      {{"README.md"},
       "notes: README.md: a book shows only its own text; to read a file, "
       "bind it: quire-bind README.md -o readme"},
      {{"../My Notes.txt"},
       "notes: ../My Notes.txt: a book shows only its own text; to read a "
       "file, bind it: quire-bind '../My Notes.txt' -o 'my notes'"},
      {{"19"}, "notes: 19: Valid colours 0..18"},
      {{"99"}, "notes: 99: Valid colours 0..18"},
      {{"1", "2"}, "notes: 2: one colour at most (see notes --help)"},
      {{"--foo"}, "notes: --foo: not an option (see notes --help)"},
      {{"-v"}, "notes: -v: not an option (see notes --help)"},
      {{"-s"}, "notes: -s: needs a value (see notes --help)"},
      {{"+12x"}, "notes: +12x: not a start (+LINE, +G or +/PATTERN)"},
      {{"+5", "+G"},
       "notes: +G: one start (+N, +G, +/PATTERN, -s NAME) at most"},
      {{"-s", "A", "+5"},
       "notes: +5: one start (+N, +G, +/PATTERN, -s NAME) at most"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const ViewerRequest r = ReadCommandLine({}, c.args, "notes");
    // The command must say Refused too, because a caller decides by it whether the message
    // applies.
    EXPECT_EQ(r.command, ViewerCommand::Refused);
    EXPECT_EQ(r.message, c.message);
  }
  EXPECT_EQ(kUsageStatus, 2);
}

// QUIRE holds default options: read first, overridden by the command line,
// its own mistakes named as its.
TEST(CommandLineTest, TheQuireVariableComesFirst) {
  // Blanks and tabs both separate words, and those at either end leave no empty words behind.
  EXPECT_EQ(SplitOptionWords("  -s Intro\t7 "), (Words{"-s", "Intro", "7"}));
  // getenv gives a null pointer for a variable that is not set, and that must count as no options.
  EXPECT_TRUE(SplitOptionWords(nullptr).empty());

  // With no words on the command line, the defaults from QUIRE stand as they are.
  ViewerRequest r = ReadCommandLine({"7", "+G"}, {}, "quire");
  EXPECT_EQ(r.colour, "7");
  EXPECT_EQ(r.start, StartAt::kEnd);
  // The command line's colour and start win; no conflict between the two.
  r = ReadCommandLine({"7", "+G"}, {"3", "+40"}, "quire");
  EXPECT_EQ(r.command, ViewerCommand::Run);
  EXPECT_EQ(r.colour, "3");
  EXPECT_EQ(r.start, StartAt::kLine);
  EXPECT_EQ(r.line, 40u);
  // A good command line does not make up for a bad default: the colour 3 is fine, yet the request
  // is refused.
  r = ReadCommandLine({"--bogus"}, {"3"}, "quire");
  EXPECT_EQ(r.command, ViewerCommand::Refused);
  EXPECT_EQ(r.message,
            "quire: --bogus (in QUIRE): not an option (see quire --help)");
  // Read twice in one process, getopt starts afresh each time.
  EXPECT_EQ(ReadCommandLine({}, {"-s", "B"}, "quire").text, "B");
  // getopt keeps its place in global variables. Without a reset the second call would begin past
  // its words and miss "C".
  EXPECT_EQ(ReadCommandLine({}, {"-s", "C"}, "quire").text, "C");
}

// An unset variable, an empty one and "0" leave secure mode off. Other values need not be numbers
// to turn it on, as "yes" shows.
TEST(CommandLineTest, SecureModeFromTheEnvironment) {
  EXPECT_FALSE(SecureModeAsked(nullptr));
  EXPECT_FALSE(SecureModeAsked(""));
  EXPECT_FALSE(SecureModeAsked("0"));
  EXPECT_TRUE(SecureModeAsked("1"));
  EXPECT_TRUE(SecureModeAsked("yes"));
}

TEST(CommandLineTest, UsageNamesTheProgramAndEveryOption) {
  // Only the part after the last slash is kept, and an empty name falls back to "quire", so
  // messages have a name to begin with.
  EXPECT_EQ(ProgramName("./books/notes"), "notes");
  EXPECT_EQ(ProgramName("quire"), "quire");
  EXPECT_EQ(ProgramName(""), "quire");
  // The second argument decides whether the text points to the manual page; both settings are
  // checked below.
  const std::string usage = UsageText("notes", false);
  EXPECT_TRUE(usage.starts_with("usage: notes [OPTION]..."));
  // These are searched for as exact pieces of the text, so a change of spacing or punctuation in
  // the usage fails here as well. The option is printed to show which one is missing.
  for (const char* option : {"-h, --help", "--version", "-s, --section=NAME",
                             "+LINE", "+G", "+/PATTERN", "0 to 18", "QUIRE"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(usage.find("man quire"), std::string::npos);
  EXPECT_NE(UsageText("notes", true).find("man quire"), std::string::npos);
  EXPECT_TRUE(VersionText().starts_with("quire "));
  EXPECT_NE(VersionText().find("MIT"), std::string::npos);
}

}  // namespace
}  // namespace quire
