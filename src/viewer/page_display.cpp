// SPDX-License-Identifier: MIT
#include "viewer/page_display.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "book/book_image.h"
#include "book/header_limits.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "platform/cp437.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "viewer/colours.h"
#include "viewer/scroll_into_view.h"
#include "viewer/view_state.h"

namespace quire {

namespace {

constexpr int kColumns = 80;
constexpr uint8_t kLeftMark = 0xAE;   // "«"
constexpr uint8_t kRightMark = 0xAF;  // "»"

/// One screen row being painted, in the video memory's own layout, so that
/// it goes to the screen in one copy. Columns outside 1..80 are dropped, so
/// no step of the walk can write into the next row or the bottom bar. A row
/// of a UTF-8 book may hold characters beyond code page 437 (Glyph); the
/// characters of such a row are kept beside its bytes from the first one on.
class RowCells {
 public:
  explicit RowCells(uint8_t attr) { Repeat(1, kColumns, ' ', attr); }
  void Put(int col, uint8_t ch, uint8_t attr) { Repeat(col, 1, ch, attr); }
  void Repeat(int col, int count, uint8_t ch, uint8_t attr) {
    const int first = std::max(col, 1);
    const int last = std::min(col + count - 1, kColumns);
    for (int c = first - 1; c < last; ++c)
      Set(c, ch, attr);
  }
  void Text(int col, std::string_view text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i)
      Put(col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  }
  /// A character of `width` columns whose first code point is `code`,
  /// stored as the UTF-8 `utf8` with the marks that join it. Where the
  /// right edge cuts a wide one, its visible half is a blank.
  void Glyph(int col, char32_t code, std::string_view utf8, int width,
             uint8_t attr) {
    if (col < 1 || col > kColumns) return;
    if (width == 2 && col == kColumns) {
      Put(col, ' ', attr);
      return;
    }
    TextChar ch;
    // Most characters come without marks: their stored bytes are the code
    // point's own, and nothing needs reading again.
    size_t pos = 0;
    if (utf8.size() == Utf8Length(code)) {
      ch.base = code;
      ch.width = CharWidth(code);
    } else if (!NextTextChar(utf8, &pos, &ch)) {
      ch.base = U' ';
    }
    UnicodeCell u{};
    uint8_t byte = 0;
    const int cells = CellOfChar(ch, &u, &byte);
    Set(col - 1, byte, attr);
    if (u.empty()) return;
    if (glyph_end_ == 0) unicode_.fill(UnicodeCell{});
    unicode_[col - 1] = u;
    if (cells == 2) {
      Set(col, ' ', attr);
      unicode_[col].base = UnicodeCell::kRightHalf;
    }
    glyph_end_ = std::max(glyph_end_, col - 1 + cells);
  }
  /// A cell line's run of a character beyond ASCII from column `col`
  /// (which may lie left of the row): `width` columns in all.
  void Glyphs(int col, const CellRun& run, int width, uint8_t attr) {
    const int each = width / std::max<int>(run.count, 1);
    for (int c = col; c < col + width && c <= kColumns; c += each) {
      if (c >= 1)
        Glyph(c, run.code, run.utf8, each, attr);
      else if (c + each > 1)
        Put(1, ' ', attr);  // the half of a wide one right of the edge
    }
  }
  void Flush(ScreenWriter& writer, int row) const {
    writer.WriteRow(row, bytes_.data(),
                    glyph_end_ > 0 ? unicode_.data() : nullptr);
  }

 private:
  // Writes cell `c` (0-based, inside the row). Inline: every cell of every
  // row comes here.
  [[gnu::always_inline]] void Set(int c, uint8_t ch, uint8_t attr) {
    if (c < glyph_end_) Unglyph(c);
    bytes_[2 * c] = ch;
    bytes_[2 * c + 1] = attr;
  }
  // Cell `c` (0-based) is written over: it holds no character beyond code
  // page 437 any more, and the other half of a wide character it held
  // shows as a blank.
  void Unglyph(int c) {
    if (unicode_[c].right_half())
      Blank(c - 1);
    else if (c + 1 < kColumns && unicode_[c + 1].right_half())
      Blank(c + 1);
    unicode_[c] = UnicodeCell{};
  }
  void Blank(int c) {
    unicode_[c] = UnicodeCell{};
    bytes_[2 * c] = ' ';
  }

