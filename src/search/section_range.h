// SPDX-License-Identifier: MIT
// The bounds of the section at the top of the page, and the line range
// that a search (and an output command) works on.
#ifndef QUIRE_SEARCH_SECTION_RANGE_H_
#define QUIRE_SEARCH_SECTION_RANGE_H_

#include <cstdint>

#include "book/book_image.h"

namespace quire {

/// SearchFirstLine..SearchLastLine: the range of the last search that got
/// past its scope question, or of the last output range question. Both
/// commands share it, so a repeat search after an output command goes on
/// in the output range. Lines are numbered from 1.
struct SearchRange {
  LineNumber SearchFirstLine = 1;
  LineNumber SearchLastLine = 1;
};

/// First line of the section that holds `firstLine`, by the book's
/// section starts: 1 when there are none; the first section's start when
/// `firstLine` lies before it.
LineNumber SectionFirstLine(const BookImage& book, LineNumber firstLine);

/// Last line of that section: the line before the next section's start,
/// or `lineCount` for the last section (and when there are no starts).
LineNumber SectionLastLine(const BookImage& book, LineNumber firstLine,
                           LineNumber lineCount);

}  // namespace quire

#endif  // QUIRE_SEARCH_SECTION_RANGE_H_
