// SPDX-License-Identifier: MIT
#include "viewer/colours.h"

#include "book/book_image.h"
#include "platform/console.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"

namespace quire {

// Turns a scheme number into the attribute bytes that text, bars and prompts are drawn with. The
// number lives in the book header, while Colours holds the bytes last applied from it or from a
// command-line override. Setting a scheme only stores these bytes: nothing is redrawn, and the
// text console keeps its own attribute until UseNormalAttr runs.
const std::array<ColourScheme, kColourSchemeCount> kColourSchemes = {{
    {0x07, 0x0E, 0x70},  // 0
    {0x07, 0x0C, 0x80},  // 1
    {0x07, 0x0C, 0x40},  // 2
    {0x07, 0x0E, 0x80},  // 3
    {0x07, 0x0F, 0x1E},  // 4
    {0x0F, 0x0E, 0x4F},  // 5
    {0x02, 0x03, 0x80},  // 6
    {0x0E, 0x0F, 0x1F},  // 7
    {0x03, 0x0F, 0x90},  // 8
    {0x03, 0x0F, 0x30},  // 9
    {0x1F, 0x1E, 0x90},  // 10
    {0x1F, 0x1E, 0x70},  // 11
    {0x1F, 0x1E, 0x30},  // 12
    {0x1E, 0x1F, 0x70},  // 13
    {0x1A, 0x1F, 0x90},  // 14
    {0x9F, 0x9E, 0x70},  // 15
    {0x5E, 0x5F, 0x40},  // 16
    {0x8F, 0x8E, 0x70},  // 17
    {0x6E, 0x6F, 0x40},  // 18
}};

std::string BadColourMessage() {
  return "\nValid colours 0.." + std::to_string(kLastColourScheme) + "\n";
}

bool ParseColourArgument(const std::string& arg, uint8_t* scheme) {
  // Only the first six characters count, so "0000051" reads as 5.
  std::string digits = arg.substr(0, 6);
  // An empty argument would otherwise pass the loop untouched and be taken as scheme 0.
  if (digits.empty()) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    // Six digits at most keep the value within 999999, so the int cannot overflow; "18" gives 1,
    // then 18.
    value = value * 10 + (c - '0');
  }
  if (value > kLastColourScheme) return false;
  *scheme = static_cast<uint8_t>(value);
  return true;
}

Colours::Colours(Console& console, ScreenWriter& writer, Windows& windows,
                 TextConsole& text, BookImage& image)
    : console_(console),
      writer_(writer),
      windows_(windows),
      text_(text),
      image_(image) {}

void Colours::VideoSetup() {
  // A terminal is always in a text mode: there is no graphics mode to
  // leave, so the mode is never switched.
  screen_rows_ = console_.video().rows();
  if (!writer_.IsColourDisplay()) {
    adapter_kind_ = kAdapterMonochrome;
  } else if (writer_.HasEgaOrVga()) {
    adapter_kind_ = kAdapterEgaVga;
  } else {
    adapter_kind_ = kAdapterCga;
  }
  // Needs adapter_kind_ set above, since a monochrome kind leaves the flag as it was.
  BrightBackgroundsOn(adapter_kind_);
  windows_.HideCursor();
}

void Colours::BrightBackgroundsOn(uint8_t adapter_kind) {
  // The terminal back end reads this flag when it maps attribute bit 7.
  if (adapter_kind != kAdapterMonochrome)
    console_.video().set_bright_backgrounds(true);
}

void Colours::BrightBackgroundsOff(uint8_t adapter_kind) {
  if (adapter_kind != kAdapterMonochrome)
    console_.video().set_bright_backgrounds(false);
}

void Colours::SetColourScheme(uint8_t scheme) {
  // The clamp keeps the index inside the table: 200 reads entry 18.
  const ColourScheme& s =
      kColourSchemes[scheme > kLastColourScheme ? kLastColourScheme : scheme];
  normal_attr_ = s.normal;
  highlight_attr_ = s.highlight;
  bar_attr_ = s.bar;
}

void Colours::SetPromptAttr() {
  // Reads the header's number, not the scheme applied, so a command-line override leaves the
  // prompt colour unaffected.
  uint8_t scheme = image_.header().colourScheme();
  // Schemes 4 and 7 have blue bars; a blue prompt would not stand out.
  prompt_attr_ = (scheme == 4 || scheme == 7) ? 0x0F : 0x1F;
}

void Colours::UseNormalAttr() { text_.set_text_attr(normal_attr_); }

bool Colours::ApplyColourOption(const std::vector<std::string>& args) {
  SetColourScheme(writer_.IsColourDisplay() ? image_.header().colourScheme()
                                            : 0);
  // With two or more arguments none is looked at, and the scheme set above stands.
  if (args.size() != 1) return true;
  uint8_t scheme = 0;
  if (!ParseColourArgument(args[0], &scheme)) return false;
  SetColourScheme(scheme);
  return true;
}

bool Colours::CycleColourScheme() {
  if (!writer_.IsColourDisplay()) return false;
  uint8_t scheme = image_.header().colourScheme();
  // 17 goes to 18, and 18 wraps to 0. Counting starts from the header: with 3 there and 5 given on
  // the command line, the next scheme is 4.
  scheme = scheme >= kLastColourScheme ? 0 : static_cast<uint8_t>(scheme + 1);
  // Must precede SetPromptAttr, which reads the number back from the header.
  image_.header().setColourScheme(scheme);
  SetColourScheme(scheme);
  SetPromptAttr();
  return true;
}

}  // namespace quire
