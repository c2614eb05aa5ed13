// Text laid out for book lines: code page 437 bytes with the viewer's
// emphasis switches between them. The switches take no column, and the
// viewer starts every line in the normal colours, so a line that breaks
// inside emphasis must close it and the next line open it again.
#ifndef QUIRE_BIND_STYLED_TEXT_H_
#define QUIRE_BIND_STYLED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

/// Stands in styled text for a line break the author asked for; a stored
/// line can never hold it, so it is never a character.
inline constexpr char kHardBreak = '\r';

/// The columns `text` takes: every byte but the emphasis switches.
size_t StyledWidth(std::string_view text);

/// `text` without its emphasis switches, a hard break as a blank.
std::string PlainOfStyled(std::string_view text);

/// Reflows `text` into lines of at most `width` columns, breaking at
/// blanks (the blanks at a break are dropped) and at hard breaks; a word
/// wider than `width` is cut. Emphasis open at a break is closed at the
/// end of the line and opened again at the start of the next. Gives at
/// least one line.
std::vector<std::string> WrapStyled(std::string_view text, size_t width);

}  // namespace quire

#endif  // QUIRE_BIND_STYLED_TEXT_H_
