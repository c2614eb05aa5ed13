// SPDX-License-Identifier: MIT
#include "bind/markdown_table.h"

#include <algorithm>

#include "bind/styled_text.h"

namespace quire {

namespace {

// Code page 437's single-line box characters.
constexpr char kVertical = '\xB3';    // │
constexpr char kHorizontal = '\xC4';  // ─
constexpr char kTopLeft = '\xDA', kTopMid = '\xC2', kTopRight = '\xBF';
constexpr char kMidLeft = '\xC3', kMidMid = '\xC5', kMidRight = '\xB4';
constexpr char kLowLeft = '\xC0', kLowMid = '\xC1', kLowRight = '\xD9';

// Each column's run is two longer than its width, covering the blanks a row puts on both sides of
// a cell, so rules and rows end at the same column: widths 3 and 1 give 1 + 5 + 1 + 3 + 1 = 11.
std::string Rule(const std::vector<size_t>& widths, char left, char mid,
                 char right) {
  std::string out(1, left);
  for (size_t c = 0; c < widths.size(); ++c) {
    out.append(widths[c] + 2, kHorizontal);
    out.push_back(c + 1 < widths.size() ? mid : right);
  }
  return out;
}

std::string Aligned(const std::string& text, size_t width, CellAlign align) {
  // StyledWidth is used, not size(), because styled text also holds switch bytes. The min keeps
  // the unsigned subtraction from wrapping: text wider than the column gets no padding and is not
  // cut.
  size_t pad = width - std::min(width, StyledWidth(text));
  // Centred text with odd padding leans left: of 3 blanks, 1 goes before and 2 after.
  size_t before = align == CellAlign::Right    ? pad
                  : align == CellAlign::Centre ? pad / 2
                                               : 0;
  return std::string(before, ' ') + text + std::string(pad - before, ' ');
}

// A cell's text on one logical line: a hard break inside a cell is a blank.
std::string OneLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kStyleLead && i + 1 < text.size() &&
        text[i + 1] == kHardBreakCode) {
      out.push_back(' ');
      ++i;
    } else {
      // A lead byte takes the byte after it along, so that a switch's code is never examined as a
      // character or a lead of its own.
      out.push_back(text[i]);
      if (text[i] == kStyleLead && i + 1 < text.size())
        out.push_back(text[++i]);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> LayOutTable(const TableGrid& grid, size_t width) {
  std::vector<std::string> lines;
  if (grid.rows.empty()) return lines;
  // A row may be longer than the alignment list, so the widest of them all sets the column count.
  size_t columns = grid.align.size();
  for (const auto& row : grid.rows)
    columns = std::max(columns, row.size());
  if (columns == 0) return lines;

  std::vector<size_t> widths(columns, 1);
  for (const auto& row : grid.rows)
    for (size_t c = 0; c < row.size(); ++c)
      widths[c] = std::max(widths[c], StyledWidth(OneLine(row[c])));
  // "│ " before each column, " " after it, and the closing "│".
  auto total = [&] {
    size_t sum = 1;
    for (size_t w : widths)
      sum += w + 3;
    return sum;
  };
  // The first of equally wide columns shrinks first. Widths 10 and 4 total 21; for a width of 16
  // the first column drops to 5.
  while (total() > width) {
    auto widest = std::max_element(widths.begin(), widths.end());
    // With every column at 1 nothing can shrink further, and the table stays wider than asked.
    if (*widest <= 1) break;
    --*widest;
  }

  // Every row's cells wrapped to their columns.
  std::vector<std::vector<std::vector<std::string>>> cells;
  bool tallBody = false;
  for (size_t r = 0; r < grid.rows.size(); ++r) {
    cells.emplace_back(columns);
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
      std::string text =
          c < grid.rows[r].size() ? OneLine(grid.rows[r][c]) : "";
      cells[r][c] = WrapStyled(text, widths[c]);
      height = std::max(height, cells[r][c].size());
    }
    // A wrapped header doesn't count, since it gets its rule anyway.
    if (height > 1 && !(grid.hasHeader && r == 0)) tallBody = true;
  }

  lines.push_back(Rule(widths, kTopLeft, kTopMid, kTopRight));
  for (size_t r = 0; r < cells.size(); ++r) {
    size_t height = 1;
    for (const auto& cell : cells[r])
      height = std::max(height, cell.size());
    for (size_t k = 0; k < height; ++k) {
      std::string line(1, kVertical);
      for (size_t c = 0; c < columns; ++c) {
        CellAlign align =
            c < grid.align.size() ? grid.align[c] : CellAlign::Left;
        const auto& cell = cells[r][c];
        line += ' ';
        // Cells with fewer lines than their row are filled with blanks, keeping the vertical bars
        // aligned.
        line += Aligned(k < cell.size() ? cell[k] : "", widths[c], align);
        line += ' ';
        line += kVertical;
      }
      lines.push_back(std::move(line));
    }
    bool last = r + 1 == cells.size();
    bool header = grid.hasHeader && r == 0;
    // One wrapped body row puts rules between all rows; the last gets none here because the bottom
    // rule follows.
    if (!last && (header || tallBody))
      lines.push_back(Rule(widths, kMidLeft, kMidMid, kMidRight));
  }
  lines.push_back(Rule(widths, kLowLeft, kLowMid, kLowRight));
  return lines;
}

}  // namespace quire
