// SPDX-License-Identifier: MIT
// The characters of a book kept beyond code page 437. While a source is
// read, every line holds one byte per screen column, whatever the book's
// coding: the readers, the wrapping and the limits count columns by bytes.
// A book that keeps its characters as written stands each character that
// is not ASCII in with one stand-in byte per column it takes (its lead,
// then a right half for a wide one); the character itself, with the
// combining marks and emoji joiners that go on it, is kept here under its
// source line and column, which travel with every byte of a line. The
// builder turns the stand-ins back into the characters as it stores the
// line in UTF-8 (ToStoredUtf8).
#ifndef QUIRE_BIND_UNICODE_CHARS_H_
#define QUIRE_BIND_UNICODE_CHARS_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bind/cp437_text.h"

namespace quire {

/// The stand-in bytes: one for a character's first column, one for the
/// second column of a wide character.
inline constexpr uint8_t kUnicodeLead = 0xFE;
inline constexpr uint8_t kUnicodeRightHalf = 0xFD;

class UnicodeChars {
 public:
  /// The character at `line`:`column` of the source, as UTF-8, or null.
  /// A column below 0 is one KeepShared gave, the same on every line.
  const std::string* Find(int line, int column) const {
    if (column < 0) {
      const size_t k = static_cast<size_t>(-(column + 1));
      return k < shared_.size() ? &shared_[k].utf8 : nullptr;
    }
    auto it = chars_.find({line, column});
    return it == chars_.end() ? nullptr : &it->second;
  }
  /// Keeps `utf8` for `line`:`column`; `width` its columns (1 or 2).
  void Keep(int line, int column, std::string utf8, int width) {
    chars_[{line, column}] = std::move(utf8);
    widths_[{line, column}] = width;
  }
  int Width(int line, int column) const {
    if (column < 0) {
      const size_t k = static_cast<size_t>(-(column + 1));
      return k < shared_.size() ? shared_[k].width : 1;
    }
    auto it = widths_.find({line, column});
    return it == widths_.end() ? 1 : it->second;
  }

  /// Keeps `utf8` (one character with the marks that go on it, `width`
  /// columns) for a reader that lays its text out anew, so that a stand-in
  /// no longer has a source column of its own (Markdown): gives the column
  /// below 0 that stands for it on any line, the same for the same
  /// character.
  int KeepShared(const std::string& utf8, int width) {
    auto [it, added] = shared_index_.try_emplace(utf8, shared_.size());
    if (added) shared_.push_back({utf8, width});
    return -static_cast<int>(it->second) - 1;
  }

 private:
  struct Shared {
    std::string utf8;
    int width;
  };
  std::vector<Shared> shared_;
  std::map<std::string, size_t> shared_index_;
  std::map<std::pair<int, int>, std::string> chars_;
  std::map<std::pair<int, int>, int> widths_;
};

/// The columns `c` takes on the screen, 1 or 2 (a character the width
/// table calls zero-width or unprintable standing alone takes one).
int StandInWidth(char32_t c);

/// True when every byte of `text` is below 80h: ASCII, which every step
/// from UTF-8 to code page 437 and back leaves as it is.
bool IsAsciiText(std::string_view text);

/// True when a character of `text` (a whole UTF-8 source) is neither in
/// code page 437 nor given a plain form by the replacement table, once
/// accents written apart are composed: a book that must keep its
/// characters as written. Lines that are not UTF-8 are left to the reader.
bool NeedsUnicode(std::string_view text, const Cp437Text& cp437);

/// The stored UTF-8 form of a line of `sourceLine` read with stand-ins:
/// each stand-in lead becomes the character kept for its column, a right
/// half nothing; ASCII and control bytes (mark codes, tabs) stay; any
/// other byte is a code page 437 character the binder wrote itself (a
/// bullet, a rule, the continuation mark) and becomes its UTF-8.
std::string ToStoredUtf8(std::string_view text, const std::vector<int>& columns,
                         int sourceLine, const UnicodeChars& chars,
                         const Cp437Text& cp437);

/// The stored UTF-8 of each cell of a cell line of `sourceLine` read with
/// stand-ins, as ToStoredUtf8 stores a text line's bytes: empty for a
/// right half, a byte below 80h as itself.
std::vector<std::string> ToStoredUtf8Cells(std::string_view chars,
                                           const std::vector<int>& columns,
                                           int sourceLine,
                                           const UnicodeChars& kept,
                                           const Cp437Text& cp437);

}  // namespace quire

#endif  // QUIRE_BIND_UNICODE_CHARS_H_
