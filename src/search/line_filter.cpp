// SPDX-License-Identifier: MIT
#include "search/line_filter.h"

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
      const uint8_t c = DecodedCharSieve::RarestChar(word, phrases);
      if (c == 0) {
        sieves_.clear();  // a word no sieve can look for
        break;
      }
      sieves_.emplace_back(decoder.SelectTextBlock(1), phrases, c);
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

LineNumber LineFilter::NextMayMatch(LineNumber from, LineNumber to) {
  if (sieves_.empty()) {
    if (!finder_) return from;
    return reach_ == Reach::kStart ? finder_->NextMayStart(from, to)
                                   : finder_->NextMayHold(from, to);
  }
  // The sieves ask for each line's start and those of the lines it joins
  // on: read from the index a batch at a time.
  const BookImage& book = decoder_.image();
  const SoftBreakBits breaks = book.softBreaks();
  constexpr LineNumber kBatch = 32;
  constexpr auto kJoined =
      static_cast<LineNumber>(SearchableLine::kMaxJoinedLines);
  size_t starts[kBatch + kJoined];
  for (LineNumber batch = from; batch <= to; batch += kBatch) {
    const LineNumber batch_last = to - batch < kBatch ? to : batch + kBatch - 1;
    book.LineStarts(batch, batch_last + kJoined, starts);
    for (LineNumber n = batch; n <= batch_last; ++n) {
      const size_t* own = starts + (n - batch);
      bool may = false;
      for (size_t i = 0; i < sieves_.size() && !may; ++i) {
        DecodedCharSieve& sieve = sieves_[i];
        Skip& skip = skips_[i];
        if (!breaks.Test(n + 1)) {
          // A line of its own: the stretch the sieve passed over last
          // holds most of them.
          if (own[0] >= skip.from && own[0] < skip.to) continue;
          may = sieve.MayHold(own[0]);
          if (!may) skip = {own[0], sieve.NextMayHoldFrom(own[0])};
          continue;
        }
        may = sieve.MayHold(own[0]);
        for (LineNumber k = 1; !may && k <= kJoined && breaks.Test(n + k); ++k)
          may = sieve.MayHold(own[k]);
      }
      if (!may || !finder_) {
        if (may) return n;
        continue;
      }
      if (reach_ == Reach::kStart ? finder_->MayStartOn(n)
                                  : finder_->MayHold(n))
        return n;
    }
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
