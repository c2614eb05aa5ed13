// SPDX-License-Identifier: MIT
// The paper forms of a book that keeps characters beyond code page 437:
// for each character of its text that the code page lacks (a character
// with the marks that join it, as a screen cell holds it), the code page
// 437 bytes that quire-bind --cp437 would have stored in its place. The
// binder works them out with its replacement tables when it binds; the
// viewer has no such tables and only looks the forms up when it prints.
//
// The table, stored in the wide block (wide_image.h); numbers are
// little-endian:
//   4 bytes      the number of entries, N
//   N x 4 bytes  the offset of each entry from the table's first byte, in
//                ascending order of the entries' characters
//   the entries, each:
//     1 byte n, then n bytes: the character in UTF-8 (n from 1 to 255)
//     1 byte m, then m bytes: its form in code page 437 (m from 0 to 255)
// Every read is bounded by the table: an offset or an entry that passes
// its end finds nothing.
#ifndef QUIRE_BOOK_PAPER_FORMS_H_
#define QUIRE_BOOK_PAPER_FORMS_H_

#include <map>
#include <string>
#include <string_view>

#include "book/manuscript_image.h"

namespace quire {

/// The table of `forms` (character in UTF-8 to its code page 437 bytes).
/// A character or form longer than an entry holds is left out.
std::string BuildPaperForms(const std::map<std::string, std::string>& forms);

class PaperForms {
 public:
  PaperForms() = default;
  /// Looks up in `table`, which must outlive this.
  explicit PaperForms(TextView table) : table_(table) {}

  /// The form of the character `utf8`; false when the table has none.
  bool Find(std::string_view utf8, std::string_view* form) const;

 private:
  // Entry k's character and form; false when it passes the table's end.
  bool Entry(size_t k, std::string_view* utf8, std::string_view* form) const;

  TextView table_;
};

}  // namespace quire

#endif  // QUIRE_BOOK_PAPER_FORMS_H_
