// SPDX-License-Identifier: MIT
#include "screen/dialogues.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_console.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"

namespace quire {
namespace {

// Stands in for the viewer: a prompt colour, a normal colour and bars that
// paint the bottom row with "=" so that a repaint shows.
class FakeHost : public DialogueHost {
 public:
  FakeHost(ScreenWriter& writer, TextConsole& text)
      : writer_(writer), text_(text) {}
  // This differs from the 0x70 of the bars, so a test can tell from the attribute which cells a
  // prompt covered.
  uint8_t PromptAttr() const override { return 0x1F; }
  void UseNormalAttr() override {
    text_.set_text_attr(0x07);
    ++normal_attr_calls;
  }
  void DrawBars() override {
    // The tests fill the bar with "-" beforehand, so "=" can only come from a repaint after the
    // dialogue.
    writer_.WriteAttrText(1, rows, 0x70, std::string(80, '='));
    ++bars_drawn;
  }
  int ScreenRows() const override { return rows; }

  // Open to the tests, which can move the bottom row; the dialogues and DrawBars both follow it
  // through the host.
  int rows = 25;
  int bars_drawn = 0;
  int normal_attr_calls = 0;

 private:
  // The host owns neither object, so both must outlive it.
  ScreenWriter& writer_;
  TextConsole& text_;
};

class DialoguesTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declarations, not of this list. Each takes references
  // to earlier ones, so console_ must stay first and dialogues_ last.
  DialoguesTest()
      : writer_(console_.video()),
        windows_(writer_),
        text_(console_.video()),
        keyboard_(console_),
        host_(writer_, text_),
        dialogues_(writer_, windows_, text_, keyboard_, host_) {
    // Marks the bottom row so that cells a dialogue leaves alone can be recognised by "-" and
    // 0x70.
    writer_.WriteAttrText(1, 25, 0x70, std::string(80, '-'));
  }
  std::string Bottom() { return console_.RowText(25); }
  uint8_t Attr(int col) { return console_.video().AttrAt(col, 25); }

