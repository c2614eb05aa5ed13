// SPDX-License-Identifier: MIT
// Text laid out for book lines: code page 437 characters with the viewer's
// emphasis switches between them. Every byte value is a character of the
// code page (the glyphs of the control bytes included), so a switch is
// written as two bytes, kStyleLead and its mark code, and so is a hard
// break. The switches take no column, and the viewer starts every line in
// the normal colours, so a line that breaks inside emphasis must close it
// and the next line open it again.
#ifndef QUIRE_BIND_STYLED_TEXT_H_
#define QUIRE_BIND_STYLED_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

/// Leads a switch or a hard break. The characters never hold it: the
/// Markdown's U+0000 is read as U+FFFD, and a blank stands for byte 00h.
inline constexpr char kStyleLead = '\0';
/// After kStyleLead: a line break the author asked for.
inline constexpr char kHardBreakCode = '\r';

/// Appends the switch `mark` (a mark code) or a hard break to `*out`.
void PutSwitch(uint8_t mark, std::string* out);
void PutHardBreak(std::string* out);

/// Appends a character of a book that keeps its characters as written
/// (unicode_chars.h): `column` the one UnicodeChars::KeepShared gave it,
/// `width` its columns (1 or 2). It is one item of styled text: pairs of
/// kStyleLead and a byte with its high bit set, which take no column and
/// carry its number, then its stand-in bytes (unicode_chars.h), one per
/// column. No wrap parts it; code that reads styled text as characters
/// and two-byte switches sees its columns right.
void PutKept(int column, int width, std::string* out);

/// `text` with each kept character replaced by `form(column)`, where
/// `column` is the one it was put with; with `other`, every other item
/// replaced by other(its bytes).
std::string ReplaceKept(
    std::string_view text, const std::function<std::string(int)>& form,
    const std::function<std::string(std::string_view)>& other = nullptr);

/// The columns `text` takes: one per character, two for a wide one.
size_t StyledWidth(std::string_view text);

/// `text`'s characters alone, a hard break as a blank.
std::string PlainOfStyled(std::string_view text);

/// `text` as the bytes of a stored text line: the switches as their mark
/// codes, the characters as themselves (which a text line may misread), a
/// kept character as its stand-ins. With `columns` each byte's column is
/// put there: a kept character's own (below 0), 1 for every other.
std::string StoredOfStyled(std::string_view text,
                           std::vector<int>* columns = nullptr);

/// Reflows `text` into lines of at most `width` columns, breaking at
/// blanks (the blanks at a break are dropped) and at hard breaks; a word
/// wider than `width` is cut. Blanks at the very start of `text` stay.
/// Emphasis open at a break is closed at the end of the line and opened
/// again at the start of the next. Gives at least one line.
std::vector<std::string> WrapStyled(std::string_view text, size_t width);

}  // namespace quire

#endif  // QUIRE_BIND_STYLED_TEXT_H_
