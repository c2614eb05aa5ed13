// SPDX-License-Identifier: MIT
#include "search/section_range.h"

#include "book/manuscript_image.h"

namespace quire {

namespace {

// Index k (1-based) of the section start that begins the section holding
// line t, or 0 when the header has no section starts.
int SectionIndex(const ManuscriptHeader& header, uint16_t t) {
  const int n = header.sectionStartCount();
  if (n == 0) return 0;
  if (t < header.sectionStart(1)) return 1;
  for (int k = 1; k < n; ++k)
    if (header.sectionStart(k) <= t && t < header.sectionStart(k + 1)) return k;
  return n;
}

}  // namespace

uint16_t SectionFirstLine(const ManuscriptHeader& header, uint16_t firstLine) {
  const int k = SectionIndex(header, firstLine);
  return k == 0 ? 1 : header.sectionStart(k);
}

uint16_t SectionLastLine(const ManuscriptHeader& header, uint16_t firstLine,
                         uint16_t lineCount) {
  const int k = SectionIndex(header, firstLine);
  if (k == 0 || k == header.sectionStartCount()) return lineCount;
  return static_cast<uint16_t>(header.sectionStart(k + 1) - 1);
}

}  // namespace quire
