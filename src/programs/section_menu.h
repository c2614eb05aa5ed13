// SPDX-License-Identifier: MIT
// The section menu: the full screen in the menu's colours, the section
// pick list over it, and a jump to the first line of the chosen section.
// It opens at start-up in a book of two or more sections, and on M, F10
// and Esc from the page.
#ifndef QUIRE_PROGRAMS_SECTION_MENU_H_
#define QUIRE_PROGRAMS_SECTION_MENU_H_

#include <cstdint>

#include "book/book_image.h"
#include "programs/section_pick_list.h"
#include "viewer/screen_services.h"

namespace quire {

class PageDisplay;
struct ViewState;

/// The menu's colours. On a colour display the units digit of
/// `*menu_style` (0 counting as 10) picks the pair; a style above 50 is
/// first rewritten to 1 in `*menu_style`, for the rest of the run. A
/// monochrome display always gets white on black with a black-on-grey bar
/// and leaves the style alone.
MenuColours ChooseMenuColours(bool colour_display, uint8_t* menu_style);

/// The line a section starts on, kept inside the book: `start` as the
/// header gives it, brought into 1..line_count.
LineNumber SectionJumpLine(LineNumber start, LineNumber line_count);

class SectionMenu {
 public:
  /// Everything passed in must outlive the menu. `title_width` is the
  /// common length of the section titles (see SectionPickList).
  SectionMenu(const ScreenServices& screen, PageDisplay& page, ViewState& view,
              BookImage& book, uint8_t& title_width);

  /// Runs the menu. Enter moves the view to the chosen section's first
  /// line (hScroll kept) and sets LastExitKey to 0; Esc leaves the view
  /// and sets it to 27; both then redraw the bars and the page. Returns
  /// kQuit when the reader pressed Q: nothing more is drawn, and the
  /// caller gives the screen back and ends the program with exit code 0.
  PickOutcome OpenSectionMenu();

  SectionPickList& pick_list() { return pick_list_; }

 private:
  ScreenServices screen_;
  PageDisplay& page_;
  ViewState& view_;
  BookImage& book_;
  SectionPickList pick_list_;
};

}  // namespace quire

#endif  // QUIRE_PROGRAMS_SECTION_MENU_H_
