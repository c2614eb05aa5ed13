// SPDX-License-Identifier: MIT
#include "platform/cell_writer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace quire {

namespace {

constexpr int kColumns = VideoMemory::kColumns;
constexpr size_t kRowBytes = VideoMemory::kRowBytes;
constexpr int kNever = 1 << 20;  // the cost of a way the terminal lacks

int Size(std::string_view s) {
  return s.empty() ? kNever : static_cast<int>(s.size());
}

void Repeat(std::string_view s, int n, std::string* out) {
  for (int i = 0; i < n; ++i)
    out->append(s);
}

// The colour number setf/setb take: the PC's order, blue and red swapped
// against the ANSI order of setaf/setab.
int PcOrder(int colour) {
  return (colour & 8) | (colour & 1) << 2 | (colour & 2) | (colour & 4) >> 2;
}

}  // namespace

CellWriter::CellWriter(const TerminalCaps& caps, bool utf8)
    : caps_(caps), utf8_(utf8) {}

void CellWriter::SetColours(ColourDepth depth,
                            bool normal_in_terminal_colours) {
  depth_ = depth;
  normal_default_ = normal_in_terminal_colours;
  ForgetLooks();
  Forget();
}

void CellWriter::ForgetLooks() {
  std::fill(std::begin(look_made_), std::end(look_made_), false);
}

void CellWriter::Resize(int lines, int cols) {
  lines_ = lines;
  cols_ = cols;
  have_.assign(static_cast<size_t>(lines) * kRowBytes, 0);
  if (!have_unicode_.empty())
    have_unicode_.assign(static_cast<size_t>(lines) * kColumns, {});
  row_known_.assign(static_cast<size_t>(lines), false);
  Forget();
}

void CellWriter::Forget() {
  valid_ = false;
  pen_known_ = false;
  cursor_known_ = false;
  region_known_ = false;
}

// --- Renditions -------------------------------------------------------------

const CellWriter::Look& CellWriter::MakeLook(uint8_t attr) const {
  Look& look = looks_[attr];
  const ColourDepth depth = drawn_mono_ ? ColourDepth::kMonochrome : depth_;
  const CellLook cell = LookForAttr(attr, depth, drawn_bright_);
  look = Look{};
  look.pen.bold = cell.bold;
  look.pen.underline = cell.underline;
  look.pen.reverse = cell.reverse;
  look.blank = cell.blank;
  // Light grey on black is the terminal's own colours where they are the
  // normal text's; a monochrome screen has renditions only.
  if (depth != ColourDepth::kMonochrome &&
      !(normal_default_ && cell.fg == 7 && cell.bg == 0)) {
    look.pen.fg = static_cast<int16_t>(cell.fg);
    look.pen.bg = static_cast<int16_t>(cell.bg);
  }
  look_made_[attr] = true;
  return look;
}

// The bytes from `from` to `to` without the reset; kNever where that
// would have to turn a rendition off.
int CellWriter::PenCost(const Pen& from, const Pen& to) const {
  if ((from.bold && !to.bold) || (from.underline && !to.underline) ||
      (from.reverse && !to.reverse))
    return kNever;
  int cost = 0;
  if (to.bold && !from.bold) cost += Size(caps_.bold);
  if (to.underline && !from.underline) cost += Size(caps_.smul);
  if (to.reverse && !from.reverse) cost += Size(caps_.rev);
  const ParamCap& fg = caps_.setaf ? caps_.setaf : caps_.setf;
  const ParamCap& bg = caps_.setab ? caps_.setab : caps_.setb;
  Pen colours = from;
  if ((to.fg < 0 && from.fg >= 0) || (to.bg < 0 && from.bg >= 0)) {
    cost += Size(caps_.op);
    colours.fg = colours.bg = -1;
  }
  if (to.fg != colours.fg) cost += fg.Cost(to.fg);
  if (to.bg != colours.bg) cost += bg.Cost(to.bg);
  return cost;
}

void CellWriter::ResetPen() {
  // The line-drawing set is ended apart, only where it is in force: the
  // terminal starts in its normal set (the shell's), and after another
  // program the console puts it back.
  SetLineDrawing(false);
  if (!caps_.sgr0_only.empty())
    out_.append(caps_.sgr0_only);
  else
    out_.append(caps_.op);
  pen_ = Pen{};
  pen_known_ = true;
}

void CellWriter::SetPen(const Pen& to) {
  if (pen_known_ && pen_ == to) return;
  const int from_here = pen_known_ ? PenCost(pen_, to) : kNever;
  if (from_here >= kNever ||
      Size(caps_.sgr0_only) + PenCost(Pen{}, to) < from_here)
    ResetPen();
  if (to.bold && !pen_.bold) out_.append(caps_.bold);
  if (to.underline && !pen_.underline) out_.append(caps_.smul);
  if (to.reverse && !pen_.reverse) out_.append(caps_.rev);
  if ((to.fg < 0 && pen_.fg >= 0) || (to.bg < 0 && pen_.bg >= 0)) {
    out_.append(caps_.op);
    pen_.fg = pen_.bg = -1;
  }
  // The foreground first, then the background, as the terminal's own
  // order of colour pairs goes.
  size_t joint = 0;
  if (to.fg != pen_.fg) {
    if (caps_.setaf)
      TerminalCaps::Append(caps_.setaf, to.fg, &out_);
    else
      TerminalCaps::Append(caps_.setf, PcOrder(to.fg), &out_);
    joint = out_.size();
  }
  if (to.bg != pen_.bg) {
    if (caps_.setab)
      TerminalCaps::Append(caps_.setab, to.bg, &out_);
    else
      TerminalCaps::Append(caps_.setb, PcOrder(to.bg), &out_);
    // Both as one rendition: ESC [ 30 m ESC [ 47 m is ESC [ 30 ; 47 m.
    if (joint != 0 && out_[joint - 1] == 'm' && out_[joint] == '\033' &&
        out_[joint + 1] == '[') {
      out_[joint - 1] = ';';
      out_.erase(joint, 2);
    }
  }
  pen_ = to;
  pen_known_ = true;
}

