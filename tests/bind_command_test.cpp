// SPDX-License-Identifier: MIT
// The quire-bind command as a user meets it: its options, every mistake of
// a source in one run, inputs that never end or never fill, signals during
// the write, and dumps of books no source could have made.
#include "bind/bind_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bind/book_file.h"
#include "book/manuscript_image.h"
#include "platform/message_charset.h"
#include "temp_dir.h"

namespace quire {
namespace {

namespace fs = std::filesystem;
using H = ManuscriptHeader;

// Runs quire-bind in process, binding into a stand-in viewer: the marker
// and room for the blocks after it.
struct Command {
  Command() {
    std::ofstream(viewer.path() + "/quire", std::ios::binary)
        << "viewer " << BookMarker()
        << std::string(ManuscriptImage::kSize, '\0');
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunBindCommand(args, "/nowhere/quire-bind", out, err);
  }
  int Bind(std::vector<std::string> args) {
    args.insert(args.begin(), "--viewer=" + viewer.path() + "/quire");
    return Run(args);
  }
  TempDir viewer;
  std::ostringstream out, err;
};

int Files(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.exists() ? 1 : 0;
  return n;
}

TEST(BindCommand, OptionsTheWayGetoptTakesThem) {
  TempDir dir;
  const std::string src = dir.Write("notes.txt", "just ~13 runs\n");
  const std::string book = dir / "book";
  Command c;
  for (std::vector<std::string> args : {
           std::vector<std::string>{"--plain", src, "--output=" + book},
           {"--plain", "-o" + book, src},
           {"--plain", "-o", book, "--", src},
       }) {
    fs::remove(book);
    EXPECT_EQ(c.Bind(args), 0) << args[1] << c.err.str();
    EXPECT_TRUE(fs::exists(book)) << args[1];
  }
  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{src, "-o", "-"},
       "quire-bind: -o -: a book is an executable file; name one\n"},
      {{src, "-o"}, "quire-bind: -o needs a file name\n"},
      {{src, "--viewer"}, "quire-bind: --viewer needs a file name\n"},
      {{src, "-o", book, "--wrap=19"},
       "quire-bind: --wrap takes 0 (no wrapping) or 20 to 255 columns, not "
       "19\n"},
      {{src, "-o", book, "--wrap=x"}, "not x\n"},
      {{src, "-o", book, "--frobnicate"},
       "quire-bind: unknown option --frobnicate\n"},
      {{src, "-o", book, "-z"}, "quire-bind: unknown option -z\n"},
      {{"--dump", book, "--plain"}, "quire-bind: --dump takes only the book\n"},
      {{"--dump", book, "-o", book + "2"},
       "quire-bind: --dump takes only the book\n"},
      {{src, src + "2", "-o", book}, "more than one source"},
      {{"--wrap", "30", src, "-o", book},
       "more than one source: 30, " + src +
           " (a width goes with the option: --wrap=30)\n"},
      // --output names the book unless it says what the reader may do, so
      // a mistyped value would name a second book: refused, never a book
      // written in another place.
      {{src, "-o", book, "--output=prnt"},
       "two books given: " + book +
           ", prnt (--output=none, print, file or "
           "both says what the reader may do; any "
           "other value names the book)\n"},
      {{src, "--output=none"},
       "no book given (-o BOOK); --output=none says what the reader may do "
       "with the text\n"},
      {{"--check", src, "-o", book}, "--check writes no book"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(c.Bind(r.args), 2) << r.message;
    EXPECT_NE(c.err.str().find(r.message), std::string::npos) << c.err.str();
  }
  // --check reads and reports, and writes nothing.
  fs::remove(book);
  EXPECT_EQ(c.Run({"--check", "--plain", src}), 0) << c.err.str();
  EXPECT_EQ(c.Run({"--check", "--markup", dir.Write("bad.txt", ".nonsense\n")}),
            1);
  EXPECT_FALSE(fs::exists(book));
  EXPECT_EQ(Files(dir.path()), 2);
}

TEST(BindCommand, EveryMessageNamesWhatTheOptionNeeds) {
  Command c;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"s.txt", "-o", "b", "--margin"}, "--margin needs a number, 0 to 80"},
      {{"s.txt", "-o", "b", "--margin="}, "--margin needs a number, 0 to 80"},
      {{"s.txt", "-o", "b", "--colours"}, "--colours needs a number, 0 to 18"},
      {{"s.txt", "-o", "b", "--menu-style"},
       "--menu-style needs a number, 0 to 50"},
      {{"s.txt", "-o", "b", "--section-level"},
       "--section-level needs a number, 1 to 6"},
      {{"s.txt", "-o", "b", "--title"},
       "--title needs UTF-8 text of at most 30 characters"},
      {{"s.txt", "-o", "b", "--info"},
       "--info needs UTF-8 text of at most 58 characters"},
      {{"s.txt", "--output"},
       "--output needs a file name, or none, print, file or both"},
      {{"s.txt", "-o", "b", "--viewer"}, "--viewer needs a file name"},
      {{"--dump"}, "--dump needs a file name"},
      {{"s.txt", "-o", "b", "--plain=yes"}, "--plain takes no value"},
      {{"s.txt", "-o", "b", "--m=1"},
       "--m could be any of --markup, --markdown, --margin, --menu-style, "
       "--map"},
      {{"s.txt", "-o", "b", "--frob=1"}, "unknown option --frob"},
      {{"--plain", "--markup", "s.txt", "--check"},
       "--plain and --markup: a source is one or the other"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.Run(k.args), 2) << k.message;
    EXPECT_EQ(c.err.str(),
              "quire-bind: " + k.message + "\nTry 'quire-bind --help'.\n");
  }
}

