// SPDX-License-Identifier: MIT
// A run of the book's lines decoded one after the other into one buffer,
// a-z made A-Z, each followed by one blank: the text a search over many
// lines reads in one pass of memmem, instead of building a string and
// searching it for every line. What it finds is a candidate only: the
// search confirms it on the line's searchable text (SearchableLine), which
// alone says what a match across line ends is.
#ifndef QUIRE_SEARCH_FOLDED_LINE_RUN_H_
#define QUIRE_SEARCH_FOLDED_LINE_RUN_H_

#include <string_view>
#include <vector>

#include "book/book_image.h"

namespace quire {

class LineDecoder;

class FoldedLineRun {
 public:
  explicit FoldedLineRun(const LineDecoder& decoder) : decoder_(decoder) {}

  /// Decodes lines first..last, and after them the lines that continue
  /// `last` after soft breaks (as many as SearchableLine joins on), so a
  /// match that runs on from the run's last line is whole in it.
  void Fill(int first, int last);

  /// The first of the run's lines, from `from` on, in whose text or on
  /// the blank after it an occurrence of `upperPattern` begins; 0 when
  /// there is none (or the pattern is empty).
  int FindFrom(int from, std::string_view upperPattern) const;

 private:
  const LineDecoder& decoder_;
  int first_ = 0;
  int last_ = -1;
  std::vector<char> text_;
  // Where each line's text begins in text_, one for every line decoded
  // and one past the end.
  std::vector<size_t> starts_;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_FOLDED_LINE_RUN_H_
