// SPDX-License-Identifier: MIT
#include "platform/message_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace quire {

bool LocaleWritesUtf8(const std::string& name) {
  if (name.empty()) return false;
  // A locale object of its own, so the process's locale stays as it is.
  locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{});
  if (locale == locale_t{}) return false;
  bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  freelocale(locale);
  return utf8;
}

std::string MessageLocaleName() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "";
}

const char* MessageEllipsis() {
  return LocaleWritesUtf8(MessageLocaleName()) ? "\u2026" : "...";
}

}  // namespace quire
