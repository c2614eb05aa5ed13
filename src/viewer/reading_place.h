// SPDX-License-Identifier: MIT
// Where the reader left each book: one line per book in the state file
// "places", "IDENTITY LINE", the latest first. A book is known by a hash
// of its text and header, not by its path, so a copy or a moved book opens
// where it was left and a changed one at the top.
#ifndef QUIRE_VIEWER_READING_PLACE_H_
#define QUIRE_VIEWER_READING_PLACE_H_

#include <cstdint>
#include <string>

#include "book/book_image.h"
#include "book/text_hash.h"

namespace quire {

inline constexpr const char* kPlacesFile = "places";
/// Books remembered; the one left longest ago goes first.
inline constexpr int kMaxPlaces = 200;

/// A 64-bit hash of the book's stored text and line count, which nothing
/// in a run changes: of the hash quire-bind stored with a large book and
/// the text's size; else of the whole text up to 1 MiB, and above that of
/// its size, its two ends and samples spread over it. No start reads a
/// large book's whole text.
uint64_t BookIdentity(const BookImage& image);

/// The line `file` (the places file's contents) holds for `identity`, or
/// 0 when it holds none.
LineNumber FindPlace(const std::string& file, uint64_t identity);

/// `file` with `identity` at `line`, first, and without its older entry.
std::string WithPlace(const std::string& file, uint64_t identity,
                      LineNumber line);

}  // namespace quire

#endif  // QUIRE_VIEWER_READING_PLACE_H_