TEST(BindCommand, HelpAndVersionFailWhenTheirTextCannotBeWritten) {
  for (const char* option : {"--help", "-h", "--version"}) {
    std::ostream nowhere(nullptr);  // every write fails
    std::ostringstream err;
    EXPECT_EQ(RunBindCommand({option}, "/nowhere/quire-bind", nowhere, err), 1)
        << option;
    EXPECT_TRUE(err.str().starts_with("quire-bind: cannot write the "))
        << err.str();
  }
  Command c;
  EXPECT_EQ(c.Run({"--help"}), 0);
  EXPECT_NE(c.out.str().find("\n  -h, --help "), std::string::npos);
  EXPECT_EQ(c.Run({"--version"}), 0);
  EXPECT_NE(c.out.str().find("MIT"), std::string::npos);
}

TEST(BindCommand, EveryMistakeInOneRun) {
  TempDir dir;
  std::string source = "fine <b>open\n</i>closed\n<x>unknown\n";
  for (int i = 0; i < 25; ++i)
    source += ".bogus" + std::to_string(i) + "\n";
  const std::string src = dir.Write("notes.txt", source);
  Command c;
  EXPECT_EQ(c.Bind({"--markup", src, "-o", dir / "book"}), 1);
  const std::string err = c.err.str();
  EXPECT_TRUE(err.starts_with(
      "quire-bind: " + src +
      ":1:6: warning: <b> still open at the end of the line (emphasis ends "
      "with its line)\n"
      "quire-bind: " +
      src +
      ":2:1: warning: closing tag </i> with no <i> open\n"
      "quire-bind: " +
      src +
      ":3:1: warning: unknown tag <x> kept as text (tags are <b>, <i> and "
      "<u>; \\< writes a plain \"<\")\n"
      "quire-bind: " +
      src + ":4:1: unknown directive \".bogus0\""))
      << err;
  EXPECT_NE(err.find(":23:1: unknown directive \".bogus19\""),
            std::string::npos);
  EXPECT_EQ(err.find(".bogus20"), std::string::npos);
  EXPECT_TRUE(err.ends_with(std::string("quire-bind: ") + MessageEllipsis() +
                            "and 5 more\n"))
      << err;
  EXPECT_EQ(Files(dir.path()), 1);  // no book

  // Warnings alone still bind.
  EXPECT_EQ(c.Bind({"--markup", dir.Write("warn.txt", "a <b>b\n"), "-o",
                    dir / "book"}),
            0);
  EXPECT_NE(c.err.str().find(":1:3: warning: <b> still open"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "book"));
}

