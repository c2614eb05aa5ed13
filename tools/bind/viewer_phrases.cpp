// SPDX-License-Identifier: MIT
// The coder for the table compiled into the viewer, apart from the coder
// itself so that tools/phrases can build the coder without a table.
#include "bind/phrase_coder.h"
#include "book/phrase_table.h"

namespace quire {

PhraseCoder PhraseCoder::ForViewerTable() {
  std::vector<std::string> phrases;
  for (int c = kFirstPhraseCode; c <= kLastPhraseCode; ++c)
    phrases.emplace_back(PhraseFor(static_cast<uint8_t>(c)));
  return PhraseCoder(phrases);
}

}  // namespace quire
