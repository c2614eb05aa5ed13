// SPDX-License-Identifier: MIT
#include "bind/compose_accents.h"

#include <utf8proc.h>

#include <cstdlib>
#include <string>

namespace quire {

namespace {

// The first character that normalisation may change: everything below
// is already in form C and composes with nothing before it.
constexpr char32_t kFirstChanging = 0x0300;

const utf8proc_property_t* Property(char32_t c) {
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
}

// True for a character that may join the one before it: a combining mark,
// or a Hangul vowel or final consonant after its syllable's start.
bool JoinsThePrevious(char32_t c) {
  return Property(c)->combining_class != 0 || (c >= 0x1161 && c <= 0x1175) ||
         (c >= 0x11A8 && c <= 0x11C2);
}

// True for a character form C may change on its own (U+212B, the
// angstrom sign, becomes U+00C5).
bool MayChangeAlone(char32_t c) {
  return c >= kFirstChanging && Property(c)->decomp_seqindex != UINT16_MAX;
}

}  // namespace

void ComposeAccents(std::vector<SourceChar>* chars) {
  bool any = false;
  for (const SourceChar& c : *chars)
    any = any || c.code >= kFirstChanging;
  if (!any) return;

  std::vector<SourceChar> out;
  out.reserve(chars->size());
  const size_t n = chars->size();
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && JoinsThePrevious((*chars)[j].code))
      ++j;
    if (j == i + 1 && !MayChangeAlone((*chars)[i].code)) {
      out.push_back((*chars)[i++]);
      continue;
    }
    // The letter and what joins it, normalised together.
    std::string utf8;
    for (size_t k = i; k < j; ++k)
      AppendUtf8((*chars)[k].code, &utf8);
    utf8proc_uint8_t* composed =
        utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(utf8.c_str()));
    std::vector<SourceChar> result;
    int bad;
    if (!composed ||
        !DecodeUtf8(reinterpret_cast<const char*>(composed), &result, &bad) ||
        result.empty() || result.size() > j - i) {
      out.insert(out.end(), chars->begin() + static_cast<long>(i),
                 chars->begin() + static_cast<long>(j));
    } else {
      // The first takes the letter's column, the rest those of the last
      // characters of the group.
      for (size_t k = 0; k < result.size(); ++k)
        result[k].column =
            (*chars)[k == 0 ? i : j - (result.size() - k)].column;
      out.insert(out.end(), result.begin(), result.end());
    }
    std::free(composed);
    i = j;
  }
  *chars = std::move(out);
}

}  // namespace quire
