// SPDX-License-Identifier: MIT
// The paper forms of a book that keeps characters beyond code page 437:
// for each character of its text that the code page lacks (a character
// with the marks that join it, as a screen cell holds it), the code page
// 437 bytes that quire-bind --cp437 would have stored in its place. The
// binder works them out with its replacement tables when it binds; the
// viewer has no such tables and only looks the forms up when it prints.
//
// The table, stored in the wide block (wide_image.h), is a run of entries
// in ascending order of their characters' bytes:
//   1 byte n, then n bytes: the character in UTF-8 (n from 1 to 255)
//   1 byte m, then m bytes: its form in code page 437 (m from 0 to 255)
// A table that ends inside an entry ends before it.
#ifndef QUIRE_BOOK_PAPER_FORMS_H_
#define QUIRE_BOOK_PAPER_FORMS_H_

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/manuscript_image.h"

namespace quire {

/// The table of `forms` (character in UTF-8 to its code page 437 bytes).
/// A character or form longer than an entry holds is left out.
std::string BuildPaperForms(const std::map<std::string, std::string>& forms);

class PaperForms {
 public:
  PaperForms() = default;
  /// The entries of `table`, which must outlive this.
  explicit PaperForms(TextView table);

  /// The form of the character `utf8`; false when the table has none.
  bool Find(std::string_view utf8, std::string_view* form) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<std::string_view, std::string_view>> entries_;
};

}  // namespace quire

#endif  // QUIRE_BOOK_PAPER_FORMS_H_