void CellWriter::SetLineDrawing(bool on) {
  if (line_drawing_ == on) return;
  out_.append(on ? caps_.smacs : caps_.rmacs);
  line_drawing_ = on;
}

std::string CellWriter::RenditionFor(const uint8_t* attr) {
  // Made apart from the screen's own output and rendition.
  const size_t mark = out_.size();
  const Pen pen = pen_;
  const bool known = pen_known_, line_drawing = line_drawing_;
  line_drawing_ = false;
  ResetPen();
  if (attr != nullptr) SetPen(LookOf(*attr).pen);
  std::string rendition = out_.substr(mark);
  out_.resize(mark);
  pen_ = pen;
  pen_known_ = known;
  line_drawing_ = line_drawing;
  return rendition;
}

// --- Glyphs -----------------------------------------------------------------

const CellWriter::Glyph& CellWriter::MakeGlyph(uint8_t b) const {
  Glyph& glyph = glyphs_[b];
  glyph.length = 1;
  glyph.bytes[0] = static_cast<char>(b);
  if (b >= 0x20 && b < 0x7F) return glyph;  // ASCII shows as itself
  const CellGlyph cell = GlyphFor(b);
  // A glyph the locale would not show in exactly one column would shift
  // the rest of the row: the ASCII stand-in instead. Without UTF-8, the
  // line-drawing set where the terminal really has the character.
  const char line = caps_.acs[static_cast<unsigned char>(cell.acs) & 0x7F];
  if (utf8_ && wcwidth(static_cast<wchar_t>(cell.unicode)) == 1) {
    std::string bytes;
    AppendUtf8(cell.unicode, &bytes);
    std::memcpy(glyph.bytes, bytes.data(), bytes.size());
    glyph.length = static_cast<uint8_t>(bytes.size());
  } else if (!utf8_ && cell.acs != 0 && !caps_.smacs.empty() && line != 0) {
    glyph.bytes[0] = line;
    glyph.line_drawing = true;
  } else {
    glyph.bytes[0] = cell.ascii;
  }
  return glyph;
}

// --- Cells ------------------------------------------------------------------

bool CellWriter::RowHasUnicode(const VideoMemory& video, int row) const {
  if (!Unicode()) return false;
  const UnicodeCell* have = &have_unicode_[static_cast<size_t>(row) * kColumns];
  const UnicodeCell* want = video.UnicodeRow(row + 1);
  for (int col = 0; col < kColumns; ++col)
    if (!have[col].empty() || (want != nullptr && !want[col].empty()))
      return true;
  return false;
}

void CellWriter::Keep(const VideoMemory& video, int row, int col) {
  const size_t at = static_cast<size_t>(row) * kRowBytes + 2 * col;
  have_[at] = video.data()[at];
  have_[at + 1] = video.data()[at + 1];
  if (Unicode())
    have_unicode_[static_cast<size_t>(row) * kColumns + col] =
        video.UnicodeAt(col + 1, row + 1);
}

// Whether blanks in `attr` may be erased rather than written: in the
// terminal's own rendition always, in colours where erasing fills with
// the current background.
bool CellWriter::Erasable(uint8_t attr) const {
  if (caps_.el.empty()) return false;
  const Look& look = LookOf(attr);
  if (look.pen == Pen{}) return true;
  return caps_.bce && !look.pen.underline && !look.pen.reverse;
}

void CellWriter::WriteCell(const VideoMemory& video, int row, int col) {
  const size_t at = static_cast<size_t>(row) * kRowBytes + 2 * col;
  const uint8_t ch = video.data()[at], attr = video.data()[at + 1];
  const Look& look = LookOf(attr);
  const Glyph& glyph = GlyphOf(look.blank ? 0x20 : ch);
  Keep(video, row, col);
  const bool last = col == cols_ - 1;
  SetPen(look.pen);
  SetLineDrawing(glyph.line_drawing);
  out_.append(glyph.bytes, glyph.length);
  col_ = col + 1;
  // In the last column the cursor waits at the margin, where terminals
  // differ: the next move is an absolute one.
  if (last) cursor_known_ = false;
}

bool CellWriter::CornerLeft(int row, int col) const {
  // Where writing the bottom right cell would scroll the screen and the
  // wrap cannot be turned off, that cell is left as it is (and the copy
  // keeps what the terminal still shows there).
  return row == lines_ - 1 && col == cols_ - 1 && caps_.am && !caps_.xenl &&
         caps_.rmam.empty();
}

