// SPDX-License-Identifier: MIT
// Section titles all of one width, so the pick list's bar has one length
// and each section field of the top bar covers the one before.
#ifndef QUIRE_VIEWER_SECTION_TITLES_H_
#define QUIRE_VIEWER_SECTION_TITLES_H_

#include <cstdint>
#include <string>

#include "book/book_image.h"
#include "book/manuscript_image.h"

namespace quire {

/// Strips the trailing blanks of every section title, then pads each with
/// blanks to the longest (in the header in memory); a title kept as
/// written in `written` (header_strings.h) counts the columns it takes,
/// up to the field's 40. Returns that length, TitleWidth (0 without
/// sections). Those kept titles are drawn in as many columns as the
/// padded (or later cut) title in the header takes.
uint8_t PrepareSectionTitles(ManuscriptHeader& header, TextView written = {});

/// The first section (from 1) whose title, as HeaderTextUtf8 gives it,
/// starts with UTF-8 `name`, letters of every script compared in either
/// case, blanks around `name` ignored; 0 when none does or `name` is empty.
int FindSectionByTitle(const BookImage& image, std::string name);

/// Header string `slot` (header_strings.h) of `image` in UTF-8, without
/// its trailing blanks: as written where the book keeps it so, otherwise
/// its code page 437 form `form` from the header.
std::string HeaderTextUtf8(const BookImage& image, int slot,
                           std::string_view form);

}  // namespace quire

#endif  // QUIRE_VIEWER_SECTION_TITLES_H_
