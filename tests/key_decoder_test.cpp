// SPDX-License-Identifier: MIT
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_input.h"

namespace quire {
namespace {

struct KeyCase {
  const char* bytes;
  size_t length;  // 0: strlen(bytes)
  uint8_t code;
  bool extended;
};

std::string Bytes(const KeyCase& c) {
  return c.length ? std::string(c.bytes, c.length) : std::string(c.bytes);
}

std::string Hex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// Every sequence a terminal sends for a key, with the key the PC keyboard
// reports for it.
const KeyCase kKeys[] = {
    // Cursor keys: xterm normal and application mode, with modifiers.
    {"\x1b[A", 0, 0x48, true}, {"\x1b[B", 0, 0x50, true},
    {"\x1b[C", 0, 0x4D, true}, {"\x1b[D", 0, 0x4B, true},
    {"\x1bOA", 0, 0x48, true}, {"\x1bOB", 0, 0x50, true},
    {"\x1bOC", 0, 0x4D, true}, {"\x1bOD", 0, 0x4B, true},
    {"\x1b[1;2A", 0, 0x48, true},  // Shift-Up is Up on a PC
    {"\x1b[1;5A", 0, 0x8D, true}, {"\x1b[1;5B", 0, 0x91, true},
    {"\x1b[1;5C", 0, 0x74, true}, {"\x1b[1;5D", 0, 0x73, true},
    {"\x1b[1;3A", 0, 0x98, true}, {"\x1b[1;3B", 0, 0xA0, true},
    {"\x1b[1;3C", 0, 0x9D, true}, {"\x1b[1;3D", 0, 0x9B, true},
    {"\x1b[1;7D", 0, 0x9B, true},  // Ctrl-Alt: Alt wins, as in the BIOS
    // Home and End, every dialect.
    {"\x1b[H", 0, 0x47, true}, {"\x1b[F", 0, 0x4F, true},
    {"\x1bOH", 0, 0x47, true}, {"\x1bOF", 0, 0x4F, true},
    {"\x1b[1~", 0, 0x47, true}, {"\x1b[4~", 0, 0x4F, true},
    {"\x1b[7~", 0, 0x47, true}, {"\x1b[8~", 0, 0x4F, true},
    {"\x1b[1;5H", 0, 0x77, true}, {"\x1b[1;5F", 0, 0x75, true},
    {"\x1b[7^", 0, 0x77, true}, {"\x1b[8^", 0, 0x75, true},
    // Ins, Del, PgUp, PgDn.
    {"\x1b[2~", 0, 0x52, true}, {"\x1b[3~", 0, 0x53, true},
    {"\x1b[5~", 0, 0x49, true}, {"\x1b[6~", 0, 0x51, true},
    {"\x1b[5;5~", 0, 0x84, true}, {"\x1b[6;5~", 0, 0x76, true},
    {"\x1b[5^", 0, 0x84, true}, {"\x1b[6^", 0, 0x76, true},
    {"\x1b[2;5~", 0, 0x92, true}, {"\x1b[3;5~", 0, 0x93, true},
    {"\x1b[3;3~", 0, 0xA3, true}, {"\x1b[2$", 0, 0x52, true},
    // rxvt: Shift arrows, Ctrl arrows, Alt as a doubled ESC.
    {"\x1b[a", 0, 0x48, true}, {"\x1bOd", 0, 0x73, true},
    {"\x1bOc", 0, 0x74, true}, {"\x1b\x1b[A", 0, 0x98, true},
    {"\x1b\x1b[5~", 0, 0x99, true},
    // F1..F12: xterm, VT220 / rxvt, Linux console.
    {"\x1bOP", 0, 0x3B, true}, {"\x1bOQ", 0, 0x3C, true},
    {"\x1bOR", 0, 0x3D, true}, {"\x1bOS", 0, 0x3E, true},
    {"\x1b[11~", 0, 0x3B, true}, {"\x1b[12~", 0, 0x3C, true},
    {"\x1b[13~", 0, 0x3D, true}, {"\x1b[14~", 0, 0x3E, true},
    {"\x1b[15~", 0, 0x3F, true}, {"\x1b[17~", 0, 0x40, true},
    {"\x1b[18~", 0, 0x41, true}, {"\x1b[19~", 0, 0x42, true},
    {"\x1b[20~", 0, 0x43, true}, {"\x1b[21~", 0, 0x44, true},
    {"\x1b[23~", 0, 0x85, true}, {"\x1b[24~", 0, 0x86, true},
    {"\x1b[[A", 0, 0x3B, true}, {"\x1b[[E", 0, 0x3F, true},
    // Shift, Ctrl and Alt function keys.
    {"\x1b[1;2P", 0, 0x54, true}, {"\x1bO2P", 0, 0x54, true},
    {"\x1b[15;2~", 0, 0x58, true}, {"\x1b[21;2~", 0, 0x5D, true},
    {"\x1b[23;2~", 0, 0x87, true}, {"\x1b[24;2~", 0, 0x88, true},
    {"\x1b[25~", 0, 0x56, true}, {"\x1b[34~", 0, 0x5D, true},  // F13, F20
    {"\x1b[11$", 0, 0x54, true},
    {"\x1b[1;5P", 0, 0x5E, true}, {"\x1b[21;5~", 0, 0x67, true},
    {"\x1b[23;5~", 0, 0x89, true}, {"\x1b[24;5~", 0, 0x8A, true},
    {"\x1b[11^", 0, 0x5E, true},
    {"\x1b[1;3P", 0, 0x68, true}, {"\x1b[21;3~", 0, 0x71, true},
    {"\x1b[23;3~", 0, 0x8B, true}, {"\x1b[24;3~", 0, 0x8C, true},
    // Shift-Tab, Alt with letters, digits and other keys.
    {"\x1b[Z", 0, 0x0F, true},
    {"\x1b" "c", 0, 0x2E, true}, {"\x1b" "C", 0, 0x2E, true},
    {"\x1bq", 0, 0x10, true}, {"\x1bp", 0, 0x19, true},
    {"\x1b" "a", 0, 0x1E, true}, {"\x1bl", 0, 0x26, true},
    {"\x1bz", 0, 0x2C, true}, {"\x1bm", 0, 0x32, true},
    {"\x1b" "1", 0, 0x78, true}, {"\x1b" "0", 0, 0x81, true},
    {"\x1b-", 0, 0x82, true}, {"\x1b=", 0, 0x83, true},
    {"\x1b!", 0, 0x78, true},  // Shift-1 with Alt: the key of 1
    {"\x1b\x7f", 0, 0x0E, true}, {"\x1b\r", 0, 0x1C, true},
    // Plain keys: what the terminal sends for Backspace, Enter, Ctrl keys.
    {"\x7f", 0, 0x08, false}, {"\x08", 0, 0x08, false},
    {"\r", 0, 0x0D, false}, {"\n", 0, 0x0D, false},
    {"\t", 0, 0x09, false}, {"\x03", 0, 0x03, false},
    {"H", 0, 0x48, false}, {"~", 0, 0x7E, false},
    {"\x1bOM", 0, 0x0D, false},  // keypad Enter
    // Ctrl-Space: a lone NUL is extended 03h.
    {"\0", 1, 0x03, true},
    // Typed characters outside ASCII become their code page 437 byte.
    {"\xc3\xa9", 0, 0x82, false},        // e acute
    {"\xc3\x9f", 0, 0xE1, false},        // sharp s
    {"\xc2\xa3", 0, 0x9C, false},        // pound
    {"\xe2\x96\x91", 0, 0xB0, false},    // light shade
    // The same keys as CSI u and modifyOtherKeys report them.
    {"\x1b[99;3u", 0, 0x2E, true}, {"\x1b[27;3;99~", 0, 0x2E, true},
    {"\x1b[97;5u", 0, 0x01, false}, {"\x1b[13u", 0, 0x0D, false},
    {"\x1b[127;5u", 0, 0x08, false},  // Ctrl-Backspace is Backspace
    {"\x1b[27;5;127~", 0, 0x08, false},
    {"\x1b[9;5u", 0, 0x94, true}, {"\x1b[9;6u", 0, 0x94, true},  // Ctrl-Tab
};

TEST(KeyDecoderTest, EveryMappedKeyDecodesWhole) {
  for (const KeyCase& c : kKeys) {
    std::string in = Bytes(c);
    SCOPED_TRACE(Hex(in));
    DecodeResult r = DecodeKey(in, KeyDecodeOptions{});
    ASSERT_EQ(r.status, DecodeStatus::kKey);
    EXPECT_EQ(r.key, (KeyEvent{c.code, c.extended}));
    EXPECT_EQ(r.consumed, in.size());
    // Followed by more input, the key still takes only its own bytes.
    DecodeResult more = DecodeKey(in + "x", KeyDecodeOptions{});
    EXPECT_EQ(more.consumed, in.size());
  }
}

TEST(KeyDecoderTest, EveryProperPrefixOfASequenceNeedsMore) {
  for (const KeyCase& c : kKeys) {
    std::string in = Bytes(c);
    if (in.size() < 2) continue;
    if (in[0] == '\x1b' && in.size() == 2) continue;  // ESC alone is below
    for (size_t n = 1; n < in.size(); ++n) {
      SCOPED_TRACE(Hex(in.substr(0, n)));
      EXPECT_EQ(DecodeKey(in.substr(0, n), KeyDecodeOptions{}).status,
                DecodeStatus::kNeedMore);
    }
  }
}

TEST(KeyDecoderTest, LoneEscWaitsThenIsEsc) {
  EXPECT_EQ(DecodeKey("\x1b", KeyDecodeOptions{}).status,
            DecodeStatus::kNeedMore);
  KeyDecodeOptions done;
  done.input_complete = true;
  DecodeResult r = DecodeKey("\x1b", done);
  EXPECT_EQ(r.status, DecodeStatus::kKey);
  EXPECT_EQ(r.key, PlainKey(27));
  // A sequence cut off for good gives Esc, and its rest comes as typed.
  r = DecodeKey("\x1b[1;", done);
  EXPECT_EQ(r.key, PlainKey(27));
  EXPECT_EQ(r.consumed, 1u);
  // ESC [ and ESC O left alone are Alt with that key, not Esc and a letter.
  r = DecodeKey("\x1bO", done);
  EXPECT_EQ(r.key, ExtendedKey(0x18));
  EXPECT_EQ(r.consumed, 2u);
  r = DecodeKey("\x1b[", done);
  EXPECT_EQ(r.key, ExtendedKey(0x1A));
  EXPECT_EQ(r.consumed, 2u);
  // Two presses of Esc are two keys, not an Alt key.
  r = DecodeKey("\x1b\x1b", done);
  EXPECT_EQ(r.key, PlainKey(27));
  EXPECT_EQ(r.consumed, 1u);
}

TEST(KeyDecoderTest, NulNeverSwallowsTheNextKey) {
  DecodeResult r = DecodeKey(std::string("\0H", 2), KeyDecodeOptions{});
  EXPECT_EQ(r.key, ExtendedKey(0x03));
  EXPECT_EQ(r.consumed, 1u);
}

TEST(KeyDecoderTest, CharactersBeyondCodePage437AreTypedAsThemselves) {
  struct {
    std::string bytes;
    char32_t character;
  } cases[] = {
      {"\xe2\x82\xac", 0x20AC},       // the euro sign
      {"\xd0\x96", 0x0416},           // Cyrillic capital zhe
      {"\xe4\xb8\xad", 0x4E2D},       // a CJK ideograph
      {"\xf0\x9f\x98\x80", 0x1F600},  // an emoji
      {"\xcc\x81", 0x0301},           // a combining acute accent
      {"\x1b[1078u", 0x0436},         // a CSI u report of zhe
  };
  for (auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    DecodeResult r = DecodeKey(c.bytes, KeyDecodeOptions{});
    EXPECT_EQ(r.status, DecodeStatus::kKey);
    EXPECT_EQ(r.key, UnicodeKey(c.character));
    EXPECT_EQ(r.consumed, c.bytes.size());
  }
  // Latin-1 input: a letter code page 437 lacks.
  KeyDecodeOptions latin1;
  latin1.utf8 = false;
  EXPECT_EQ(DecodeKey("\xd8", latin1).key, UnicodeKey(0xD8));
  // C1 controls and unassigned code points are not typed.
  EXPECT_EQ(DecodeKey("\xc2\x85", KeyDecodeOptions{}).status,
            DecodeStatus::kIgnored);
  EXPECT_EQ(DecodeKey("\xcd\xb8", KeyDecodeOptions{}).status,
            DecodeStatus::kIgnored);  // U+0378, unassigned
}

TEST(KeyDecoderTest, UnknownAndBrokenInputIsDroppedNotTyped) {
  struct {
    std::string bytes;
    size_t consumed;
  } cases[] = {
      {"\x1b[99~", 5},       // no such numbered key
      {"\x1b[<0;3;4M", 9},   // a mouse report
      {"\x1b[200~", 6},      // paste start
      {"\x1b[1;5X", 6},      // unknown final
      {"\x1b[12\x1b[A", 4},  // cut off by the next sequence
      {"\xff", 1},           // not UTF-8
      {"\xc3(", 1},          // broken UTF-8
  };
  for (auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    DecodeResult r = DecodeKey(c.bytes, KeyDecodeOptions{});
    EXPECT_EQ(r.status, DecodeStatus::kIgnored);
    EXPECT_EQ(r.consumed, c.consumed);
  }
  // A runaway sequence is not waited for without end.
  std::string runaway = "\x1b[" + std::string(100, '1');
  EXPECT_EQ(DecodeKey(runaway, KeyDecodeOptions{}).status,
            DecodeStatus::kIgnored);
}

TEST(KeyDecoderTest, OtherLocalesReadLatin1) {
  KeyDecodeOptions latin1;
  latin1.utf8 = false;
  DecodeResult r = DecodeKey("\xe9", latin1);
  EXPECT_EQ(r.key, PlainKey(0x82));
  EXPECT_EQ(DecodeKey("\x80", latin1).status, DecodeStatus::kIgnored);
}

TEST(KeyInputTest, JoinsChunksAndTimesOutALoneEsc) {
  KeyInput input(true);
  KeyEvent key;
  // An arrow key split across two reads is one key.
  input.Append("\x1b[", 1000);
  EXPECT_FALSE(input.Take(1010, &key));
  EXPECT_EQ(input.TimeoutMs(1010), KeyInput::kEscapeTimeoutMs - 10);
  input.Append("A", 1015);
  ASSERT_TRUE(input.Take(1015, &key));
  EXPECT_EQ(key, ExtendedKey(scan::kUp));
  EXPECT_EQ(input.TimeoutMs(1015), -1);
  // A lone Esc comes once the timeout has run out, not before.
  input.Append("\x1b", 2000);
  EXPECT_FALSE(input.Take(2000 + KeyInput::kEscapeTimeoutMs - 1, &key));
  ASSERT_TRUE(input.Take(2000 + KeyInput::kEscapeTimeoutMs, &key));
  EXPECT_EQ(key, PlainKey(27));
  // Several keys in one read come one by one; noise between them goes.
  input.Append(std::string("a\x1b[99~\0b", 8), 3000);
  ASSERT_TRUE(input.Take(3000, &key));
  EXPECT_EQ(key, PlainKey('a'));
  ASSERT_TRUE(input.Take(3000, &key));
  EXPECT_EQ(key, ExtendedKey(0x03));
  ASSERT_TRUE(input.Take(3000, &key));
  EXPECT_EQ(key, PlainKey('b'));
  EXPECT_FALSE(input.Take(3000, &key));
  EXPECT_TRUE(input.empty());
}

// Bytes read after a waiting sequence timed out, but before anyone took
// keys, start keys of their own: an Esc and a later j are not Alt-J.
TEST(KeyInputTest, ATimedOutSequenceIsNotJoinedWithLaterBytes) {
  KeyInput input(true);
  KeyEvent key;
  const int64_t late = KeyInput::kEscapeTimeoutMs;
  input.Append("\x1b", 1000);
  input.Append("j", 1000 + late);
  ASSERT_TRUE(input.Take(1000 + late, &key));
  EXPECT_EQ(key, PlainKey(27));
  ASSERT_TRUE(input.Take(1000 + late, &key));
  EXPECT_EQ(key, PlainKey('j'));
  input.Append("\x1b[", 2000);
  input.Append("A\x1b", 2000 + late);
  ASSERT_TRUE(input.Take(2000 + late, &key));
  EXPECT_EQ(key, ExtendedKey(0x1A));  // Alt-[
  ASSERT_TRUE(input.Take(2000 + late, &key));
  EXPECT_EQ(key, PlainKey('A'));
  // The Esc that came with the A waits its own time, and within it the
  // rest of an arrow key still joins it.
  EXPECT_FALSE(input.Take(2000 + late, &key));
  input.Append("[B", 2000 + late + 1);
  ASSERT_TRUE(input.Take(2000 + late + 1, &key));
  EXPECT_EQ(key, ExtendedKey(scan::kDown));
  EXPECT_TRUE(input.empty());
}

}  // namespace
}  // namespace quire
