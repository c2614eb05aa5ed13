// SPDX-License-Identifier: MIT
// The bounds of the section at the top of the page, and the line range
// that a search (and an output command) works on.
#ifndef QUIRE_SEARCH_SECTION_RANGE_H_
#define QUIRE_SEARCH_SECTION_RANGE_H_

#include <cstdint>

namespace quire {

struct ManuscriptHeader;

/// SearchFirstLine..SearchLastLine: the range of the last search that got
/// past its scope question, or of the last output range question. Both
/// commands share it, so a repeat search after an output command goes on
/// in the output range. Lines are numbered from 1.
struct SearchRange {
  uint16_t SearchFirstLine = 1;
  uint16_t SearchLastLine = 1;
};

/// First line of the section that holds `firstLine`, by the header's
/// section starts: 1 when there are none; the first section's start when
/// `firstLine` lies before it.
uint16_t SectionFirstLine(const ManuscriptHeader& header, uint16_t firstLine);

/// Last line of that section: the line before the next section's start,
/// or `lineCount` for the last section (and when there are no starts).
uint16_t SectionLastLine(const ManuscriptHeader& header, uint16_t firstLine,
                         uint16_t lineCount);

}  // namespace quire

#endif  // QUIRE_SEARCH_SECTION_RANGE_H_