void CellWriter::WriteUnicodeCell(const VideoMemory& video, int row, int col) {
  const ShownCell shown = ShowUnicodeCell(video, col + 1, row + 1);
  Keep(video, row, col);
  if (shown.width == 0) return;  // the wide character on the left
  const uint8_t attr =
      video.data()[static_cast<size_t>(row) * kRowBytes + 2 * col + 1];
  const Look& look = LookOf(attr);
  // Invisible text shows blanks; a locale that cannot show the character,
  // or counts its columns otherwise than the screen does, gets a question
  // mark. Either takes one column: a wide character's second one gets a
  // blank of its own, so the row keeps its columns.
  char stand_in = 0;
  const char32_t first = shown.chars[0];
  if (look.blank)
    stand_in = ' ';
  else if (first >= 0x80 &&
           (!utf8_ || wcwidth(static_cast<wchar_t>(first)) != shown.width))
    stand_in = '?';
  if (col + shown.width > cols_) return;
  SetPen(look.pen);
  SetLineDrawing(false);
  if (stand_in != 0) {
    out_.push_back(stand_in);
    if (shown.width == 2) out_.push_back(' ');
  } else if (!utf8_) {
    out_.push_back(static_cast<char>(first));  // marks mean nothing there
  } else {
    for (size_t i = 0; i < shown.count; ++i)
      AppendUtf8(shown.chars[i], &out_);
  }
  col_ = col + shown.width;
  if (col_ >= cols_) cursor_known_ = false;
}

void CellWriter::DrawRow(const VideoMemory& video, int row) {
  // Only for rows without characters beyond code page 437, on the
  // terminal and in the video memory: the bytes say everything.
  const size_t start = static_cast<size_t>(row) * kRowBytes;
  const uint8_t* want = video.data() + start;
  uint8_t* have = have_.data() + start;
  const bool known = row_known_[row];
  if (known && std::memcmp(want, have, kRowBytes) == 0) return;
  const auto same = [&](int col) {
    return known && want[2 * col] == have[2 * col] &&
           want[2 * col + 1] == have[2 * col + 1];
  };
  // The blanks in one attribute that end the row, which one erase to the
  // end of the row may give.
  int tail = kColumns;
  const uint8_t tail_attr = want[kRowBytes - 1];
  const bool blank_look = LookOf(tail_attr).blank;
  while (tail > 0 && want[2 * tail - 1] == tail_attr &&
         (want[2 * tail - 2] == 0x20 || blank_look))
    --tail;
  if (tail == kColumns || !Erasable(tail_attr)) tail = kColumns + 1;
  const int corner =
      row == lines_ - 1 && CornerLeft(row, cols_ - 1) ? cols_ - 1 : -1;
  char run[4 * kColumns];
  int col = 0;
  while (col < kColumns) {
    if (same(col) || col == corner) {
      ++col;
      continue;
    }
    if (col >= tail) {
      int differing = 0;
      for (int c = col; c < kColumns; ++c)
        differing += !same(c);
      const Pen& pen = LookOf(tail_attr).pen;
      const int erase = Size(caps_.el) + (pen_known_ && pen_ == pen ? 0 : 4);
      if (differing > erase) {
        MoveTo(row, col);
        SetPen(pen);
        out_.append(caps_.el);
        std::memcpy(have + 2 * col, want + 2 * col, kRowBytes - 2 * col);
        break;
      }
      tail = kColumns + 1;  // written after all
    }
    // A run of cells in one attribute from here, taking in gaps of up to
    // three cells the terminal shows already: writing them again is no
    // longer than moving over them.
    MoveTo(row, col);
    const uint8_t attr = want[2 * col + 1];
    const Look& look = LookOf(attr);
    SetPen(look.pen);
    size_t n = 0;
    int end = col;
    while (end < kColumns && end != corner && end < tail &&
           want[2 * end + 1] == attr) {
      if (same(end)) {
        int gap = end;
        while (gap < kColumns && gap - end < 4 && same(gap))
          ++gap;
        if (gap - end > 3 || gap >= kColumns || gap == corner || gap >= tail ||
            want[2 * gap + 1] != attr)
          break;
      }
      const Glyph& glyph = GlyphOf(look.blank ? 0x20 : want[2 * end]);
      if (glyph.line_drawing != line_drawing_) {
        out_.append(run, n);
        n = 0;
        SetLineDrawing(glyph.line_drawing);
      }
      std::memcpy(run + n, glyph.bytes, 4);
      n += glyph.length;
      ++end;
    }
    out_.append(run, n);
    std::memcpy(have + 2 * col, want + 2 * col,
                2 * static_cast<size_t>(end - col));
    col_ = end;
    // In the last column the cursor waits at the margin, where terminals
    // differ: the next move is an absolute one.
    if (end >= cols_) cursor_known_ = false;
    col = end;
  }
  row_known_[row] = true;
}

void CellWriter::WidenForHalves(const VideoMemory& video, int row, int* first,
                                int* last) const {
  // A cell written next to a wide character may have cut it in two (or
  // made it whole again): the neighbours are drawn anew as well. A span
  // never starts on the right half of a character drawn whole, nor ends
  // on its left half.
  *first = std::max(*first - 1, 0);
  *last = std::min(*last + 1, kColumns - 1);
  if (ShowUnicodeCell(video, *first + 1, row + 1).width == 0 &&
      !video.UnicodeAt(*first + 1, row + 1).empty())
    --*first;
  if (*last + 1 < kColumns && !video.UnicodeAt(*last + 1, row + 1).empty() &&
      ShowUnicodeCell(video, *last + 1, row + 1).width == 2)
    ++*last;
}

