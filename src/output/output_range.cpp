// SPDX-License-Identifier: MIT
#include "output/output_range.h"

#include <algorithm>

#include "book/book_image.h"
#include "book/line_decoder.h"
#include "platform/key_event.h"
#include "screen/dialogues.h"
#include "search/section_range.h"
#include "viewer/bars.h"
#include "viewer/colours.h"
#include "viewer/view_state.h"

namespace quire {

// Turns the answer to the range question into first and last line numbers, and tells output loops
// which lines to skip or treat as cells. ChooseOutputRange writes the shared SearchRange through
// OutputRangeFor; printing and file output then walk it inclusively, testing each line with
// ScreenOnlyLine and IsCellLine.
void OutputRangeFor(uint8_t choice, const BookImage& image,
                    const ViewState& view, int screenRows, SearchRange* range) {
  const ManuscriptHeader& header = image.header();
  const LineNumber lineCount = image.lineCount();
  if (choice == keys::kEnter) choice = 'S';
  // Must follow the Enter mapping, so that Enter in a book without sections also selects
  // everything.
  if (choice == 'S' && header.sectionStartCount() == 0) choice = 'W';
  switch (choice) {
    case 'S':
      range->SearchFirstLine = SectionFirstLine(image, view.firstLine);
      range->SearchLastLine = SectionLastLine(image, view.firstLine, lineCount);
      break;
    case 'C': {
      // The text rows between the two bars; none below the book's end.
      int last = view.linesAbove + screenRows - 2;
      // With 100 lines above and 25 screen rows this gives 101 to 123; a book of 110 lines ends it
      // at 110.
      range->SearchFirstLine = static_cast<LineNumber>(view.linesAbove + 1);
      range->SearchLastLine =
          static_cast<LineNumber>(std::min<int>(last, lineCount));
      break;
    }
    default:
      range->SearchFirstLine = 1;
      range->SearchLastLine = lineCount;
      break;
  }
}

bool ScreenOnlyLine(const LineDecoder& decoder, LineNumber n,
                    std::string_view text) {
  // A cell line beginning with the marker is still output. Text shorter than the marker compares
  // unequal.
  return !IsCellLine(decoder, n) &&
         text.substr(0, kScreenOnlyMarker.size()) == kScreenOnlyMarker;
}

bool IsCellLine(const LineDecoder& decoder, LineNumber n) {
  return decoder.KindAt(decoder.LineStart(n)) == LineKind::CellLine;
}

OutputRange::OutputRange(Dialogues& dialogues, Bars& bars, Colours& colours,
                         const BookImage& image, const ViewState& view,
                         SearchRange& range)
    : dialogues_(dialogues),
      bars_(bars),
      colours_(colours),
      image_(image),
      view_(view),
      range_(range) {}

void OutputRange::ChooseOutputRange() {
  uint8_t key =
      dialogues_.AskKey(kRangePrompt, {keys::kEnter, keys::kEsc, 'C', 'S', 'W'},
                        /*blank_first=*/true);
  if (key == keys::kEsc) {
    dialogues_.set_last_exit_key(Dialogues::kCancelled);
  } else {
    // Callers stop on kCancelled, so one left by an earlier question must not survive a real
    // answer.
    dialogues_.set_last_exit_key(0);
    OutputRangeFor(key, image_, view_, colours_.ScreenRows(), &range_);
  }
  colours_.UseNormalAttr();
  bars_.DrawBars();
}

}  // namespace quire
