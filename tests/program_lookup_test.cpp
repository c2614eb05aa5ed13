// SPDX-License-Identifier: MIT
// Finding programs as execvp does: PATH only for bare names (relative and
// empty entries where they stand), as written for names with "/", ".com"
// and ".exe" for names without a dot.
#include "platform/program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace quire {
namespace {

class ProgramLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir((dir_ / "a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ / "b").c_str(), 0755), 0);
  }
  std::string Exe(const std::string& rel) {
    return dir_.Write(rel, "#!/bin/sh\n", 0755);
  }
  std::string Find(const std::string& name, const std::string& path) {
    std::string found;
    switch (FindProgram(name, path.c_str(), &found)) {
      case LookupResult::kFound:
        return found;
      case LookupResult::kNotExecutable:
        return "(refused) " + found;
      case LookupResult::kNotFound:
        break;
    }
    return "(none)";
  }
  TempDir dir_;
};

TEST_F(ProgramLookupTest, SearchOrder) {
  const std::string a = dir_ / "a", b = dir_ / "b";
  Exe("a/both");
  Exe("b/both");
  Exe("b/only-b");
  Exe("a/tool.com");
  Exe("b/tool.exe");
  Exe("b/game.exe");
  Exe("b/plain");
  Exe("b/plain.com");
  Exe("b/note.txt.com");
  ASSERT_EQ(mkdir((dir_ / "a/dir").c_str(), 0755), 0);
  Exe("b/dir");
  dir_.Write("a/data", "not a program", 0644);
  Exe("b/data");
  dir_.Write("a/text", "not a program either", 0644);
  dir_.Write("b/text", "nor this", 0644);
  Exe("b/Case");

  const std::string path = a + ":" + b;
  struct Case {
    const char* name;
    std::string expect;
  } cases[] = {
      {"both", a + "/both"},  // PATH order
      {"only-b", b + "/only-b"},
      {"plain", b + "/plain"},    // the name itself before ".com"
      {"tool", a + "/tool.com"},  // ".com" along the whole list first
      {"game", b + "/game.exe"},  // then ".exe"
      {"note.txt", "(none)"},     // a dotted name gets no extension
      {"dir", b + "/dir"},        // a directory is never found
      {"data", b + "/data"},      // a later file that can be run wins
      {"text", "(refused) " + a + "/text"},  // only one that cannot be run
      {"case", "(none)"},         // names are case-sensitive
      {"missing", "(none)"},
      {"", "(none)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(c.name, path), c.expect) << c.name;
}

// Runs the body with the current directory changed, and changes back.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof buf) != nullptr) old_ = buf;
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~InDirectory() { EXPECT_EQ(chdir(old_.c_str()), 0); }

 private:
  std::string old_;
};

TEST_F(ProgramLookupTest, RelativeAndEmptyEntriesCountFromTheCurrentDirectory) {
  const std::string b = dir_ / "b";
  Exe("here");
  Exe("a/rel");
  Exe("b/rel");
  Exe("b/here");
  dir_.Write("a/noexec", "data", 0644);
  Exe("b/noexec");
  const std::string list = ":.:a::" + b + ":";
  EXPECT_EQ(SearchDirectories(list.c_str()),
            (std::vector<std::string>{"", ".", "a", "", b, ""}));
  InDirectory in(dir_.path());
  struct Case {
    const char* name;
    std::string path, expect;
  } cases[] = {
      {"rel", "a:" + b, "a/rel"},      // a relative entry, in its place
      {"rel", b + ":a", b + "/rel"},   // ...and only there
      {"here", "", "./here"},          // an empty PATH is the current dir
      {"here", ":" + b, "./here"},     // a leading empty entry
      {"here", b + ":", b + "/here"},  // a trailing one comes last
      {"here", b, b + "/here"},        // never tried first or added
      {"here", dir_ / "a", "(none)"},
      {"noexec", "a:" + b, b + "/noexec"},
      {"noexec", "a", "(refused) a/noexec"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(c.name, c.path), c.expect) << c.name << " in " << c.path;
}

TEST_F(ProgramLookupTest, NameWithSlashIsTakenAsWritten) {
  const std::string prog = Exe("a/setup");
  Exe("b/setup");
  EXPECT_EQ(Find(prog, dir_ / "b"), prog);
  // ".com"/".exe" tries still apply; the dot in a directory does not count.
  Exe("a/inst.exe");
  EXPECT_EQ(Find(dir_ / "a/inst", ""), dir_ / "a/inst.exe");
  EXPECT_EQ(Find(dir_ / "a", ""), "(none)");  // a directory
  EXPECT_EQ(Find(dir_ / "a/nothing", dir_ / "b"), "(none)");
}

TEST_F(ProgramLookupTest, UnsetPathUsesTheSystemDefault) {
  std::vector<std::string> dirs = SearchDirectories(nullptr);
  ASSERT_FALSE(dirs.empty());
  std::string found;
  EXPECT_EQ(FindProgram("sh", nullptr, &found), LookupResult::kFound);
}

}  // namespace
}  // namespace quire
