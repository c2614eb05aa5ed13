// SPDX-License-Identifier: MIT
// The book's text for a reader that is not a terminal (`book | grep`,
// `book > notes.txt`): the source's lines, as plain UTF-8 text with LF
// line ends. These are the lines T writes for the whole book, without the
// two leading empty lines, the margin and the emphasis marks, except that
// a line quire-bind wrapped into several is one line again.
#ifndef QUIRE_OUTPUT_BOOK_TEXT_H_
#define QUIRE_OUTPUT_BOOK_TEXT_H_

#include <string>

#include "book/book_image.h"

namespace quire {

class LineDecoder;

inline constexpr const char* kCopyRefused =
    "this book does not allow its text to be copied";

/// One book line (GetLineText with the marks kept) as a line of the text:
/// OutputLineText without emphasis marks, in UTF-8, then LF. `cellLine`
/// keeps a "~" that the screen shows as a character. `utf8Text`: the
/// line is a UTF-8 book's text line, UTF-8 already.
std::string PlainTextLine(const std::string& line, bool cellLine = false,
                          bool utf8Text = false);

enum class BookTextResult {
  Written,     // every line went out
  ReaderGone,  // the reader closed its end first (EPIPE): not a failure
  Failed,      // a write failed; errno tells why
};

/// Book line `*n` as a line of the text (PlainTextLine), with the lines
/// that continue it after soft breaks joined on; `*n` is left at the last
/// line joined.
std::string JoinedSourceLine(const LineDecoder& decoder, LineNumber* n);

/// Writes every line of the book but the screen-only ones to `fd`, as
/// JoinedSourceLine makes them, through a buffer. The caller checks the
/// book's outputRights first.
BookTextResult WriteBookText(const BookImage& image, const LineDecoder& decoder,
                             int fd);

}  // namespace quire

#endif  // QUIRE_OUTPUT_BOOK_TEXT_H_
