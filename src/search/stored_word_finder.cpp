// SPDX-License-Identifier: MIT
#include "search/stored_word_finder.h"

#include <algorithm>
#include <cstring>

#include "book/line_decoder.h"
#include "search/searchable_line.h"

namespace quire {

void StoredWordFinder::BuildByteMoves(const LineDecoder& decoder, size_t all,
                                      size_t shortest) {
  const auto width = static_cast<size_t>(classes_);
  // The moves on stored bytes. From the start each byte's expansion is
  // read a character at a time. From any other state a byte goes where it
  // goes from the start unless its first character leads elsewhere than
  // it does from the start, carrying on a word begun: only those bytes are
  // read again, state by state. A byte that gives nothing (a mark) leaves
  // every state as it is.
  decoder.UpperTextExpansions(expansion_, length_);
  // The accepting state's row is all accepting: a byte read there needs
  // no test of whether a word was read already.
  const uint8_t* moves_by_class = chars_.data();
  const auto read = [&](unsigned state, uint8_t b) {
    const auto* e = reinterpret_cast<const uint8_t*>(expansion_[b]);
    const unsigned n = length_[b];
    for (unsigned i = 0; i < n; ++i)
      state = moves_by_class[state * width + class_[e[i]]];
    return state;
  };
  // Every row is written below: none needs clearing first.
  bytes_ = std::make_unique_for_overwrite<uint16_t[]>(all * 256);
  uint16_t* from_start = bytes_.get();
  // The bytes ordered by the class of their first character, marks apart,
  // counted while the row of the start is read.
  std::array<uint16_t, 256> first_at{};
  std::array<uint8_t, 256> first_class;
  std::array<uint8_t, 256> marks;
  size_t mark_count = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    if (length_[b] == 0) {
      marks[mark_count++] = byte;
      from_start[b] = 0;
      continue;
    }
    const uint8_t k = class_[static_cast<uint8_t>(expansion_[b][0])];
    first_class[b] = k;
    ++first_at[k + 1u];
    // Class 0 takes every state to the start, so an expansion that ends
    // in it, too short to hold a whole word, leaves the start where it is.
    const bool stays =
        class_[static_cast<uint8_t>(expansion_[b][length_[b] - 1])] == 0 &&
        length_[b] < shortest;
    from_start[b] = stays ? 0 : static_cast<uint16_t>(read(0, byte) * 256u);
  }
  for (size_t k = 0; k < width; ++k)
    first_at[k + 1] = static_cast<uint16_t>(first_at[k + 1] + first_at[k]);
  std::array<uint8_t, 256> by_first;
  {
    std::array<uint16_t, 256> fill = first_at;
    for (unsigned b = 0; b < 256; ++b)
      if (length_[b] != 0)
        by_first[fill[first_class[b]]++] = static_cast<uint8_t>(b);
  }
  for (size_t s = 1; s + 1 < all; ++s) {
    uint16_t* moves = &bytes_[s * 256];
    std::memcpy(moves, from_start, 256 * sizeof *moves);
    for (size_t m = 0; m < mark_count; ++m)
      moves[marks[m]] = static_cast<uint16_t>(s * 256u);
    // Class 0 takes every state but the accepting one to the start.
    for (size_t k = 1; k < width; ++k) {
      if (chars_[s * width + k] == chars_[k]) continue;
      for (size_t i = first_at[k]; i < first_at[k + 1]; ++i)
        moves[by_first[i]] = static_cast<uint16_t>(
            read(static_cast<unsigned>(s), by_first[i]) * 256u);
    }
  }
  std::fill_n(&bytes_[accept_ * 256u], 256,
              static_cast<uint16_t>(accept_ * 256u));
}

unsigned StoredWordFinder::ReadOn(unsigned row, const uint8_t* from,
                                  const uint8_t* to) const {
  // Four steps a round, each a load and an add.
  const uint16_t* moves = bytes_.get();
  const uint8_t* p = from;
  for (; to - p >= 4; p += 4) {
    row = moves[row + p[0]];
    row = moves[row + p[1]];
    row = moves[row + p[2]];
    row = moves[row + p[3]];
  }
  for (; p != to; ++p)
    row = moves[row + *p];
  return row;
}

