// SPDX-License-Identifier: MIT
// The top bar (title, section in view, help) and the bottom bar (position
// and keys), plus the small text writers other dialogues share.
#ifndef QUIRE_VIEWER_BARS_H_
#define QUIRE_VIEWER_BARS_H_

#include <cstdint>
#include <string>

#include "book/book_image.h"

namespace quire {

class Colours;
class BookImage;
class ScreenWriter;
class TextConsole;
class Windows;
struct ViewState;

/// The decimal digits of `value` with blanks in front up to `width`; a
/// value with more digits is not cut.
std::string NumberText(unsigned value, int width);

/// The last line of the book in view (at most lineCount).
LineNumber LastLineShown(const ViewState& view, int screen_rows);
/// `last` * 100 / `line_count`, rounded to the nearest whole number,
/// halves upwards: the share of the book up to line `last`.
int SharePercent(LineNumber last, LineNumber line_count);
/// The section (from 1) that `first_line` lies in, lines before the first
/// start counting as section 1; 0 in a book without sections.
int SectionInView(const BookImage& image, LineNumber first_line);
/// The bottom bar's first 14 columns: " L:", the last line in view (five
/// columns, more for a number of six or seven digits), the percentage of
/// the book that lies up to it and "%".
std::string PositionText(LineNumber last, int percent);

/// The 80-character texts of the two bars (without the position and
/// section fields that DrawPosition writes over them). In `secure` mode
/// the bottom bar names no output key.
std::string TopBarText(const BookImage& image);
std::string BottomBarText(const BookImage& image, bool secure = false);

class Bars {
 public:
  Bars(ScreenWriter& writer, Windows& windows, TextConsole& text,
       const BookImage& image, const Colours& colours, const ViewState& view);

  /// Both bars, then DrawPosition.
  void DrawBars();
  /// The position field (" L:", the last line in view and its percentage,
  /// columns 1..14 of the bottom row) and, in a book with sections, the section
  /// field centred in columns 23..64 of the top row.
  void DrawPosition();

  /// Writes `text` (at most 255 characters) centred between columns
  /// `left` and `right` of `row`; a text as wide as the span or wider
  /// starts at `left` and may run on. Nothing around it is touched.
  /// Returns the column it starts at.
  int WriteCentredAttr(int left, int right, int row, uint8_t attr,
                        const std::string& text);
  /// Writes `text` at the cursor in the current text attribute and moves
  /// the cursor just past it on the same row.
  void WriteAtCursor(const std::string& text);

  /// Secure mode: T and P are off, and the bottom bar names neither.
  void set_secure(bool on) { secure_ = on; }

 private:
  ScreenWriter& writer_;
  Windows& windows_;
  TextConsole& text_;
  const BookImage& image_;
  const Colours& colours_;
  const ViewState& view_;
  bool secure_ = false;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_BARS_H_
