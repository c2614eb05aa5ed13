// SPDX-License-Identifier: MIT
// The book as every reader in the viewer and the binder sees it, whichever
// layout holds it. A book whose text fits the classic two blocks is kept in
// them (classic_image.h); a larger one is written in the wide layout
// (wide_image.h). Both implement this interface, so no command knows which
// layout it has: the header's settings come from header(), the line count,
// the section starts, the stored lines and the soft breaks from here.
#ifndef QUIRE_BOOK_BOOK_IMAGE_H_
#define QUIRE_BOOK_BOOK_IMAGE_H_

#include <cstddef>
#include <cstdint>

#include "book/manuscript_image.h"

namespace quire {

/// A book line's number, from 1; wide enough for the wide layout's limit.
using LineNumber = uint32_t;

enum class BookLayout : uint8_t { Classic, Wide };

/// How the characters of the stored text are coded.
enum class TextCoding : uint8_t {
  Cp437 = 0,  // one byte per character, code page 437 (every classic book)
  Utf8 = 1,   // named by the wide layout for books of other scripts
};

/// One bit per book line: set when the line is a piece the binder made by
/// wrapping, so that it continues the line before it after a soft break.
/// Bit for line n is bit (n - 1) % 8 of byte (n - 1) / 8. Lines past
/// `lines` (or with no bits at all) are never continuations.
struct SoftBreakBits {
  const uint8_t* bits = nullptr;
  LineNumber lines = 0;

  bool Test(LineNumber n) const {
    if (n < 1 || n > lines || bits == nullptr) return false;
    return (bits[(n - 1) / 8] >> ((n - 1) % 8)) & 1;
  }
};

class BookImage {
 public:
  virtual ~BookImage() = default;

  virtual BookLayout layout() const = 0;
  virtual TextCoding coding() const = 0;

  /// The header's settings and strings (margin, colours, title, banners,
  /// menu style, section titles and counts, phraseCoded, info lines,
  /// output rights), in the working copy that the viewer may change
  /// (colourScheme, the section titles, menuStyle). Its line index and its
  /// section-start words are the classic layout's own: read the line
  /// count, the lines and the section starts through this interface.
  ManuscriptHeader& header() { return *header_; }
  const ManuscriptHeader& header() const { return *header_; }

  /// Number of book lines, at least 1.
  virtual LineNumber lineCount() const = 0;
  /// First line of section i (1..140), or 0 outside the field.
  virtual LineNumber sectionStart(int i) const = 0;
  /// The block of stored lines.
  virtual TextView text() const = 0;
  /// Offset in text() of line n's first byte for 1 <= n <= lineCount; for
  /// any other n, and for a damaged index, at most text().size (which
  /// reads as an empty line).
  virtual size_t LineStart(LineNumber n) const = 0;
  /// The soft breaks: which lines continue the line before them.
  virtual SoftBreakBits softBreaks() const = 0;
  bool ContinuesLine(LineNumber n) const { return softBreaks().Test(n); }

 protected:
  explicit BookImage(ManuscriptHeader& header) : header_(&header) {}

 private:
  ManuscriptHeader* header_;
};

}  // namespace quire

#endif  // QUIRE_BOOK_BOOK_IMAGE_H_
