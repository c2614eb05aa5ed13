// SPDX-License-Identifier: MIT
#include "viewer/bars.h"

#include <algorithm>
#include <cstdio>

#include "book/manuscript_image.h"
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
/// The position field starts here on the bottom bar.
constexpr int kPositionColumn = 4;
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

std::string TopBarText(const ManuscriptImage& image) {
  std::string text = image.header.title();
  text.resize(kTitleFieldEnd, ' ');
  text += image.header.sectionCount() > 0 ? " <I>nfo, <M>enu "
                                          : "         <I>nfo ";
  return text;
}

std::string BottomBarText(const ManuscriptImage& image, bool secure) {
  // In secure mode T and P are off, and the bar names neither. Put
  // together in one buffer: every book carries this code.
  char line[VideoMemory::kColumns + 1];
  std::snprintf(line, sizeof line,
                " L: %10s%c/%c, PgUp/Dn,Hm,End, <F>ind, <R>epeat, %-*s <Q>uit ",
                "", kUpArrow, kDownArrow, static_cast<int>(kOutputKeysWidth),
                OutputKeysText(secure ? 0 : image.header.outputRights()));
  return std::string(line);
}

Bars::Bars(ScreenWriter& writer, Windows& windows, TextConsole& text,
           const ManuscriptImage& image, const Colours& colours,
           const ViewState& view)
    : writer_(writer),
      windows_(windows),
      text_(text),
      image_(image),
      colours_(colours),
      view_(view) {}

void Bars::DrawBars() {
  writer_.WriteAttrText(1, 1, colours_.BarAttr(), TopBarText(image_));
  WriteCentredAttr(1, kBarWidth, colours_.ScreenRows(), colours_.BarAttr(),
                   BottomBarText(image_, secure_));
  DrawPosition();
}

int LastLineShown(const ViewState& view, int screen_rows) {
  return std::min(view.LastLineInView(screen_rows),
                  std::max<int>(view.lineCount, 1));
}

int SharePercent(int last, int line_count) {
  line_count = std::max(line_count, 1);
  // last * 100 / lineCount to the nearest whole number, halves upwards.
  return (200 * last + line_count) / (2 * line_count);
}

int SectionInView(const ManuscriptHeader& header, int first_line) {
  const int sections = header.sectionCount();
  if (sections == 0) return 0;
  // Lines before the first start count as section 1.
  int i = 1;
  while (i < sections && first_line >= header.sectionStart(i + 1))
    ++i;
  return i;
}

void Bars::DrawPosition() {
  const int last = LastLineShown(view_, colours_.ScreenRows());
  const int percent = SharePercent(last, view_.lineCount);
  writer_.WriteAttrText(kPositionColumn, colours_.ScreenRows(),
                        colours_.BarAttr(),
                        NumberText(last, 5) + NumberText(percent, 4) + "%");

  const int i = SectionInView(image_.header, view_.firstLine);
  if (i == 0) return;
  // The section of the first line in view.
  std::string field(1, kSectionSign);
  field += '-';
  field += image_.header.sectionTitle(i);
  WriteCentredAttr(kSectionFieldLeft, kSectionFieldRight, 1,
                   colours_.BarAttr(), field);
}

void Bars::WriteCentredAttr(int left, int right, int row, uint8_t attr,
                            const std::string& text) {
  const std::string& shown =
      text.size() > kMaxText ? text.substr(0, kMaxText) : text;
  const int width = right - left + 1;
  const int n = static_cast<int>(shown.size());
  const int col = n >= width ? left : left + (width - n) / 2;
  writer_.WriteAttrText(col, row, attr, shown);
}

void Bars::WriteAtCursor(const std::string& text) {
  const std::string shown = text.substr(0, kMaxText);
  const int col = windows_.CursorColumn();
  const int row = windows_.CursorRow();
  writer_.WriteAttrText(col, row, text_.text_attr(), shown);
  windows_.MoveCursor(col + static_cast<int>(shown.size()), row);
}

}  // namespace quire
