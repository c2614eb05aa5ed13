// SPDX-License-Identifier: MIT
// The header strings of a book that keeps characters beyond code page 437:
// its title, banner lines, section titles and info lines as written, in
// UTF-8. The header block keeps their code page 437 forms in its own
// fields, so a reader that knows nothing of this table still shows
// something; a book whose header strings code page 437 holds has no table.
//
// The table, stored in the wide block (wide_image.h); numbers are
// little-endian. kSlots entries, each a 2-byte length n and n bytes of
// UTF-8, in slot order: the title, the 3 banner lines, the 56 section
// titles, the 10 info lines. Every read is bounded by the table: a slot
// past its end is not there.
#ifndef QUIRE_BOOK_HEADER_STRINGS_H_
#define QUIRE_BOOK_HEADER_STRINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "book/manuscript_image.h"

namespace quire {

struct HeaderSlot {
  static constexpr int kTitle = 0;
  static constexpr int kBanner = 1;  // + k - 1 for banner line k
  static constexpr int kSection = kBanner + ManuscriptHeader::kMaxBannerLines;
  static constexpr int kInfo = kSection + ManuscriptHeader::kMaxSections;
  static constexpr int kSlots = kInfo + ManuscriptHeader::kMaxInfoLines;
};

/// The table of `strings` (slot k holds strings[k]; missing slots empty).
/// A string longer than an entry holds is cut at a character's start.
std::string BuildHeaderStrings(const std::vector<std::string>& strings);

class HeaderStrings {
 public:
  HeaderStrings() = default;
  /// Reads `table`, which must outlive this.
  explicit HeaderStrings(TextView table) : table_(table) {}

  /// True when the book has such a table.
  bool present() const { return table_.size != 0; }
  /// The UTF-8 string of `slot`; false (and `*out` untouched) when the
  /// table has none.
  bool Find(int slot, std::string_view* out) const;

 private:
  TextView table_;
};

}  // namespace quire

#endif  // QUIRE_BOOK_HEADER_STRINGS_H_
