// SPDX-License-Identifier: MIT
// Which lines a scan must decode and match, for a search whose matches all
// hold one of a few words (F's text, or what a pattern's alternatives
// require): a line whose stored bytes can give none of them is passed
// over undecoded. Two tests, the cheaper first: a sieve for each word's
// rarest character, which memchr runs far ahead of the scan (only when
// every word has such a character and the scan goes forward), then the
// automaton over stored bytes, which reads the lines the sieves let
// through. Both err only towards letting a line through.
#ifndef QUIRE_SEARCH_LINE_FILTER_H_
#define QUIRE_SEARCH_LINE_FILTER_H_

#include <memory>
#include <string>
#include <vector>

#include "book/book_image.h"
#include "book/decoded_char_sieve.h"
#include "search/stored_word_finder.h"

namespace quire {

class LineDecoder;

class LineFilter {
 public:
  /// Where a match has its word.
  enum class Reach {
    kStart,     // it begins with it: in the line's own text or the blank after
    kAnywhere,  // anywhere in the line's searchable text
  };

  /// Every line passes when `upperWords` is empty. `decoder` must outlive
  /// this.
  LineFilter(const LineDecoder& decoder,
             const std::vector<std::string>& upperWords, Reach reach,
             bool forward);

  /// False only when line `n` cannot match.
  bool MayMatch(LineNumber n);
  /// The first line from `from` to `to` that may match; `to` + 1 when
  /// none may. Cheaper than asking MayMatch line by line. With `ahead`
  /// past `to`, the lines up to `ahead` are judged now as well and the
  /// answer kept for the next calls, which ask about the lines after:
  /// a scan that asks a few lines at a time (to look at the keyboard in
  /// between) pays for one long run of judging, not for many short ones.
  LineNumber NextMayMatch(LineNumber from, LineNumber to, LineNumber ahead = 0);

 private:
  // The first line from `from` to `to` that may match, judged now.
  LineNumber FirstMayMatch(LineNumber from, LineNumber to);
  // True when line n or a line it joins on may hold the sieve's character.
  bool MayHoldJoined(DecodedCharSieve& sieve, LineNumber n) const;

  const LineDecoder& decoder_;
  Reach reach_;
  std::vector<DecodedCharSieve> sieves_;
  // For each sieve, stored positions where no line that begins can hold its
  // character: from, up to but not including to.
  struct Skip {
    size_t from = 0;
    size_t to = 0;
  };
  std::vector<Skip> skips_;
  std::unique_ptr<StoredWordFinder> finder_;
  // The lines judged_from_ to judged_to_ were judged: next_ is the first
  // of them that may match, or judged_to_ + 1. None before the first call.
  LineNumber judged_from_ = 1;
  LineNumber judged_to_ = 0;
  LineNumber next_ = 0;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_LINE_FILTER_H_
