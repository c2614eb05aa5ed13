// SPDX-License-Identifier: MIT
#include "search/searchable_line.h"

#include <algorithm>

#include "book/line_decoder.h"

namespace quire {

const std::string& SearchableLine::Build(LineNumber n) {
  line_ = n;
  pieces_.clear();
  decoder_.GetLineText(n, false, &text_);
  pieces_.push_back({n, 0, text_.size()});
  starts_before_ = text_.size();
  const BookImage& book = decoder_.image();
  for (int k = 1; k <= kMaxJoinedLines; ++k) {
    const LineNumber next = n + static_cast<LineNumber>(k);
    if (next > book.lineCount() || !book.ContinuesLine(next)) break;
    if (k == 1) starts_before_ = text_.size() + 1;
    decoder_.GetLineText(next, false, &scratch_);
    text_ += ' ';
    pieces_.push_back({next, text_.size(), scratch_.size()});
    text_ += scratch_;
  }
  return text_;
}

std::string SearchableLine::LineText(size_t k) const {
  if (k >= pieces_.size()) return std::string();
  return text_.substr(pieces_[k].from, pieces_[k].length);
}

std::vector<MatchPart> SearchableLine::Parts(size_t pos, size_t length) const {
  std::vector<MatchPart> parts;
  const size_t end = pos + length;
  for (const Piece& p : pieces_) {
    const size_t from = std::max(pos, p.from);
    const size_t to = std::min(end, p.from + p.length);
    if (from < to || (length == 0 && pos >= p.from && pos <= p.from + p.length))
      parts.push_back({p.line, from - p.from, to > from ? to - from : 0});
    if (length == 0 && !parts.empty()) break;
  }
  return parts;
}

}  // namespace quire
