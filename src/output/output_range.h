// SPDX-License-Identifier: MIT
// The question every output command starts with: the whole book, the
// section at the top of the page, or the lines on the screen. The answer
// becomes the range a repeated search goes on in as well.
#ifndef QUIRE_OUTPUT_OUTPUT_RANGE_H_
#define QUIRE_OUTPUT_OUTPUT_RANGE_H_

#include <cstdint>
#include <string_view>

#include "book/book_image.h"

namespace quire {

class Bars;
class Colours;
class Dialogues;
class LineDecoder;
class BookImage;
struct SearchRange;
struct ViewState;

inline constexpr const char* kRangePrompt =
    " <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S ";

/// The lines of `choice` ('W', 'S' or 'C'; Enter counts as 'S') for a
/// book of `lineCount` lines whose header is `image`, viewed from `view`
/// on a screen of `screenRows` rows. In a book without sections 'S' means
/// the whole book; 'C' is cut to the book's last line.
void OutputRangeFor(uint8_t choice, const BookImage& image,
                    const ViewState& view, int screenRows, SearchRange* range);

/// True for a line that only the screen shows: one that is not a cell line
/// and whose decoded `text` begins with "-C-". Output leaves it out.
bool ScreenOnlyLine(const LineDecoder& decoder, LineNumber n,
                    std::string_view text);

/// True when line `n` is a cell line: its characters, "~" included, are
/// all characters, with no page-break mark among them.
bool IsCellLine(const LineDecoder& decoder, LineNumber n);

class OutputRange {
 public:
  /// Everything passed in must outlive this.
  OutputRange(Dialogues& dialogues, Bars& bars, Colours& colours,
              const BookImage& image, const ViewState& view,
              SearchRange& range);

  /// Asks the range question on a blanked bottom row. Esc leaves 27 in
  /// LastExitKey and the range as it was; any other answer leaves 0 and
  /// sets the range. Ends with the normal text attribute and the bars
  /// repainted.
  void ChooseOutputRange();

  SearchRange& range() { return range_; }

 private:
  Dialogues& dialogues_;
  Bars& bars_;
  Colours& colours_;
  const BookImage& image_;
  const ViewState& view_;
  SearchRange& range_;
};

}  // namespace quire

#endif  // QUIRE_OUTPUT_OUTPUT_RANGE_H_
