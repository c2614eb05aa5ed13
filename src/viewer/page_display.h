// SPDX-License-Identifier: MIT
// The text window: rows 2..ScreenRows-1 show consecutive book lines, each
// drawn in colour straight from its stored bytes, shifted left by hScroll
// and cut at column 80, with "«" and "»" where text lies beyond the edges.
#ifndef QUIRE_VIEWER_PAGE_DISPLAY_H_
#define QUIRE_VIEWER_PAGE_DISPLAY_H_

#include <cstdint>
#include <string>

#include "book/line_decoder.h"

namespace quire {

class Colours;
class LineDecoder;
class BookImage;
class ScreenWriter;
class TextConsole;
struct ViewState;

/// Largest hScroll that Right and TabRight still move from (Right stops at
/// 186, TabRight at 193).
constexpr int kMaxScrollStart = 185;

/// Paints over a book line right after the page has drawn it (the marks
/// of a search's matches, which follow every page drawn).
class LinePainter {
 public:
  virtual ~LinePainter() = default;
  /// Line `n` (1..lineCount) has just been drawn on screen row `row`.
  virtual void PaintLine(LineNumber n, int row) = 0;
};

class PageDisplay {
 public:
  PageDisplay(ScreenWriter& writer, TextConsole& text, const BookImage& image,
              const LineDecoder& decoder, Colours& colours, ViewState& view);

  /// Builds MarginText from the header's leftMargin (at most 80 blanks).
  void PrepareMargin();
  /// leftMargin blanks: drawn before every text line, and put before every
  /// line sent to a file or the printer.
  const std::string& MarginText() const { return margin_text_; }

  /// Draws every row of the text window from the view.
  void DrawPage();
  /// Paints all 80 columns of `row` with line `n` (a blank row when n is
  /// above lineCount).
  void DrawLine(LineNumber n, int row);
  /// Moves the rows of the text window down by one (a blank row opens at
  /// the top) or up by one (a blank row opens at the bottom).
  void ScrollWindow(bool down);

  /// Down and Space: one line further, when lines remain below; the
  /// window scrolls by one row and only the new row is drawn.
  void LineDown();
  /// Up: one line back, when lines lie above; drawn like LineDown.
  void LineUp();
  /// The line column (from 1, the margin included) of the last character
  /// of line `n` that shows something: not a blank, a tab, a form feed,
  /// "~" or a mark; in a cell line, a cell that is not a blank on the
  /// text's background. 0 when the line shows nothing. "»" stands in
  /// column 80 while this lies right of the screen.
  int LastInkColumn(LineNumber n) const;
  /// Sets hScroll (without drawing) so that line columns `first` ..
  /// `first` + `count` - 1 of line `n` stand wholly on screen, moving no
  /// further than needed; columns already in view leave it alone. Every
  /// search brings its hit into view through this.
  void ScrollIntoView(LineNumber n, int first, int count);

  /// hScroll - 8 (0 when below 8), then the page again.
  void TabLeft();
  /// hScroll + 8 and the page again, while hScroll is at most 185.
  void TabRight();

  /// Called after every book line drawn from now on; nullptr for none.
  void set_line_painter(LinePainter* painter) { painter_ = painter; }

 private:
  ScreenWriter& writer_;
  TextConsole& text_;
  const BookImage& image_;
  const LineDecoder& decoder_;
  Colours& colours_;
  ViewState& view_;
  std::string margin_text_;
  LinePainter* painter_ = nullptr;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_PAGE_DISPLAY_H_
