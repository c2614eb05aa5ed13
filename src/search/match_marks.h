// SPDX-License-Identifier: MIT
// The marks of a search's matches: after a hit of F, R, /, ? or N every
// match of the same text or pattern on the rows shown is marked, in an
// attribute of its own, and the hit itself in SearchHighlightAttr. The
// marks follow every page drawn (paging, scrolling, sideways) until they
// are cleared: by U, a new search, or a command that leaves the page. They
// are found in the decoded text of each line as it is drawn, never kept
// for the book.
#ifndef QUIRE_SEARCH_MATCH_MARKS_H_
#define QUIRE_SEARCH_MATCH_MARKS_H_

#include <cstdint>
#include <memory>

#include "book/book_image.h"
#include "search/line_matcher.h"
#include "search/searchable_line.h"
#include "viewer/page_display.h"

namespace quire {

class LineDecoder;
class ScreenWriter;
class TextSearch;
class Windows;
struct ViewState;

/// The attribute of a marked match: black on green on a colour display,
/// whatever the scheme (no scheme draws text on green, and the hit is on
/// cyan); underlined on a monochrome one, where the hit is reversed.
constexpr uint8_t kColourMatchMarkAttr = 0x20;
constexpr uint8_t kMonoMatchMarkAttr = 0x01;

class MatchMarks : public LinePainter {
 public:
  /// Everything passed in must outlive this.
  MatchMarks(ScreenWriter& writer, Windows& windows, const LineDecoder& decoder,
             const ViewState& view, const TextSearch& search);

  /// The start-up step: no marks, and the mark colour of the display.
  void InitMarks(bool colour_display);

  /// From now on every line drawn marks the matches of `matcher`; the one
  /// at `hit` in line `hit_line` is the hit, shown in SearchHighlightAttr.
  /// Draws nothing itself: the caller draws the page.
  void Follow(std::shared_ptr<const LineMatcher> matcher, LineNumber hit_line,
              LineMatch hit);
  /// No more marks on the pages drawn from now on; what is on screen
  /// stays until it is drawn again. Returns whether marks were following.
  bool Clear();
  bool Active() const { return matcher_ != nullptr; }

  LineNumber HitLine() const { return hit_line_; }
  LineMatch Hit() const { return hit_; }
  uint8_t MatchMarkAttr() const { return mark_attr_; }

  /// Recolours the matches of line `n`, just drawn on `row`: the cells
  /// of its matched characters that the row shows keep their characters.
  /// A match that starts on a line before, which `n` continues after a
  /// soft break, colours its part on `n` too.
  void PaintLine(LineNumber n, int row) override;

 private:
  ScreenWriter& writer_;
  Windows& windows_;
  const LineDecoder& decoder_;
  const ViewState& view_;
  const TextSearch& search_;

  std::shared_ptr<const LineMatcher> matcher_;
  LineNumber hit_line_ = 0;
  LineMatch hit_;
  uint8_t mark_attr_ = kColourMatchMarkAttr;
  SearchableLine joined_;  // the searchable text, reused from line to line
};

}  // namespace quire

#endif  // QUIRE_SEARCH_MATCH_MARKS_H_
