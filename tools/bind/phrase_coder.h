// SPDX-License-Identifier: MIT
// Phrase coding of one text line: replaces letter groups with the one-byte
// codes of a phrase table, choosing the replacements by an optimal parse
// (fewest stored bytes). Shared by quire-bind, its phrase chooser and
// tools/phrases, which measure candidate tables with it.
//
// The parse is linear: at each position the two bytes there name the few
// phrases that can start with them (a table of 65,536 one-byte entries),
// and only those are compared.
#ifndef QUIRE_BIND_PHRASE_CODER_H_
#define QUIRE_BIND_PHRASE_CODER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/phrase_table.h"

namespace quire {

class PhraseCoder {
 public:
  /// `phrases[i]` is the phrase of code 127 + i (at most 128, each 2..6
  /// bytes). Longer or shorter entries are ignored; a repeated phrase
  /// keeps its first code.
  explicit PhraseCoder(const std::vector<std::string>& phrases);
  /// A coder for `table`.
  explicit PhraseCoder(const PhraseTable& table);
  /// A coder for the fixed table compiled into the viewer.
  static PhraseCoder ForViewerTable();

  /// Appends `text` to `out` with phrase codes. `plain` (may be null, else
  /// as long as `text`) marks bytes that must be stored as they are: no
  /// phrase may cover them. A byte 127..254 of `text` would read as a
  /// phrase code, so it must lie inside a phrase; where the table cannot
  /// cover every such byte, nothing is appended and the result is false.
  /// Among the parses with the fewest bytes the one taking the longest
  /// phrase first wins, so the result is repeatable.
  bool Code(std::string_view text, const std::vector<bool>* plain,
            std::string* out) const;
  /// The number of bytes a parse takes that may store any byte plain.
  size_t CodedSize(std::string_view text) const;

  /// Adds to `(*uses)[i]` how often code 127 + i is used in the parse of
  /// `text` (for the table chooser). `uses` must hold 128 entries.
  void CountUsage(std::string_view text, std::vector<size_t>* uses) const;

  /// Parses `text` and gives, for each byte, the length of the stored unit
  /// that starts there (1 for a plain byte, the phrase's length for a
  /// code), or 0 inside a phrase. `units` is resized to text.size().
  void Units(std::string_view text, std::vector<uint8_t>* units) const;

 private:
  static constexpr int kMinLen = kMinPhraseLength;
  static constexpr int kMaxLen = kMaxPhraseLength;

  void Add(std::string_view phrase, int code);
  /// Fills best_[i] (bytes needed from i to the end), choice_[i] (0 for a
  /// plain byte, else the phrase length) and code_at_[i] for `text`.
  /// With `cover_codes`, bytes 127..254 may only be covered by phrases;
  /// best_[0] is then kNoParse or more when that cannot be done.
  void Parse(std::string_view text, const std::vector<bool>* plain,
             bool cover_codes) const;
  static constexpr uint32_t kNoParse = UINT32_MAX / 2;

  struct Entry {
    uint8_t length;
    uint8_t code;
    uint32_t rest;  // the bytes after the first two, the first lowest
    uint32_t mask;  // the bits of `rest` that the phrase has
  };
  /// Phrases that start with each byte pair: group_of_[b0 << 8 | b1] is 0
  /// or 1 + the index of its group in groups_, whose entries fall by
  /// length.
  std::array<uint8_t, 65536> group_of_{};
  std::vector<std::vector<Entry>> groups_;

  mutable std::vector<uint32_t> best_;
  mutable std::vector<uint8_t> choice_;
  mutable std::vector<uint8_t> code_at_;
  mutable std::vector<uint8_t> free_;
};

}  // namespace quire

#endif  // QUIRE_BIND_PHRASE_CODER_H_
