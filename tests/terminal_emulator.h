// SPDX-License-Identifier: MIT
// A small terminal for the cell writer's tests: it takes the control
// sequences of the ANSI terminals the writer is tried on (cursor moves,
// scroll regions, line insertion and deletion, erases, renditions, the
// line-drawing set, wide characters) and keeps the screen they leave, so a
// test can compare what a terminal would show with what was meant.
#ifndef QUIRE_TESTS_TERMINAL_EMULATOR_H_
#define QUIRE_TESTS_TERMINAL_EMULATOR_H_

#include <string>
#include <string_view>
#include <vector>

namespace quire {

class TerminalEmulator {
 public:
  struct Pen {
    int fg = -1, bg = -1;  // -1: the terminal's own colour
    bool bold = false, underline = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };
  struct Cell {
    std::string glyph = " ";  // UTF-8; "" for the right half of a wide one
    Pen pen;
  };

  /// `bce`: erasing fills with the current background; `xenl`: the wrap
  /// at the last column waits for the next character.
  TerminalEmulator(int rows, int cols, bool bce, bool xenl);

  void Feed(std::string_view bytes);
  const Cell& At(int row, int col) const { return cells_[row][col]; }
  int rows() const { return rows_; }
  /// Text of `row`, its wide characters once.
  std::string Row(int row) const;
  /// A sequence this terminal does not know, if any came.
  const std::string& unknown() const { return unknown_; }

 private:
  void Put(char32_t c);
  void Csi(char final, const std::string& params);
  void Sgr(const std::string& params);
  void LineFeed();
  void ReverseIndex();
  void ScrollUp(int top, int bottom, int n);
  void ScrollDown(int top, int bottom, int n);
  void EraseCell(int row, int col);
  Cell Blank() const;

  int rows_, cols_;
  bool bce_, xenl_;
  std::vector<std::vector<Cell>> cells_;
  int row_ = 0, col_ = 0;
  bool pending_wrap_ = false;
  int top_ = 0, bottom_ = 0;
  Pen pen_;
  bool g0_lines_ = false, g1_lines_ = true, shifted_ = false;
  std::string pending_;  // an unfinished sequence or character
  std::string unknown_;
};

}  // namespace quire

#endif  // QUIRE_TESTS_TERMINAL_EMULATOR_H_
