// SPDX-License-Identifier: MIT
// man's own formatting in plain text: a formatter for a printing terminal
// makes bold by striking a character twice ("c", backspace, "c") and
// underlines by striking it over an underscore ("_", backspace, "c"), and
// `MAN_KEEP_FORMATTING=1 man ls` keeps it. Read here as emphasis, the way
// pagers show it, and the backspaces are gone.
#ifndef QUIRE_BIND_OVERSTRIKE_H_
#define QUIRE_BIND_OVERSTRIKE_H_

#include <vector>

#include "bind/cp437_text.h"

namespace quire {

enum class Overstrike { None, Bold, Underline };

/// Replaces every overstruck character of `*chars` (one source line) by
/// the character itself, with its emphasis in the parallel `*styles`: the
/// same character struck again is bold, one struck over "_" (or "_" over
/// it) underlined, both at once bold. Any other backspace is left out with
/// what it would strike out, the character after it staying, as a
/// terminal shows it. Returns the column of the first such backspace, or 0
/// when there is none.
int ReadOverstrike(std::vector<SourceChar>* chars,
                   std::vector<Overstrike>* styles);

}  // namespace quire

#endif  // QUIRE_BIND_OVERSTRIKE_H_
