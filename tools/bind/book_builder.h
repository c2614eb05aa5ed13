// SPDX-License-Identifier: MIT
// Builds the two blocks of a book from its source: codes every line as the
// line decoder reads it back, fills the header, and checks the limits of
// the whole book (the text block's size).
#ifndef QUIRE_BIND_BOOK_BUILDER_H_
#define QUIRE_BIND_BOOK_BUILDER_H_

#include <string>

#include "bind/book_source.h"
#include "bind/phrase_coder.h"
#include "book/manuscript_image.h"

namespace quire {

/// The stored bytes of one line, without its terminator. Text lines are
/// phrase coded (their "-C-" marker and program tag stay plain) unless they
/// need bytes 127..254 as characters or start with a byte that would make
/// them a cell or literal line: those become literal lines. Cell lines are
/// runs of identical cells, in the escape form, or in the nul form when
/// every cell is in the normal attribute.
std::string EncodeLine(const BookLine& line, const PhraseCoder& coder);

/// Fills `*image` (both blocks) from `source`. Fails with
/// "file:line:col: message" when the text does not fit, or when the book
/// would hold the marker that quire-bind finds its blocks by.
bool BuildBook(const BookSource& source, ManuscriptImage* image,
               std::string* err);

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_BUILDER_H_
