// SPDX-License-Identifier: MIT
#include "search/searchable_line.h"

#include <algorithm>

#include "book/line_decoder.h"

namespace quire {

namespace {

// What a continuation starts with that is no part of the line it
// continues: the indent of its block (the margin, a list's blanks, the bars
// "│" of the quotes it is in), then, for a continuation that keeps every
// character (code, plain text wrapped as written), the mark "»"; its line
// before keeps the blanks at the break. One wrapped at blanks starts with
// its first word after the indent.
// In a UTF-8 book's text they are the characters as UTF-8.
constexpr std::string_view kContinuationMark[] = {"\xAF", "\xC2\xBB"};
constexpr std::string_view kQuoteBar[] = {"\xB3", "\xE2\x94\x82"};

}  // namespace

size_t ContinuationTextStart(std::string_view text, bool* verbatim,
                             TextCoding coding) {
  const size_t form = coding == TextCoding::Utf8 ? 1 : 0;
  const std::string_view mark = kContinuationMark[form];
  const std::string_view bar = kQuoteBar[form];
  size_t k = 0;
  while (k < text.size()) {
    if (text[k] == ' ') {
      ++k;
    } else if (text.substr(k).starts_with(bar)) {
      k += bar.size();
    } else {
      break;
    }
  }
  *verbatim = text.substr(k).starts_with(mark);
  if (*verbatim) return k + mark.size();
  // A verbatim piece's own first blanks are text; only the indent before
  // its mark is not. A word-wrapped one has no blanks of its own in front.
  return k;
}

const std::string& SearchableLine::Build(LineNumber n) {
  line_ = n;
  pieces_.clear();
  texts_.resize(1);
  decoder_.GetLineText(n, false, &texts_[0]);
  text_ = texts_[0];
  pieces_.push_back({n, 0, text_.size(), 0});
  starts_before_ = text_.size();
  const BookImage& book = decoder_.image();
  for (int k = 1; k <= kMaxJoinedLines; ++k) {
    const LineNumber next = n + static_cast<LineNumber>(k);
    if (next > book.lineCount() || !book.ContinuesLine(next)) break;
    texts_.emplace_back();
    std::string& piece = texts_.back();
    decoder_.GetLineText(next, false, &piece);
    bool verbatim = false;
    const size_t skip = ContinuationTextStart(piece, &verbatim, book.coding());
    // One blank stands at a break that dropped its blanks; a verbatim
    // break kept them on the line before.
    if (!verbatim) text_ += ' ';
    if (k == 1) starts_before_ = text_.size();
    pieces_.push_back({next, text_.size(), piece.size() - skip, skip});
    text_.append(piece, skip, std::string::npos);
  }
  return text_;
}

std::string SearchableLine::LineText(size_t k) const {
  return k < texts_.size() ? texts_[k] : std::string();
}

std::vector<MatchPart> SearchableLine::Parts(size_t pos, size_t length) const {
  std::vector<MatchPart> parts;
  const size_t end = pos + length;
  for (const Piece& p : pieces_) {
    const size_t from = std::max(pos, p.from);
    const size_t to = std::min(end, p.from + p.length);
    if (from < to || (length == 0 && pos >= p.from && pos <= p.from + p.length))
      parts.push_back(
          {p.line, from - p.from + p.skip, to > from ? to - from : 0});
    if (length == 0 && !parts.empty()) break;
  }
  return parts;
}

}  // namespace quire
