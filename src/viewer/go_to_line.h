// SPDX-License-Identifier: MIT
// "Go to line:": a digit key opens the question with that digit typed; a
// line number (1..lineCount, a larger one meaning the last page) or a
// share of the book ("0%".."100%") brings that line to the first text row,
// as far as End would go. Anything else is refused with a message.
#ifndef QUIRE_VIEWER_GO_TO_LINE_H_
#define QUIRE_VIEWER_GO_TO_LINE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "book/book_image.h"
#include "viewer/screen_services.h"

namespace quire {

class PageDisplay;
struct ViewState;

inline constexpr const char* kGoToLinePrompt = "Go to line:";
/// ShowMessage adds ".  Press Esc.  ".
inline constexpr const char* kNotALineNumber = "Not a line number";

/// The line an answer asks for, before it is kept to the last page: a
/// whole number from 1 (one above `line_count` or more, however many
/// digits, gives line_count + 1), or a whole percentage 0..100 followed
/// by "%" (the line that share of the book reaches, at least 1). Blanks
/// around the answer are ignored. Nothing for anything else, 0 included.
std::optional<uint32_t> ParseLineTarget(const std::string& answer,
                                        LineNumber line_count);

/// The first line that puts `target` on the first text row, kept as End
/// keeps it: never past lineCount - (rows - 3), and 1 when the whole book
/// fits the window.
LineNumber ClampFirstLine(uint32_t target, LineNumber line_count, int rows);

class GoToLine {
 public:
  GoToLine(const ScreenServices& screen, ViewState& view, PageDisplay& page);

  /// Asks "Go to line:" with `digit` in the field, the cursor after it.
  /// Enter goes to the line; Esc changes nothing; a bad answer shows
  /// "Not a line number.  Press Esc." and changes nothing.
  void Run(uint8_t digit);

 private:
  ScreenServices screen_;
  ViewState& view_;
  PageDisplay& page_;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_GO_TO_LINE_H_