  static size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  }

  std::array<uint8_t, 2 * kColumns> bytes_;
  // Left as it is until the row's first character beyond code page 437.
  std::array<UnicodeCell, kColumns> unicode_;
  // One past the last cell that held such a character; 0 while none did.
  int glyph_end_ = 0;
};

// Characters that show nothing on the text's own background.
bool IsBlank(uint8_t ch) {
  return ch == ' ' || ch == 0x00 || ch == 0xFF;
}

}  // namespace

PageDisplay::PageDisplay(ScreenWriter& writer, TextConsole& text,
                         const BookImage& image, const LineDecoder& decoder,
                         Colours& colours, ViewState& view)
    : writer_(writer),
      text_(text),
      image_(image),
      decoder_(decoder),
      colours_(colours),
      view_(view) {}

void PageDisplay::PrepareMargin() {
  margin_text_.assign(
      std::min<int>(image_.header().leftMargin(), kMaxLeftMargin), ' ');
}

void PageDisplay::DrawPage() {
  const int rows = colours_.ScreenRows();
  for (int row = 2; row <= rows - 1; ++row)
    DrawLine(view_.linesAbove + static_cast<LineNumber>(row - 1), row);
}

int PageDisplay::LastInkColumn(LineNumber n) const {
  if (n == 0 || n > view_.lineCount) return 0;
  const uint8_t normal = colours_.NormalAttr();
  LineWalker walk = WalkLine(decoder_, n, normal);
  int last = 0;
  for (LineItem item; walk.Next(&item);) {
    switch (item.kind) {
      case ItemKind::Run:
        // A blank in a colour of its own shows, as a blank on the text's
        // own background does not.
        if (item.run.count > 0 &&
            (!IsBlank(item.run.character) ||
             (item.run.attribute & 0xF0) != (normal & 0xF0)))
          last = item.column + item.width - 1;
        break;
      case ItemKind::Phrase:
        for (size_t i = 0; i < item.text.size(); ++i)
          if (!IsBlank(static_cast<uint8_t>(item.text[i])))
            last = item.column + static_cast<int>(i);
        break;
      case ItemKind::Char:
        if (!IsBlank(item.byte) && item.byte != kFormFeedByte)
          last = item.column;
        break;
      case ItemKind::Glyph:
        last = item.column + item.width - 1;
        break;
      default:  // tabs, marks, "~" and the hidden start show nothing
        break;
    }
  }
  return last;
}

void PageDisplay::ScrollIntoView(LineNumber n, int first, int count) {
  view_.hScroll = HScrollToShow(view_.hScroll, first, count, LastInkColumn(n));
}

