// SPDX-License-Identifier: MIT
#ifndef QUIRE_PLATFORM_MESSAGE_CHARSET_H_
#define QUIRE_PLATFORM_MESSAGE_CHARSET_H_

#include <string>

namespace quire {

/// Whether the locale named NAME (as in LANG, such as "C.UTF-8",
/// "en_GB.utf8" or "C") writes UTF-8. An empty name is the C locale; a name
/// the system does not know counts as the C locale, as setlocale takes it.
bool LocaleWritesUtf8(const std::string& name);

/// The locale that decides the character set of the messages: LC_ALL, else
/// LC_CTYPE, else LANG (the first that is set and not empty), as POSIX says.
std::string MessageLocaleName();

/// "…" where the messages' locale writes UTF-8, "..." elsewhere: a terminal
/// or a log in another character set shows the one as stray bytes. Reads the
/// environment, never changes the process's locale (quire-bind's character
/// conversion must not depend on where it is run).
const char* MessageEllipsis();

}  // namespace quire

#endif  // QUIRE_PLATFORM_MESSAGE_CHARSET_H_