uint8_t StoredWordFinder::Read(const uint8_t* from, const uint8_t* to,
                               Reach reach) const {
  const uint16_t* moves = bytes_.get();
  if (reach == Reach::kWhole) {
    // A character past the cut may give a word that the searchable text
    // lacks: a line let through for nothing, never one turned away.
    return static_cast<uint8_t>(ReadOn(0, from, to) / 256);
  }
  unsigned state = 0;
  size_t length = 0;
  for (const uint8_t* p = from; p != to && state != accept_; ++p) {
    const uint8_t b = *p;
    if (length + length_[b] <= kMaxLineText) {
      state = moves[state * 256 + b] / 256u;
      length += length_[b];
      continue;
    }
    // The cut falls inside this byte's expansion.
    for (size_t i = 0; length < kMaxLineText; ++i, ++length)
      state = chars_[state * static_cast<unsigned>(classes_) +
                     class_[static_cast<uint8_t>(expansion_[b][i])]];
    break;
  }
  return static_cast<uint8_t>(state);
}

const uint8_t* StoredWordFinder::LineEnd(size_t start) const {
  const TextView text = decoder_.SelectTextBlock(1);
  if (start >= text.size) return text.bytes + text.size;
  const void* stop =
      std::memchr(text.bytes + start, kLineEndByte, text.size - start);
  return stop != nullptr ? static_cast<const uint8_t*>(stop)
                         : text.bytes + text.size;
}

bool StoredWordFinder::MayStartOn(LineNumber n) const {
  if (!usable_) return true;
  const size_t slot = n % memo_line_.size();
  if (memo_line_[slot] == n) return memo_may_[slot];
  const BookImage& book = decoder_.image();
  const TextView text = decoder_.SelectTextBlock(n);
  const size_t start = decoder_.LineStart(n);
  bool may = false;
  const uint8_t lead = text.At(start);
  if (n < 1 || n > book.lineCount()) {
    may = false;
  } else if (ClassifyLine(text, start) != CellForm::None ||
             (decoder_.phraseCoded() && lead == kLiteralLineLead)) {
    may = true;  // read otherwise than through the table
  } else {
    const uint8_t* from = text.bytes + start;
    const uint8_t* to = LineEnd(start);
    uint8_t state = Read(from, to, Reach::kWhole);
    may = state == accept_;
    if (!may && n < book.lineCount() && book.ContinuesLine(n + 1)) {
      // A word may run on over the break: the text up to its cut ends in
      // the beginning of one, or one begins with the joining blank.
      state = Read(from, to, Reach::kCut);
      may = state != 0 || blank_begins_word_;
    }
  }
  memo_line_[slot] = n;
  memo_may_[slot] = may;
  return may;
}

bool StoredWordFinder::MayHoldAlone(size_t start) const {
  if (!usable_) return true;
  const TextView text = decoder_.SelectTextBlock(1);
  if (start >= text.size) return false;  // the empty line at the block end
  if (ClassifyLine(text, start) != CellForm::None ||
      (decoder_.phraseCoded() && text.bytes[start] == kLiteralLineLead))
    return true;  // read otherwise than through the table
  return ReadOn(0, text.bytes + start, LineEnd(start)) == accept_ * 256u;
}

bool StoredWordFinder::MayHold(LineNumber n) const {
  if (!usable_ || MayStartOn(n)) return true;
  // A word that lies in a line joined on begins in that line, or on the
  // blank before it, which the line before it answers for.
  const BookImage& book = decoder_.image();
  for (int k = 1; k <= SearchableLine::kMaxJoinedLines; ++k) {
    const LineNumber next = n + static_cast<LineNumber>(k);
    if (next > book.lineCount() || !book.ContinuesLine(next)) break;
    if (MayStartOn(next)) return true;
  }
  return false;
}

bool StoredWordFinder::AnyAccepts(const uint8_t* const from[kStreams],
                                  const uint8_t* const to[kStreams]) const {
  // The streams are read side by side: each step of one waits for the
  // table look-up of its last, so four at once keep the processor busy.
  const uint16_t* moves = bytes_.get();
  size_t common = SIZE_MAX;
  for (size_t i = 0; i < kStreams; ++i)
    common = std::min(common, static_cast<size_t>(to[i] - from[i]));
  // Plain locals, not arrays: the bytes read could otherwise be taken to
  // alias them, and every step would go through memory.
  const uint8_t* p0 = from[0];
  const uint8_t* p1 = from[1];
  const uint8_t* p2 = from[2];
  const uint8_t* p3 = from[3];
  unsigned r0 = 0, r1 = 0, r2 = 0, r3 = 0;
  for (size_t k = 0; k < common; ++k) {
    r0 = moves[r0 + p0[k]];
    r1 = moves[r1 + p1[k]];
    r2 = moves[r2 + p2[k]];
    r3 = moves[r3 + p3[k]];
  }
  const unsigned accepted = accept_ * 256u;
  return ReadOn(r0, p0 + common, to[0]) == accepted ||
         ReadOn(r1, p1 + common, to[1]) == accepted ||
         ReadOn(r2, p2 + common, to[2]) == accepted ||
         ReadOn(r3, p3 + common, to[3]) == accepted;
}

