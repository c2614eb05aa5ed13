// SPDX-License-Identifier: MIT
// Builds the two blocks of a book from its source: codes every line as the
// line decoder reads it back, fills the header, and checks the limits of
// the whole book (the text block's size).
#ifndef QUIRE_BIND_BOOK_BUILDER_H_
#define QUIRE_BIND_BOOK_BUILDER_H_

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bind/book_source.h"
#include "bind/phrase_coder.h"
#include "book/book_image.h"
#include "book/manuscript_image.h"
#include "book/phrase_table.h"

namespace quire {

/// The stored bytes of one line, without its terminator. Text lines are
/// phrase coded (their "-C-" marker and program tag stay plain) unless they
/// need bytes 127..254 as characters or start with a byte that would make
/// them a cell or literal line: those become literal lines. Cell lines are
/// runs of identical cells, in the escape form, or in the nul form when
/// every cell is in the normal attribute.
std::string EncodeLine(const BookLine& line, const PhraseCoder& coder);

/// A book ready to go into a viewer: the two blocks, and what follows the
/// viewer in its file: a classic book's extras (book_extras.h), or a wide
/// book's block (wide_image.h).
struct BoundBook {
  BookLayout layout = BookLayout::Classic;
  std::unique_ptr<ManuscriptImage> blocks = std::make_unique<ManuscriptImage>();
  /// A classic book's soft-break bits; empty when it has none.
  std::string softBreaks;
  /// The phrase table the text is coded with, when it is not the fixed
  /// one (a wide book holds it in its block as well).
  std::optional<PhraseTable> phrases;
  /// The bytes of the stored lines, terminators included.
  size_t textBytes = 0;
  /// The wide block (empty for a classic book). The header names it with
  /// offset 0 until the book is written: see SetWideBlockPlace.
  std::string wide;
};

/// Which phrase table a book's text is coded with.
enum class PhraseChoice : uint8_t {
  OwnTable,    // one chosen for the book's text, stored with the book
  FixedTable,  // the fixed table, for a viewer that reads no other
};

/// Binds `source` in the layout it needs: the classic blocks when its text
/// and lines fit them (exactly as BuildBook fills them), the wide layout
/// otherwise. Fails with "file:line:col: message" where the book passes
/// the wide layout's limits, or would hold the marker that quire-bind
/// finds its blocks by.
bool BindBook(const BookSource& source, BoundBook* book, std::string* err,
              PhraseChoice choice = PhraseChoice::OwnTable);

/// Fills `*image` (both blocks) from `source` in the classic layout, coded
/// with the fixed phrase table (the blocks alone name no other). Fails
/// with "file:line:col: message" when the text does not fit the classic
/// blocks, or as BindBook fails.
bool BuildBook(const BookSource& source, ManuscriptImage* image,
               std::string* err);

/// `book` read through the one interface; `book` must outlive the image.
/// Null, with the reason in `*err`, for a wide block that cannot be read.
std::unique_ptr<BookImage> ReadBoundBook(BoundBook& book, std::string* err);

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_BUILDER_H_
