// SPDX-License-Identifier: MIT
#include "search/folded_line_run.h"

#include <algorithm>
#include <cstring>

#include "book/line_decoder.h"
#include "search/searchable_line.h"

namespace quire {

// Decodes a block of lines into one buffer and maps a match in it back to a line number. Fill must
// run first: it records in starts_ where each line begins, and FindFrom searches from the wanted
// line's offset, then looks the hit up in the same table. Both share first_ and last_.
void FoldedLineRun::Fill(int first, int last) {
  first_ = first;
  last_ = last;
  const BookImage& book = decoder_.image();
  int end = last;
  while (end < last + SearchableLine::kMaxJoinedLines &&
         end < static_cast<int>(book.lineCount()) &&
         book.ContinuesLine(static_cast<LineNumber>(end + 1)))
    ++end;
  const size_t lines = end >= first ? static_cast<size_t>(end - first + 1) : 0;
  // Room for every line at its longest: decoding never checks for space.
  text_.resize(lines * (kMaxLineText + 1) + LineDecoder::kUpperTextRoom);
  starts_.clear();
  size_t at = 0;
  for (int n = first; n <= end; ++n) {
    starts_.push_back(at);
    at +=
        decoder_.DecodeUpperText(static_cast<LineNumber>(n), text_.data() + at);
    text_[at++] = ' ';
  }
  // This closing entry bounds the search in FindFrom and is present even when no line was decoded.
  starts_.push_back(at);
}

int FoldedLineRun::FindFrom(int from, std::string_view upperPattern) const {
  if (upperPattern.empty() || from < first_ || from > last_) return 0;
  const char* base = text_.data();
  const size_t begin = starts_[static_cast<size_t>(from - first_)];
  const size_t end = starts_.back();
  const void* hit = memmem(base + begin, end - begin, upperPattern.data(),
                           upperPattern.size());
  if (hit == nullptr) return 0;
  // With starts 0, 6, 10 and a hit at 7, upper_bound stops at 10, so the line index is 1.
  const auto at = static_cast<size_t>(static_cast<const char*>(hit) - base);
  // The line whose text (or the blank after it) holds `at`.
  const auto line = std::upper_bound(starts_.begin(), starts_.end(), at) -
                    starts_.begin() - 1;
  const int n = first_ + static_cast<int>(line);
  // memmem gives the earliest hit, so one in a continuation line past last_ means none begins
  // within the run.
  return n <= last_ ? n : 0;
}

}  // namespace quire
