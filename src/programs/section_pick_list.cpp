// SPDX-License-Identifier: MIT
#include "programs/section_pick_list.h"

#include <algorithm>

#include "book/manuscript_image.h"
#include "platform/key_event.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "viewer/bars.h"

namespace quire {

namespace {

// Lays out section titles in up to three columns, draws them with an optional banner and moves a
// highlight bar over them until the reader accepts, cancels or quits. RunSectionPickList sets
// count_ first, because Arrange, DrawList and Navigate read it. Arrange then fills layout_, which
// gives an item its column and row for drawing and its neighbour for Left and Right. A resize
// repeats the arranging and drawing with the new row count. Items are numbered from 1 down the
// columns.
constexpr int kCentreRow = 14;
// The two strips and the banner's middle must add up to a full row: 20 + 41 + 19 = 80.
constexpr int kLeftStripWidth = 20;
constexpr int kRightStripWidth = 19;
constexpr int kBannerMiddleWidth = 41;
constexpr int kBannerTextFore = 14;  // yellow on the menu background
constexpr uint8_t kUpperHalfBlock = 0xDF;
constexpr uint8_t kLowerHalfBlock = 0xDC;
constexpr uint8_t kLightShade = 0xB0;
constexpr uint8_t kMediumShade = 0xB1;
constexpr uint8_t kDarkShade = 0xB2;
constexpr uint8_t kFullBlock = 0xDB;

int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace

// col1_last and col2_last are the numbers of the last items in their columns. With 40 items they
// are 14 and 27, so item 20 stands in column 2 and item 28 in column 3.
int PickLayout::ItemColumn(int i) const {
  if (columns == 1 || i <= col1_last) return x[0];
  if (columns == 2 || i <= col2_last) return x[1];
  return x[2];
}

// top_row is the row above the first item, since the offset within a column starts at 1: with 20
// items top_row is 9, and items 1 and 11 both stand on row 10.
int PickLayout::ItemRow(int i) const {
  if (columns == 1 || i <= col1_last) return top_row + i;
  if (columns == 2 || i <= col2_last) return top_row + (i - col1_last);
  return top_row + (i - col2_last);
}

// From column 1 this wraps to the last column, and min stops at n where that column is shorter:
// with 40 items, 14 would give 14 + 27 = 41 and lands on 40.
int PickLayout::Left(int s, int n) const {
  const int c1 = col1_last, c2 = col2_last;
  switch (columns) {
    case 2:
      return s <= c1 ? std::min(s + c1, n) : s - c1;
    case 3:
      if (s <= c1) return std::min(s + c2, n);  // round to column 3
      if (s <= c2) return s - c1;
      return s - c2 + c1;
    default:
      return s;
  }
}

int PickLayout::Right(int s, int n) const {
  const int c1 = col1_last, c2 = col2_last;
  // With two columns the neighbour is the same on either side, so Left and Right agree: of 19
  // items, 10 goes to 19, and 19 goes to 9.
  switch (columns) {
    case 2:
      return s <= c1 ? std::min(s + c1, n) : s - c1;
    case 3:
      // Column 2 may be a row shorter than column 1, so from the last row
      // of column 1 this lands on the first item of column 3.
      if (s <= c1) return s + c1;
      // With 35 items the columns end at 12, 24 and 35: from 24 the sum is 36, which min brings
      // back to 35.
      if (s <= c2) return std::min(s - c1 + c2, n);
      return s - c2;  // round to column 1
    default:
      return s;
  }
}

PickLayout ComputePickLayout(int n, int title_width, int screen_rows) {
  PickLayout layout;
  const int half = title_width / 2;
  if (n <= 16) {
    layout.columns = 1;
    layout.col1_last = n;
    layout.col2_last = n;
    // Half the common title width is taken off a fixed centre column, so titles of 20 characters
    // start at column 31.
    layout.x[0] = 41 - half;
    layout.top_row = kCentreRow - n / 2;
    // 8 items get top_row 9 and fill rows 10 to 17; 16 items get top_row 7 and fill rows 8 to 23.
    if (n < 9) --layout.top_row;
    if (n == 16) ++layout.top_row;
  } else if (n <= 32) {
    layout.columns = 2;
    layout.col1_last = CeilDiv(n, 2);
    layout.col2_last = n;
    layout.x[0] = 21 - half;
    layout.x[1] = 61 - half;
    layout.top_row = kCentreRow - layout.col1_last / 2;
    if (n > 30) ++layout.top_row;
  } else {
    layout.columns = 3;
    layout.col1_last = CeilDiv(n, 3);
    // What column 1 leaves is halved, rounding up, so no column is longer than the one before it:
    // 34 items give 12, 11 and 11.
    layout.col2_last = layout.col1_last + CeilDiv(n - layout.col1_last, 2);
    layout.x[0] = 17 - half;
    layout.x[1] = 41 - half;
    layout.x[2] = 65 - half;
    layout.top_row = kCentreRow - layout.col1_last / 2;
  }
  // Column 1 is the longest. On a screen of fewer than 25 rows its last
  // item could fall on the bottom row (frame and help text) or off the
  // screen: lift the list until it clears that row.
  const int lowest = layout.top_row + layout.col1_last;
  const int last_free_row = screen_rows - 1;
  // With 16 items on 20 rows the last would stand on row 23, 4 below row 19, so top_row goes from
  // 7 to 3. The floor of 0 keeps item 1 from rising above row 1.
  if (lowest > last_free_row)
    layout.top_row = std::max(0, layout.top_row - (lowest - last_free_row));
  return layout;
}

std::string ShadeStrip(int side, uint8_t menu_style) {
  const int width = side == 1 ? kLeftStripWidth : kRightStripWidth;
  if (menu_style <= 10) {
    // Light shading that darkens towards the middle of the banner.
    std::string left = std::string(11, kLightShade) +
                       std::string(5, kMediumShade) +
                       std::string(3, kDarkShade) + std::string(1, kFullBlock);
    if (side == 1) return left;
    // Mirrored, then cut from 20 characters to 19: the full block stays next to the middle, and
    // one light shade is lost at the screen's right edge.
    std::string right(left.rbegin(), left.rend());
    return right.substr(0, kRightStripWidth);
  }
  // Styles above 40 pass all the tests below and keep the full block.
  uint8_t ch = kFullBlock;
  if (menu_style <= 20) {
    ch = kLightShade;
  } else if (menu_style <= 30) {
    ch = kMediumShade;
  } else if (menu_style <= 40) {
    ch = kDarkShade;
  }
  return std::string(width, static_cast<char>(ch));
}

SectionPickList::SectionPickList(ScreenWriter& writer, Windows& windows,
                                 Keyboard& keyboard, Bars& bars,
                                 ManuscriptHeader& header, uint8_t& title_width,
                                 TextView written)
    : writer_(writer),
      windows_(windows),
      keyboard_(keyboard),
      bars_(bars),
      header_(header),
      title_width_(title_width),
      written_(written) {}

// Besides filling layout_, this can shorten titles in header_ and change title_width_, a reference
// to the caller's own variable. One or two columns leave the titles whole.
void SectionPickList::Arrange(int screen_rows) {
  layout_ = ComputePickLayout(count_, title_width_, screen_rows);
  if (layout_.columns != 3) return;
  // Three columns leave room for 22 characters between two column starts.
  // Longer titles are cut in the header itself, so that the top bar shows
  // them cut too, and stay cut for the rest of the run.
  const int limit = layout_.x[1] - layout_.x[0] - 2;
  bool cut = false;
  for (int i = 1; i <= count_; ++i) {
    std::string title = header_.sectionTitle(i);
    if (static_cast<int>(title.size()) > limit) {
      header_.setSectionTitle(i, title.substr(0, limit));
      cut = true;
    }
  }
  if (!cut) return;
  // The column starts depend on the title width, so they are worked out again: a width of 30 had
  // put them at 2, 26 and 50.
  title_width_ = static_cast<uint8_t>(kThreeColumnTitleLimit);
  layout_ = ComputePickLayout(count_, title_width_, screen_rows);
}

// Moving the bar is two calls of this: the old item in the list's attribute, the new one in the
// bar's.
void SectionPickList::DrawSectionItem(int i, uint8_t attr) {
  const std::string title = header_.sectionTitle(i);
  if (std::string_view utf8;
      written_.Find(HeaderSlot::kSection + i - 1, &utf8)) {
    // In the columns of the padded (or cut) title in the header.
    writer_.WriteUtf8Within(layout_.ItemColumn(i), layout_.ItemRow(i), attr,
                            utf8, static_cast<int>(title.size()), true);
    return;
  }
  writer_.WriteAttrText(layout_.ItemColumn(i), layout_.ItemRow(i), attr, title);
}

// Takes two rows more than it has lines: 3 lines stand on rows 2 to 4, between half-block edges on
// rows 1 and 5.
void SectionPickList::DrawBanner(const MenuColours& colours) {
  const int lines = header_.bannerLineCount();
  if (lines == 0) return;
  const uint8_t style = header_.menuStyle();
  const uint8_t attr = ScreenWriter::ComposeAttr(colours.fore, colours.back);
  const std::string left = ShadeStrip(1, style);
  const std::string right = ShadeStrip(2, style);
  auto row_text = [&](uint8_t middle) {
    return left + Windows::FilledString(middle, kBannerMiddleWidth) + right;
  };
  writer_.WriteAttrText(1, 1, attr, row_text(kUpperHalfBlock));
  for (int r = 2; r <= lines + 1; ++r) {
    // The whole row is written first, since the text then goes over its blank middle. Slots count
    // from 0 and bannerLine from 1, hence r - 2 and r - 1.
    writer_.WriteAttrText(1, r, attr, row_text(' '));
    if (std::string_view utf8;
        written_.Find(HeaderSlot::kBanner + r - 2, &utf8))
      writer_.WriteCentredUtf8(
          1, VideoMemory::kColumns, r,
          ScreenWriter::ComposeAttr(kBannerTextFore, colours.back), utf8);
    else
      writer_.WriteCentred(1, VideoMemory::kColumns, r, kBannerTextFore,
                           colours.back, header_.bannerLine(r - 1));
  }
  writer_.WriteAttrText(1, lines + 2, attr, row_text(kLowerHalfBlock));
}

void SectionPickList::DrawList(const MenuColours& colours, int screen_rows,
                               int current) {
  const uint8_t attr = ScreenWriter::ComposeAttr(colours.fore, colours.back);
  // The order matters: the banner goes over the frame's top edge, the bar over the plain copy of
  // the current item, and the help text over the frame's bottom row.
  writer_.DrawFrame(1, 1, VideoMemory::kColumns, screen_rows, colours.fore,
                    colours.back, frame::kSingle);
  DrawBanner(colours);
  for (int i = 1; i <= count_; ++i)
    DrawSectionItem(i, attr);
  DrawSectionItem(current, colours.bar_attr);
  bars_.WriteCentredAttr(1, VideoMemory::kColumns, screen_rows, attr,
                         kHelpText);
}

// Up and Down follow the item numbers, so they pass from the foot of one column to the head of the
// next and wrap between 1 and n. Other scan codes leave the item as it is.
int SectionPickList::Navigate(uint8_t scan_code, int s) const {
  const int n = count_;
  switch (scan_code) {
    case scan::kUp:
      return s == 1 ? n : s - 1;
    case scan::kDown:
      return s == n ? 1 : s + 1;
    case scan::kHome:
      return 1;
    case scan::kEnd:
      return n;
    case scan::kLeft:
      return layout_.Left(s, n);
    case scan::kRight:
      return layout_.Right(s, n);
    default:
      return s;
  }
}

// The highlight's last place is written back to *current_section in all three endings, not only on
// Enter.
PickOutcome SectionPickList::RunSectionPickList(const MenuColours& colours,
                                                int screen_rows,
                                                uint8_t* current_section) {
  count_ =
      std::min<int>(header_.sectionCount(), ManuscriptHeader::kMaxSections);
  // The highlight always stands on an item, whatever the caller kept.
  int current = *current_section;
  if (current < 1 || current > count_) current = 1;
  Arrange(screen_rows);
  DrawList(colours, screen_rows, current);

  const uint8_t attr = ScreenWriter::ComposeAttr(colours.fore, colours.back);
  PickOutcome outcome;
  for (;;) {
    KeyEvent key = keyboard_.ReadKeyEvent();
    // Asked only after a key has arrived; that key is still handled below, in the new layout.
    if (const int rows = resize_hook_ ? resize_hook_() : 0; rows > 0) {
      screen_rows = rows;
      windows_.FillRect(1, 1, VideoMemory::kColumns, screen_rows,
                        colours.fore, colours.back, ' ');
      Arrange(screen_rows);
      DrawList(colours, screen_rows, current);
    }
    // Scan codes are upper-cased as well: Alt-F1 (68h) acts as Up (48h).
    const uint8_t code = Keyboard::UpperCaseCode(key.code);
    DrawSectionItem(current, attr);
    if (keyboard_.LastKeyExtended()) current = Navigate(code, current);
    DrawSectionItem(current, colours.bar_attr);
    // Extended keys stop here because their scan codes overlap the characters: Page Down is 51h,
    // which is also the letter Q.
    if (keyboard_.LastKeyExtended()) continue;
    if (code == keys::kEnter) {
      outcome = PickOutcome::kAccepted;
      break;
    }
    if (code == keys::kEsc) {
      outcome = PickOutcome::kCancelled;
      break;
    }
    if (code == 'Q') {
      outcome = PickOutcome::kQuit;
      break;
    }
  }
  *current_section = static_cast<uint8_t>(current);
  windows_.HideCursor();
  return outcome;
}

}  // namespace quire