  HeadlessConsole console_;
  ScreenWriter writer_;
  Windows windows_;
  TextConsole text_;
  Keyboard keyboard_;
  FakeHost host_;
  Dialogues dialogues_;
};

// Captures the bottom row when the dialogue first waits for a key.
struct SnoopConsole : HeadlessConsole {
  // Being empty also means that no snapshot was taken yet. Clearing it makes the next ReadKey take
  // a new one.
  std::string row;
  int snoop_row = 25;
  int cursor_col = 0;
  // Starts as hidden, so a test that expects a visible cursor cannot pass without a snapshot.
  bool cursor_hidden = true;
  // The snapshot is taken before the key is handed over, while the prompt is still up. Afterwards
  // the dialogue may close and the bars be repainted, so a look at the screen after the call would
  // come too late.
  KeyEvent ReadKey() override {
    if (row.empty()) {
      row = RowText(snoop_row);
      cursor_col = video().cursor_column();
      cursor_hidden = video().cursor_hidden();
    }
    return HeadlessConsole::ReadKey();
  }
};

// Typing replaces the default instead of adding to it: "new" over "old" gives "new". Esc brings
// "old" back even after typing, while Up and Down end the input and keep what the field holds.
TEST_F(DialoguesTest, AskLineReportsTheExitKeyAndKeepsTheDefaultOnEsc) {
  struct Case {
    const char* keys;
    KeyEvent last;
    const char* text;
    // A plain key is reported by its character code, 13 or 27, and an extended key by its scan
    // code, 72 for Up and 80 for Down.
    uint8_t exit;
  } cases[] = {
      {"new", PlainKey(keys::kEnter), "new", 13},
      {"new", PlainKey(keys::kEsc), "old", 27},
      {"", ExtendedKey(scan::kUp), "old", 72},
      {"x", ExtendedKey(scan::kDown), "x", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    console_.QueueText(c.keys);
    console_.QueueKey(c.last);
    // All cases share one host, so the repaint is checked as a difference from this count.
    int bars = host_.bars_drawn;
    EXPECT_EQ(dialogues_.AskLine("Text to find: ", "old"), c.text);
    EXPECT_EQ(dialogues_.LastExitKey(), c.exit);
    EXPECT_EQ(host_.bars_drawn, bars + 1);
    EXPECT_TRUE(console_.video().cursor_hidden());
    // The dialogue must put back what it changed: the cursor is hidden again, its window position
    // is back at 1, 1, and the normal attribute is set.
    EXPECT_EQ(windows_.CursorColumn(), 1);
    EXPECT_EQ(windows_.CursorRow(), 1);
    EXPECT_EQ(text_.text_attr(), 0x07);
  }
}

// The fixture holds a plain HeadlessConsole, so tests that look at the screen during a dialogue
// build the same chain of objects around a SnoopConsole.
TEST(AskLine, PromptAndFieldPlacement) {
  SnoopConsole console;
  ScreenWriter writer(console.video());
  Windows windows(writer);
  TextConsole text(console.video());
  Keyboard keyboard(console);
  FakeHost host(writer, text);
  Dialogues dialogues(writer, windows, text, keyboard, host);
  writer.WriteAttrText(1, 25, 0x70, std::string(80, '-'));
  // The key is queued first because AskLine returns only after it has read a key that ends the
  // input.
  console.QueueKey(PlainKey(keys::kEnter));

  dialogues.AskLine("Filename to send to: ", "a.txt");

  // One blank, the prompt, then the 37-cell field in columns 23..59; the
  // rest of the bar stays.
  EXPECT_EQ(console.row.substr(0, 22), " Filename to send to: ");
  EXPECT_EQ(console.row.substr(22, 37), "a.txt" + std::string(32, ' '));
  EXPECT_EQ(console.row.substr(59), std::string(21, '-'));
  // The field starts in column 23 and the cursor waits behind the five characters of "a.txt": 23 +
  // 5 = 28.
  EXPECT_EQ(console.cursor_col, 28);
  EXPECT_FALSE(console.cursor_hidden);
}

TEST_F(DialoguesTest, AskKeyTakesOnlyAllowedPlainKeysUpperCased) {
  // An extended key with an allowed code, a key outside the set, then a
  // lower-case allowed letter.
  console_.QueueKeys(
      {ExtendedKey('G'), PlainKey('x'), PlainKey(keys::kTab), PlainKey('l')});
  // The set lists capital letters only. 'l' is raised to 'L' before it is looked up, and the
  // capital is what the caller gets.
  uint8_t key = dialogues_.AskKey(" <G>lobal or <L>ocal search? G ",
                                  {keys::kEnter, keys::kEsc, 'G', 'L'}, false);
  EXPECT_EQ(key, 'L');
  // An empty queue proves that the three unsuitable keys were read and dropped, not taken as an
  // answer.
  EXPECT_EQ(console_.keys_left(), 0u);
  EXPECT_TRUE(console_.video().cursor_hidden());
  // The prompt covers its own columns only; no bar repaint here.
  EXPECT_EQ(Bottom().substr(0, 31), " <G>lobal or <L>ocal search? G ");
  EXPECT_EQ(Bottom().substr(31), std::string(49, '-'));
  EXPECT_EQ(Attr(1), 0x1F);
  // The prompt is 31 characters long, so column 32 is the first that must keep the bar's colour.
  EXPECT_EQ(Attr(32), 0x70);
  EXPECT_EQ(host_.bars_drawn, 0);
}

TEST(AskKey, CursorOnTheDefaultLetterAndBlankFirst) {
  SnoopConsole console;
  ScreenWriter writer(console.video());
  Windows windows(writer);
  TextConsole text(console.video());
  Keyboard keyboard(console);
  FakeHost host(writer, text);
  Dialogues dialogues(writer, windows, text, keyboard, host);
  writer.WriteAttrText(1, 25, 0x70, std::string(80, '-'));
  console.QueueKey(PlainKey(keys::kEnter));

  const std::string prompt = " File already exists, Overwrite? (Y/N) Y ";
  // With true as the last argument the whole row is cleared first and the cursor is shown. Enter
  // comes back as Enter, not as the default letter, so the caller has to turn it into an answer.
  EXPECT_EQ(
      dialogues.AskKey(prompt, {keys::kEnter, keys::kEsc, 'N', 'Y'}, true),
      keys::kEnter);
  EXPECT_EQ(console.row, prompt + std::string(80 - prompt.size(), ' '));
  // The prompt ends in the default letter and one blank. It is 41 characters long, so the cursor
  // stands on the Y in column 40.
  EXPECT_EQ(console.cursor_col, static_cast<int>(prompt.size()) - 1);
  EXPECT_FALSE(console.cursor_hidden);
  EXPECT_EQ(console.video().AttrAt(80, 25), 0x1F);
}

// The value passed in is the default: Enter leaves it alone, and Y or N in either case overwrites
// it.
TEST_F(DialoguesTest, AskYesNo) {
  struct Case {
    bool before;
    KeyEvent key;
    bool after;
  } cases[] = {
      {true, PlainKey(keys::kEnter), true},
      {false, PlainKey(keys::kEnter), false},
      {true, PlainKey('n'), false},
      {false, PlainKey('Y'), true},
  };
  for (const Case& c : cases) {
    // Esc is not an answer: it is read and ignored.
    console_.QueueKeys({PlainKey(keys::kEsc), c.key});
    bool value = c.before;
    int bars = host_.bars_drawn;
    dialogues_.AskYesNo("Pause after each page", &value);
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(console_.keys_left(), 0u);
    // Unlike AskKey, AskYesNo repaints the bars itself, once for each question.
    EXPECT_EQ(host_.bars_drawn, bars + 1);
    EXPECT_EQ(text_.text_attr(), 0x07);
  }
}

TEST(AskYesNo, ShowsTheCurrentValueAsTheDefault) {
  SnoopConsole console;
  ScreenWriter writer(console.video());
  Windows windows(writer);
  TextConsole text(console.video());
  Keyboard keyboard(console);
  FakeHost host(writer, text);
  Dialogues dialogues(writer, windows, text, keyboard, host);
  console.QueueKey(PlainKey(keys::kEnter));
  bool value = false;
  dialogues.AskYesNo("Continue with next page", &value);
  // The false value appears as the letter N at the end of the prompt. That is column 34 of 35,
  // where the cursor waits.
  EXPECT_EQ(console.row.substr(0, 35), " Continue with next page ? (Y/N) N ");
  EXPECT_EQ(console.cursor_col, 34);
}

TEST_F(DialoguesTest, ShowMessageWaitsForAPlainEscOnly) {
  // An extended key whose scan code is 27, Enter and a letter are ignored.
  console_.QueueKeys({ExtendedKey(27), PlainKey(keys::kEnter), PlainKey('q'),
                      PlainKey(keys::kEsc), PlainKey('z')});
  dialogues_.ShowMessage("Printer not ready");
  EXPECT_EQ(console_.keys_left(), 1u);  // the key after Esc stays queued
  // One repaint for the whole message, not one for each ignored key.
  EXPECT_EQ(host_.bars_drawn, 1);
}

TEST(ShowMessage, TextAndCutAtColumn80) {
  // The bottom row is row 24 here, so a notice that ran on would show in
  // row 25.
  SnoopConsole console;
  console.snoop_row = 24;
  ScreenWriter writer(console.video());
  Windows windows(writer);
  TextConsole text(console.video());
  Keyboard keyboard(console);
  FakeHost host(writer, text);
  // Must agree with snoop_row, or the snapshot would show a row the notice is not written to.
  host.rows = 24;
  Dialogues dialogues(writer, windows, text, keyboard, host);
  writer.WriteAttrText(1, 24, 0x70, std::string(80, '-'));
  // Another filler than the bar's, so that text running on past column 80 of row 24 would show
  // here.
  writer.WriteAttrText(1, 25, 0x07, std::string(80, '.'));
  console.QueueKey(PlainKey(keys::kEsc));
  dialogues.ShowMessage("File write error");
  const std::string shown = "  File write error.  Press Esc.  ";
  EXPECT_EQ(console.row, shown + std::string(80 - shown.size(), '-'));

  // Empties the first snapshot so that the second message is captured as well.
  console.row.clear();
  console.QueueKey(PlainKey(keys::kEsc));
  dialogues.ShowMessage("Cannot create " + std::string(100, 'n'));
  // Two blanks and "Cannot create " take 16 columns, so 64 of the 100 letters fit in the row. The
  // rest is cut, and the hint about Esc with it.
  EXPECT_EQ(console.row, "  Cannot create " + std::string(64, 'n'));
  EXPECT_EQ(console.RowText(25), std::string(80, '.'));
}

}  // namespace
}  // namespace quire
