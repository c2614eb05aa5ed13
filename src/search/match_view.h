// SPDX-License-Identifier: MIT
// Where a match found in a line's decoded text stands on the page, and
// bringing it into view sideways. Every search that shows its hit (F, R
// and the pattern searches) goes through here, so all of them show a hit
// the same way.
#ifndef QUIRE_SEARCH_MATCH_VIEW_H_
#define QUIRE_SEARCH_MATCH_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "book/book_image.h"

namespace quire {

class LineDecoder;
class BookImage;
class PageDisplay;

/// The line columns (from 1, the margin included, hScroll not taken off)
/// in which the page shows the characters of a match of `length`
/// characters at position `pos` (from 1) of `line`, the decoded text of
/// book line `n`, ascending. Characters the page does not show (a hidden
/// "-C-" or program tag, page-break marks) have no column.
std::vector<int> MatchLineColumns(const LineDecoder& decoder,
                                  const BookImage& image, LineNumber n,
                                  const std::string& line, size_t pos,
                                  size_t length);

/// Sets hScroll so that the whole match stands on screen, moving no
/// further than needed (a match in view already leaves it alone). Draws
/// nothing: the caller draws the page and then highlights the match.
void BringMatchIntoView(const LineDecoder& decoder, const BookImage& image,
                        PageDisplay& page, LineNumber n,
                        const std::string& line, size_t pos, size_t length);

}  // namespace quire

#endif  // QUIRE_SEARCH_MATCH_VIEW_H_
