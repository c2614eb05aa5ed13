// SPDX-License-Identifier: MIT
// The header strings of a book that keeps its characters as written: the
// title, banner lines, section titles and info lines in UTF-8, their
// limits counted in characters, and the table that stores them
// (book/header_strings.h).
#ifndef QUIRE_BIND_HEADER_UTF8_H_
#define QUIRE_BIND_HEADER_UTF8_H_

#include <string>
#include <string_view>

#include "bind/book_source.h"
#include "book/manuscript_image.h"

namespace quire {

/// The number of characters of UTF-8 `text`, a character with the marks
/// that join it counted once.
size_t CharacterCount(std::string_view text);
/// `text` cut to its first `max` characters.
std::string CutToCharacters(std::string_view text, size_t max);

/// True when a header string of `book` as written (its title, banner,
/// section titles, info lines) holds a character that code page 437
/// lacks: such a book keeps its characters as written.
bool HeaderNeedsUnicode(const BookSource& book);

/// The header strings table of `source`, whose header block `h` holds the
/// code page 437 forms; empty unless it is a UTF-8 book with a header
/// string that code page 437 cannot hold (the forms then say them all).
std::string HeaderStringsOf(const BookSource& source,
                            const ManuscriptHeader& h);

}  // namespace quire

#endif  // QUIRE_BIND_HEADER_UTF8_H_