int CellWriter::NarrowShown(char32_t c) const {
  // Most cells of a page in another script hold one narrow letter of a
  // few dozen: what the terminal makes of each is asked once.
  NarrowEntry& entry = narrow_[c % kNarrowEntries];
  if (entry.code != c || !entry.known) {
    entry.code = c;
    entry.known = true;
    entry.shown = CharWidth(c) != 1                                ? 0
                  : utf8_ && wcwidth(static_cast<wchar_t>(c)) == 1 ? 1
                                                                   : 2;
  }
  return entry.shown;
}

void CellWriter::DrawUnicodeRow(const VideoMemory& video, int row) {
  // The span from the first to the last cell that differs, widened by the
  // halves of wide characters, written whole.
  const size_t start = static_cast<size_t>(row) * kRowBytes;
  const uint8_t* want = video.data() + start;
  const uint8_t* have = have_.data() + start;
  const UnicodeCell* unicode = video.UnicodeRow(row + 1);
  UnicodeCell* have_unicode =
      &have_unicode_[static_cast<size_t>(row) * kColumns];
  // Whether the terminal shows cell `col` as the memory holds it. Inline:
  // the blanks that end a row come here one by one.
  const auto same = [&](int col) __attribute__((always_inline)) {
    return want[2 * col] == have[2 * col] &&
           want[2 * col + 1] == have[2 * col + 1] &&
           (unicode == nullptr ? have_unicode[col].empty()
                               : unicode[col] == have_unicode[col]);
  };
  int first = 0, last = kColumns - 1;
  if (row_known_[row]) {
    while (first <= last && same(first))
      ++first;
    if (first > last) return;
    while (same(last))
      --last;
    WidenForHalves(video, row, &first, &last);
  }
  const auto plain = [&](int col) {
    return unicode == nullptr || unicode[col].empty();
  };
  // The blanks in one attribute that end the row, which one erase to the
  // end of the row may give where they are more than it costs.
  int erase_from = kColumns;
  {
    const uint8_t tail_attr = want[kRowBytes - 1];
    const Look& tail_look = LookOf(tail_attr);
    int tail = kColumns;
    while (tail > 0 && want[2 * tail - 1] == tail_attr && plain(tail - 1) &&
           (want[2 * tail - 2] == VideoMemory::kBlankChar || tail_look.blank))
      --tail;
    tail = std::max(tail, first);
    if (tail <= last && Erasable(tail_attr)) {
      int differing = 0;
      for (int col = tail; col <= last; ++col)
        differing += !row_known_[row] || !same(col);
      const int erase =
          Size(caps_.el) + (pen_known_ && pen_ == tail_look.pen ? 0 : 4);
      if (differing > erase) erase_from = tail;
    }
  }
  // Cells go out in runs of one rendition; a cell the quick way cannot
  // show (wide, with marks, a half) is written on its own.
  char run[4 * kColumns];
  size_t n = 0;
  int run_end = 0;
  int run_attr = -1;
  const auto flush = [&]() {
    if (n == 0) return;
    out_.append(run, n);
    n = 0;
    col_ = run_end;
    if (col_ >= cols_) cursor_known_ = false;
  };
  const int end = std::min(last + 1, erase_from);
  const int corner = CornerLeft(row, cols_ - 1) ? cols_ - 1 : -1;
  for (int col = first; col < end; ++col) {
    if (col == corner) continue;
    const uint8_t attr = want[2 * col + 1];
    const Look& look = LookOf(attr);
    char bytes[4];
    size_t length = 0;
    bool line_drawing = false;
    if (plain(col)) {
      const Glyph& glyph = GlyphOf(look.blank ? 0x20 : want[2 * col]);
      std::memcpy(bytes, glyph.bytes, 4);
      length = glyph.length;
      line_drawing = glyph.line_drawing;
    } else {
      const UnicodeCell& u = unicode[col];
      const int shown = !u.right_half() && u.marks[0] == 0 && col < cols_
                            ? NarrowShown(u.base)
                            : 0;
      if (shown == 0) {
        flush();
        run_attr = -1;
        if (ShowUnicodeCell(video, col + 1, row + 1).width == 0) {
          Keep(video, row, col);
        } else {
          MoveTo(row, col);
          WriteUnicodeCell(video, row, col);
        }
        continue;
      }
      if (look.blank || shown == 2) {
        bytes[0] = look.blank ? ' ' : '?';
        length = 1;
      } else {
        length = EncodeUtf8(u.base, bytes);
      }
    }
    if (n > 0 && (attr != run_attr || line_drawing != line_drawing_)) {
      flush();
      run_attr = -1;
    }
    if (n == 0) {
      MoveTo(row, col);
      SetPen(look.pen);
      SetLineDrawing(line_drawing);
      run_attr = attr;
    }
    std::memcpy(run + n, bytes, 4);
    n += length;
    run_end = col + 1;
    have_[start + 2 * col] = want[2 * col];
    have_[start + 2 * col + 1] = attr;
    have_unicode[col] = unicode == nullptr ? UnicodeCell{} : unicode[col];
  }
  flush();
  if (erase_from <= last) {
    MoveTo(row, erase_from);
    SetPen(LookOf(want[kRowBytes - 1]).pen);
    out_.append(caps_.el);
    std::memcpy(have_.data() + start + 2 * erase_from, want + 2 * erase_from,
                kRowBytes - 2 * static_cast<size_t>(erase_from));
    std::fill(have_unicode + erase_from, have_unicode + kColumns,
              UnicodeCell{});
  }
  row_known_[row] = true;
}

