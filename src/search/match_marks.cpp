// SPDX-License-Identifier: MIT
#include "search/match_marks.h"

#include <utility>

#include "book/line_decoder.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "search/text_search.h"
#include "viewer/view_state.h"

namespace quire {

MatchMarks::MatchMarks(ScreenWriter& writer, Windows& windows,
                       const LineDecoder& decoder, const ViewState& view,
                       const TextSearch& search)
    : writer_(writer),
      windows_(windows),
      decoder_(decoder),
      view_(view),
      search_(search) {}

void MatchMarks::InitMarks(bool colour_display) {
  Clear();
  mark_attr_ = colour_display ? kColourMatchMarkAttr : kMonoMatchMarkAttr;
}

void MatchMarks::Follow(std::shared_ptr<const LineMatcher> matcher,
                        LineNumber hit_line, LineMatch hit) {
  matcher_ = std::move(matcher);
  hit_line_ = hit_line;
  hit_ = hit;
}

bool MatchMarks::Clear() {
  const bool was_active = Active();
  matcher_.reset();
  hit_line_ = 0;
  hit_ = LineMatch{};
  return was_active;
}

void MatchMarks::PaintLine(LineNumber n, int row) {
  if (!matcher_ || n == 0 || n > view_.lineCount) return;
  decoder_.GetLineText(n, false, &line_);
  for (const LineMatch& m : AllMatches(*matcher_, line_)) {
    if (m.length == 0) continue;
    const uint8_t attr = n == hit_line_ && m == hit_
                             ? search_.SearchHighlightAttr()
                             : mark_attr_;
    // The characters shown stay (whatever their script); only their
    // colour changes.
    for (int col : search_.HighlightColumns(n, line_, m.pos + 1, m.length))
      writer_.SetAttrRun(col, row, attr, 1);
  }
}

}  // namespace quire
