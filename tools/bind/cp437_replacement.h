// SPDX-License-Identifier: MIT
// The replacement table: for a character code page 437 lacks, the code
// page 437 characters that keep its meaning. Curly quotes become straight
// ones, "—" "--", check marks the code page's "√", crosses "x", stars "*",
// arrows the code page's arrows of the same direction (or "->" where it
// has none), "μ" the code page's "µ". Every book whose text is stored in
// code page 437 goes through it; what it has no entry for is left to
// transliteration (see typography.h).
#ifndef QUIRE_BIND_CP437_REPLACEMENT_H_
#define QUIRE_BIND_CP437_REPLACEMENT_H_

#include <optional>
#include <string_view>

namespace quire {

/// The code page 437 bytes that stand for `c`, or nothing when the table
/// has no entry. An empty replacement is a character that takes no room
/// (a zero-width space, a soft hyphen). Bytes below 20h occur only as the
/// code page's own glyphs there (its arrows and triangles, 10h..1Fh).
std::optional<std::string_view> Cp437Replacement(char32_t c);

/// True for a character that starts an emoji: a pictograph (U+1F600, U+2728,
/// most of U+2600..U+27BF) or a regional indicator. Check marks, crosses,
/// stars and arrows have replacements and are looked up first.
bool IsEmoji(char32_t c);

/// True for a character that goes on an emoji before it and means nothing
/// alone: the zero-width joiner, variation selectors, skin tones, tag
/// characters, the keycap mark.
bool ExtendsEmoji(char32_t c);

}  // namespace quire

#endif  // QUIRE_BIND_CP437_REPLACEMENT_H_