void CellWriter::ClearScreen() {
  if (!pen_known_ || !(pen_ == Pen{})) ResetPen();
  SetRegion(0, lines_ - 1);
  // A terminal whose wrap at the last column scrolls at once gets it off.
  if (caps_.am && !caps_.xenl) out_.append(caps_.rmam);
  const bool cleared = !caps_.clear.empty();
  if (cleared) {
    // With the cursor home, erasing to the end of the screen clears it.
    out_.append(cursor_known_ && row_ == 0 && col_ == 0 && !caps_.ed.empty()
                    ? caps_.ed
                    : caps_.clear);
    row_ = col_ = 0;
    cursor_known_ = true;
  }
  // What the erase leaves is the normal text's blank only where that is
  // the terminal's own rendition.
  BlankRows(0, lines_, cleared && LookOf(VideoMemory::kBlankAttr).pen == Pen{});
}

void CellWriter::Draw(const VideoMemory& video) {
  const int rows = std::min(video.rows(), lines_);
  if (video.bright_backgrounds() != drawn_bright_ ||
      video.monochrome() != drawn_mono_) {
    drawn_bright_ = video.bright_backgrounds();
    drawn_mono_ = video.monochrome();
    ForgetLooks();
    valid_ = false;
  }
  if (rows != drawn_rows_) valid_ = false;
  drawn_rows_ = rows;
  int top = 0, bottom = -1, shift = 0;
  bool scroll = false, cleared = !valid_;
  if (cleared) {
    ClearScreen();
    valid_ = true;
  }
  // Made after a clear, which would only blank it again.
  if (video.HoldsUnicode() && have_unicode_.empty())
    have_unicode_.assign(static_cast<size_t>(lines_) * kColumns, {});
  if (!cleared) {
    scroll = PlanScroll(video, rows, &top, &bottom, &shift);
  }
  // Rows outside the block whose changes are all in the rendition in
  // force go first, before anything else changes it: after a clear the
  // text in the normal rendition, else a bar left in force by the last
  // update.
  if (cleared || (pen_known_ && !(pen_ == Pen{})))
    for (int row = 0; row < rows; ++row)
      if ((row < top || row > bottom) && InPenOnly(video, row))
        DrawRow(video, row);
  if (scroll) Scroll(top, bottom, shift);
  // The rest from the row the cursor is left on, round to the one above:
  // after a clear, the bars share one rendition change and the cursor
  // goes round the screen once.
  const int first = cleared ? std::min(row_, rows - 1) : 0;
  for (int i = 0; i < rows; ++i) {
    const int row = (first + i) % rows;
    if (RowHasUnicode(video, row))
      DrawUnicodeRow(video, row);
    else
      DrawRow(video, row);
  }
}

void CellWriter::DrawText(const std::vector<std::string>& lines) {
  ClearScreen();
  int row = 0;
  for (const std::string& line : lines) {
    if (row >= lines_) break;
    MoveTo(row++, 0);
    out_.append(line, 0, static_cast<size_t>(std::max(cols_, 0)));
    cursor_known_ = false;
  }
  valid_ = false;
}

void CellWriter::Leave() {
  if (!pen_known_ || !(pen_ == Pen{}) || line_drawing_) ResetPen();
  SetRegion(0, lines_ - 1);
  if (caps_.am && !caps_.xenl) out_.append(caps_.smam);
  MoveTo(lines_ - 1, 0);
  Forget();
}

// --- Scrolling --------------------------------------------------------------

int CellWriter::CellBytes(const uint8_t* cells, const UnicodeCell* unicode,
                          int col) const {
  if (unicode == nullptr || unicode[col].empty())
    return GlyphOf(cells[2 * col]).length;
  // A character beyond code page 437 goes as UTF-8, its marks with it;
  // else as a stand-in of one byte.
  const UnicodeCell& u = unicode[col];
  if (!utf8_ || u.right_half()) return u.right_half() ? 0 : 1;
  char bytes[4];
  int n = static_cast<int>(EncodeUtf8(u.base, bytes));
  for (char32_t mark : u.marks)
    if (mark != 0) n += static_cast<int>(EncodeUtf8(mark, bytes));
  return n;
}

uint64_t CellWriter::RowHash(const uint8_t* cells,
                             const UnicodeCell* unicode) const {
  uint64_t hash = 1469598103934665603ULL;
  for (size_t i = 0; i < kRowBytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, cells + i, 8);
    hash = (hash ^ word) * 1099511628211ULL;
  }
  if (unicode != nullptr)
    for (int col = 0; col < kColumns; ++col)
      if (!unicode[col].empty())
        hash = (hash ^ (unicode[col].base + 0x9E3779B97F4A7C15ULL * col)) *
               1099511628211ULL;
  return hash;
}

int CellWriter::ScrollCost(int top, int bottom, int shift) const {
  int cost = pen_known_ && pen_ == Pen{} ? 0 : Size(caps_.sgr0_only);
  const int n = std::abs(shift);
  if (caps_.csr) {
    if (!region_known_ || region_top_ != top || region_bottom_ != bottom)
      cost += caps_.csr.Cost(top, bottom) + caps_.cup.Cost(bottom, 0);
    else
      cost += 4;
    if (shift > 0)
      cost += std::min(Size(caps_.ind) * n, caps_.indn.Cost(n));
    else
      cost += std::min(Size(caps_.ri) * n, caps_.rin.Cost(n));
    return cost;
  }
  // Lines deleted at one end of the block and inserted at the other.
  const int ends = bottom < lines_ - 1 ? 2 : 1;
  return cost + ends * (caps_.cup.Cost(bottom, 0) +
                        std::min(Size(caps_.dl1) * n, caps_.dl.Cost(n)));
}

