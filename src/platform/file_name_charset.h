// SPDX-License-Identifier: MIT
// File names as the reader typed them: the line editor holds UTF-8, the
// file system takes the bytes of the locale's character set.
#ifndef QUIRE_PLATFORM_FILE_NAME_CHARSET_H_
#define QUIRE_PLATFORM_FILE_NAME_CHARSET_H_

#include <string>
#include <string_view>

namespace quire {

/// `typed` (UTF-8) in the character set of the process's locale (LC_CTYPE
/// as set at start-up): unchanged under UTF-8; under the C locale as the
/// Latin-1 bytes that the keyboard reads there. False when the character
/// set lacks one of the characters (nothing of that name can be made).
bool FileNameFromTyped(std::string_view typed, std::string* name);

}  // namespace quire

#endif  // QUIRE_PLATFORM_FILE_NAME_CHARSET_H_
