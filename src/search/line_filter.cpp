// SPDX-License-Identifier: MIT
#include "search/line_filter.h"

#include <algorithm>
#include <cstdint>

#include "book/line_decoder.h"
#include "search/searchable_line.h"

namespace quire {

LineFilter::LineFilter(const LineDecoder& decoder,
                       const std::vector<std::string>& upperWords, Reach reach,
                       bool forward)
    : decoder_(decoder), reach_(reach) {
  if (upperWords.empty()) return;
  const PhraseTable* phrases = decoder.phraseTable();
  if (forward) {
    for (const std::string& word : upperWords) {
      sieves_.push_back(DecodedCharSieve::ForRarestChar(
          decoder.SelectTextBlock(1), phrases, word));
      if (!sieves_.back().Sieves()) {
        sieves_.clear();  // a word no sieve can look for
        break;
      }
    }
    skips_.assign(sieves_.size(), Skip{});
  }
  finder_ = std::make_unique<StoredWordFinder>(decoder, upperWords);
}

bool LineFilter::MayMatch(LineNumber n) {
  if (!sieves_.empty()) {
    bool may = false;
    for (DecodedCharSieve& sieve : sieves_)
      may = may || MayHoldJoined(sieve, n);
    if (!may) return false;
  }
  if (!finder_) return true;
  return reach_ == Reach::kStart ? finder_->MayStartOn(n) : finder_->MayHold(n);
}

LineNumber LineFilter::NextMayMatch(LineNumber from, LineNumber to,
                                    LineNumber ahead) {
  // The kept answer holds for any `from` between the first line judged
  // and the first that may match; past the lines judged only when one of
  // them may match.
  const bool kept = from >= judged_from_ && from <= next_ &&
                    (next_ <= judged_to_ || to <= judged_to_);
  if (!kept) {
    judged_from_ = from;
    judged_to_ = std::max(to, ahead);
    next_ = FirstMayMatch(from, judged_to_);
  }
  return next_ <= to ? next_ : to + 1;
}

LineNumber LineFilter::FirstMayMatch(LineNumber from, LineNumber to) {
  if (sieves_.empty()) {
    if (!finder_) return from;
    return reach_ == Reach::kStart ? finder_->NextMayStart(from, to)
                                   : finder_->NextMayHold(from, to);
  }
  // Most lines begin inside the stretches the sieves last passed over:
  // those are skipped by their starts alone, a run at a time. The others
  // are judged one by one, with the starts of the lines they join on.
  const BookImage& book = decoder_.image();
  const SoftBreakBits breaks = book.softBreaks();
  constexpr auto kJoined =
      static_cast<LineNumber>(SearchableLine::kMaxJoinedLines);
  size_t starts[1 + kJoined];
  for (LineNumber n = from; n <= to;) {
    size_t lo = 0;
    size_t hi = SIZE_MAX;
    for (const Skip& skip : skips_) {
      lo = std::max(lo, skip.from);
      hi = std::min(hi, skip.to);
    }
    if (lo < hi) {
      // Lines n up to m - 1 begin inside every stretch; those whose joined
      // lines may reach m or past `to` are left to be judged.
      const LineNumber m = book.FirstStartOutside(n, to, lo, hi);
      LineNumber safe_end = m - 1;
      for (LineNumber j = m;
           safe_end >= n && m - safe_end <= kJoined && breaks.Test(j); --j)
        --safe_end;
      if (safe_end >= n) {
        n = safe_end + 1;
        continue;
      }
    }
    const bool joins = breaks.Test(n + 1);
    if (joins)
      book.LineStarts(n, n + kJoined, starts);
    else
      starts[0] = book.LineStart(n);
    bool may = false;
    for (size_t i = 0; i < sieves_.size() && !may; ++i) {
      DecodedCharSieve& sieve = sieves_[i];
      Skip& skip = skips_[i];
      if (!joins) {
        if (starts[0] >= skip.from && starts[0] < skip.to) continue;
        may = sieve.MayHold(starts[0]);
        if (!may) skip = {starts[0], sieve.NextMayHoldFrom(starts[0])};
        continue;
      }
      may = sieve.MayHold(starts[0]);
      for (LineNumber k = 1; !may && k <= kJoined && breaks.Test(n + k); ++k)
        may = sieve.MayHold(starts[k]);
    }
    if (may && (!finder_ || (!joins ? finder_->MayHoldAlone(starts[0])
                             : reach_ == Reach::kStart ? finder_->MayStartOn(n)
                                                       : finder_->MayHold(n))))
      return n;
    ++n;
  }
  return to + 1;
}

bool LineFilter::MayHoldJoined(DecodedCharSieve& sieve, LineNumber n) const {
  if (sieve.MayHold(decoder_.LineStart(n))) return true;
  // The lines joined on after soft breaks may hold it.
  const BookImage& book = decoder_.image();
  for (int k = 1; k <= SearchableLine::kMaxJoinedLines; ++k) {
    const LineNumber next = n + static_cast<LineNumber>(k);
    if (next > book.lineCount() || !book.ContinuesLine(next)) break;
    if (sieve.MayHold(decoder_.LineStart(next))) return true;
  }
  return false;
}

}  // namespace quire