bool CellWriter::InPenOnly(const VideoMemory& video, int row) const {
  if (RowHasUnicode(video, row) || !row_known_[row]) return false;
  const uint8_t* want = video.data() + static_cast<size_t>(row) * kRowBytes;
  const uint8_t* have = have_.data() + static_cast<size_t>(row) * kRowBytes;
  bool any = false;
  for (int col = 0; col < kColumns; ++col) {
    if (want[2 * col] == have[2 * col] &&
        want[2 * col + 1] == have[2 * col + 1])
      continue;
    if (!(LookOf(want[2 * col + 1]).pen == pen_)) return false;
    any = true;
  }
  return any;
}

bool CellWriter::PlanScroll(const VideoMemory& video, int rows, int* top_out,
                            int* bottom_out, int* shift_out) {
  const bool by_region = caps_.csr && !caps_.ind.empty() && !caps_.ri.empty();
  const bool by_lines =
      (caps_.dl || !caps_.dl1.empty()) && (caps_.il || !caps_.il1.empty());
  if (rows < 3 || (!by_region && !by_lines)) return false;
  // Rows by their hash, and what drawing each wanted row costs: the bytes
  // of each cell that is not a normal blank, and a move; and where each
  // row's text ends, here and on the terminal.
  uint64_t want[VideoMemory::kMaxRows], have[VideoMemory::kMaxRows];
  int weight[VideoMemory::kMaxRows];
  uint8_t want_end[VideoMemory::kMaxRows], have_end[VideoMemory::kMaxRows];
  const bool blank_known = LookOf(VideoMemory::kBlankAttr).pen == Pen{};
  const auto text_end = [](const uint8_t* cells) {
    int end = kColumns;
    while (end > 0 && cells[2 * end - 2] == VideoMemory::kBlankChar &&
           cells[2 * end - 1] == VideoMemory::kBlankAttr)
      --end;
    return static_cast<uint8_t>(end);
  };
  for (int row = 0; row < rows; ++row) {
    const size_t cell = static_cast<size_t>(row) * kColumns;
    const uint8_t* cells = video.data() + row * kRowBytes;
    const UnicodeCell* unicode = video.UnicodeRow(row + 1);
    want[row] = RowHash(cells, unicode);
    have[row] = row_known_[row]
                    ? RowHash(have_.data() + row * kRowBytes,
                              Unicode() ? &have_unicode_[cell] : nullptr)
                    : ~static_cast<uint64_t>(row);
    int drawn = 0;
    for (int col = 0; col < kColumns; ++col)
      if (cells[2 * col] != VideoMemory::kBlankChar ||
          cells[2 * col + 1] != VideoMemory::kBlankAttr)
        drawn += CellBytes(cells, unicode, col);
    weight[row] = drawn;
    want_end[row] = text_end(cells);
    have_end[row] = row_known_[row] ? text_end(have_.data() + row * kRowBytes)
                                    : static_cast<uint8_t>(kColumns);
  }
  // Onto a row of other text: its cells, a move, and an erase where the
  // old text runs on further.
  const auto over_text = [&](int row, int old) {
    return weight[row] + 4 + (have_end[old] > want_end[row] ? 3 : 0);
  };
  // Onto a blank row: its cells and a move, if any.
  const auto over_blank = [&](int row) {
    if (!blank_known) return kColumns + 4;
    return weight[row] == 0 ? 0 : weight[row] + 4;
  };
  // What each row costs where nothing scrolls: the bytes of the cells
  // that differ, a move, an erase of a longer old text.
  const auto redraw = [&](int row) {
    if (!row_known_[row]) return kColumns + 4;
    const size_t cell = static_cast<size_t>(row) * kColumns;
    const uint8_t* w = video.data() + 2 * cell;
    const uint8_t* h = have_.data() + 2 * cell;
    const UnicodeCell* unicode = video.UnicodeRow(row + 1);
    int head = 0, tail = 0;
    for (int col = 0; col < kColumns; ++col)
      if (w[2 * col] != h[2 * col] || w[2 * col + 1] != h[2 * col + 1] ||
          (unicode != nullptr && !(unicode[col] == have_unicode_[cell + col])))
        (col < want_end[row] ? head : tail) += CellBytes(w, unicode, col);
    return head + tail == 0 ? 0 : head + std::min(tail, 3) + 4;
  };
  int stay[VideoMemory::kMaxRows];
  for (int row = 0; row < rows; ++row)
    stay[row] = want[row] == have[row] ? 0 : redraw(row);
  int saving = 0, top = 0, bottom = 0, shift = 0;
  for (int s = 1 - rows; s < rows; ++s) {
    if (s == 0) continue;
    // The longest run of rows that moved by `s` (the new row r shows the
    // old row r + s) that holds a row that changed; rows that would be
    // the same either way (blank ones) do not break it.
    const int from = std::max(0, -s), to = std::min(rows, rows - s);
    int run = 0, changed = 0, first = 0, length = 0;
    for (int row = from; row < to; ++row) {
      if (want[row] != have[row + s]) {
        run = changed = 0;
        continue;
      }
      ++run;
      if (want[row] != have[row]) ++changed;
      if (changed > 0 && run > length) {
        length = run;
        first = row - run + 1;
      }
    }
    if (length == 0) continue;
    // The block: the rows that moved and those the move uncovers.
    const int t = s > 0 ? first : first + s;
    const int b = s > 0 ? first + length - 1 + s : first + length - 1;
    int before = 0, after = ScrollCost(t, b, s);
    // A region of its own costs its setting again when the text next
    // scrolls elsewhere.
    if (caps_.csr &&
        (!region_known_ || region_top_ != t || region_bottom_ != b))
      after += caps_.csr.Cost(t, b);
    for (int row = t; row <= b; ++row) {
      before += stay[row];
      const int old = row + s;
      if (old < t || old > b)
        after += over_blank(row);
      else if (want[row] != have[old])
        after += over_text(row, old);
    }
    if (before - after > saving) {
      saving = before - after;
      top = t;
      bottom = b;
      shift = s;
    }
  }
  // Or a whole block leaves, as a page turned far does: each of its rows
  // is then drawn on a blank row, without erasing what was there. The
  // block is the run of rows whose change costs most over what drawing
  // them on blank rows costs.
  int run = 0, first = 0;
  for (int row = 0; row < rows; ++row) {
    if (run <= 0) {
      run = 0;
      first = row;
    }
    run += stay[row] - over_blank(row);
    if (row == first) continue;
    const int n = row - first + 1;
    int cost = ScrollCost(first, row, n);
    if (caps_.csr &&
        (!region_known_ || region_top_ != first || region_bottom_ != row))
      cost += caps_.csr.Cost(first, row);
    if (run - cost > saving) {
      saving = run - cost;
      top = first;
      bottom = row;
      shift = n;
    }
  }
  if (saving <= 0) return false;
  *top_out = top;
  *bottom_out = bottom;
  *shift_out = shift;
  return true;
}

