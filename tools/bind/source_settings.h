// SPDX-License-Identifier: MIT
// The book settings that the command line gives (--margin, --colours,
// --menu-style, --output, --title, --info): Markdown and plain text have
// no directives to say them. Every reader takes them as the book's own
// before it reads; a markup source's directive of the same name, read
// later, wins.
#ifndef QUIRE_BIND_SOURCE_SETTINGS_H_
#define QUIRE_BIND_SOURCE_SETTINGS_H_

#include <string>

#include "bind/book_source.h"
#include "bind/source_reader.h"

namespace quire {

/// `utf8` in code page 437, what it lacks in its plain form ("" when it
/// is not UTF-8): the title or info line a setting gives, before any cut.
std::string SettingText(const std::string& utf8);

/// Sets the settings `options` gives on `*book`: the title and info lines
/// in code page 437 (what it lacks in its plain form), cut to their
/// fields; the title counts as set.
void ApplySourceSettings(const SourceOptions& options, BookSource* book);

}  // namespace quire

#endif  // QUIRE_BIND_SOURCE_SETTINGS_H_
