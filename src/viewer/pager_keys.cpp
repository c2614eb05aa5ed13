// SPDX-License-Identifier: MIT
// The keys a pager's readers bring along: half pages, where am I, the
// screen drawn again, the viewer suspended; and the marks of matches in
// the keys' work: they follow the hits of F and R, end with a command that
// leaves the page (the key table says which), and come off with U.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "book/header_strings.h"
#include "platform/key_event.h"
#include "search/line_matcher.h"
#include "viewer/bars.h"
#include "viewer/section_titles.h"
#include "viewer/viewer.h"

namespace quire {

namespace {
constexpr const char* kSectionSign = "\u00A7";
// The bottom bar's key list, between the position field and " <Q>uit ".
constexpr int kHintLeft = 15;
constexpr int kHintRight = 72;

}  // namespace

void Viewer::HalfPageDown() {
  // As far as End goes, never further.
  const int rows = colours_.ScreenRows();
  const LineNumber window = static_cast<LineNumber>(rows - 3);
  const LineNumber end =
      view_.lineCount > window ? view_.lineCount - window : LineNumber{1};
  if (view_.firstLine >= end) return;
  const LineNumber half = static_cast<LineNumber>((rows - 2) / 2);
  view_.MoveTo(std::min(view_.firstLine + half, end));
  page_.DrawPage();
}

void Viewer::HalfPageUp() {
  if (view_.linesAbove == 0) return;
  const LineNumber half =
      static_cast<LineNumber>((colours_.ScreenRows() - 2) / 2);
  view_.MoveTo(view_.firstLine > half ? view_.firstLine - half : 1);
  page_.DrawPage();
}

std::string Viewer::WhereText() const {
  // snprintf rather than a chain of strings: every book carries this. The
  // text is UTF-8: room for 80 columns of characters of any script.
  const int rows = colours_.ScreenRows();
  const LineNumber last = LastLineShown(view_, rows);
  char text[4 * VideoMemory::kColumns + 1];
  int n = std::snprintf(
      text, sizeof text, "  %s  lines %lu-%lu of %lu  %d%%",
      HeaderTextUtf8(image_, HeaderSlot::kTitle, image_.header().title())
          .c_str(),
      static_cast<unsigned long>(view_.firstLine),
      static_cast<unsigned long>(last),
      static_cast<unsigned long>(view_.lineCount),
      SharePercent(last, view_.lineCount));
  if (const int section = SectionInView(image_, view_.firstLine);
      section > 0 && n > 0 && n < static_cast<int>(sizeof text))
    std::snprintf(text + n, sizeof text - n, "  %s-%s", kSectionSign,
                  HeaderTextUtf8(image_, HeaderSlot::kSection + section - 1,
                                 image_.header().sectionTitle(section))
                      .c_str());
  return text;
}

void Viewer::ShowWhere() {
  writer_.WriteUtf8Within(1, colours_.ScreenRows(), colours_.PromptAttr(),
                          WhereText(), VideoMemory::kColumns, true);
  bottom_row_note_ = true;
}

void Viewer::ShowHelpHint() {
  // Over the bar's key list only: the position and <Q>uit stay where the
  // reader will find them.
  const int row = colours_.ScreenRows();
  bars_.WriteCentredAttr(kHintLeft, kHintRight, row, colours_.BarAttr(),
                         std::string(kHintRight - kHintLeft + 1, ' '));
  bars_.WriteCentredAttr(kHintLeft, kHintRight, row, colours_.BarAttr(),
                         kHelpHint);
  bottom_row_note_ = true;
}

void Viewer::RedrawScreen() {
  bars_.DrawBars();
  page_.DrawPage();
  console_.RepaintAll();
}

void Viewer::MarksOff() {
  // Also the marks a box put back after they had ended.
  marks_.Clear();
  page_.DrawPage();
}

void Viewer::FindTextKey(bool repeat) {
  if (repeat && search_.SearchText().empty()) return;
  const unsigned hits = search_.HitCount();
  search_.FindText(repeat);
  FollowTextSearch(repeat, hits);
}

void Viewer::FollowTextSearch(bool repeat, unsigned hits_before) {
  if (search_.HitCount() != hits_before) {
    const LineNumber line = static_cast<LineNumber>(search_.ResumeLine() - 1);
    const LineMatch hit{search_.LastHitPos() - 1, search_.LastHitLength()};
    marks_.Follow(search_.Matcher(), line, hit);
    page_.DrawPage();
    return;
  }
  // A new text searched without a hit (a miss, or Esc during the scan)
  // ends the marks of the last search; a repeat's miss keeps them.
  if (!repeat && dialogues_.LastExitKey() != Dialogues::kCancelled &&
      marks_.Clear())
    page_.DrawPage();
}

}  // namespace quire
