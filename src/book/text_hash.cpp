// SPDX-License-Identifier: MIT
#include "book/text_hash.h"

#include <cstring>

namespace quire {

uint64_t HashBytes(const uint8_t* bytes, size_t size, uint64_t hash) {
  // Eight bytes a step: every start hashes up to a megabyte of text, which
  // byte by byte cost more than drawing the first screen. The shift folds
  // the high bits, which the multiplication fills, back into the low ones
  // that the next word meets.
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    hash = (hash ^ word) * kFnvPrime;
    hash ^= hash >> 29;
  }
  for (; i < size; ++i)
    hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

}  // namespace quire
