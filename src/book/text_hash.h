// SPDX-License-Identifier: MIT
// The hash a book's text is known by: quire-bind stores it with the book,
// and the viewer hashes the text of a book bound without it when it starts.
#ifndef QUIRE_BOOK_TEXT_HASH_H_
#define QUIRE_BOOK_TEXT_HASH_H_

#include <cstddef>
#include <cstdint>

namespace quire {

inline constexpr uint64_t kFnvOffset = 14695981039346656037ull;
inline constexpr uint64_t kFnvPrime = 1099511628211ull;

/// `hash` carried on over `size` bytes: FNV-1a over eight-byte words, and
/// over single bytes for the rest.
uint64_t HashBytes(const uint8_t* bytes, size_t size, uint64_t hash);

/// The hash quire-bind stores with a text: HashBytes from kFnvOffset, never
/// 0 (which says that none is stored).
inline uint64_t StoredTextHash(const uint8_t* bytes, size_t size) {
  const uint64_t hash = HashBytes(bytes, size, kFnvOffset);
  return hash != 0 ? hash : 1;
}

}  // namespace quire

#endif  // QUIRE_BOOK_TEXT_HASH_H_
