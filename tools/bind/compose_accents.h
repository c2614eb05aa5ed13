// SPDX-License-Identifier: MIT
// Composing a letter with the combining accents written after it, as
// Unicode's normalisation form C does (through utf8proc): "e" followed by
// U+0301 becomes "é", one character that code page 437 has, where the
// pair would lose its accent.
#ifndef QUIRE_BIND_COMPOSE_ACCENTS_H_
#define QUIRE_BIND_COMPOSE_ACCENTS_H_

#include <vector>

#include "bind/cp437_text.h"

namespace quire {

/// Puts `*chars` (one source line) into normalisation form C. A composed
/// character keeps the column of the letter it was made from; characters
/// that stay keep their own, so messages still point into the source.
void ComposeAccents(std::vector<SourceChar>* chars);

}  // namespace quire

#endif  // QUIRE_BIND_COMPOSE_ACCENTS_H_
