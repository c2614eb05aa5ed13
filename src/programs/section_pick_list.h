// SPDX-License-Identifier: MIT
// The section pick list: the full-screen chooser of the section menu. It
// lays the book's section titles out in one, two or three columns, draws
// the optional banner between shaded strips, and moves a highlight bar
// with the cursor keys until Enter, Esc or Q.
#ifndef QUIRE_PROGRAMS_SECTION_PICK_LIST_H_
#define QUIRE_PROGRAMS_SECTION_PICK_LIST_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "book/header_strings.h"

namespace quire {

class Bars;
class Keyboard;
struct ManuscriptHeader;
class ScreenWriter;
class Windows;

/// The colours of one opening of the menu: the colour numbers of the
/// screen and the list (MenuFore on MenuBack) and the attribute byte of
/// the highlight bar (MenuBarAttr).
struct MenuColours {
  int fore = 15;
  int back = 1;
  uint8_t bar_attr = 0x30;

  bool operator==(const MenuColours&) const = default;
};

/// Where the items of the list stand. Items are numbered from 1 down
/// column 1, then down column 2, then down column 3; the k-th item of any
/// column stands on row top_row + k.
struct PickLayout {
  int columns = 1;
  /// The last item of column 1 (n with one column).
  int col1_last = 0;
  /// The last item of column 2 (three columns; otherwise n).
  int col2_last = 0;
  /// The screen columns where the titles of columns 1, 2, 3 begin (0 for
  /// an unused column).
  int x[3] = {0, 0, 0};
  int top_row = 0;

  /// Screen column and row of item i (1..n).
  int ItemColumn(int i) const;
  int ItemRow(int i) const;

  /// The item that Left or Right moves to from item s of n: to the same
  /// row of another column, at most n. With one column s itself.
  int Left(int s, int n) const;
  int Right(int s, int n) const;
};

/// Longest title a three-column list shows; longer ones are cut to it.
constexpr int kThreeColumnTitleLimit = 22;

/// The layout of n items whose titles are `title_width` characters wide,
/// centred around row 14 whatever the height of the screen. When the
/// lowest item would stand on or below the bottom row of a screen of
/// `screen_rows` rows (fewer than 25), the whole list moves up just far
/// enough to clear it.
PickLayout ComputePickLayout(int n, int title_width, int screen_rows);

/// The banner's decorative strip for `side` 1 (left, 20 characters) or 2
/// (right, 19 characters), chosen by the range of `menu_style`.
std::string ShadeStrip(int side, uint8_t menu_style);

/// How the reader left the list.
enum class PickOutcome {
  kAccepted,   // Enter
  kCancelled,  // Esc
  kQuit,       // Q: the caller gives the screen back and ends the program
};

class SectionPickList {
 public:
  /// Help text on the bottom row, over the frame.
  static constexpr const char* kHelpText =
      " Select with arrow keys, Enter to accept, Esc to cancel, Q to quit ";

  /// Everything passed in must outlive the list. `title_width` is the
  /// common length of the section titles; a three-column list that meets
  /// a longer title than it can show lowers it to 22 for the rest of the
  /// run (and cuts the titles in `header` to match).
  /// `written` holds the banner and section titles as written
  /// (header_strings.h), drawn in place of their code page 437 forms.
  SectionPickList(ScreenWriter& writer, Windows& windows, Keyboard& keyboard,
                  Bars& bars, ManuscriptHeader& header, uint8_t& title_width,
                  TextView written = {});

  /// Draws the list over the whole screen of `screen_rows` rows (already
  /// blank in the menu colours), with `*current_section` highlighted, and
  /// reads keys until Enter, Esc or Q. `*current_section` then holds the
  /// last highlighted section, whatever the outcome. The cursor is hidden
  /// on return. Only two items are redrawn per key.
  PickOutcome RunSectionPickList(const MenuColours& colours, int screen_rows,
                                 uint8_t* current_section);

  /// The layout of the last opening.
  const PickLayout& layout() const { return layout_; }

  /// Called after every key: takes on a new terminal height and returns
  /// the new row count, or 0 when the height is unchanged. The list is then
  /// drawn again over the whole new screen.
  void set_resize_hook(std::function<int()> hook) {
    resize_hook_ = std::move(hook);
  }

 private:
  /// Works out the layout, cutting the titles for three columns.
  void Arrange(int screen_rows);
  void DrawList(const MenuColours& colours, int screen_rows, int current);
  void DrawBanner(const MenuColours& colours);
  void DrawSectionItem(int i, uint8_t attr);
  /// The item a navigation key moves to from s, or s.
  int Navigate(uint8_t scan_code, int s) const;

  ScreenWriter& writer_;
  Windows& windows_;
  Keyboard& keyboard_;
  Bars& bars_;
  ManuscriptHeader& header_;
  uint8_t& title_width_;
  HeaderStrings written_;
  PickLayout layout_;
  int count_ = 0;
  std::function<int()> resize_hook_;
};

}  // namespace quire

#endif  // QUIRE_PROGRAMS_SECTION_PICK_LIST_H_
