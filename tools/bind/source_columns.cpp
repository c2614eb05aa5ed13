// SPDX-License-Identifier: MIT
#include "bind/source_columns.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace quire {

namespace {

// How far the search for one character goes past the one before it: far
// enough for any markup between two characters of text, and a bound that
// keeps placing a line's text linear in its length.
constexpr size_t kMaxSkip = 256;

bool IsAsciiPunctuation(char32_t c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') ||
         (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool IsAsciiAlnum(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

// The length of the entity at src[at] ("&amp;" 5, "&#8220;" 7), or 0; the
// value of a numeric one in `*value`, 0 for a named one.
size_t EntityLength(const std::vector<SourceChar>& src, size_t at,
                    char32_t* value) {
  // The longest entity names have 31 characters.
  constexpr size_t kMaxLength = 34;
  if (src[at].code != '&') return 0;
  size_t k = at + 1;
  const bool numeric = k < src.size() && src[k].code == '#';
  if (numeric) ++k;
  const bool hex =
      numeric && k < src.size() && (src[k].code == 'x' || src[k].code == 'X');
  if (hex) ++k;
  std::string digits;
  while (k < src.size() && k - at < kMaxLength && IsAsciiAlnum(src[k].code))
    digits += static_cast<char>(src[k++].code);
  if (digits.empty() || k >= src.size() || src[k].code != ';') return 0;
  *value = 0;
  if (numeric) {
    char* end = nullptr;
    unsigned long v = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    if (*end != '\0') return 0;
    // What the parser makes of a code point that is no character.
    *value = v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)
                 ? 0xFFFD
                 : static_cast<char32_t>(v);
  }
  return k + 1 - at;
}

// The number of source characters from src[at] that stand for text[k],
// or 0.
size_t StandsFor(const std::vector<SourceChar>& src, size_t at,
                 const std::vector<SourceChar>& text, size_t k) {
  const char32_t c = text[k].code;
  char32_t value = 0;
  if (size_t n = EntityLength(src, at, &value)) {
    // Text that goes on as the entity is written took it as text.
    bool literal = k + n <= text.size();
    for (size_t i = 0; literal && i < n; ++i)
      literal = text[k + i].code == src[at + i].code;
    if (literal) return 1;
    // A named entity stands for one character that is no letter or digit;
    // "&amp;" is the only one for "&", and an unknown name is text.
    const bool amp = n == 5 && src[at + 1].code == 'a' &&
                     src[at + 2].code == 'm' && src[at + 3].code == 'p';
    if (value != 0 ? value == c : !IsAsciiAlnum(c) && (c != '&' || amp))
      return n;
  }
  if (src[at].code == '\\' && at + 1 < src.size() &&
      IsAsciiPunctuation(src[at + 1].code) && src[at + 1].code == c)
    return 2;
  return src[at].code == c ? 1 : 0;
}

// The length of the tag at src[at] ("<br />", "</p>"), or 0; a tag longer
// than the search goes is none.
size_t TagLength(const std::vector<SourceChar>& src, size_t at) {
  if (src[at].code != '<' || at + 1 >= src.size()) return 0;
  const char32_t next = src[at + 1].code;
  if (!(next == '/' || next == '!' || next == '?' || IsAsciiAlnum(next)))
    return 0;
  for (size_t k = at + 1; k < src.size() && k - at < kMaxSkip; ++k)
    if (src[k].code == '>') return k + 1 - at;
  return 0;
}

}  // namespace

SourceLine::SourceLine(std::string_view utf8) {
  int bad;
  if (!DecodeUtf8(utf8, &chars_, &bad)) chars_.clear();
  size_t at = 0;
  bytes_.reserve(chars_.size());
  for (const SourceChar& c : chars_) {
    bytes_.push_back(at);
    // The bytes of its UTF-8, which DecodeUtf8 found valid.
    at += c.code < 0x80 ? 1 : c.code < 0x800 ? 2 : c.code < 0x10000 ? 3 : 4;
  }
}

size_t SourceLine::IndexOfByte(int byteColumn) const {
  if (byteColumn <= 1) return 0;
  return static_cast<size_t>(
      std::lower_bound(bytes_.begin(), bytes_.end(),
                       static_cast<size_t>(byteColumn - 1)) -
      bytes_.begin());
}

size_t PlaceInSource(const std::vector<SourceChar>& src, size_t from,
                     std::vector<SourceChar>* chars) {
  size_t at = std::min(from, src.size());
  int last = static_cast<int>(at);  // the column before the next character
  size_t k = 0;
  for (; k < chars->size(); ++k) {
    const char32_t c = (*chars)[k].code;
    size_t found = src.size();
    size_t length = 0;
    const size_t end = std::min(src.size(), at + kMaxSkip);
    for (size_t p = at; p < end; ++p) {
      if ((length = StandsFor(src, p, *chars, k)) != 0) {
        found = p;
        break;
      }
      if (size_t tag = TagLength(src, p); tag != 0 && c != '<') p += tag - 1;
    }
    if (found == src.size()) break;
    (*chars)[k].column = src[found].column;
    last = src[found].column;
    at = found + length;
  }
  for (int next = last + 1; k < chars->size(); ++k)
    (*chars)[k].column = next++;
  return at;
}

}  // namespace quire
