// SPDX-License-Identifier: MIT
#include "search/section_range.h"

#include "book/book_image.h"

namespace quire {

namespace {

// Index k (1-based) of the section start that begins the section holding
// line t, or 0 when the header has no section starts.
int SectionIndex(const BookImage& book, LineNumber t) {
  const int n = book.header().sectionStartCount();
  if (n == 0) return 0;
  if (t < book.sectionStart(1)) return 1;
  for (int k = 1; k < n; ++k)
    if (book.sectionStart(k) <= t && t < book.sectionStart(k + 1)) return k;
  return n;
}

}  // namespace

LineNumber SectionFirstLine(const BookImage& book, LineNumber firstLine) {
  const int k = SectionIndex(book, firstLine);
  return k == 0 ? 1 : book.sectionStart(k);
}

LineNumber SectionLastLine(const BookImage& book, LineNumber firstLine,
                           LineNumber lineCount) {
  const int k = SectionIndex(book, firstLine);
  if (k == 0 || k == book.header().sectionStartCount()) return lineCount;
  return book.sectionStart(k + 1) - 1;
}

}  // namespace quire
