// SPDX-License-Identifier: MIT
// Phrase coding of one text line: replaces letter groups with the one-byte
// codes of a phrase table, choosing the replacements by an optimal parse
// (fewest stored bytes). Shared by quire-bind and tools/phrases, which
// measures candidate tables with it.
#ifndef QUIRE_BIND_PHRASE_CODER_H_
#define QUIRE_BIND_PHRASE_CODER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

class PhraseCoder {
 public:
  /// `phrases[i]` is the phrase of code 127 + i (at most 128, each 2..6
  /// bytes). Longer or shorter entries are ignored.
  explicit PhraseCoder(const std::vector<std::string>& phrases);
  /// A coder for the phrase table compiled into the viewer.
  static PhraseCoder ForViewerTable();

  /// Appends `text` to `out` with phrase codes. `plain` (may be null, else
  /// as long as `text`) marks bytes that must be stored as they are: no
  /// phrase may cover them. Among the parses with the fewest bytes the one
  /// taking the longest phrase first wins, so the result is repeatable.
  void Code(std::string_view text, const std::vector<bool>* plain,
            std::string* out) const;
  /// The number of bytes Code would append.
  size_t CodedSize(std::string_view text) const;

  /// Adds to `(*uses)[i]` how often code 127 + i is used in the parse of
  /// `text` (for the table chooser). `uses` must hold 128 entries.
  void CountUsage(std::string_view text, std::vector<size_t>* uses) const;

 private:
  static constexpr int kMinLen = 2;
  static constexpr int kMaxLen = 6;
  /// The code of the phrase text[0..len), or -1.
  int Lookup(const char* text, int len) const;
  /// Fills best_[i] (bytes needed from i to the end) and choice_[i] (0
  /// for a plain byte, else the phrase length) for `text`.
  void Parse(std::string_view text, const std::vector<bool>* plain) const;

  static uint64_t Key(const char* text, int len);
  std::vector<uint64_t> keys_;  // open addressing, 0 = empty
  std::vector<int16_t> codes_;
  size_t mask_ = 0;
  mutable std::vector<uint32_t> best_;
  mutable std::vector<uint8_t> choice_;
  mutable std::vector<int16_t> code_at_;
  mutable std::vector<uint8_t> free_;
};

}  // namespace quire

#endif  // QUIRE_BIND_PHRASE_CODER_H_
