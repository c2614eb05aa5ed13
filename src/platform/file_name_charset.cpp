// SPDX-License-Identifier: MIT
#include "platform/file_name_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstring>

namespace quire {

bool FileNameFromTyped(std::string_view typed, std::string* name) {
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0) {
    name->assign(typed);
    return true;
  }
  // Under the C locale the terminal's bytes beyond ASCII are read as
  // Latin-1; they go back to the file system as the same bytes.
  if (std::strcmp(codeset, "ANSI_X3.4-1968") == 0) codeset = "ISO-8859-1";
  iconv_t cd = iconv_open(codeset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(typed);
  std::string out(in.size() * 4 + 4, '\0');
  char* from = in.data();
  size_t from_left = in.size();
  char* to = out.data();
  size_t to_left = out.size();
  const bool ok =
      iconv(cd, &from, &from_left, &to, &to_left) != static_cast<size_t>(-1) &&
      iconv(cd, nullptr, nullptr, &to, &to_left) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return false;
  out.resize(out.size() - to_left);
  *name = std::move(out);
  return true;
}

}  // namespace quire
