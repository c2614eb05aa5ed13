// SPDX-License-Identifier: MIT
#include "search/match_marks.h"

#include <utility>

#include "book/line_decoder.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "search/text_search.h"
#include "viewer/view_state.h"

namespace quire {

// Recolours the matches of the followed search on lines as they are drawn, storing no match
// positions. Follow sets the matcher and the hit, Clear empties them, and PaintLine matches the
// text afresh on each call. PaintLine only lays attributes over cells, so it has to run after the
// row's characters are written.
MatchMarks::MatchMarks(ScreenWriter& writer, Windows& windows,
                       const LineDecoder& decoder, const ViewState& view,
                       const TextSearch& search)
    : writer_(writer),
      windows_(windows),
      decoder_(decoder),
      view_(view),
      search_(search),
      joined_(decoder) {}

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
  // Read before the reset, since Active() tests matcher_.
  const bool was_active = Active();
  matcher_.reset();
  hit_line_ = 0;
  hit_ = LineMatch{};
  return was_active;
}

void MatchMarks::PaintLine(LineNumber n, int row) {
  if (!matcher_ || n == 0 || n > view_.lineCount) return;
  // The matches that start on this line, and on the lines before it that
  // it continues after soft breaks: each colours its part on this line.
  const BookImage& book = decoder_.image();
  LineNumber first = n;
  while (first > 1 && n - first < SearchableLine::kMaxJoinedLines &&
         book.ContinuesLine(first))
    --first;
  for (LineNumber j = first; j <= n; ++j) {
    const std::string& text = joined_.Build(j);
    for (const LineMatch& m : AllMatches(*matcher_, text)) {
      if (m.length == 0 || m.pos >= joined_.starts_before()) continue;
      // The line must agree too, because the same offset and length can occur in another line's
      // text.
      const uint8_t attr = j == hit_line_ && m == hit_
                               ? search_.SearchHighlightAttr()
                               : mark_attr_;
      // The text was built from line j, so n's own piece is n - j: 2 for j = 10, n = 12.
      for (const MatchPart& part : joined_.Parts(m.pos, m.length)) {
        if (part.line != n) continue;
        // The characters shown stay (whatever their script); only their
        // colour changes.
        for (int col : search_.HighlightColumns(n, joined_.LineText(n - j),
                                                part.pos + 1, part.length))
          writer_.SetAttrRun(col, row, attr, 1);
      }
    }
  }
}

}  // namespace quire
