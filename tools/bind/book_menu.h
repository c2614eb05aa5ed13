// SPDX-License-Identifier: MIT
// The last step every source reader shares for what the reader sees of a
// book before its text: the section menu and the information box.
#ifndef QUIRE_BIND_BOOK_MENU_H_
#define QUIRE_BIND_BOOK_MENU_H_

#include "bind/book_source.h"

namespace quire {

/// Titles that fit every layout of the section menu: with 17 to 32
/// sections (two columns, 40 apart) each is cut to 38 characters, so that
/// none runs into the next column or the frame (with more, the menu cuts
/// them to 22 itself). A book of exactly one section gets none: the menu
/// would never open, yet the top bar would offer it.
void FitSections(BookSource* book);

/// A book without information lines gets lines that say what it is: its
/// title, its source, its lines and sections, and that H lists the keys.
void DefaultInformation(BookSource* book);

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_MENU_H_
