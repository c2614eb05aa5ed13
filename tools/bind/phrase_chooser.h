// SPDX-License-Identifier: MIT
// Chooses a book's 128 phrases (codes 127..254, in the fixed numbers of
// each length) for the text it will code, so that each book is packed by
// the letter groups that are frequent in it: prose, a change log, a manual
// page and a Markdown README each get their own.
#ifndef QUIRE_BIND_PHRASE_CHOOSER_H_
#define QUIRE_BIND_PHRASE_CHOOSER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "book/phrase_table.h"

namespace quire {

/// At most this many bytes of a text are read to choose its phrases: a
/// larger text is sampled, in runs of whole lines spread evenly over it.
/// The groups that pay are frequent ones, which a sample of this size
/// ranks nearly as the whole text would; each byte more costs binding time.
inline constexpr size_t kPhraseSampleBytes = size_t{16} << 10;

/// Which characters a phrase may hold.
enum class PhraseBytes : uint8_t {
  Ascii,  // printable ASCII
  Cp437,  // printable ASCII and code page 437's 127..254 (box drawing,
          // bullets, accented letters), which a line may then hold
  Utf8,   // a UTF-8 book's: printable ASCII, or one character past ASCII
          // (2 to 4 bytes; not one that joins the character before it)
};

/// The phrase table for the text lines `lines` (the bytes that will be
/// phrase coded, without terminators).
///
/// Candidates are the groups of 2..6 characters that `bytes` allows (never
/// a control character or "~", the page-break mark) within a line, counted
/// over the text. The table
/// is filled in rounds: each round codes the text with the phrases chosen
/// so far (the optimal parse of PhraseCoder) and counts, for every
/// candidate, the stored bytes it would save where it covers two or more
/// of the stored units; the best candidates are taken, each length up to
/// its number of slots, leaving to the next round one that overlaps a
/// phrase taken in the same round. Slots no candidate earns are filled
/// from the fixed table. Each length's phrases are sorted, so that the
/// same text always gives the same table.
PhraseTable ChoosePhrases(const std::vector<std::string_view>& lines,
                          PhraseBytes bytes = PhraseBytes::Cp437);

}  // namespace quire

#endif  // QUIRE_BIND_PHRASE_CHOOSER_H_
