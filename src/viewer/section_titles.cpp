// SPDX-License-Identifier: MIT
#include "viewer/section_titles.h"

#include <algorithm>
#include <string>

#include "book/header_strings.h"
#include "book/manuscript_image.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {

// Evens out the section titles in the header and finds a section by the start of its title. Titles
// are measured in one pass and padded in a second; lookups read them through HeaderTextUtf8, which
// strips trailing blanks again, so the padding does not affect a match.
uint8_t PrepareSectionTitles(ManuscriptHeader& header, TextView written) {
  int count =
      std::min<int>(header.sectionCount(), ManuscriptHeader::kMaxSections);
  const HeaderStrings kept(written);
  size_t width = 0;
  for (int i = 1; i <= count; ++i) {
    std::string title = header.sectionTitle(i);
    size_t end = title.find_last_not_of(' ');
    title.resize(end == std::string::npos ? 0 : end + 1);
    header.setSectionTitle(i, title);
    width = std::max(width, title.size());
    if (std::string_view utf8; kept.Find(HeaderSlot::kSection + i - 1, &utf8)) {
      utf8 = utf8.substr(0, utf8.find_last_not_of(' ') + 1);
      // Columns, not bytes: a two-byte "é" adds one. The cap keeps a long written title from
      // widening the field past its limit.
      width = std::max<size_t>(
          width, std::min<size_t>(TextColumns(utf8),
                                  ManuscriptHeader::kSectionTitleMax));
    }
  }
  // A second pass, since the width is known only after the last title: with "Intro" and "Appendix"
  // it is 8, and "Intro" gains three blanks.
  for (int i = 1; i <= count; ++i) {
    std::string title = header.sectionTitle(i);
    title.resize(width, ' ');
    header.setSectionTitle(i, title);
  }
  return static_cast<uint8_t>(width);
}

int FindSectionByTitle(const BookImage& image, std::string name) {
  const size_t first = name.find_first_not_of(' ');
  // An empty prefix would match the first section.
  if (first == std::string::npos) return 0;
  name = UpperCased(name.substr(first, name.find_last_not_of(' ') - first + 1));
  const ManuscriptHeader& header = image.header();
  const int count =
      std::min<int>(header.sectionCount(), ManuscriptHeader::kMaxSections);
  for (int i = 1; i <= count; ++i)
    if (UpperCased(HeaderTextUtf8(image, HeaderSlot::kSection + i - 1,
                                  header.sectionTitle(i)))
            .starts_with(name))
      return i;
  return 0;
}

std::string HeaderTextUtf8(const BookImage& image, int slot,
                           std::string_view form) {
  std::string_view written;
  std::string text = HeaderStrings(image.headerStrings()).Find(slot, &written)
                         ? std::string(written)
                         : Cp437ToUtf8(form);
  // For an all-blank text npos + 1 wraps to 0, which erases everything.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace quire
