// SPDX-License-Identifier: MIT
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"

namespace quire {
namespace {

// Turns a readable key script into events: characters are plain keys,
// {Name} is a named key and {xNN} a plain key with hex code NN.
std::vector<KeyEvent> Script(const std::string& s) {
  struct Named {
    const char* name;
    KeyEvent key;
  };
  static const Named kNamed[] = {
      {"Enter", PlainKey(keys::kEnter)},  {"Esc", PlainKey(keys::kEsc)},
      {"BS", PlainKey(keys::kBackspace)}, {"Tab", PlainKey(keys::kTab)},
      {"Home", ExtendedKey(scan::kHome)}, {"End", ExtendedKey(scan::kEnd)},
      {"Left", ExtendedKey(scan::kLeft)}, {"Right", ExtendedKey(scan::kRight)},
      {"Up", ExtendedKey(scan::kUp)},     {"Down", ExtendedKey(scan::kDown)},
      {"Del", ExtendedKey(scan::kDel)},   {"Ins", ExtendedKey(scan::kIns)},
      {"F1", ExtendedKey(scan::kF1)},     {"PgDn", ExtendedKey(scan::kPgDn)},
  };
  std::vector<KeyEvent> out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '{') {
      out.push_back(PlainKey(static_cast<uint8_t>(s[i])));
      continue;
    }
    size_t close = s.find('}', i);
    std::string name = s.substr(i + 1, close - i - 1);
    i = close;
    if (name[0] == 'x' && name.size() == 3) {
      out.push_back(PlainKey(
          static_cast<uint8_t>(std::stoi(name.substr(1), nullptr, 16))));
      continue;
    }
    bool found = false;
    for (const Named& n : kNamed)
      if (name == n.name) {
        out.push_back(n.key);
        found = true;
      }
    if (!found) ADD_FAILURE() << "unknown key name " << name;
  }
  return out;
}

class LineEditorTest : public ::testing::Test {
 protected:
  static constexpr int kCol = 10;
  static constexpr int kRow = 25;

  explicit LineEditorTest(bool mono = false)
      : console_(25, mono),
        writer_(console_.video()),
        windows_(writer_),
        text_(console_.video()),
        keyboard_(console_),
        editor_(writer_, windows_, text_, keyboard_) {}

  // The bottom row as dots, with the field blank, so that any write
  // outside the field shows.
  void PrepareRow(int width) {
    writer_.WriteAttrText(1, kRow, 0x07, std::string(80, '.'));
    writer_.WriteAttrText(kCol, kRow, 0x07, std::string(width, ' '));
  }

  KeyEvent Edit(int width, const std::string& initial,
                const std::string& script, std::string* result) {
    PrepareRow(width);
    for (KeyEvent k : Script(script))
      console_.QueueKey(k);
    KeyEvent exit = editor_.LineEdit(kCol, kRow, width, initial, result);
    EXPECT_EQ(console_.keys_left(), 0u) << "the editor ended early";
    return exit;
  }

  HeadlessConsole console_;
  ScreenWriter writer_;
  Windows windows_;
  TextConsole text_;
  Keyboard keyboard_;
  LineEditor editor_;
};

