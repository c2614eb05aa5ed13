// SPDX-License-Identifier: MIT
// The viewer's colours and the display set-up: the number of screen rows,
// the kind of adapter, bright backgrounds in place of blinking, the 19
// colour schemes and the colour of questions and messages.
#ifndef QUIRE_VIEWER_COLOURS_H_
#define QUIRE_VIEWER_COLOURS_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "book/header_limits.h"

namespace quire {

class Console;
class BookImage;
class ScreenWriter;
class TextConsole;
class Windows;

/// Values of AdapterKind().
constexpr uint8_t kAdapterMonochrome = 1;
constexpr uint8_t kAdapterCga = 2;
constexpr uint8_t kAdapterEgaVga = 3;

/// One colour scheme: the attribute bytes of ordinary text (and the blank
/// parts of the text window), of emphasised text and of the two bars.
struct ColourScheme {
  uint8_t normal;
  uint8_t highlight;
  uint8_t bar;
};

constexpr int kColourSchemeCount = kMaxColourScheme + 1;
constexpr uint8_t kLastColourScheme = kColourSchemeCount - 1;

/// The scheme table, numbered 0..18. Backgrounds 8..15 (bit 7 set) need
/// bright backgrounds on.
extern const std::array<ColourScheme, kColourSchemeCount> kColourSchemes;

/// The message printed for a bad colour argument: an empty line, then
/// "Valid colours 0.." directly followed by 18.
std::string BadColourMessage();

/// Reads a colour argument: its first six characters as a whole decimal
/// number (digits only). Returns false for anything but 0..18.
bool ParseColourArgument(const std::string& arg, uint8_t* scheme);

class Colours {
 public:
  Colours(Console& console, ScreenWriter& writer, Windows& windows,
          TextConsole& text, BookImage& image);

  /// Finds the rows and the adapter, switches bit 7 to bright backgrounds
  /// and hides the cursor. Runs at start-up, after a program has run and
  /// after the terminal changed size. A terminal is always in a text mode,
  /// so there is no mode to switch.
  void VideoSetup();

  /// Attribute bit 7 selects a bright background (colour adapters only).
  void BrightBackgroundsOn(uint8_t adapter_kind);
  /// Attribute bit 7 blinks again (at exit).
  void BrightBackgroundsOff(uint8_t adapter_kind);

  /// NormalAttr, HighlightAttr, BarAttr := the triple of `scheme`; a number
  /// above 18 gives scheme 18.
  void SetColourScheme(uint8_t scheme);
  /// PromptAttr := 0Fh when the header's colourScheme is 4 or 7 (blue
  /// bars), otherwise 1Fh.
  void SetPromptAttr();
  /// The console's current text attribute := NormalAttr.
  void UseNormalAttr();

  /// Chooses the scheme at start-up: the header's on a colour display,
  /// scheme 0 on a monochrome one; then exactly one command-line argument
  /// overrides it. Returns false when that argument is not 0..18: the
  /// caller prints BadColourMessage() and ends with exit code 0. The
  /// header's colourScheme is never changed here.
  bool ApplyColourOption(const std::vector<std::string>& args);

  /// Alt-C: on a colour display, advances the header's colourScheme (0
  /// after 18 or above), applies it and its prompt colour. Returns false
  /// (and changes nothing) on a monochrome display.
  bool CycleColourScheme();

  int ScreenRows() const { return screen_rows_; }
  uint8_t AdapterKind() const { return adapter_kind_; }
  bool IsColour() const { return adapter_kind_ != kAdapterMonochrome; }
  uint8_t SavedTextAttr() const { return saved_text_attr_; }
  void set_saved_text_attr(uint8_t attr) { saved_text_attr_ = attr; }
  uint8_t NormalAttr() const { return normal_attr_; }
  uint8_t HighlightAttr() const { return highlight_attr_; }
  uint8_t BarAttr() const { return bar_attr_; }
  uint8_t PromptAttr() const { return prompt_attr_; }
  void set_prompt_attr(uint8_t attr) { prompt_attr_ = attr; }

 private:
  Console& console_;
  ScreenWriter& writer_;
  Windows& windows_;
  TextConsole& text_;
  BookImage& image_;

  int screen_rows_ = 25;
  uint8_t adapter_kind_ = kAdapterEgaVga;
  uint8_t saved_text_attr_ = 0x07;
  uint8_t normal_attr_ = 0x07;
  uint8_t highlight_attr_ = 0x0E;
  uint8_t bar_attr_ = 0x70;
  uint8_t prompt_attr_ = 0x1F;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_COLOURS_H_