LineNumber StoredWordFinder::FirstInRun(LineNumber first,
                                        LineNumber last) const {
  // The stream of their bytes: a word is found in it wherever a line holds
  // one, as a terminator's step is back to the start; the stream only ever
  // adds lines let through. Cut at lines into streams read side by side,
  // each up to its last line's end.
  const TextView text = decoder_.SelectTextBlock(first);
  const LineNumber count = last - first + 1;
  bool accepts = false;
  if (count < kStreams) {
    const size_t start = decoder_.LineStart(first);
    accepts = start < text.size &&
              Read(text.bytes + start, LineEnd(decoder_.LineStart(last)),
                   Reach::kWhole) == accept_;
  } else {
    const uint8_t* from[kStreams];
    const uint8_t* to[kStreams];
    for (size_t i = 0; i < kStreams; ++i)
      from[i] = text.bytes +
                decoder_.LineStart(
                    first + static_cast<LineNumber>(count * i / kStreams));
    for (size_t i = 0; i < kStreams; ++i) {
      // A stream ends with its last line's terminator, or past it: the
      // byte before the next stream's start is a terminator at or after
      // it, as the starts rise.
      const uint8_t* next = i + 1 < kStreams ? from[i + 1] : nullptr;
      if (next != nullptr && next > from[i] && next[-1] == kLineEndByte) {
        to[i] = next - 1;
      } else {
        const LineNumber end =
            first + static_cast<LineNumber>(count * (i + 1) / kStreams) - 1;
        to[i] = std::max(from[i], LineEnd(decoder_.LineStart(end)));
      }
    }
    accepts = AnyAccepts(from, to);
  }
  if (!accepts) return 0;
  for (LineNumber n = first; n <= last; ++n)
    if (MayStartOn(n)) return n;
  return 0;
}

LineNumber StoredWordFinder::NextMayStart(LineNumber from,
                                          LineNumber to) const {
  if (!usable_) return from;
  const BookImage& book = decoder_.image();
  const LineNumber count = book.lineCount();
  if (to > count) to = count;
  const TextView text = decoder_.SelectTextBlock(from);
  const bool phrase_coded = decoder_.phraseCoded();
  const SoftBreakBits breaks = book.softBreaks();
  const bool any_breaks = breaks.bits != nullptr && breaks.lines != 0;
  // The leads of the lines the table cannot read: cell lines, and literal
  // lines of a phrase-coded book. One look-up a line.
  bool other_lead[256] = {};
  other_lead[kCellEscapeLead] = other_lead[kCellNulLead] = true;
  if (phrase_coded) other_lead[kLiteralLineLead] = true;
  // Lines run_first..n-1 are plain text lines whose starts rise.
  LineNumber run_first = from;
  size_t last_start = 0;
  constexpr LineNumber kBatch = 32;
  size_t starts[kBatch];
  for (LineNumber batch = from; batch <= to; batch += kBatch) {
    const LineNumber batch_last = to - batch < kBatch ? to : batch + kBatch - 1;
    book.LineStarts(batch, batch_last, starts);
    for (LineNumber n = batch; n <= batch_last; ++n) {
      const size_t start = starts[n - batch];
      const bool plain =
          start < text.size && (n == run_first || start > last_start) &&
          !other_lead[text.bytes[start]] && !(any_breaks && breaks.Test(n + 1));
      if (plain) {
        last_start = start;
        continue;
      }
      if (n > run_first) {
        const LineNumber hit = FirstInRun(run_first, n - 1);
        if (hit != 0) return hit;
      }
      if (MayStartOn(n)) return n;
      run_first = n + 1;
    }
  }
  if (run_first <= to) {
    const LineNumber hit = FirstInRun(run_first, to);
    if (hit != 0) return hit;
  }
  return to + 1;
}

LineNumber StoredWordFinder::NextMayHold(LineNumber from, LineNumber to) const {
  if (!usable_) return from;
  // The first line where a word may start, among these and the lines the
  // last of them joins on; then the first line that joins that one on.
  const BookImage& book = decoder_.image();
  LineNumber reach = to;
  while (reach - to < SearchableLine::kMaxJoinedLines &&
         book.ContinuesLine(reach + 1))
    ++reach;
  const LineNumber m = NextMayStart(from, reach);
  if (m > reach) return to + 1;
  LineNumber n = m;
  while (n > from && m - (n - 1) <= SearchableLine::kMaxJoinedLines &&
         book.ContinuesLine(n))
    --n;
  return n <= to ? n : to + 1;
}

}  // namespace quire
