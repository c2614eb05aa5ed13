// SPDX-License-Identifier: MIT
#include "bind/header_utf8.h"

#include <vector>

#include "bind/unicode_chars.h"
#include "book/header_strings.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {

size_t CharacterCount(std::string_view text) {
  size_t n = 0, pos = 0;
  TextChar ch;
  while (NextTextChar(text, &pos, &ch))
    ++n;
  return n;
}

std::string CutToCharacters(std::string_view text, size_t max) {
  size_t n = 0, pos = 0, end = 0;
  TextChar ch;
  while (n < max && NextTextChar(text, &pos, &ch)) {
    ++n;
    end = pos;
  }
  return std::string(text.substr(0, end));
}

bool HeaderNeedsUnicode(const BookSource& book) {
  const Cp437Text cp437;
  std::string all = book.titleUtf8;
  for (const std::string& s : book.bannerUtf8)
    all += "\n" + s;
  for (const std::string& s : book.infoUtf8)
    all += "\n" + s;
  for (const BookSection& s : book.sections)
    all += "\n" + s.titleUtf8;
  return NeedsUnicode(all, cp437);
}

std::string HeaderStringsOf(const BookSource& source,
                            const ManuscriptHeader& h) {
  if (!source.utf8) return {};
  using S = HeaderSlot;
  std::vector<std::string> slots(S::kSlots);
  const Cp437Text cp437;
  bool beyond = false;
  // A slot says its string as written, else its code page 437 form.
  auto fill = [&](int slot, const std::string& utf8, const std::string& form) {
    slots[slot] = utf8.empty() ? Cp437ToUtf8(form) : utf8;
    beyond = beyond || NeedsUnicode(slots[slot], cp437);
  };
  fill(S::kTitle, source.titleUtf8, h.title());
  for (int k = 1; k <= h.bannerLineCount(); ++k)
    fill(S::kBanner + k - 1,
         k <= static_cast<int>(source.bannerUtf8.size())
             ? source.bannerUtf8[k - 1]
             : std::string(),
         h.bannerLine(k));
  for (int i = 1; i <= h.sectionCount(); ++i)
    fill(S::kSection + i - 1,
         i <= static_cast<int>(source.sections.size())
             ? source.sections[i - 1].titleUtf8
             : std::string(),
         h.sectionTitle(i));
  for (int k = 1; k <= h.infoLineCount(); ++k)
    fill(S::kInfo + k - 1,
         k <= static_cast<int>(source.infoUtf8.size()) ? source.infoUtf8[k - 1]
                                                       : std::string(),
         h.infoLine(k));
  return beyond ? BuildHeaderStrings(slots) : std::string();
}

}  // namespace quire
