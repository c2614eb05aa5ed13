// SPDX-License-Identifier: MIT
// A Markdown table laid out as a grid of code page 437's single-line box
// characters, sized to the text width.
#ifndef QUIRE_BIND_MARKDOWN_TABLE_H_
#define QUIRE_BIND_MARKDOWN_TABLE_H_

#include <cstddef>
#include <string>
#include <vector>

namespace quire {

enum class CellAlign { Left, Centre, Right };

struct TableGrid {
  /// Rows of styled cells (see styled_text.h); row 0 is the header when
  /// `hasHeader`. Rows may hold fewer cells than there are columns.
  std::vector<std::vector<std::string>> rows;
  bool hasHeader = true;
  std::vector<CellAlign> align;  // per column; missing ones are Left
};

/// The lines of `grid`, at most `width` columns wide where the columns can
/// shrink that far: each column is as wide as its widest cell, and while
/// the table is too wide the widest column gives up a column, its cells
/// wrapping inside it. A rule parts the header from the body; when a body
/// row takes more than one line, rules part the body rows too, so that a
/// wrapped cell never reads as two rows. Empty when there are no rows.
std::vector<std::string> LayOutTable(const TableGrid& grid, size_t width);

}  // namespace quire

#endif  // QUIRE_BIND_MARKDOWN_TABLE_H_