void PageDisplay::DrawLine(LineNumber n, int row) {
  const uint8_t normal = colours_.NormalAttr();
  const uint8_t highlight = colours_.HighlightAttr();
  RowCells cells(normal);
  if (n == 0 || n > view_.lineCount) {
    cells.Flush(writer_, row);
    return;
  }

  LineWalker walk = WalkLine(decoder_, n, normal);
  LineItem item;
  uint8_t attr = normal;  // switched by the mark codes
  CellRun run;            // the last run read
  run.attribute = normal;
  run.character = ' ';
  auto apply_mark = [&](uint8_t b) {
    attr = MarkCodes::SwitchesOn(b) ? highlight : normal;
  };

  // The margin first: a phrase's letters across the left edge may stand
  // over it.
  if (!walk.cell_line()) cells.Text(1, margin_text_, normal);

  const int h = view_.hScroll;
  int col;
  bool nothing_in_view = false;
  if (h > 0) {
    // Skip what lies left of the view. The item that carries the count
    // past hScroll is consumed here; marks still switch the attribute, so
    // emphasis does not depend on how far the line is scrolled.
    std::string_view crossing;  // letters of a phrase across the edge
    int crossing_start = 0;     // its first line column
    while (!walk.AtEnd() && walk.used() <= h) {
      walk.Next(&item);
      crossing = {};
      if (item.kind == ItemKind::Run) {
        run = item.run;
      } else if (item.kind == ItemKind::Mark) {
        apply_mark(item.byte);
      } else if (item.kind == ItemKind::Phrase) {
        crossing = item.text;
        crossing_start = item.column;
      }
    }
    const int used = walk.used();
    if (walk.AtEnd() && used <= h) {
      col = 1;
      nothing_in_view = true;
    } else {
      col = used - h + 1;
      // The rest of an item that crosses the left edge: blanks for a tab
      // or a character, the remaining cells of the run for a cell line.
      if (run.code == 0)
        cells.Repeat(1, std::min(col - 1, kColumns), run.character,
                     run.attribute);
      else if (col > 1)
        cells.Glyphs(item.column - h, run, item.width, run.attribute);
      // A phrase shows the letters right of the edge, as the same text
      // stored letter by letter would.
      if (!crossing.empty() && used > h)
        cells.Text(1, crossing.substr(h + 1 - crossing_start), attr);
    }
  } else {
    col = walk.used() + 1;
  }

  if (!nothing_in_view) {
    while (walk.Next(&item)) {
      switch (item.kind) {
        case ItemKind::Run:
          if (col <= kColumns) {
            if (item.run.code != 0) {
              cells.Glyphs(col, item.run, item.width, item.run.attribute);
            } else {
              const int written =
                  std::min<int>(item.run.count, kColumns + 1 - col);
              cells.Repeat(col, written, item.run.character,
                           item.run.attribute);
            }
          }
          col += item.width;
          continue;
        case ItemKind::Mark:
          apply_mark(item.byte);
          continue;
        case ItemKind::HiddenStart:
          continue;
        default:
          break;
      }
      if (col > kColumns) {
        // Beyond the right edge a tab or a phrase only counts its
        // columns; a character or "~" ends the walk, and the marks met
        // before it give the colour of the fill and the edge marks.
        if (item.kind == ItemKind::Tab || item.kind == ItemKind::Phrase) {
          col += item.width;
          continue;
        }
        break;
      }
      switch (item.kind) {
        case ItemKind::Tab:
          cells.Repeat(col, std::min(kTabBlanks, kColumns + 1 - col), ' ',
                       attr);
          break;
        case ItemKind::Phrase:
          cells.Text(col, item.text, attr);
          break;
        case ItemKind::Char:
          cells.Put(col, item.byte == kFormFeedByte ? ' ' : item.byte, attr);
          break;
        case ItemKind::Glyph:
          cells.Glyph(col, item.code, item.text, item.width, attr);
          break;
        default:  // "~" takes no column
          break;
      }
      col += item.width;
    }

    // "»" whenever anything visible lies beyond column 80.
    if (col > kColumns && LastInkColumn(n) > h + kColumns)
      cells.Put(kColumns, kRightMark, attr);
  }

  col = std::min(col, kColumns + 1);
  cells.Repeat(col, kColumns + 1 - col, ' ', attr);
  if (h > 0) cells.Put(1, kLeftMark, attr);
  cells.Flush(writer_, row);
  if (painter_ != nullptr) painter_->PaintLine(n, row);
}

void PageDisplay::ScrollWindow(bool down) {
  colours_.UseNormalAttr();
  text_.SetWindow(1, 2, kColumns, colours_.ScreenRows() - 1);
  text_.HomeCursor();
  if (down) {
    text_.InsertLine();
  } else {
    text_.DeleteLine();
  }
  text_.ResetWindow();
}

void PageDisplay::LineDown() {
  const int rows = colours_.ScreenRows();
  if (view_.LastLineInView(rows) >= view_.lineCount) return;
  ScrollWindow(false);
  view_.MoveTo(static_cast<LineNumber>(view_.firstLine + 1));
  DrawLine(static_cast<LineNumber>(view_.LastLineInView(rows)), rows - 1);
}

void PageDisplay::LineUp() {
  if (view_.linesAbove == 0) return;
  ScrollWindow(true);
  view_.MoveTo(static_cast<LineNumber>(view_.firstLine - 1));
  DrawLine(view_.firstLine, 2);
}

void PageDisplay::TabLeft() {
  view_.hScroll = view_.hScroll < 8 ? 0 : view_.hScroll - 8;
  DrawPage();
}

void PageDisplay::TabRight() {
  if (view_.hScroll > kMaxScrollStart) return;
  view_.hScroll = static_cast<uint8_t>(view_.hScroll + 8);
  DrawPage();
}

}  // namespace quire
