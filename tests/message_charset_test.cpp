// SPDX-License-Identifier: MIT
#include "platform/message_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quire {
namespace {

// Checks that a locale's code set decides whether text is written in UTF-8, and that the message
// ellipsis follows the locale variables in order. The first test passes names straight in; the
// second changes the process environment through LocaleEnvironment, whose object must stay alive
// while MessageEllipsis runs.
TEST(MessageCharset, LocaleWritesUtf8ByItsCodeSet) {
  // The last name ends in UTF-8 and still gives false, so the ending alone is not enough.
  struct Case {
    const char* name;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", true}, {"C.utf8", true}, {"C", false},
      {"POSIX", false},  {"", false},      {"xx_NOPE.UTF-8", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocaleWritesUtf8(c.name), c.utf8) << c.name;
}

// Sets the three variables for the test's life and puts them back after.
class LocaleEnvironment {
 public:
  LocaleEnvironment(const char* all, const char* ctype, const char* lang) {
    Set("LC_ALL", all);
    Set("LC_CTYPE", ctype);
    Set("LANG", lang);
  }
  ~LocaleEnvironment() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  void Set(const std::string& name, const char* value) {
    // The old value is copied before the change, because setenv or unsetenv may invalidate the
    // pointer getenv returned.
    const char* old = std::getenv(name.c_str());
    saved_.push_back(
        {name, old ? std::optional<std::string>(old) : std::nullopt});
    // Null removes the variable while "" sets it empty, and the table below tells the two apart.
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(MessageCharset, EllipsisFollowsLcAllThenLcCtypeThenLang) {
  struct Case {
    const char *all, *ctype, *lang, *want;
  } cases[] = {
      {nullptr, nullptr, "C.UTF-8", "\u2026"},
      {"C", nullptr, "C.UTF-8", "..."},    // LC_ALL=C wins
      {nullptr, "C", "C.UTF-8", "..."},    // so does LC_CTYPE
      {"", "C.UTF-8", "C", "\u2026"},      // an empty one does not count
      {nullptr, nullptr, nullptr, "..."},  // nothing set: C
  };
  for (const Case& c : cases) {
    LocaleEnvironment env(c.all, c.ctype, c.lang);
    EXPECT_STREQ(MessageEllipsis(), c.want)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace quire
