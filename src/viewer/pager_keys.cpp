// SPDX-License-Identifier: MIT
// The marks of matches in the keys' work: they follow the hits of F and
// R, end with a command that leaves the page (the key table says which),
// and come off with U.
#include <memory>

#include "platform/key_event.h"
#include "search/line_matcher.h"
#include "viewer/viewer.h"

namespace quire {

void Viewer::MarksOff() {
  // Also the marks a box put back after they had ended.
  marks_.Clear();
  page_.DrawPage();
}

void Viewer::FindTextKey(bool repeat) {
  if (repeat && search_.SearchText().empty()) return;
  const unsigned hits = search_.HitCount();
  search_.FindText(repeat);
  FollowTextSearch(repeat, hits);
}

void Viewer::FollowTextSearch(bool repeat, unsigned hits_before) {
  if (search_.HitCount() != hits_before) {
    const LineNumber line = static_cast<LineNumber>(search_.ResumeLine() - 1);
    const LineMatch hit{search_.LastHitPos() - 1,
                        search_.SearchPattern().size()};
    marks_.Follow(std::make_shared<TextMatcher>(search_.SearchPattern()), line,
                  hit);
    page_.DrawPage();
    return;
  }
  // A new text searched without a hit (a miss, or Esc during the scan)
  // ends the marks of the last search; a repeat's miss keeps them.
  if (!repeat && dialogues_.LastExitKey() != Dialogues::kCancelled &&
      marks_.Clear())
    page_.DrawPage();
}

}  // namespace quire
