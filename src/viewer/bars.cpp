// SPDX-License-Identifier: MIT
#include "viewer/bars.h"

#include <algorithm>
#include <cstdio>

#include "book/book_image.h"
#include "book/header_strings.h"
#include "platform/video_memory.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"
#include "viewer/colours.h"
#include "viewer/view_state.h"

namespace quire {

namespace {

constexpr int kBarWidth = 80;
/// The title part of the top bar ends here; the help text follows.
constexpr int kTitleFieldEnd = 64;
/// The section field is centred between these columns of the top bar.
constexpr int kSectionFieldLeft = 23;
constexpr int kSectionFieldRight = 64;
/// The label and the position field take the bottom bar's first columns.
constexpr size_t kPositionFieldWidth = 14;
constexpr size_t kOutputKeysWidth = 19;
constexpr size_t kMaxText = 255;

constexpr char kSectionSign = 0x15;
constexpr char kUpArrow = 0x18;
constexpr char kDownArrow = 0x19;

const char* OutputKeysText(uint8_t rights) {
  switch (rights) {
    case ManuscriptHeader::kOutputPrint: return "<P>rint, ";
    case ManuscriptHeader::kOutputFile: return "<T>o file,";
    case ManuscriptHeader::kOutputBoth: return "<P>rint, <T>o file,";
    default: return "";
  }
}

}  // namespace

std::string NumberText(unsigned value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::string PositionText(LineNumber last, int percent) {
  // " L:" and five digits as ever; a sixth digit takes the blank after the
  // number's field, a seventh the blank in front of the label.
  char text[32];
  std::snprintf(text, sizeof text,
                last > 999999 ? "L:%5u%4d%%   " : " L:%5u%4d%%   ", last,
                percent);
  return std::string(text, kPositionFieldWidth);
}

std::string TopBarText(const BookImage& image) {
  std::string text = image.header().title();
  text.resize(kTitleFieldEnd, ' ');
  text += image.header().sectionCount() > 0 ? " <I>nfo, <M>enu "
                                            : "         <I>nfo ";
  return text;
}

std::string BottomBarText(const BookImage& image, bool secure) {
  // In secure mode T and P are off, and the bar names neither. Put
  // together in one buffer: every book carries this code.
  char line[VideoMemory::kColumns + 1];
  std::snprintf(line, sizeof line,
                " L: %10s%c/%c, PgUp/Dn,Hm,End, <F>ind, <R>epeat, %-*s <Q>uit ",
                "", kUpArrow, kDownArrow, static_cast<int>(kOutputKeysWidth),
                OutputKeysText(secure ? 0 : image.header().outputRights()));
  return std::string(line);
}

Bars::Bars(ScreenWriter& writer, Windows& windows, TextConsole& text,
           const BookImage& image, const Colours& colours,
           const ViewState& view)
    : writer_(writer),
      windows_(windows),
      text_(text),
      image_(image),
      colours_(colours),
      view_(view) {}

void Bars::DrawBars() {
  writer_.WriteAttrText(1, 1, colours_.BarAttr(), TopBarText(image_));
  if (std::string_view title;
      HeaderStrings(image_.headerStrings()).Find(HeaderSlot::kTitle, &title))
    writer_.WriteUtf8Within(1, 1, colours_.BarAttr(), title, kTitleFieldEnd,
                            true);
  WriteCentredAttr(1, kBarWidth, colours_.ScreenRows(), colours_.BarAttr(),
                   BottomBarText(image_, secure_));
  DrawPosition();
}

LineNumber LastLineShown(const ViewState& view, int screen_rows) {
  return std::min(view.LastLineInView(screen_rows),
                  std::max<LineNumber>(view.lineCount, 1));
}

int SharePercent(LineNumber last, LineNumber line_count) {
  line_count = std::max<LineNumber>(line_count, 1);
  // last * 100 / lineCount to the nearest whole number, halves upwards.
  return static_cast<int>((200 * uint64_t{last} + line_count) /
                          (2 * uint64_t{line_count}));
}

int SectionInView(const BookImage& image, LineNumber first_line) {
  const int sections = image.header().sectionCount();
  if (sections == 0) return 0;
  // Lines before the first start count as section 1.
  int i = 1;
  while (i < sections && first_line >= image.sectionStart(i + 1))
    ++i;
  return i;
}

void Bars::DrawPosition() {
  const LineNumber last = LastLineShown(view_, colours_.ScreenRows());
  writer_.WriteAttrText(1, colours_.ScreenRows(), colours_.BarAttr(),
                        PositionText(last, SharePercent(last, view_.lineCount)));

  const int i = SectionInView(image_, view_.firstLine);
  if (i == 0) return;
  // The section of the first line in view.
  std::string field(1, kSectionSign);
  field += '-';
  field += image_.header().sectionTitle(i);
  const int col = WriteCentredAttr(kSectionFieldLeft, kSectionFieldRight, 1,
                                   colours_.BarAttr(), field);
  // A title kept as written goes over its form, in the columns the form
  // took (the menu pads and cuts the form).
  if (std::string_view utf8; HeaderStrings(image_.headerStrings())
                                 .Find(HeaderSlot::kSection + i - 1, &utf8))
    writer_.WriteUtf8Within(col + 2, 1, colours_.BarAttr(), utf8,
                            std::min(field.size(), kMaxText) - 2, true);
}

int Bars::WriteCentredAttr(int left, int right, int row, uint8_t attr,
                           const std::string& text) {
  const std::string& shown =
      text.size() > kMaxText ? text.substr(0, kMaxText) : text;
  const int width = right - left + 1;
  const int n = static_cast<int>(shown.size());
  const int col = n >= width ? left : left + (width - n) / 2;
  writer_.WriteAttrText(col, row, attr, shown);
  return col;
}

void Bars::WriteAtCursor(const std::string& text) {
  const std::string shown = text.substr(0, kMaxText);
  const int col = windows_.CursorColumn();
  const int row = windows_.CursorRow();
  writer_.WriteAttrText(col, row, text_.text_attr(), shown);
  windows_.MoveCursor(col + static_cast<int>(shown.size()), row);
}

}  // namespace quire
