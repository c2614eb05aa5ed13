// SPDX-License-Identifier: MIT
// The keys that many readers reach for first, on codes the key
// table leaves free: / ? N for pattern searches, U to take the marks of
// the matches off, H and F1 for help, a digit to go to a line, J K B as
// Down, Up and PgUp. And the marks' part in the keys of the table: they
// follow the hits of F and R and end with a command that leaves the page.
#include <memory>

#include "platform/key_event.h"
#include "search/line_matcher.h"
#include "viewer/viewer.h"

namespace quire {

bool Viewer::DispatchPagerKey(KeyEvent key) {
  if (key.extended) {
    if (key.code != scan::kF1) return false;
    help_window_.ShowHelp();
    return true;
  }
  switch (key.code) {
    case '/':
      pattern_search_.Find(false);
      break;
    case '?':
      pattern_search_.Find(true);
      break;
    case 'N':
      pattern_search_.Repeat();
      break;
    case 'U':
      // Also the marks a box put back after they had ended.
      marks_.Clear();
      page_.DrawPage();
      break;
    case 'H':
      help_window_.ShowHelp();
      break;
    case 'J':
      page_.LineDown();
      break;
    case 'K':
      page_.LineUp();
      break;
    case 'B':
      PageUp();
      break;
    default:
      if (key.code < '0' || key.code > '9') return false;
      go_to_line_.Run(key.code);
      break;
  }
  return true;
}

bool Viewer::EndMarksBefore(KeyEvent key) {
  if (key.extended) return false;
  const ManuscriptHeader& h = image_.header();
  bool leaves = false;
  switch (key.code) {
    case 'T':
      leaves = h.fileOutputAllowed();
      break;
    case 'P':
      leaves = h.printingAllowed();
      break;
    case 'M':
    case keys::kEsc:
      leaves = h.sectionCount() > 1;
      break;
    case 'X':
    case 'I':
      leaves = true;
      break;
    default:
      break;
  }
  return leaves && marks_.Clear();
}

void Viewer::FollowTextSearch(KeyEvent key, unsigned hits_before) {
  if (key.extended || (key.code != 'F' && key.code != 'R')) return;
  if (search_.HitCount() != hits_before) {
    const LineNumber line = static_cast<LineNumber>(search_.ResumeLine() - 1);
    const LineMatch hit{search_.LastHitPos() - 1, search_.SearchText().size()};
    marks_.Follow(std::make_shared<TextMatcher>(search_.SearchPattern()), line,
                  hit);
    page_.DrawPage();
    return;
  }
  // A new text searched without a hit (a miss, or Esc during the scan)
  // ends the marks of the last search; a repeat's miss keeps them.
  if (key.code == 'F' && dialogues_.LastExitKey() != Dialogues::kCancelled &&
      marks_.Clear())
    page_.DrawPage();
}

}  // namespace quire
