// SPDX-License-Identifier: MIT
#include "terminal_emulator.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "platform/cp437.h"

namespace quire {

namespace {

// Plays a terminal's part in memory: bytes go in, a grid of cells comes out. Feed splits the
// stream into plain characters for Put, control bytes it handles itself, and escape sequences, of
// which the CSI ones go to Csi and from there, for colours and attributes, to Sgr. These share one
// cursor, one pen and one scroll region, and the line movers scroll only at that region's edges.
// Input that no branch handles is collected in unknown_, so a test can check that none came.
std::vector<int> Numbers(const std::string& params) {
  std::vector<int> out;
  std::string number;
  // The added ';' closes the last number, so even an empty string yields one entry: "" gives {-1}
  // and "5;;7" gives {5, -1, 7}. Other characters are skipped, which reads "?25" as {25}.
  for (char c : params + ";") {
    if (c == ';') {
      out.push_back(number.empty() ? -1 : std::atoi(number.c_str()));
      number.clear();
    } else if (c >= '0' && c <= '9') {
      number.push_back(c);
    }
  }
  return out;
}

// Zero counts as absent, like -1 or a missing entry. For a cursor move, "0;5" therefore means row
// 1, column 5, which is cells_[0][4].
int Arg(const std::vector<int>& n, size_t i, int fallback) {
  return i < n.size() && n[i] > 0 ? n[i] : fallback;
}

std::string Utf8(char32_t c) {
  std::string out;
  AppendUtf8(c, &out);
  return out;
}

}  // namespace

// The scroll region starts as the whole screen, rows 0 to rows - 1.
TerminalEmulator::TerminalEmulator(int rows, int cols, bool bce, bool xenl)
    : rows_(rows),
      cols_(cols),
      bce_(bce),
      xenl_(xenl),
      cells_(static_cast<size_t>(rows), std::vector<Cell>(cols)),
      bottom_(rows - 1) {}

// Only the background is taken from the pen; an erased cell is never bold, underlined or reversed.
TerminalEmulator::Cell TerminalEmulator::Blank() const {
  Cell cell;
  if (bce_) cell.pen.bg = pen_.bg;
  return cell;
}

// The empty right half of a wide character adds nothing, while a line-drawing cell adds its "acs:"
// prefix, so positions in this string need not be columns.
std::string TerminalEmulator::Row(int row) const {
  std::string out;
  for (const Cell& cell : cells_[row])
    out += cell.glyph;
  return out;
}

void TerminalEmulator::Feed(std::string_view bytes) {
  for (char byte : bytes) {
    const unsigned char b = static_cast<unsigned char>(byte);
    // pending_ outlives the call, so a sequence may be split between two Feed calls. Its first
    // byte tells an open escape sequence from an open UTF-8 character.
    if (!pending_.empty() && pending_[0] == '\033') {
      pending_.push_back(byte);
      // The second byte decides the kind: '[', '(' and ')' wait for more, anything else completes
      // the sequence here.
      if (pending_.size() == 2) {
        if (byte == '[' || byte == '(' || byte == ')') continue;
        if (byte == 'M') {
          ReverseIndex();
        } else if (byte == 'D') {
          LineFeed();
        } else if (byte == 'E') {
          LineFeed();
          col_ = 0;
        } else if (byte != '=' && byte != '>') {
          unknown_ += pending_;
        }
        pending_.clear();
      } else if (pending_[1] == '(' || pending_[1] == ')') {
        (pending_[1] == '(' ? g0_lines_ : g1_lines_) = byte == '0';
        pending_.clear();
      } else if (b >= 0x40 && b <= 0x7E) {
        // Cuts off the two bytes in front and the final one: ESC [ 5 ; 1 0 H passes "5;10" with
        // 'H'.
        Csi(byte, pending_.substr(2, pending_.size() - 3));
        pending_.clear();
      }
      continue;
    }
    if (!pending_.empty()) {  // inside a UTF-8 sequence
      pending_.push_back(byte);
      const unsigned char lead = static_cast<unsigned char>(pending_[0]);
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (pending_.size() < length) continue;
      // The lead byte gives its low bits and each later byte six more: E2 94 80 starts at 2,
      // becomes 0x94, then 0x2500.
      char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
      for (size_t i = 1; i < length; ++i)
        c = c << 6 | (static_cast<unsigned char>(pending_[i]) & 0x3F);
      pending_.clear();
      Put(c);
      continue;
    }
    switch (b) {
      case 0x1B:
        pending_ = "\033";
        break;
      case '\r':
        col_ = 0;
        pending_wrap_ = false;
        break;
      case '\n':
        LineFeed();
        break;
      case '\b':
        col_ = std::max(col_ - 1, 0);
        pending_wrap_ = false;
        break;
      case 0x0E:
        shifted_ = true;
        break;
      case 0x0F:
        shifted_ = false;
        break;
      case 0x00:
      case 0x07:
        break;
      case 0x0C:  // a form feed clears some terminals
        for (auto& line : cells_)
          for (Cell& cell : line)
            cell = Blank();
        row_ = col_ = 0;
        break;
      default:
        if (b >= 0xC0)
          pending_ = std::string(1, byte);
        else if (b >= 0x20 && b < 0x7F)
          Put(b);
        else
          unknown_ += "<" + std::to_string(b) + ">";
    }
  }
}

// The cell itself is left for the caller to overwrite. Call this before storing the new glyph,
// since the old one shows which half is being hit: with a wide character in columns 4 and 5,
// writing at 5 blanks 4 and writing at 4 blanks 5.
void TerminalEmulator::EraseCell(int row, int col) {
  // Writing over one half of a wide character blanks the other.
  std::vector<Cell>& line = cells_[row];
  if (line[col].glyph.empty() && col > 0) line[col - 1] = Blank();
  if (col + 1 < cols_ && line[col + 1].glyph.empty()) line[col + 1] = Blank();
}

void TerminalEmulator::Put(char32_t c) {
  // ASCII is one column without asking wcwidth, whose answers for other characters depend on the
  // locale in force.
  const int width = c < 0x80 ? 1 : wcwidth(static_cast<wchar_t>(c));
  if (width == 0) {  // a mark joins the cell on the left
    if (col_ > 0) cells_[row_][col_ - 1].glyph += Utf8(c);
    return;
  }
  // Besides the delayed wrap, this catches a wide character with one column left: at col_ 79 of
  // 80, 79 + 2 exceeds 80, so it moves whole to the next row.
  if (pending_wrap_ || col_ + width > cols_) {
    pending_wrap_ = false;
    col_ = 0;
    LineFeed();
  }
  // With the line-drawing set active, 'q' is stored as "acs:q", so a test can tell a drawn line
  // from a letter.
  std::string glyph = Utf8(c);
  if ((shifted_ ? g1_lines_ : g0_lines_) && c >= 0x60 && c < 0x7F)
    glyph = "acs:" + glyph;
  EraseCell(row_, col_);
  cells_[row_][col_] = Cell{glyph, pen_};
  if (width == 2) {
    // The right half may land on another wide character's left half. The first EraseCell has
    // already blanked an old right half here; otherwise this call would blank the glyph just
    // stored.
    EraseCell(row_, col_ + 1);
    cells_[row_][col_ + 1] = Cell{"", pen_};
  }
  col_ += width;
  if (col_ >= cols_) {
    col_ = cols_ - 1;
    // With xenl_ the cursor stays on the last column until another character comes. Without it the
    // line feed happens now, and on the region's last row that scrolls at once.
    pending_wrap_ = xenl_;
    if (!xenl_) {
      col_ = 0;
      LineFeed();
    }
  }
}

// Keeps the column. A cursor below the region moves down without scrolling and stops at the
// screen's last row.
void TerminalEmulator::LineFeed() {
  pending_wrap_ = false;
  if (row_ == bottom_)
    ScrollUp(top_, bottom_, 1);
  else if (row_ < rows_ - 1)
    ++row_;
}

void TerminalEmulator::ReverseIndex() {
  pending_wrap_ = false;
  if (row_ == top_)
    ScrollDown(top_, bottom_, 1);
  else if (row_ > 0)
    --row_;
}

void TerminalEmulator::ScrollUp(int top, int bottom, int n) {
  for (int i = 0; i < n; ++i) {
    // After the erase the rows below have moved up by one, so inserting at `bottom` puts them back
    // in place: with top 1 and bottom 3, A B C D E becomes A C D _ E.
    cells_.erase(cells_.begin() + top);
    cells_.insert(cells_.begin() + bottom,
                  std::vector<Cell>(static_cast<size_t>(cols_), Blank()));
  }
}

void TerminalEmulator::ScrollDown(int top, int bottom, int n) {
  for (int i = 0; i < n; ++i) {
    // The bottom row goes first, so that the insertion leaves the rows below the region where they
    // were: with top 1 and bottom 3, A B C D E becomes A _ B C E.
    cells_.erase(cells_.begin() + bottom);
    cells_.insert(cells_.begin() + top,
                  std::vector<Cell>(static_cast<size_t>(cols_), Blank()));
  }
}

void TerminalEmulator::Csi(char final, const std::string& params) {
  const std::vector<int> n = Numbers(params);
  const bool private_mode = !params.empty() && params[0] == '?';
  // Every sequence, a colour change included, ends the wait for a wrap.
  pending_wrap_ = false;
  switch (final) {
    case 'H':
      row_ = std::clamp(Arg(n, 0, 1) - 1, 0, rows_ - 1);
      col_ = std::clamp(Arg(n, 1, 1) - 1, 0, cols_ - 1);
      break;
    case 'd':
      row_ = std::clamp(Arg(n, 0, 1) - 1, 0, rows_ - 1);
      break;
    case 'G':
      col_ = std::clamp(Arg(n, 0, 1) - 1, 0, cols_ - 1);
      break;
    case 'A':
      // The region's top stops a cursor that starts at or below it; one that starts above can go
      // up to row 0. 'B' mirrors this at the bottom.
      row_ = std::max(row_ - Arg(n, 0, 1), row_ >= top_ ? top_ : 0);
      break;
    case 'B':
      row_ =
          std::min(row_ + Arg(n, 0, 1), row_ <= bottom_ ? bottom_ : rows_ - 1);
      break;
    case 'C':
      col_ = std::min(col_ + Arg(n, 0, 1), cols_ - 1);
      break;
    case 'D':
      col_ = std::max(col_ - Arg(n, 0, 1), 0);
      break;
    case 'K':
      for (int c = col_; c < cols_; ++c)
        cells_[row_][c] = Blank();
      if (col_ > 0 && cells_[row_][col_ - 1].glyph != " ")
        EraseCell(row_, col_);
      break;
    case 'J':
      for (int c = col_; c < cols_; ++c)
        cells_[row_][c] = Blank();
      for (int r = row_ + 1; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c)
          cells_[r][c] = Blank();
      break;
    case 'X':
      for (int c = col_; c < std::min(cols_, col_ + Arg(n, 0, 1)); ++c)
        cells_[row_][c] = Blank();
      break;
    case 'r':
      // "2;24" sets rows 1 to 23 counted from zero, and no parameters restore the full screen. The
      // cursor goes to the screen's corner, not the region's.
      top_ = Arg(n, 0, 1) - 1;
      bottom_ = Arg(n, 1, rows_) - 1;
      row_ = col_ = 0;
      break;
    case 'S':
      ScrollUp(top_, bottom_, Arg(n, 0, 1));
      break;
    case 'T':
      ScrollDown(top_, bottom_, Arg(n, 0, 1));
      break;
    case 'L':
      // Outside the region no row moves. Inside, the count is cut to the rows from the cursor to
      // the bottom: at row 5 with bottom_ 9, a count of 20 becomes 5.
      if (row_ >= top_ && row_ <= bottom_)
        ScrollDown(row_, bottom_, std::min(Arg(n, 0, 1), bottom_ - row_ + 1));
      col_ = 0;
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_)
        ScrollUp(row_, bottom_, std::min(Arg(n, 0, 1), bottom_ - row_ + 1));
      col_ = 0;
      break;
    case 'm':
      Sgr(params);
      break;
    case 'h':
    case 'l':
    case 'c':
    case 't':
      break;  // modes
    default:
      unknown_ += "CSI " + params + final;
  }
  (void)private_mode;
}