TEST(BindCommand, InputsThatNeverEndOrComeLate) {
  TempDir dir;
  const std::string src = dir.Write("notes.txt", "text\n");
  Command c;
  // A device without end is refused, never read until memory runs out.
  const std::string big =
      "/dev/zero: larger than 64 MB, more than any book "
      "source, viewer or book; not read\n";
  EXPECT_EQ(c.Run({"--check", "/dev/zero"}), 1);
  EXPECT_EQ(c.err.str(), "quire-bind: " + big);
  EXPECT_EQ(c.Run({src, "-o", dir / "book", "--viewer=/dev/zero"}), 1);
  EXPECT_EQ(c.err.str(), "quire-bind: " + big);
  EXPECT_EQ(c.Run({"--dump=/dev/zero"}), 1);
  EXPECT_EQ(c.err.str(), "quire-bind: " + big);
  EXPECT_EQ(c.Run({"--check", "/dev/null"}), 0) << c.err.str();
  // A file that says it is empty (the kernel's) is read to its end all
  // the same, and one read to a limit it just meets is whole.
  std::string kernels, why;
  ASSERT_TRUE(ReadWholeFile("/proc/self/status", &kernels, &why)) << why;
  EXPECT_TRUE(kernels.starts_with("Name:")) << kernels;
  EXPECT_TRUE(kernels.ends_with("\n")) << kernels;
  std::string exact;
  ASSERT_TRUE(ReadWholeFile(src, &exact, &why, 5)) << why;
  EXPECT_EQ(exact, "text\n");
  EXPECT_FALSE(ReadWholeFile(src, &exact, &why, 4));
  EXPECT_TRUE(exact.empty());

  // A FIFO is read until its writer is done.
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    FILE* f = std::fopen(fifo.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 1000; ++i)
      std::fputs("[X] a line of the fifo\n", f);
    std::fclose(f);
  });
  EXPECT_EQ(c.Bind({"--plain", fifo, "-o", dir / "fromfifo"}), 0)
      << c.err.str();
  writer.join();
  EXPECT_EQ(c.Run({"--dump", dir / "fromfifo"}), 0);
  const std::string dumped = c.out.str();
  // The title, the six lines of the information box, the 1000 lines.
  EXPECT_EQ(std::count(dumped.begin(), dumped.end(), '\n'), 1007);

  // "-" is standard input.
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const int saved = dup(0);
  dup2(pipe_fds[0], 0);
  close(pipe_fds[0]);
  ASSERT_EQ(write(pipe_fds[1], "from stdin ~\n", 13), 13);
  close(pipe_fds[1]);
  int status = c.Bind({"--plain", "-", "-o", dir / "fromstdin"});
  dup2(saved, 0);
  close(saved);
  ASSERT_EQ(status, 0) << c.err.str();
  EXPECT_EQ(c.Run({"--dump", dir / "fromstdin"}), 0);
  EXPECT_EQ(c.out.str(),
            ".title stdin\n.info stdin\n.info \n"
            ".info Bound from stdin by quire-bind.\n"
            ".info 1 line, no sections.\n.info \n.info Press H for the keys.\n"
            "from stdin \\~\n");
}

// Whether `dir`'s file system has files without a name (O_TMPFILE).
bool HasUnnamedFiles(const std::string& dir) {
#ifdef O_TMPFILE
  int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
#else
  return false;
#endif
}

// Both ways of writing: into a file without a name, and (where the file
// system has none) under a temporary name that the signal removes.
TEST(BindCommand, EndingSignalDuringTheWriteLeavesTheOldBookWhole) {
  for (bool unnamed : {true, false})
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                    SIGPIPE, SIGXCPU, SIGVTALRM, SIGRTMIN + 3, SIGKILL}) {
      TempDir dir;
      // Nothing can clear up after SIGKILL: only a file without a name
      // leaves nothing behind.
      if (sig == SIGKILL && !(unnamed && HasUnnamedFiles(dir.path()))) continue;
      const std::string book = dir.Write("book", "the old book");
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::string err;
        WriteExecutable(
            book, std::string(100000, 'n'), &err, [sig] { raise(sig); },
            unnamed);
        _exit(0);  // not reached: the signal ends the child
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
      EXPECT_EQ(Files(dir.path()), 1) << "temporary file left, signal " << sig
                                      << (unnamed ? "" : ", named");
      std::string text, why;
      ASSERT_TRUE(ReadWholeFile(book, &text, &why));
      EXPECT_EQ(text, "the old book");
    }
}

