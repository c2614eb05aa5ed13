// SPDX-License-Identifier: MIT
// The hash a book's text is known by: quire-bind stores it with a large
// book, and the viewer hashes a small book's text with it when it starts.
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

}  // namespace quire

#endif  // QUIRE_BOOK_TEXT_HASH_H_