TEST_F(LineEditorTest, KeyRules) {
  const KeyEvent kEnter = PlainKey(keys::kEnter);
  struct Case {
    const char* what;
    const char* initial;
    int width;
    bool insert;
    const char* keys;
    const char* text;  // result
    int cursor;        // screen column at the end
    KeyEvent exit;
  } cases[] = {
      {"first typed key replaces the default", "abc", 37, true, "x{Enter}", "x",
       11, kEnter},
      {"End first keeps the default and appends", "abc", 37, true,
       "{End}x{Enter}", "abcx", 14, kEnter},
      {"Home then a character inserts in front", "abc", 37, true,
       "{Home}x{Enter}", "xabc", 11, kEnter},
      {"insert in the middle", "abc", 37, true, "{Home}{Right}x{Enter}", "axbc",
       12, kEnter},
      {"a key that types nothing also keeps the default", "abc", 37, true,
       "~{Tab}{x7F}{x01}{F1}{End}z{Enter}", "abcz", 14, kEnter},
      {"code page 437 letters are typed as their bytes", "", 37, true,
       "na{x8B}ve {x82}{x81}{xA4}{xE1}{x9C}{Enter}",
       "na\x8Bve \x82\x81\xA4\xE1\x9C", 21, kEnter},
      {"Enter at once keeps the default", "abc", 37, true, "{Enter}", "abc", 13,
       kEnter},
      {"Esc after editing gives the default back", "abc", 37, true,
       "{End}xy{Esc}", "abc", 47, PlainKey(keys::kEsc)},
      {"Esc after replacing the default", "abc", 37, true, "q{Esc}", "abc", 47,
       PlainKey(keys::kEsc)},
      {"Up ends like Enter and keeps the text", "abc", 37, true, "{End}d{Up}",
       "abcd", 14, ExtendedKey(scan::kUp)},
      {"Down ends like Enter", "abc", 37, true, "{Down}", "abc", 13,
       ExtendedKey(scan::kDown)},
      {"PgDn does not end the field", "abc", 37, true, "{PgDn}{Enter}", "abc",
       13, kEnter},
      {"insert: a full field drops further characters", "", 3, true,
       "abcd{Enter}", "abc", 12, kEnter},
      {"insert at the last cell of a shorter text", "ab", 3, true,
       "{End}cd{Enter}", "abc", 12, kEnter},
      {"overwrite: the last cell is replaced, cursor stays", "", 3, false,
       "abcd{Enter}", "abd", 12, kEnter},
      {"overwrite in the middle", "abc", 37, false, "{Home}x{Enter}", "xbc", 11,
       kEnter},
      {"overwrite past the end appends", "ab", 37, false, "{End}c{Enter}",
       "abc", 13, kEnter},
      {"Right stops one past the last character", "ab", 5, true,
       "{Home}{Right}{Right}{Right}{Right}{Enter}", "ab", 12, kEnter},
      {"Right never leaves a full field", "abc", 3, true,
       "{Home}{Right}{Right}{Right}{Enter}", "abc", 12, kEnter},
      {"End on a full field stands on the last cell", "abc", 3, true,
       "{Home}{End}{Enter}", "abc", 12, kEnter},
      {"Left stops at the first column", "ab", 37, true,
       "{Left}{Left}{Left}{Left}{Enter}", "ab", 10, kEnter},
      {"Backspace deletes left of the cursor", "abc", 37, true, "{BS}{Enter}",
       "ab", 12, kEnter},
      {"Backspace in the middle", "abc", 37, true, "{Left}{BS}{Enter}", "ac",
       11, kEnter},
      {"what Backspace took is blank when the text grows again", "", 37,
       true, "abcd{BS}{BS}{BS}x{Enter}", "ax", 12, kEnter},
      {"Backspace at position 1 does nothing", "ab", 37, true,
       "{Home}{BS}{Enter}", "ab", 10, kEnter},
      {"Del past the text changes nothing", "abc", 37, true, "{Del}{Enter}",
       "abc", 13, kEnter},
      {"Del under the cursor", "abc", 37, true, "{Home}{Del}{Enter}", "bc", 10,
       kEnter},
      {"Ins switches to overwrite within the field", "abc", 37, true,
       "{Home}{Ins}xy{Enter}", "xyc", 12, kEnter},
      {"a default longer than the field is cut to it; the cursor starts past "
       "it",
       "abcdef", 4, true, "{Enter}", "abcd", 14, kEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor_.set_insert_mode(c.insert);
    std::string result;
    KeyEvent exit = Edit(c.width, c.initial, c.keys, &result);
    EXPECT_EQ(result, c.text);
    EXPECT_EQ(exit, c.exit);
    EXPECT_EQ(windows_.CursorColumn(), c.cursor);
    EXPECT_EQ(windows_.CursorRow(), kRow);
    // The field shows the result, blank-padded, and nothing outside the
    // field was touched.
    std::string shown = c.text;
    shown.resize(c.width, ' ');
    EXPECT_EQ(console_.TextAt(kCol, kRow, c.width), shown);
    EXPECT_EQ(console_.TextAt(1, kRow, kCol - 1), std::string(kCol - 1, '.'));
    EXPECT_EQ(console_.TextAt(kCol + c.width, kRow, 80 - kCol - c.width + 1),
              std::string(80 - kCol - c.width + 1, '.'));
  }
}

// A field that holds more than its width scrolls sideways with the cursor;
// Home, End, Left and Right reach every character.
TEST_F(LineEditorTest, LongerFieldScrollsWithTheCursor) {
  struct Case {
    const char* what;
    const char* initial;
    const char* keys;
    const char* text;   // result
    const char* shown;  // the 5 cells of the field at the end
    int cursor;         // screen column at the end
  } cases[] = {
      {"typing past the width scrolls", "", "abcdefgh{Enter}", "abcdefgh",
       "efgh ", 14},
      {"Home shows the start", "", "abcdefgh{Home}{Enter}", "abcdefgh", "abcde",
       10},
      {"End after Home shows the end again", "", "abcdefgh{Home}{End}{Enter}",
       "abcdefgh", "efgh ", 14},
      {"Right walks to the end", "abcdefgh",
       "{Home}{Right}{Right}{Right}{Right}{Right}{Right}{Enter}", "abcdefgh",
       "cdefg", 14},
      {"Left walks back to the start", "abcdefgh",
       "{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Enter}",
       "abcdefgh", "abcde", 10},
      {"a default longer than the width is kept whole", "abcdefghij", "{Enter}",
       "abcdefghij", "ghij ", 14},
      {"insert in the middle of a scrolled text", "abcdefgh",
       "{Home}{Right}{Right}X{Enter}", "abXcdefgh", "abXcd", 13},
      {"Backspace from the end scrolls back", "abcdefgh",
       "{BS}{BS}{BS}{BS}{BS}{Enter}", "abc", "abc  ", 13},
      {"a full field drops further characters", "", "abcdefghijklmn{Enter}",
       "abcdefghijkl", "hijkl", 14},
      {"Esc gives the default back", "abcdefgh", "{Home}xyz{Esc}", "abcdefgh",
       "efgh ", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor_.set_insert_mode(true);
    PrepareRow(5);
    for (KeyEvent k : Script(c.keys))
      console_.QueueKey(k);
    std::string result;
    editor_.LineEdit(kCol, kRow, 5, c.initial, &result, 12);
    EXPECT_EQ(console_.keys_left(), 0u);
    EXPECT_EQ(result, c.text);
    EXPECT_EQ(console_.TextAt(kCol, kRow, 5), c.shown);
    EXPECT_EQ(windows_.CursorColumn(), c.cursor);
    // Nothing outside the field was touched.
    EXPECT_EQ(console_.TextAt(1, kRow, kCol - 1), std::string(kCol - 1, '.'));
    EXPECT_EQ(console_.TextAt(kCol + 5, kRow, 80 - kCol - 4),
              std::string(80 - kCol - 4, '.'));
  }
}

TEST_F(LineEditorTest, InsTogglesForTheNextFieldToo) {
  ASSERT_TRUE(editor_.InsertMode());
  std::string result;
  Edit(37, "ab", "{Ins}{Enter}", &result);
  EXPECT_FALSE(editor_.InsertMode());
  Edit(37, "ab", "{Home}x{Enter}", &result);
  EXPECT_EQ(result, "xb");
}

TEST_F(LineEditorTest, WritesInTheCurrentAttributeWithAnUnderlineCursor) {
  text_.set_text_attr(0x1F);
  std::string result;
  Edit(5, "ab", "{End}c{Enter}", &result);
  for (int col = kCol; col < kCol + 3; ++col)
    EXPECT_EQ(console_.video().AttrAt(col, kRow), 0x1F) << col;
  EXPECT_EQ(console_.video().cursor_start(), 6);
  EXPECT_EQ(console_.video().cursor_end(), 7);
}

class MonoLineEditorTest : public LineEditorTest {
 protected:
  MonoLineEditorTest() : LineEditorTest(true) {}
};

TEST_F(MonoLineEditorTest, UsesTheMonochromeCursorAndFieldColour) {
  EXPECT_TRUE(editor_.MonochromeDisplay());
  text_.set_text_attr(0x07);
  console_.QueueKey(PlainKey(keys::kEnter));
  std::string text = "ab";
  editor_.EditWithPrompt(1, kRow, 5, "Q: ", &text);
  EXPECT_EQ(console_.video().cursor_start(), 12);
  EXPECT_EQ(console_.video().cursor_end(), 13);
}

// Records the bottom row's attributes when the editor first waits for a
// key, i.e. how prompt and field look while the reader types.
struct SnoopConsole : HeadlessConsole {
  std::vector<uint8_t> attrs;
  KeyEvent ReadKey() override {
    if (attrs.empty())
      for (int col = 1; col <= 80; ++col)
        attrs.push_back(video().AttrAt(col, 25));
    return HeadlessConsole::ReadKey();
  }
};

TEST(EditWithPrompt, HighlightsWhileEditingThenRestoresTheCallersColour) {
  SnoopConsole console;
  ScreenWriter writer(console.video());
  Windows windows(writer);
  TextConsole text(console.video());
  Keyboard keyboard(console);
  LineEditor editor(writer, windows, text, keyboard);
  writer.WriteAttrText(1, 25, 0x07, std::string(80, '.'));
  text.set_text_attr(0xCE);  // yellow on bright red
  console.QueueKeys({PlainKey('n'), PlainKey(keys::kEnter)});
  std::string answer = "old";

  KeyEvent exit = editor.EditWithPrompt(3, 25, 6, "Name: ", &answer);

  EXPECT_EQ(exit, PlainKey(keys::kEnter));
  EXPECT_EQ(answer, "n");
  ASSERT_EQ(console.attrs.size(), 80u);
  // While editing: the prompt bright white on the caller's background
  // without the bright bit, the field bright white on blue.
  for (int col = 3; col <= 8; ++col)
    EXPECT_EQ(console.attrs[col - 1], 0x4F) << col;
  for (int col = 9; col <= 14; ++col)
    EXPECT_EQ(console.attrs[col - 1], 0x1F) << col;
  EXPECT_EQ(console.attrs[14], 0x07);
  // Afterwards prompt, answer and the rest of the field stand in the
  // caller's colour; the row outside is untouched.
  EXPECT_EQ(console.TextAt(1, 25, 16), "..Name: n     ..");
  for (int col = 3; col <= 14; ++col)
    EXPECT_EQ(console.video().AttrAt(col, 25), 0xCE) << col;
  EXPECT_EQ(console.video().AttrAt(15, 25), 0x07);
  EXPECT_EQ(text.text_attr(), 0xCE);
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// A field for text of any script: characters beyond code page 437 are typed
// as themselves, a wide one takes two cells, a field that does not scroll is
// full when its cells are, a combining mark joins the character before the
// cursor; the answer is UTF-8. A code page 437 field drops such characters.
TEST_F(LineEditorTest, FieldsOfAnyScript) {
  const KeyEvent zhe = UnicodeKey(0x0416), wide = UnicodeKey(0x4E2D);
  struct Case {
    const char* what;
    int width;
    const char* initial;
    std::vector<KeyEvent> keys;
    const char* result;
    const char* shown;
    int cursor;
  } cases[] = {
      {"typed as themselves",
       37,
       "",
       {zhe, wide, PlainKey(0x82)},
       "\xd0\x96\xe4\xb8\xad\xc3\xa9",
       "\xd0\x96\xe4\xb8\xad\xc3\xa9",
       14},
      {"a default in UTF-8 is kept and edited",
       37,
       "\xe4\xb8\xad\xd0\x96",
       {ExtendedKey(scan::kEnd), PlainKey('a'), ExtendedKey(scan::kHome),
        ExtendedKey(scan::kDel)},
       "\xd0\x96"
       "a",
       "\xd0\x96"
       "a  ",
       10},
      {"a full field of cells takes no wide character",
       4,
       "",
       {PlainKey('a'), wide, wide, PlainKey('b')},
       "a\xe4\xb8\xad"
       "b",
       "a\xe4\xb8\xad"
       "b",
       13},
      {"a wide character does not fit the last cell",
       4,
       "",
       {PlainKey('a'), PlainKey('b'), PlainKey('c'), wide},
       "abc",
       "abc ",
       13},
      {"a mark joins the character before the cursor",
       37,
       "",
       {PlainKey('e'), UnicodeKey(0x0301), PlainKey('x')},
       "e\xcc\x81x",
       "e\xcc\x81x  ",
       12},
      {"Backspace takes a wide character whole",
       37,
       "",
       {wide, PlainKey('z'), PlainKey(keys::kBackspace),
        PlainKey(keys::kBackspace)},
       "",
       "    ",
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor_.set_insert_mode(true);
    PrepareRow(c.width);
    for (KeyEvent k : c.keys)
      console_.QueueKey(k);
    console_.QueueKey(PlainKey(keys::kEnter));
    std::string result;
    editor_.LineEditUtf8(kCol, kRow, c.width, c.initial, &result);
    EXPECT_EQ(console_.keys_left(), 0u);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(console_.ShownText(kCol, kRow, 4), c.shown);
    EXPECT_EQ(windows_.CursorColumn(), c.cursor);
    EXPECT_EQ(console_.TextAt(kCol + c.width, kRow, 3), "...");
  }

  std::string result;
  PrepareRow(37);
  console_.QueueKeys({zhe, PlainKey('a'), PlainKey(keys::kEnter)});
  editor_.LineEdit(kCol, kRow, 37, "", &result);
  EXPECT_EQ(result, "a");
}

}  // namespace
}  // namespace quire