// A file size limit (ulimit -f) is a write error that names the book,
// not a silent end by SIGXFSZ; neither the old book nor a temporary file
// is touched or left.
TEST(BindCommand, FileSizeLimitIsAWriteErrorThatNamesTheBook) {
  TempDir dir;
  const std::string src = dir.Write("s.txt", "a line\n");
  const std::string book = dir.Write("book2", "the old book");
  Command c;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Less than a book (the viewer and its blocks) takes.
    rlimit limit = {64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int status = c.Bind({"--plain", src, "-o", book});
    const std::string want =
        "quire-bind: " + book + ": write failed: File too large\n";
    _exit(status == 1 && c.err.str() == want ? 0 : 10 + status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Files(dir.path()), 2);
  std::string text, why;
  ASSERT_TRUE(ReadWholeFile(book, &text, &why));
  EXPECT_EQ(text, "the old book");
}

TEST(BindCommand, DumpOfADamagedBookBindsAgainWithOneWarningPerKind) {
  TempDir dir;
  std::string source = ".margin 4\n.section One\nfirst\nsecond\n";
  const std::string book = dir / "book";
  Command c;
  ASSERT_EQ(c.Bind({dir.Write("s.txt", source), "-o", book}), 0) << c.err.str();
  // Damage the header and the text as no source could.
  std::string exe, why;
  size_t offset;
  ASSERT_TRUE(ReadWholeFile(book, &exe, &why));
  ASSERT_TRUE(FindBookBlocks(exe, book, &offset, &why));
  auto* header = reinterpret_cast<uint8_t*>(exe.data() + offset);
  header[H::kLeftMarginOffset] = 254;
  header[H::kColourSchemeOffset] = 129;
  header[H::kMenuStyleOffset] = 77;
  header[H::kOutputRightsOffset] = 9;
  header[H::kInfoLineCountOffset] = 200;
  // Line 2 runs on for 401 characters: its terminator becomes a letter.
  uint8_t* text = header + H::kSize;
  std::string stored(reinterpret_cast<char*>(text), 40);
  size_t second = stored.find('\r') + 1;
  std::memset(text + second, 'z', 401);
  text[second + 401] = 0x0D;
  fs::remove(book);
  std::ofstream(book, std::ios::binary) << exe;

  ASSERT_EQ(c.Run({"--dump", book}), 0) << c.err.str();
  const std::string dumped = c.out.str(), warnings = c.err.str();
  for (const char* kind :
       {"200 info lines", "margin 254 is more than 80; dumped as 80",
        "colour scheme 129 is above 18; dumped as 18",
        "menu style 77 is above 50; dumped as 1", "output rights 9",
        "text past the 255th character of a line is left out"})
    EXPECT_NE(warnings.find(kind), std::string::npos) << kind << warnings;
  EXPECT_NE(dumped.find(".margin 80\n.colours 18\n.menu-style 1\n"),
            std::string::npos)
      << dumped;
  // Made in place: "\n" + std::string(...) trips a false -Wrestrict in
  // GCC 12 at -O3.
  std::string z_line(257, 'z');
  z_line.front() = z_line.back() = '\n';
  EXPECT_NE(dumped.find(z_line), std::string::npos);
  // The dump binds again, and its book dumps to the same source.
  const std::string again = dir / "again";
  ASSERT_EQ(c.Bind({dir.Write("dumped.txt", dumped), "-o", again}), 0)
      << c.err.str();
  ASSERT_EQ(c.Run({"--dump", again}), 0);
  EXPECT_EQ(c.out.str(), dumped);
  EXPECT_EQ(c.err.str(), "");
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// --map says which book line each source line became; a wrapped line
// names its first and last piece.
TEST(BindCommand, MapNamesTheBookLinesOfEachSourceLine) {
  TempDir dir;
  const std::string src = dir.Write(
      "notes.txt",
      "first line\n\nsecond line that is long enough to wrap at twenty\nend\n");
  Command c;
  EXPECT_EQ(
      c.Bind({"--plain", "--wrap=20", src, "-o", dir / "book", "--map=-"}), 0)
      << c.err.str();
  EXPECT_EQ(c.out.str(), "1\t1\n2\t2\n3\t3-5\n4\t6\n");
  EXPECT_EQ(c.Run({"--check", "--plain", src, "--map", dir / "map.txt"}), 0);
  std::ifstream in(dir / "map.txt");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "1\t1");
  EXPECT_EQ(c.Run({"--dump=x", "--map=-"}), 2);
  EXPECT_EQ(c.Run({"--check", src, "--map", dir / "no/such/dir/map"}), 1);
  EXPECT_NE(c.err.str().find("cannot write the map"), std::string::npos);
}

}  // namespace
}  // namespace quire