void CellWriter::SetRegion(int top, int bottom) {
  if (!caps_.csr) {
    // Without regions the whole screen is the only one.
    region_top_ = 0;
    region_bottom_ = lines_ - 1;
    region_known_ = true;
    return;
  }
  if (region_known_ && region_top_ == top && region_bottom_ == bottom) return;
  if (caps_.csr_dec && top == 0 && bottom == lines_ - 1)
    out_.append("\033[r", 3);  // the margins' defaults: the whole screen
  else
    TerminalCaps::Append(caps_.csr, top, bottom, &out_);
  region_top_ = top;
  region_bottom_ = bottom;
  region_known_ = true;
  // Elsewhere the terminal may have put the cursor anywhere.
  cursor_known_ = caps_.csr_dec;
  row_ = col_ = 0;
}

void CellWriter::Scroll(int top, int bottom, int shift) {
  // What scrolls in is erased in the normal rendition, whatever the
  // terminal erases with.
  if (!pen_known_ || !(pen_ == Pen{}) || line_drawing_) ResetPen();
  const int n = std::abs(shift);
  const bool by_region = caps_.csr && !caps_.ind.empty() && !caps_.ri.empty();
  const auto lines = [&](const FixedCap& one, const ParamCap& many) {
    if (many && many.Cost(n) < Size(one) * n)
      TerminalCaps::Append(many, n, &out_);
    else
      Repeat(one, n, &out_);
  };
  if (by_region) {
    // The region stays set while the text scrolls: the next line moves
    // with one line feed.
    SetRegion(top, bottom);
    MoveTo(shift > 0 ? bottom : top, cursor_known_ ? col_ : 0);
    if (shift > 0)
      lines(caps_.ind, caps_.indn);
    else
      lines(caps_.ri, caps_.rin);
  } else if (shift > 0) {
    MoveTo(top, 0);
    lines(caps_.dl1, caps_.dl);
    if (bottom < lines_ - 1) {
      MoveTo(bottom - n + 1, 0);
      lines(caps_.il1, caps_.il);
    }
  } else {
    if (bottom < lines_ - 1) {
      MoveTo(bottom - n + 1, 0);
      lines(caps_.dl1, caps_.dl);
    }
    MoveTo(top, 0);
    lines(caps_.il1, caps_.il);
  }
  // The copy moves with it; the uncovered rows are blank.
  const auto move_row = [&](int to, int from) {
    std::memcpy(&have_[static_cast<size_t>(to) * kRowBytes],
                &have_[static_cast<size_t>(from) * kRowBytes], kRowBytes);
    if (Unicode())
      std::copy_n(&have_unicode_[static_cast<size_t>(from) * kColumns],
                  kColumns, &have_unicode_[static_cast<size_t>(to) * kColumns]);
    row_known_[to] = row_known_[from];
  };
  // What scrolls in is the normal text's blank where that is the
  // terminal's own rendition.
  const bool known = LookOf(VideoMemory::kBlankAttr).pen == Pen{};
  if (shift > 0) {
    for (int row = top; row + n <= bottom; ++row)
      move_row(row, row + n);
    BlankRows(std::max(top, bottom - n + 1), bottom + 1, known);
  } else {
    for (int row = bottom; row - n >= top; --row)
      move_row(row, row - n);
    BlankRows(top, std::min(top + n, bottom + 1), known);
  }
}

void CellWriter::BlankRows(int first, int end, bool known) {
  for (int row = first; row < end; ++row) {
    uint8_t* cells = &have_[static_cast<size_t>(row) * kRowBytes];
    for (size_t i = 0; i < kRowBytes; i += 2) {
      cells[i] = VideoMemory::kBlankChar;
      cells[i + 1] = VideoMemory::kBlankAttr;
    }
    if (Unicode())
      std::fill_n(&have_unicode_[static_cast<size_t>(row) * kColumns], kColumns,
                  UnicodeCell{});
    row_known_[row] = known;
  }
}

