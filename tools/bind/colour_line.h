// SPDX-License-Identifier: MIT
// Lines of coloured cells, shared by the source readers: a line holding
// ANSI colour sequences (ESC [ ... m), such as the output of a tool run
// with --color=always, becomes a cell line with the nearest of the 16 PC
// colours.
#ifndef QUIRE_BIND_COLOUR_LINE_H_
#define QUIRE_BIND_COLOUR_LINE_H_

#include <cstdint>
#include <vector>

#include "bind/book_source.h"
#include "bind/cp437_text.h"
#include "bind/source_diagnostics.h"
#include "bind/typography.h"

namespace quire {

/// True when `chars` holds an escape character, so that it is a colour
/// line.
bool IsColourLine(const std::vector<SourceChar>& chars);

/// Reads chars[from..] of source line `number` into the cell line `*line`.
/// Understood: SGR parameters 0, 1, 2 (faint), 4 (shown bright, as the
/// viewer shows emphasis), 7 (reverse), 22-27, 30-37, 39, 40-47, 49,
/// 90-97, 100-107, and 38/48 with 5;N (256 colours) or 2;R;G;B (direct
/// colour), mapped to the nearest PC colour; ESC [ K (erase to the end of
/// the line) is dropped. Any other sequence is an error (reported; false).
/// A tab is 8 blanks, or with `tabStops` blanks to the next multiple of 8.
bool ReadColourLine(const std::vector<SourceChar>& chars, size_t from,
                    int number, bool tabStops, Typography* typography,
                    SourceDiagnostics* diag, BookLine* line);

/// The PC colour (0..15) nearest to the colour of RGB bytes r, g, b.
uint8_t NearestPcColour(int r, int g, int b);

/// The PC colour for entry `n` (0..255) of the 256-colour palette.
uint8_t PcColourFor256(int n);

}  // namespace quire

#endif  // QUIRE_BIND_COLOUR_LINE_H_
