// SPDX-License-Identifier: MIT
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_console.h"

namespace quire {
namespace {

TEST(KeyboardTest, ReadKeyEventKeepsTheExtendedFlag) {
  HeadlessConsole console;
  Keyboard keyboard(console);
  EXPECT_FALSE(keyboard.LastKeyExtended());
  console.QueueKeys({ExtendedKey(scan::kUp), PlainKey('H'), PlainKey('h'),
                     ExtendedKey(scan::kDown)});

  EXPECT_EQ(keyboard.ReadKeyEvent(), (KeyEvent{72, true}));
  EXPECT_TRUE(keyboard.LastKeyExtended());
  EXPECT_EQ(keyboard.ReadKeyEvent(), (KeyEvent{72, false}));
  EXPECT_FALSE(keyboard.LastKeyExtended());
  // Untranslated: no upper-casing here.
  EXPECT_EQ(keyboard.ReadKeyEvent(), (KeyEvent{'h', false}));
  EXPECT_EQ(keyboard.ReadKeyEvent(), (KeyEvent{scan::kDown, true}));
  keyboard.ClearLastKeyExtended();
  EXPECT_FALSE(keyboard.LastKeyExtended());
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST(KeyboardTest, KeyWaitingAndPauseGoToTheConsole) {
  HeadlessConsole console;
  Keyboard keyboard(console);
  EXPECT_FALSE(keyboard.KeyWaiting());
  console.QueueKey(PlainKey(27));
  console.set_key_delay_polls(2);
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(console.keys_left(), 1u);  // testing takes no key

  int presents = console.presents();
  keyboard.Pause(250);
  EXPECT_EQ(console.paused_ms(), 250);
  EXPECT_GT(console.presents(), presents);
  EXPECT_EQ(console.keys_left(), 1u);
}

TEST(KeyboardTest, UpperCasingTouchesOnlyAtoZ) {
  EXPECT_EQ(Keyboard::UpperCaseText("abc-xyz 09 \x81\xE1 AZ"),
            "ABC-XYZ 09 \x81\xE1 AZ");
  EXPECT_EQ(Keyboard::UpperCaseText(""), "");
  for (int c = 0; c < 256; ++c) {
    uint8_t code = static_cast<uint8_t>(c);
    uint8_t want = (c >= 'a' && c <= 'z') ? code - 32 : code;
    ASSERT_EQ(Keyboard::UpperCaseCode(code), want) << c;
    ASSERT_EQ(Keyboard::UpperCaseText(std::string(1, static_cast<char>(c))),
              std::string(1, static_cast<char>(want)))
        << c;
  }
}

}  // namespace
}  // namespace quire
