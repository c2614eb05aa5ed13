// SPDX-License-Identifier: MIT
#include "viewer/go_to_line.h"

#include <algorithm>

#include "screen/dialogues.h"
#include "viewer/colours.h"
#include "viewer/page_display.h"
#include "viewer/view_state.h"

namespace quire {

namespace {
// Turns what the reader types into a line and moves the page there. The answer goes through
// ParseLineTarget, which settles the line meant, and then ClampFirstLine, which keeps it to the
// last page. Run joins the two and moves the view only when the answer gave a line.
constexpr uint32_t kMaxPercent = 100;
}  // namespace

std::optional<uint32_t> ParseLineTarget(const std::string& answer,
                                        LineNumber line_count) {
  const size_t first = answer.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  std::string text =
      answer.substr(first, answer.find_last_not_of(' ') - first + 1);
  const bool percent = text.back() == '%';
  if (percent) text.pop_back();
  // A lone "%" leaves no text, which all_of alone would accept, hence the test for empty. "50 %"
  // fails on the blank left before its sign.
  if (text.empty() || !std::all_of(text.begin(), text.end(),
                                   [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Counted only as far as it matters: a number above the book's length
  // is the last page however long it is.
  const uint32_t limit = percent ? kMaxPercent + 1 : uint32_t{line_count} + 1;
  uint32_t value = 0;
  for (char c : text)
    value = std::min(value * 10 + (c - '0'), limit);
  if (percent) {
    if (value > kMaxPercent) return std::nullopt;
    // Adding 50 rounds to the nearest line: 33% of 250 lines gives (8250 + 50) / 100 = 83.
    const uint32_t line = (uint32_t{line_count} * value + 50) / 100;
    return std::max<uint32_t>(line, 1);
  }
  if (value == 0) return std::nullopt;
  return value;
}

LineNumber ClampFirstLine(uint32_t target, LineNumber line_count, int rows) {
  if (static_cast<LineNumber>(rows - 2) >= line_count) return 1;
  const uint32_t last_page = line_count - (rows - 3);
  return static_cast<LineNumber>(std::clamp<uint32_t>(target, 1, last_page));
}

GoToLine::GoToLine(const ScreenServices& screen, ViewState& view,
                   PageDisplay& page)
    : screen_(screen), view_(view), page_(page) {}

void GoToLine::Run(uint8_t digit) {
  Dialogues& dialogues = screen_.dialogues;
  // The digit that opened the question is the start of the answer.
  dialogues.editor().KeepNextInitialText();
  const std::string answer = dialogues.AskLine(
      kGoToLinePrompt, std::string(1, static_cast<char>(digit)));
  // Tested before the answer is parsed, so that Esc never brings up the message.
  if (dialogues.LastExitKey() == Dialogues::kCancelled) return;
  const std::optional<uint32_t> target =
      ParseLineTarget(answer, view_.lineCount);
  if (!target) {
    dialogues.ShowMessage(kNotALineNumber);
    return;
  }
  view_.MoveTo(
      ClampFirstLine(*target, view_.lineCount, screen_.colours.ScreenRows()));
  page_.DrawPage();
}

}  // namespace quire
