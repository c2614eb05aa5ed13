// SPDX-License-Identifier: MIT
// The marks the binder draws itself (bullets, quote bars, rules, the mark
// of a wrapped line's continuation). Each is a printable code page 437
// character, at 20h or above, so that it reaches a file, a printout and a
// line stored as characters as the glyph the screen shows, never as a
// control byte that those outputs leave out or a terminal would obey.
#ifndef QUIRE_BIND_BOOK_MARKS_H_
#define QUIRE_BIND_BOOK_MARKS_H_

namespace quire {

inline constexpr char kBulletMark = '\xF9';  // ∙ in front of a list item
inline constexpr char kContinuationMark = '\xAF';  // » starts a continuation
inline constexpr char kQuoteBar = '\xB3';          // │ left of a quote
inline constexpr char kThinRule = '\xC4';          // ─
inline constexpr char kDoubleRule = '\xCD';        // ═

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_MARKS_H_
