// SPDX-License-Identifier: MIT
// A quick test, on the stored bytes alone, of whether a line can hold a
// character once decoded. It lets a scan for text that few lines hold skip
// decoding all the others.
//
// Decoded text gets a character c of 33 or above only from a stored byte c
// or from a phrase code whose phrase holds c: a tab gives blanks, and a
// cell run gives its own stored character, or a blank for an escape triple
// (every value a triple stands for is below 32). The sources of c as the
// search matches it (a-z read as A-Z) are those of c and of its lower-case
// letter. A line whose stored bytes, up to its terminator or the block
// end, hold none of the sources cannot hold c; one that holds some may
// still not (a source past the 255th character, a code of another kind of
// line), so the answer "may hold" is always checked by decoding the line.
#ifndef QUIRE_BOOK_DECODED_CHAR_SIEVE_H_
#define QUIRE_BOOK_DECODED_CHAR_SIEVE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "book/manuscript_image.h"
#include "book/phrase_table.h"

namespace quire {

class DecodedCharSieve {
 public:
  /// More sources than this and the sieve is not worth its look-ups.
  static constexpr size_t kMaxSources = 4;

  /// How many stored bytes can put `c` (compared a-z as A-Z) into decoded
  /// text, in a book coded with `phrases` (null: one that is not phrase
  /// coded); the bytes themselves,
  /// as many as fit, in `out`. Far more than kMaxSources for a blank or a
  /// control character, which come from tabs and cell runs.
  static size_t SourcesOf(uint8_t c, const PhraseTable* phrases,
                          uint8_t out[kMaxSources]);

  /// The character of `upperPattern` with the fewest sources, the rarer
  /// letter in English on a tie; 0 when none has kMaxSources or fewer.
  /// With `sources`, its sources go there (as SourcesOf gives them) and
  /// their number to `*count`.
  static uint8_t RarestChar(std::string_view upperPattern,
                            const PhraseTable* phrases,
                            uint8_t sources[kMaxSources] = nullptr,
                            size_t* count = nullptr);

  /// A sieve for the RarestChar of `upperPattern` over `text`, the
  /// character and its sources found in one pass over the phrase table;
  /// one that lets every line through (Sieves false) when there is none.
  static DecodedCharSieve ForRarestChar(TextView text,
                                        const PhraseTable* phrases,
                                        std::string_view upperPattern);

  /// A sieve for `c` over `text`. With c 0, or a c of too many sources,
  /// it lets every line through.
  DecodedCharSieve(TextView text, const PhraseTable* phrases, uint8_t c);

  /// False only when the line whose first byte is at `pos` (at most the
  /// block end, which is an empty line) cannot hold the character. Fastest
  /// when asked for ascending positions: what it has looked up stays valid
  /// until a position passes it.
  /// False when it lets every line through.
  bool Sieves() const { return count_ != 0; }

  /// Where, from `pos` on, the first line that may hold the character can
  /// begin: MayHold is false for every line that begins from `pos` up to
  /// there. The block end when none further on may hold it. For a scan
  /// that passes over the lines in between without asking for each.
  size_t NextMayHoldFrom(size_t pos) {
    if (count_ == 0) return pos;
    if (pos >= text_.size) return text_.size;
    if (pos < span_from_ || pos > source_) LookFrom(pos);
    if (source_ >= text_.size) return text_.size;
    return line_begin_ > pos ? line_begin_ : pos;
  }

  bool MayHold(size_t pos) {
    if (count_ == 0) return true;
    if (pos >= text_.size) return false;  // an empty line
    if (pos < span_from_ || pos > source_) LookFrom(pos);
    return source_ < text_.size && pos >= line_begin_;
  }

 private:
  // A sieve that lets every line through, sources to come.
  explicit DecodedCharSieve(TextView text) : text_(text) {
    for (size_t& from : from_)
      from = SIZE_MAX;
  }
  // Finds the nearest source at or after `pos` and where its line begins.
  void LookFrom(size_t pos);

  TextView text_;
  uint8_t sources_[kMaxSources] = {};
  size_t count_ = 0;  // 0: every line may hold it
  // next_[i]: the first byte sources_[i] at or after from_[i] (the size when
  // there is none), so also the first at or after any position between.
  size_t from_[kMaxSources];
  size_t next_[kMaxSources] = {};
  // The nearest source at or after span_from_ (the size when there is none),
  // so also the nearest after any position up to it; and where the stored
  // line holding it begins, or span_from_ when no terminator lies between.
  // Valid for the positions from span_from_ up to source_.
  size_t source_ = 0;
  size_t span_from_ = SIZE_MAX;
  size_t line_begin_ = 0;
};

}  // namespace quire

#endif  // QUIRE_BOOK_DECODED_CHAR_SIEVE_H_
