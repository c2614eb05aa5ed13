// SPDX-License-Identifier: MIT
// Which lines of a book can hold one of a few words, told from their
// stored bytes without decoding them. The words are read as the searches
// read text: a-z as A-Z, phrases expanded, tabs as eight blanks, emphasis
// switches as nothing. One automaton over the words' letters (each state
// the longest end of the text read so far that begins a word) is turned
// into one over stored bytes, so a line costs one table step per stored
// byte however long the phrases its bytes stand for.
//
// The answers err only one way: a line that holds a word is always let
// through, and so are lines it cannot judge (cell lines, literal lines)
// and a line whose text ends in the beginning of a word while the next
// line continues it after a soft break. Whatever it lets through is
// decoded and matched by the search, which alone says what a hit is.
#ifndef QUIRE_SEARCH_STORED_WORD_FINDER_H_
#define QUIRE_SEARCH_STORED_WORD_FINDER_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/book_image.h"

namespace quire {

class LineDecoder;

class StoredWordFinder {
 public:
  /// `upperWords` are in the searches' case (a-z made A-Z). With no word,
  /// an empty one or more letters in all than the automaton holds, it
  /// judges nothing (Usable false). `decoder` must outlive this.
  StoredWordFinder(const LineDecoder& decoder,
                   const std::vector<std::string>& upperWords);

  bool Usable() const { return usable_; }

  /// False only when no word can begin in line `n`'s own text (or on the
  /// blank that joins the next line on) of its searchable text.
  bool MayStartOn(LineNumber n) const;
  /// False only when no word can lie anywhere in line `n`'s searchable
  /// text: in it or in the lines it joins on after soft breaks.
  bool MayHold(LineNumber n) const;
  /// Both of them for the line whose stored bytes begin at `start`, when
  /// the line after it does not continue it: no more than its own text to
  /// read. For a scan that knows the line's start already.
  bool MayHoldAlone(size_t start) const;

  /// The first line from `from` to `to` for which MayStartOn (with
  /// `anywhere`, MayHold) may be true; `to` + 1 when there is none. Reads
  /// runs of plain text lines as one stream of stored bytes, which saves
  /// the work of a call per line.
  LineNumber NextMayStart(LineNumber from, LineNumber to) const;
  LineNumber NextMayHold(LineNumber from, LineNumber to) const;

 private:
  // The state after reading line n's stored text from state 0; kWhole
  // reads all of it, kCut its first kMaxLineText characters, as the line
  // stands in searchable text.
  enum class Reach { kWhole, kCut };
  // Fills bytes_ from chars_ (`all` states, the accepting one last; no
  // word shorter than `shortest`).
  void BuildByteMoves(const LineDecoder& decoder, size_t all, size_t shortest);
  uint8_t Read(const uint8_t* from, const uint8_t* to, Reach reach) const;
  // The row (state times 256) after the bytes from..to, from `row` on.
  unsigned ReadOn(unsigned row, const uint8_t* from, const uint8_t* to) const;
  // Where line n's stored text ends: its terminator or the block end.
  const uint8_t* LineEnd(size_t start) const;
  // The first line of first..last, plain text lines whose stored bytes
  // lie in order, that MayStartOn lets through; 0 when none.
  LineNumber FirstInRun(LineNumber first, LineNumber last) const;
  // Whether a word lies in any of these streams of stored bytes.
  static constexpr size_t kStreams = 4;
  bool AnyAccepts(const uint8_t* const from[kStreams],
                  const uint8_t* const to[kStreams]) const;

  const LineDecoder& decoder_;
  bool usable_ = false;
  bool blank_begins_word_ = false;
  uint8_t accept_ = 0;  // the state once a word is read: it stays there
  // The class of each character: 0 for those no word holds.
  std::array<uint8_t, 256> class_{};
  int classes_ = 0;
  // chars_[s * classes_ + k]: the state after a character of class k in
  // state s;
  // bytes_[s * 256 + b] the same after the stored byte b's expansion,
  // times 256: the row of the next step, without a multiplication.
  std::vector<uint8_t> chars_;
  std::unique_ptr<uint16_t[]> bytes_;
  uint8_t length_[256] = {};  // characters each stored byte gives
  char expansion_[256][8] = {};
  // The last answers of MayStartOn by line, so a scan that asks about the
  // lines joined on asks the automaton once a line.
  mutable std::array<LineNumber, 16> memo_line_{};
  mutable std::array<bool, 16> memo_may_{};
};

}  // namespace quire

#endif  // QUIRE_SEARCH_STORED_WORD_FINDER_H_
