// SPDX-License-Identifier: MIT
#include "programs/section_menu.h"

#include <algorithm>
#include <array>

#include "book/book_image.h"
#include "book/header_limits.h"
#include "platform/video_memory.h"
#include "screen/dialogues.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "viewer/bars.h"
#include "viewer/colours.h"
#include "viewer/page_display.h"
#include "viewer/view_state.h"

namespace quire {

namespace {

/// By units digit (index 0 stands for 10): the list's attribute and the
/// highlight bar's.
struct ColourPair {
  uint8_t menu_attr;
  uint8_t bar_attr;
};
constexpr std::array<ColourPair, 10> kColourPairs = {{
    {0x9F, 0xF0},  // 0 (10): white on light blue, black on white
    {0x1F, 0x30},  // 1: white on blue, black on cyan
    {0x07, 0x30},  // 2: light grey on black
    {0x07, 0x40},  // 3: light grey on black, black on red
    {0x4F, 0x30},  // 4: white on red
    {0x2F, 0x02},  // 5: white on green, green on black
    {0x02, 0x70},  // 6: green on black, black on light grey
    {0x02, 0x20},  // 7: green on black, black on green
    {0x6F, 0xE0},  // 8: white on brown, black on yellow
    {0x9F, 0x0F},  // 9: white on light blue, white on black
}};

constexpr MenuColours kMonochromeColours{15, 0, 0x70};

}  // namespace

MenuColours ChooseMenuColours(bool colour_display, uint8_t* menu_style) {
  if (!colour_display) return kMonochromeColours;
  if (*menu_style > kMaxMenuStyle) *menu_style = 1;
  const ColourPair& pair = kColourPairs[*menu_style % 10];
  MenuColours colours;
  colours.fore = pair.menu_attr % 16;
  colours.back = pair.menu_attr / 16;
  colours.bar_attr = pair.bar_attr;
  return colours;
}

LineNumber SectionJumpLine(LineNumber start, LineNumber line_count) {
  // The binder writes valid starts; a damaged one must still leave the
  // view inside the book.
  if (line_count == 0) return 1;
  return std::clamp<LineNumber>(start, 1, line_count);
}

SectionMenu::SectionMenu(const ScreenServices& screen, PageDisplay& page,
                         ViewState& view, BookImage& book, uint8_t& title_width)
    : screen_(screen),
      page_(page),
      view_(view),
      book_(book),
      pick_list_(screen.writer, screen.windows, screen.keyboard, screen.bars,
                 book.header(), title_width, book.headerStrings()) {}

PickOutcome SectionMenu::OpenSectionMenu() {
  screen_.colours.BrightBackgroundsOn(screen_.colours.AdapterKind());
  uint8_t style = book_.header().menuStyle();
  const MenuColours colours =
      ChooseMenuColours(screen_.writer.IsColourDisplay(), &style);
  book_.header().setMenuStyle(style);

  const int rows = screen_.colours.ScreenRows();
  screen_.windows.FillRect(1, 1, VideoMemory::kColumns, rows, colours.fore,
                           colours.back, ' ');
  const PickOutcome outcome =
      pick_list_.RunSectionPickList(colours, rows, &view_.currentSection);
  if (outcome == PickOutcome::kQuit) return outcome;

  if (outcome == PickOutcome::kAccepted) {
    screen_.dialogues.set_last_exit_key(0);
    view_.MoveTo(SectionJumpLine(book_.sectionStart(view_.currentSection),
                                 view_.lineCount));
  } else {
    screen_.dialogues.set_last_exit_key(Dialogues::kCancelled);
  }
  screen_.bars.DrawBars();
  page_.DrawPage();
  return outcome;
}

}  // namespace quire