void TerminalEmulator::Sgr(const std::string& params) {
  const std::vector<int> n = Numbers(params);
  for (size_t i = 0; i < n.size(); ++i) {
    // An empty parameter means 0, so a bare "m" resets the pen. Codes apply from left to right:
    // "0;1;44" resets, then sets bold and background 4.
    const int p = n[i] < 0 ? 0 : n[i];
    if (p == 0)
      pen_ = Pen{};
    else if (p == 1)
      pen_.bold = true;
    else if (p == 4)
      pen_.underline = true;
    else if (p == 7)
      pen_.reverse = true;
    else if (p == 22)
      pen_.bold = false;
    else if (p == 24)
      pen_.underline = false;
    else if (p == 27)
      pen_.reverse = false;
    else if (p >= 30 && p <= 37)
      pen_.fg = p - 30;
    else if (p == 39)
      pen_.fg = -1;
    else if (p >= 40 && p <= 47)
      pen_.bg = p - 40;
    else if (p == 49)
      pen_.bg = -1;
    else if (p >= 90 && p <= 97)
      pen_.fg = p - 90 + 8;
    else if (p >= 100 && p <= 107)
      pen_.bg = p - 100 + 8;
    else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      (p == 38 ? pen_.fg : pen_.bg) = n[i + 2];
      // Steps over the 5 and the colour number; otherwise the 4 in "38;5;4" would also switch
      // underlining on.
      i += 2;
    } else if (p != 10 && p != 2 && p != 5 && p != 8) {
      unknown_ += "SGR " + std::to_string(p);
    }
  }
}

}  // namespace quire
