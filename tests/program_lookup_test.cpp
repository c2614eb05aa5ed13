// Finding programs as execvp does: PATH only for bare names, as written
// for names with "/", ".com" and ".exe" for names without a dot.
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
    return FindProgram(name, path.c_str(), &found) ? found : "(none)";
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
      {"data", b + "/data"},      // nor a file that cannot be run
      {"case", "(none)"},         // names are case-sensitive
      {"missing", "(none)"},
      {"", "(none)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(c.name, path), c.expect) << c.name;
}

TEST_F(ProgramLookupTest, EmptyAndRelativeEntriesAreSkipped) {
  const std::string b = dir_ / "b";
  Exe("b/x");
  // The test's current directory may hold anything: a bare name must not
  // be looked for there, nor below it.
  EXPECT_EQ(SearchDirectories((":.:rel/dir::" + b + ":").c_str()),
            std::vector<std::string>{b});
  EXPECT_EQ(Find("x", ":" + b), b + "/x");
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
  EXPECT_TRUE(FindProgram("sh", nullptr, &found));
}

}  // namespace
}  // namespace quire