// --- Cursor moves -----------------------------------------------------------

bool CellWriter::LineFeedSafe(int from, int to) const {
  // A line feed on the region's bottom row scrolls it instead.
  return region_known_ && to < lines_ &&
         !(region_bottom_ >= from && region_bottom_ < to);
}

bool CellWriter::ReverseSafe(int from, int to) const {
  return region_known_ && !(region_top_ <= from && region_top_ > to);
}

int CellWriter::Vertical(int from, int to, std::string* out) const {
  if (from == to) return 0;
  const int n = std::abs(to - from);
  const bool down = to > from;
  // Relative moves stop at the scroll region's margins (a line feed or a
  // reverse index there scrolls it): only addresses cross them.
  const bool relative = down ? LineFeedSafe(from, to) : ReverseSafe(from, to);
  int step = kNever;
  const FixedCap* one = nullptr;  // nullptr: line feeds
  if (relative && down) {
    step = n;
    if (!caps_.cud1.empty() && Size(caps_.cud1) * n < step) {
      step = Size(caps_.cud1) * n;
      one = &caps_.cud1;
    }
  } else if (relative && !caps_.cuu1.empty()) {
    step = Size(caps_.cuu1) * n;
    one = &caps_.cuu1;
  }
  const ParamCap& many = down ? caps_.cud : caps_.cuu;
  const int by_many = relative ? many.Cost(n) : kNever;
  const int by_address = caps_.vpa.Cost(to);
  const int cost = std::min({step, by_many, by_address});
  if (out == nullptr || cost >= kNever) return cost;
  if (cost == step) {
    if (one == nullptr)
      out->append(static_cast<size_t>(n), '\n');
    else
      Repeat(*one, n, out);
  } else if (cost == by_many) {
    TerminalCaps::Append(many, n, out);
  } else {
    TerminalCaps::Append(caps_.vpa, to, out);
  }
  return cost;
}

int CellWriter::Horizontal(int row, int from, int to, std::string* out) const {
  if (from == to) return 0;
  const int n = std::abs(to - from);
  int step = kNever, rewrite = kNever;
  const FixedCap& one = to > from ? caps_.cuf1 : caps_.cub1;
  if (!one.empty()) step = Size(one) * n;
  // Moving right over cells the terminal already shows in the rendition
  // in force: writing them again may be shortest.
  if (to > from && n <= 8 && row_known_[row] && pen_known_) {
    rewrite = 0;
    const uint8_t* have = have_.data() + static_cast<size_t>(row) * kRowBytes;
    for (int col = from; col < to && rewrite < kNever; ++col) {
      const Look& look = LookOf(have[2 * col + 1]);
      const Glyph& glyph = GlyphOf(look.blank ? 0x20 : have[2 * col]);
      if (!(look.pen == pen_) || glyph.line_drawing != line_drawing_ ||
          (Unicode() &&
           !have_unicode_[static_cast<size_t>(row) * kColumns + col].empty()))
        rewrite = kNever;
      else
        rewrite += glyph.length;
    }
  }
  const ParamCap& many = to > from ? caps_.cuf : caps_.cub;
  const int by_many = many.Cost(n), by_address = caps_.hpa.Cost(to);
  const int cost = std::min({step, rewrite, by_many, by_address});
  if (out == nullptr || cost >= kNever) return cost;
  if (cost == rewrite) {
    const uint8_t* have = have_.data() + static_cast<size_t>(row) * kRowBytes;
    for (int col = from; col < to; ++col) {
      const Look& look = LookOf(have[2 * col + 1]);
      const Glyph& glyph = GlyphOf(look.blank ? 0x20 : have[2 * col]);
      out->append(glyph.bytes, glyph.length);
    }
  } else if (cost == step) {
    Repeat(one, n, out);
  } else if (cost == by_many) {
    TerminalCaps::Append(many, n, out);
  } else {
    TerminalCaps::Append(caps_.hpa, to, out);
  }
  return cost;
}

void CellWriter::MoveTo(int row, int col) {
  if (cursor_known_ && row == row_ && col == col_) return;
  // Where moving in a rendition is not safe, it ends first.
  if (!caps_.msgr && pen_known_ &&
      (pen_.bold || pen_.underline || pen_.reverse))
    ResetPen();
  enum { kAddress, kHome, kRelative, kReturn } way = kAddress;
  int best = caps_.cup.Cost(row, col);
  if (row == 0 && col == 0 && Size(caps_.home) < best) {
    best = Size(caps_.home);
    way = kHome;
  }
  if (cursor_known_) {
    const int vertical = Vertical(row_, row, nullptr);
    if (vertical < kNever) {
      const int relative = vertical + Horizontal(row, col_, col, nullptr);
      if (relative < best) {
        best = relative;
        way = kRelative;
      }
      const int back =
          Size(caps_.cr) + vertical + Horizontal(row, 0, col, nullptr);
      if (back < best) {
        best = back;
        way = kReturn;
      }
    }
  }
  switch (way) {
    case kAddress:
      TerminalCaps::Append(caps_.cup, row, col, &out_);
      break;
    case kHome:
      out_.append(caps_.home);
      break;
    case kRelative:
      Vertical(row_, row, &out_);
      Horizontal(row, col_, col, &out_);
      break;
    case kReturn:
      out_.append(caps_.cr);
      Vertical(row_, row, &out_);
      Horizontal(row, 0, col, &out_);
      break;
  }
  row_ = row;
  col_ = col;
  cursor_known_ = true;
}

}  // namespace quire
