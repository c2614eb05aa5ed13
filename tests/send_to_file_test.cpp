// SPDX-License-Identifier: MIT
#include "output/send_to_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "output/text_file.h"
#include "output_fixture.h"
#include "platform/terminal_signals.h"

namespace quire {
namespace {

using std::string_literals::operator""s;

TEST(FileLineBytes, MapsMarksAndBreaks) {
  struct Case {
    std::string margin, line, bytes;
  };
  const Case cases[] = {
      {"  ", "first\x06second\x05", "  first<second>\r\n"},
      {"", "\x10i\x11\x03u\x04\x06\x06", "<i><u><<\r\n"},
      {"",
       "a\x0c"
       "b~c",
       "a bc\r\n"},
      {" ", "\xC4\xB3\xDA\x7F", " \xC4\xB3\xDA\x7F\r\n"},
      // No control byte of the text reaches the file: cat of it must not
      // set the terminal's title, ring or move the cursor. Arrows and the
      // bullet keep their sense, the other glyphs of the range are blanks.
      {"", "\x1b]0;TITLE\x07!", "<]0;TITLE\xF9!\r\n"},
      {"", "\x01\x02\x08\x0a\x0b\x0e\x0f\x12\x14\x15\x7f",
       "          \x7f\r\n"},
      {"", "\x18\x19\x1a\x1b\x1e\x1f", "^v><^v\r\n"},
      {"   ", "", "   \r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileLineBytes(c.margin, c.line), c.bytes) << c.line;
}

BookSpec MixedBook() {
  BookSpec book;
  book.left_margin = 2;
  book.lines = {
      "first\x06second\x05",
      "-C-screen only",
      "\x00-\x01"
      "C\x01-\x01x\x01"s,  // a cell line showing "-C-x"
      "[Xrun.exe] Run it",
      "a\x10i\x11\x03u\x04~\x0c\xC4\xB3",
      "x\ty",
      std::string(255, 'w'),
      "",
  };
  return book;
}

TEST(SendToFile, WritesTheLinesAsTheFileFormatSays) {
  ScratchDir dir;
  OutputRig rig(MixedBook());
  std::string name = dir.File("out.txt");
  rig.Keys({PlainKey('W')});
  rig.Text(name);
  rig.Enter();
  rig.Keys({PlainKey('x')});  // read and thrown away while writing
  rig.send.Run();

  EXPECT_EQ(ReadWholeFile(name),
            "\r\n\r\n"
            "  first<second>\r\n"
            "  -C-x\r\n"
            "  [Xrun.exe] Run it\r\n"
            "  a<i><u> \xC4\xB3\r\n"
            "  x        y\r\n"
            "  " +
                std::string(255, 'w') +
                "\r\n"
                "  \r\n");
  EXPECT_EQ(rig.send.SendFileName(), name);
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
  // While writing, the notice names the file as typed over the bar.
  std::string notice = kSendingNotice + name + " ";
  const std::string writing = rig.BottomRows().back();
  EXPECT_EQ(writing.substr(0, notice.size()), notice);
  EXPECT_EQ(writing.substr(notice.size()),
            BottomBarText(*rig.t.held->image).substr(notice.size()));
  EXPECT_EQ(rig.t.Row(25).substr(14),
            BottomBarText(*rig.t.held->image).substr(14));
}

TEST(SendToFile, OneLineRangeGivesThreeLines) {
  ScratchDir dir;
  BookSpec book;
  book.lines = NumberedLines(40);
  OutputRig rig(book);
  rig.t.viewer.view().MoveTo(40);
  rig.Keys({PlainKey('C')});
  rig.Text(dir.File("one"));
  rig.Enter();
  rig.send.Run();
  EXPECT_EQ(ReadWholeFile(dir.File("one")), "\r\n\r\nLine 40\r\n");
}

TEST(SendToFile, OverwriteQuestionGuardsAnExistingFile) {
  struct Case {
    const char* what;
    KeyEvent answer;
    bool unreadable;
    bool rewritten;
  };
  const Case cases[] = {
      {"N", PlainKey('n'), false, false},
      {"Esc", PlainKey(keys::kEsc), false, false},
      {"unreadable, N", PlainKey('N'), true, false},
      {"Y", PlainKey('y'), false, true},
      {"Enter", PlainKey(keys::kEnter), false, true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string name = dir.File("old.txt");
    const std::string old = "old contents\r\nstay\x1a";
    WriteWholeFile(name, old);
    if (c.unreadable) chmod(name.c_str(), 0);
    BookSpec book;
    book.lines = {"new"};
    OutputRig rig(book);
    rig.Keys({PlainKey('W')});
    rig.Text(name);
    rig.Enter();
    rig.Keys({c.answer});
    rig.send.Run();
    EXPECT_TRUE(rig.Asked(kOverwritePrompt)) << c.what;
    chmod(name.c_str(), 0644);
    EXPECT_EQ(ReadWholeFile(name), c.rewritten ? "\r\n\r\nnew\r\n" : old)
        << c.what;
    EXPECT_EQ(rig.t.console.keys_left(), 0u) << c.what;
  }
}

TEST(SendToFile, NameThatCannotBeCreatedIsReported) {
  ScratchDir dir;
  WriteWholeFile(dir.File("plain"), "x");
  mkfifo(dir.File("fifo").c_str(), 0644);
  mkdir(dir.File("sub").c_str(), 0755);
  struct Case {
    std::string name;
    bool exists;  // asked about first (and answered Y)
  };
  const Case cases[] = {
      {dir.File("plain/out.txt"), false},
      {dir.File("fifo"), true},  // must not wait for a reader
      {dir.File("sub"), true},
      {"/dev/full", true},  // a device is not a file to send text to
  };
  for (const Case& c : cases) {
    BookSpec book;
    book.lines = {"text"};
    OutputRig rig(book);
    rig.Keys({PlainKey('W')});
    rig.Text(c.name);
    rig.Enter();
    if (c.exists) rig.Keys({PlainKey('Y')});
    rig.Keys({PlainKey(keys::kEsc)});  // closes the message
    rig.send.Run();
    EXPECT_EQ(rig.Asked(kOverwritePrompt), c.exists) << c.name;
    EXPECT_TRUE(rig.Asked("  Cannot create " + c.name + ".  Press Esc."))
        << c.name;
    EXPECT_EQ(rig.t.console.keys_left(), 0u) << c.name;
  }
  struct stat st;
  ASSERT_EQ(stat(dir.File("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(ReadWholeFile(dir.File("plain")), "x");
}

// The overwrite question is about the file the name leads to then; what
// the name leads to when the answer comes must be that same regular file,
// or nothing is written anywhere.
TEST(SendToFile, WritesOnlyTheFileTheQuestionWasAbout) {
  struct Case {
    const char* what;
    bool name_is_link;  // at the question: a link to "target"
    std::function<void(const std::string& name, const ScratchDir& dir)> swap;
    bool written;
  };
  auto plant_link = [](const std::string& name, const ScratchDir& dir) {
    unlink(name.c_str());
    ASSERT_EQ(symlink(dir.File("victim").c_str(), name.c_str()), 0);
  };
  const Case cases[] = {
      {"unchanged", false, nullptr, true},
      {"an existing link is followed", true, nullptr, true},
      {"a link planted meanwhile", false, plant_link, false},
      {"a link turned elsewhere", true, plant_link, false},
      {"a new file under the name", false,
       [](const std::string& name, const ScratchDir&) {
         // It may get the freed inode; its birth time tells it apart, as
         // long as it is not born in the same clock tick as the first.
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         unlink(name.c_str());
         WriteWholeFile(name, "newcomer");
       },
       false},
      {"a directory", false,
       [](const std::string& name, const ScratchDir&) {
         unlink(name.c_str());
         ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
       },
       false},
      {"a FIFO", false,
       [](const std::string& name, const ScratchDir&) {
         unlink(name.c_str());
         ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
       },
       false},
      {"gone", false,
       [](const std::string& name, const ScratchDir&) { unlink(name.c_str()); },
       false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string name = dir.File("out"), target = dir.File("target");
    WriteWholeFile(target, "target's own");
    WriteWholeFile(dir.File("victim"), "victim's own");
    if (c.name_is_link)
      ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
    else
      WriteWholeFile(name, "name's own");
    struct stat before;
    BookSpec book;
    book.lines = {"new"};
    OutputRig rig(book);
    rig.Keys({PlainKey('W')});
    rig.Text(name);
    rig.Enter();
    if (c.swap) {
      rig.t.console.QueueAction([&] {
        c.swap(name, dir);
        lstat(name.c_str(), &before);
      });
    } else {
      lstat(name.c_str(), &before);
    }
    rig.Keys({PlainKey('Y')});
    if (!c.written) rig.Esc();  // closes the message
    rig.send.Run();
    EXPECT_TRUE(rig.Asked(kOverwritePrompt)) << c.what;
    EXPECT_EQ(rig.Asked("  Cannot create " + name + ".  Press Esc."),
              !c.written)
        << c.what;
    EXPECT_EQ(rig.t.console.keys_left(), 0u) << c.what;
    EXPECT_EQ(ReadWholeFile(dir.File("victim")), "victim's own") << c.what;
    const std::string reached = c.name_is_link ? target : name;
    if (c.written) {
      EXPECT_EQ(ReadWholeFile(reached), "\r\n\r\nnew\r\n") << c.what;
      continue;
    }
    EXPECT_EQ(ReadWholeFile(target), "target's own") << c.what;
    // Whatever took the name is as it was: same file, same size.
    struct stat after;
    if (lstat(name.c_str(), &after) == 0) {
      EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
      EXPECT_EQ(after.st_size, before.st_size) << c.what;
    } else {
      EXPECT_EQ(std::string(c.what), "gone");
    }
  }
}

TEST(SendToFile, LinkLeadingNowhereCannotBeCreated) {
  ScratchDir dir;
  const std::string name = dir.File("dangling");
  ASSERT_EQ(symlink(dir.File("nowhere").c_str(), name.c_str()), 0);
  BookSpec book;
  book.lines = {"text"};
  OutputRig rig(book);
  rig.Keys({PlainKey('W')});
  rig.Text(name);
  rig.Enter();
  rig.Esc();  // closes the message
  rig.send.Run();
  EXPECT_FALSE(rig.Asked(kOverwritePrompt));
  EXPECT_TRUE(rig.Asked("  Cannot create " + name + ".  Press Esc."));
  EXPECT_EQ(ReadWholeFile(dir.File("nowhere")), "<missing>");
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
}

// Makes writes past `bytes` fail as on a full disk (EFBIG), even for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_;
  sighandler_t old_handler_;
};

// The names in `dir`, sorted.
std::vector<std::string> Names(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An existing file is replaced only by the whole new text: a write that
// fails part way or an Esc leaves it as it was, and nothing else is left
// in its directory. Through a link the link stays and the file it leads
// to is replaced; the old file's mode is kept.
TEST(SendToFile, ReplacesAnExistingFileOnlyWithTheWholeText) {
  enum class End { Whole, WriteFails, Esc };
  struct Case {
    const char* what;
    bool through_link;
    End end;
  };
  const Case cases[] = {
      {"whole", false, End::Whole},
      {"whole, through a link", true, End::Whole},
      {"a write fails", false, End::WriteFails},
      {"a write fails, through a link", true, End::WriteFails},
      {"Esc", false, End::Esc},
      {"Esc, through a link", true, End::Esc},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string old_text(8100, 'o');
    const std::string target = dir.File("old.txt");
    WriteWholeFile(target, old_text);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::string name = target;
    if (c.through_link) {
      name = dir.File("link");
      ASSERT_EQ(symlink("old.txt", name.c_str()), 0);
    }
    BookSpec book;
    book.lines = NumberedLines(c.end == End::Whole ? 30 : 2000);
    OutputRig rig(book);
    rig.Keys({PlainKey('W')});
    rig.Text(name);
    rig.Enter();
    rig.Keys({PlainKey('Y')});
    if (c.end == End::Esc) {
      rig.t.console.set_key_delay_polls(5);
      rig.Esc();  // stops the writing
    } else if (c.end == End::WriteFails) {
      // Closes the message; the writing loop must not see it.
      rig.t.console.set_key_delay_polls(100000);
      rig.Esc();
    }
    {
      FileSizeLimit limit(c.end == End::WriteFails ? 1500 : RLIM_INFINITY);
      rig.send.Run();
    }
    EXPECT_EQ(rig.Asked("  File write error.  Press Esc."),
              c.end == End::WriteFails)
        << c.what;
    EXPECT_EQ(rig.t.console.keys_left(), 0u) << c.what;
    const std::string now = ReadWholeFile(target);
    if (c.end == End::Whole) {
      std::string whole = "\r\n\r\n";
      for (const std::string& line : book.lines)
        whole += line + "\r\n";
      EXPECT_EQ(now, whole) << c.what;
    } else {
      EXPECT_EQ(now, old_text) << c.what;
    }
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
    std::vector<std::string> expected = {"old.txt"};
    if (c.through_link) {
      expected = {"link", "old.txt"};
      ASSERT_EQ(lstat(name.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.what;
    }
    EXPECT_EQ(Names(dir), expected) << c.what;
  }
}

TEST(SendToFile, WriteFailureIsReportedAndKeepsWhatWasWritten) {
  ScratchDir dir;
  BookSpec book;
  book.lines = NumberedLines(400);
  OutputRig rig(book);
  std::string name = dir.File("full");
  rig.Keys({PlainKey('W')});
  rig.Text(name);
  rig.Enter();
  // Closes the message; the writing loop must not see it.
  rig.t.console.set_key_delay_polls(1000);
  rig.Keys({PlainKey(keys::kEsc)});
  {
    FileSizeLimit limit(1500);
    rig.send.Run();
  }
  EXPECT_TRUE(rig.Asked("  File write error.  Press Esc."));
  std::string written = ReadWholeFile(name);
  EXPECT_EQ(written.size(), 1500u);
  EXPECT_EQ(written.substr(0, 14), "\r\n\r\nLine 1\r\nLi");
}

// The viewer's own signal set-up, not the test's: past the file size limit
// the write fails and is reported, and the viewer lives on.
TEST(SendToFileDeathTest, FileSizeLimitIsAWriteErrorNotTheEnd) {
  ScratchDir dir;
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_DFL);
        InstallTerminalSignals();
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1500;
        setrlimit(RLIMIT_FSIZE, &limit);
        BookSpec book;
        book.lines = NumberedLines(400);
        OutputRig rig(book);
        rig.Keys({PlainKey('W')});
        rig.Text(dir.File("big"));
        rig.Enter();
        rig.t.console.set_key_delay_polls(1000);
        rig.Esc();
        rig.send.Run();
        _exit(rig.Asked("  File write error.  Press Esc.") ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadWholeFile(dir.File("big")).size(), 1500u);
}

TEST(SendToFile, FailureSeenOnlyAtCloseIsReported) {
  ScratchDir dir;
  BookSpec book;
  book.lines = NumberedLines(3);  // fits in the buffer: goes out at close
  OutputRig rig(book);
  rig.Keys({PlainKey('W')});
  rig.Text(dir.File("small"));
  rig.Enter();
  rig.t.console.set_key_delay_polls(1000);
  rig.Keys({PlainKey(keys::kEsc)});
  {
    FileSizeLimit limit(4);
    rig.send.Run();
  }
  EXPECT_TRUE(rig.Asked("  File write error.  Press Esc."));
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
}

TEST(SendToFile, EscWhileWritingRemovesTheFile) {
  ScratchDir dir;
  BookSpec book;
  book.lines = NumberedLines(300);
  OutputRig rig(book);
  std::string name = dir.File("gone");
  rig.Keys({PlainKey('W')});
  rig.Text(name);
  rig.Enter();
  rig.t.console.set_key_delay_polls(5);
  rig.Keys({PlainKey(keys::kEsc)});
  rig.send.Run();
  EXPECT_EQ(ReadWholeFile(name), "<missing>");
  EXPECT_EQ(rig.t.console.keys_left(), 0u);
  EXPECT_EQ(rig.t.Row(2).substr(0, 6), "Line 1");
}

TEST(SendToFile, LongNameIsWrittenWhereItWasNamed) {
  // The field shows 37 cells but holds the whole name, which is used
  // uncut and offered whole next time.
  ScratchDir dir;
  const std::string sub = dir.File("a-rather-long-directory-name");
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  const std::string name = sub + "/and-a-long-file-name-as-well.txt";
  ASSERT_GT(name.size(), 60u);
  BookSpec book;
  book.lines = {"a"};
  OutputRig rig(book);
  rig.Keys({PlainKey('W')});
  rig.Text(name);
  rig.Enter();
  rig.send.Run();
  EXPECT_EQ(ReadWholeFile(name), "\r\n\r\na\r\n");
  EXPECT_EQ(rig.send.SendFileName(), name);
  // Offered again, with its end in view.
  rig.t.console.ClearScreens();
  rig.Keys({PlainKey('W')});
  rig.Esc();
  rig.send.Run();
  const std::string field = rig.BottomRows().back().substr(22, 37);
  EXPECT_EQ(field, name.substr(name.size() - 36) + " ");
}

// A name with letters beyond ASCII is the name as typed, in the locale's
// character set (the keyboard gives code page 437 keys, é as 82h, and
// characters beyond it as themselves): under UTF-8 in UTF-8, under the C
// locale as the Latin-1 bytes it reads; an existing such file is offered
// for overwrite; a character the character set lacks cannot be a name.
TEST(SendToFile, ANameBeyondAsciiIsTheNameAsTyped) {
  struct Case {
    const char* locale;
    std::vector<KeyEvent> typed;
    std::string file;  // as the file system has it; empty: none made
    bool exists;       // a file of that name is there already
  };
  const std::vector<KeyEvent> cafe_n = {
      PlainKey('c'), PlainKey('a'),  PlainKey('f'), PlainKey(0x82),
      PlainKey(' '), PlainKey(0xA4), PlainKey('.'), PlainKey('t'),
      PlainKey('x'), PlainKey('t')};
  const std::vector<KeyEvent> cafe = {PlainKey('c'), PlainKey('a'),
                                      PlainKey('f'), PlainKey(0x82)};
  const Case cases[] = {
      {"C.UTF-8", cafe_n, "caf\xC3\xA9 \xC3\xB1.txt", false},
      {"C.UTF-8", cafe, "caf\xC3\xA9", true},
      {"C", cafe_n, "caf\xE9 \xF1.txt", false},
      {"C", {PlainKey('x'), UnicodeKey(U'\u4E2D')}, "", false},
  };
  const std::string saved = setlocale(LC_CTYPE, nullptr);
  for (const Case& c : cases) {
    ASSERT_NE(setlocale(LC_CTYPE, c.locale), nullptr) << c.locale;
    ScratchDir dir;
    if (c.exists) WriteWholeFile(dir.File(c.file), "old");
    BookSpec book;
    book.lines = {"new"};
    OutputRig rig(book);
    rig.Keys({PlainKey('W')});
    rig.Text(dir.path() + "/");
    for (const KeyEvent& key : c.typed)
      rig.t.console.QueueKey(key);
    rig.Enter();
    if (c.exists) rig.Keys({PlainKey('Y')});
    if (c.file.empty()) rig.Esc();  // closes the message
    rig.send.Run();
    setlocale(LC_CTYPE, saved.c_str());
    EXPECT_EQ(rig.t.console.keys_left(), 0u) << c.file;
    EXPECT_EQ(rig.Asked(kOverwritePrompt), c.exists) << c.file;
    if (c.file.empty()) {
      EXPECT_TRUE(rig.Asked("  Cannot create " + dir.path() + "/x"));
      EXPECT_EQ(Names(dir), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(ReadWholeFile(dir.File(c.file)), "\r\n\r\nnew\r\n") << c.file;
    EXPECT_EQ(Names(dir), std::vector<std::string>{c.file});
  }
}

TEST(SendToFile, CancelledNameLeavesTheLastOne) {
  ScratchDir dir;
  BookSpec book;
  book.lines = {"a"};
  OutputRig rig(book);
  rig.Keys({PlainKey('W')});
  rig.Text(dir.File("first"));
  rig.Enter();
  rig.send.Run();
  rig.Keys({PlainKey('W')});
  rig.Text(dir.File("second"));
  rig.Esc();
  rig.send.Run();
  EXPECT_EQ(rig.send.SendFileName(), dir.File("first"));
  EXPECT_EQ(ReadWholeFile(dir.File("second")), "<missing>");
}

TEST(TextFile, RemovesOnlyTheFileItWrote) {
  ScratchDir dir;
  std::string name = dir.File("f");
  TextFile file;
  TextFile::Identity existing;
  ASSERT_EQ(file.CreateNew(name, &existing), TextFile::CreateResult::Created);
  EXPECT_EQ(TextFile().CreateNew(name, &existing),
            TextFile::CreateResult::Exists);
  ASSERT_TRUE(file.Write("partial"));
  // Something else takes the name meanwhile.
  ASSERT_EQ(rename(name.c_str(), dir.File("moved").c_str()), 0);
  WriteWholeFile(name, "someone else's");
  EXPECT_TRUE(file.CloseAndRemove(name));
  EXPECT_EQ(ReadWholeFile(name), "someone else's");

  TextFile again;
  ASSERT_EQ(again.CreateNew(name, &existing), TextFile::CreateResult::Exists);
  ASSERT_TRUE(again.OpenToReplace(name, existing));
  ASSERT_TRUE(again.Write("replacement"));
  // Dropping a replacement leaves the old file as it was.
  EXPECT_TRUE(again.CloseAndRemove(name));
  EXPECT_EQ(ReadWholeFile(name), "someone else's");
}

TEST(TextFile, WritesInBlocksOfTheBuffer) {
  ScratchDir dir;
  std::string name = dir.File("b");
  TextFile file;
  TextFile::Identity existing;
  ASSERT_EQ(file.CreateNew(name, &existing), TextFile::CreateResult::Created);
  ASSERT_TRUE(file.Write(std::string(TextFile::kBufferBytes - 1, 'a')));
  EXPECT_EQ(ReadWholeFile(name).size(), 0u);
  ASSERT_TRUE(file.Write("bc"));
  EXPECT_EQ(ReadWholeFile(name).size(), TextFile::kBufferBytes);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadWholeFile(name).size(), TextFile::kBufferBytes + 1);
}

}  // namespace
}  // namespace quire
