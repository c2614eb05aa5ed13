// SPDX-License-Identifier: MIT
// Writes a book back as source (UTF-8). Binding the result again gives the
// same two blocks, byte for byte, for every book that quire-bind made.
#ifndef QUIRE_BIND_BOOK_DUMP_H_
#define QUIRE_BIND_BOOK_DUMP_H_

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_image.h"

namespace quire {

/// The source of `image`. Things a source cannot say (a margin above 80, a
/// colour scheme above 18, a menu style above 50, a line longer than 255
/// characters, a section table that no source makes, a cell line cut off
/// mid-run) are dumped the way the viewer takes them and described in
/// `*warnings`, one warning for each kind, so that the dump binds again.
std::string DumpBook(const BookImage& image,
                     std::vector<std::string>* warnings);

/// Warnings for the counts and string lengths of the raw header bytes
/// `raw` (ManuscriptHeader::kSize of them) that the viewer clamps when it
/// takes them: one for each kind. DumpBook sees them clamped already.
std::vector<std::string> HeaderWarnings(const uint8_t* raw);

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_DUMP_H_
