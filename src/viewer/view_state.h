// SPDX-License-Identifier: MIT
// The reader's position in the book: which line stands on the first text
// row, how far the text is scrolled sideways, and the section last chosen
// in the section menu. One instance lives for the whole run.
#ifndef QUIRE_VIEWER_VIEW_STATE_H_
#define QUIRE_VIEWER_VIEW_STATE_H_

#include <cstdint>

#include "book/book_image.h"

namespace quire {

struct ViewState {
  /// Number of the book line on the first text row (screen row 2), from 1.
  LineNumber firstLine = 1;
  /// Lines above the window; always firstLine - 1. Whatever moves the view
  /// sets both (use MoveTo()).
  LineNumber linesAbove = 0;
  /// Columns scrolled to the right, 0..193.
  uint8_t hScroll = 0;
  /// The section last highlighted in the section pick list, from 1. Paging
  /// does not change it.
  uint8_t currentSection = 1;
  /// Number of book lines, copied from the image at start-up.
  LineNumber lineCount = 0;

  /// Puts `line` on the first text row.
  void MoveTo(LineNumber line) {
    firstLine = line;
    linesAbove = static_cast<LineNumber>(line - 1);
  }

  /// Number of the last line in view on a screen of `screen_rows` rows
  /// (may lie past lineCount: the rows below the book's end are blank).
  LineNumber LastLineInView(int screen_rows) const {
    return linesAbove + static_cast<LineNumber>(screen_rows - 2);
  }
};

}  // namespace quire

#endif  // QUIRE_VIEWER_VIEW_STATE_H_
