// SPDX-License-Identifier: MIT
#include "viewer/reading_place.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/classic_image.h"
#include "pager_fixture.h"
#include "platform/state_file.h"
#include "search/search_history.h"
#include "temp_dir.h"
#include "test_util.h"

namespace quire {
namespace {

TEST(ReadingPlace, TheLatestFirstOneLinePerBook) {
  std::string file;
  file = WithPlace(file, 0xABC, 40);
  file = WithPlace(file, 0x123, 7);
  EXPECT_EQ(FindPlace(file, 0xABC), 40u);
  EXPECT_EQ(FindPlace(file, 0x123), 7u);
  EXPECT_EQ(FindPlace(file, 0x999), 0u);
  // A book read again moves to the front with its new place.
  file = WithPlace(file, 0xABC, 90);
  EXPECT_EQ(file, "0000000000000abc 90\n0000000000000123 7\n");
  // Lines that are not entries are dropped, never misread.
  EXPECT_EQ(FindPlace("junk\n\n12 x\nabc 0\n0000000000000abc 5", 0xABC), 5u);
  // The oldest books go once there are too many.
  std::string many;
  for (int i = 1; i <= kMaxPlaces + 5; ++i)
    many = WithPlace(many, i, i);
  EXPECT_EQ(FindPlace(many, kMaxPlaces + 5), LineNumber(kMaxPlaces + 5));
  EXPECT_EQ(FindPlace(many, 6), 6u);
  EXPECT_EQ(FindPlace(many, 5), 0u);
}

// A changed book opens at the top: one byte changed anywhere, in a word or
// in the tail, or a byte more, makes another identity.
TEST(ReadingPlace, AnyChangedByteChangesTheIdentity) {
  for (size_t size : {0u, 1u, 7u, 8u, 9u, 16u, 23u, 64u}) {
    std::vector<uint8_t> text(size);
    for (size_t i = 0; i < size; ++i)
      text[i] = static_cast<uint8_t>('a' + i % 26);
    const uint64_t base = HashBytes(text.data(), size, 1);
    EXPECT_EQ(HashBytes(text.data(), size, 1), base);
    for (size_t at = 0; at < size; ++at) {
      std::vector<uint8_t> changed = text;
      changed[at] ^= 0x01;
      EXPECT_NE(HashBytes(changed.data(), size, 1), base)
          << "size " << size << ", byte " << at;
    }
    text.push_back(0);
    EXPECT_NE(HashBytes(text.data(), size + 1, 1), base) << "size " << size;
  }
}

// A classic book bound with its text's hash is known by it without reading
// the text, and by the same identity as the same book bound without it, so
// a place kept before stays found; another stored hash is another book.
TEST(ReadingPlace, AClassicBookIsKnownByItsStoredHashAsByItsText) {
  BookSpec book;
  book.lines = NumberedLines(300);
  std::unique_ptr<HeldBook> held = HoldBook(book);
  const uint64_t read = BookIdentity(*held->image);
  BookExtras extras;
  extras.textHash = StoredTextHash(held->blocks->text.bytes, PackedText::kSize);
  EXPECT_EQ(BookIdentity(ClassicImage(*held->blocks, extras)), read);
  extras.textHash ^= 1;
  EXPECT_NE(BookIdentity(ClassicImage(*held->blocks, extras)), read);
}

// A book of more than a megabyte is known without reading its text: by the
// hash of the whole text stored with it, its size and line count. A change
// anywhere, in the middle too, or a line more, is a changed book.
TEST(ReadingPlace, ALargeBookIsKnownByTheHashStoredWithIt) {
  BookSpec book;
  book.layout = BookLayout::Wide;
  book.lines.assign(20000, std::string(60, 'x'));
  const uint64_t base = BookIdentity(*HoldBook(book)->image);
  EXPECT_NE(HoldBook(book)->image->storedTextHash(), 0u);
  EXPECT_EQ(BookIdentity(*HoldBook(book)->image), base);
  BookSpec first = book, middle = book, last = book, longer = book;
  first.lines.front()[0] = 'y';
  middle.lines[10001][17] = 'y';
  last.lines.back()[59] = 'y';
  longer.lines.push_back("x");
  for (const BookSpec* changed : {&first, &middle, &last, &longer})
    EXPECT_NE(BookIdentity(*HoldBook(*changed)->image), base);
}

std::unique_ptr<TestViewer> RunBook(const BookSpec& book,
                                    const std::string& dir,
                                    std::initializer_list<KeyEvent> keys,
                                    ViewerRequest start = {}) {
  auto t = std::make_unique<TestViewer>(book);
  t->viewer.set_state_directory(dir);
  t->viewer.set_start(start);
  t->console.QueueKeys(keys);
  t->console.QueueKey(PlainKey('Q'));
  t->viewer.RunViewer();
  return t;
}

// A second run opens where the first was left; a changed book, and a
// start the command line asks for, do not.
TEST(ReadingPlace, ASecondRunOpensWhereTheFirstWasLeft) {
  TempDir tmp;
  const std::string dir = tmp.path() + "/state/quire";
  BookSpec book;
  book.lines = NumberedLines(100);
  RunBook(book, dir, {ExtendedKey(scan::kPgDn), ExtendedKey(scan::kDown)});
  EXPECT_EQ(RunBook(book, dir, {})->viewer.view().firstLine, 24u);
  // The folder is the reader's alone.
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ViewerRequest top;
  top.start = StartAt::kLine;
  top.line = 5;
  EXPECT_EQ(RunBook(book, dir, {}, top)->viewer.view().firstLine, 5u);
  // That run was left at 5 too.
  EXPECT_EQ(RunBook(book, dir, {})->viewer.view().firstLine, 5u);

  BookSpec changed = book;
  changed.lines[50] = "Line 51, changed";
  EXPECT_EQ(RunBook(changed, dir, {})->viewer.view().firstLine, 1u);
}

// Where the folder cannot be made, nothing is written and the book reads
// as ever; without a folder nothing is kept at all.
TEST(ReadingPlace, NothingWrittenWhereTheFolderCannotBe) {
  TempDir tmp;
  const std::string blocked = tmp.path() + "/file";
  std::ofstream(blocked) << "not a folder";
  BookSpec book;
  book.lines = NumberedLines(100);
  RunBook(book, blocked + "/quire", {ExtendedKey(scan::kPgDn)});
  std::string kept;
  EXPECT_FALSE(ReadStateFile(blocked + "/quire", kPlacesFile, &kept));
  EXPECT_EQ(RunBook(book, blocked + "/quire", {})->viewer.view().firstLine, 1u);
  EXPECT_FALSE(WriteStateFile("", kPlacesFile, "x"));
}

TEST(ReadingPlace, TheFolderFromTheEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* off;
    std::string want;
  } cases[] = {
      {"/x/state", "/home/r", nullptr, "/x/state/quire"},
      {nullptr, "/home/r", nullptr, "/home/r/.local/state/quire"},
      {"relative", "/home/r", nullptr, "/home/r/.local/state/quire"},
      {"/x/state", "/home/r", "1", ""},
      {"/x/state", "/home/r", "0", "/x/state/quire"},
      {nullptr, nullptr, nullptr, ""},
  };
  const auto set = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  const std::string xdg =
      getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  for (const Case& c : cases) {
    set("XDG_STATE_HOME", c.xdg);
    set("HOME", c.home);
    set("QUIRE_NO_STATE", c.off);
    EXPECT_EQ(StateDirectory(), c.want);
  }
  set("XDG_STATE_HOME", xdg.empty() ? nullptr : xdg.c_str());
  set("HOME", home.empty() ? nullptr : home.c_str());
  unsetenv("QUIRE_NO_STATE");
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

TEST(SearchHistory, NewestLastNoTwinsAtMostFifty) {
  SearchHistory h;
  for (const char* t : {"a", "b", "", "a", "c"})
    h.Add(t);
  EXPECT_EQ(h.entries(), (std::vector<std::string>{"b", "a", "c"}));
  SearchHistory copy;
  copy.Read("f x\n/ b\n/ a\nnoise\n/ c\n/ \n", '/');
  EXPECT_EQ(copy.entries(), h.entries());
  EXPECT_EQ(h.Lines('/'), "/ b\n/ a\n/ c\n");
  for (int i = 0; i < 60; ++i)
    h.Add(std::to_string(i));
  EXPECT_EQ(h.entries().size(), SearchHistory::kMaxEntries);
  EXPECT_EQ(h.entries().front(), "10");
}

// Up at the prompt brings the pattern before; Down goes back to the
// field's own text. A later run recalls the patterns of an earlier one.
TEST(SearchHistory, UpAndDownAtThePromptAndAcrossRuns) {
  TempDir tmp;
  const std::string dir = tmp.path() + "/quire";
  BookSpec book = NumberedBook(100, {{20, "apple"}, {30, "pear"}});
  {
    auto t = RunBook(
        book, dir,
        {PlainKey('/'), PlainKey('a'), PlainKey('p'), PlainKey('p'),
         PlainKey(keys::kEnter), PlainKey('/'), PlainKey('p'), PlainKey('e'),
         PlainKey('a'), PlainKey('r'), PlainKey(keys::kEnter),
         // Up from the offered "pear": "app"; Down, Up: again.
         PlainKey('/'), ExtendedKey(scan::kUp), ExtendedKey(scan::kDown),
         ExtendedKey(scan::kUp), PlainKey(keys::kEnter)});
    EXPECT_EQ(t->viewer.pattern_search().PatternText(), "app");
    EXPECT_EQ(t->viewer.pattern_search().LastHitLine(), 20u);
  }
  // The next run: the field is empty, Up gives the newest pattern.
  auto t =
      RunBook(book, dir,
              {PlainKey('/'), ExtendedKey(scan::kUp), PlainKey(keys::kEnter)});
  EXPECT_EQ(t->viewer.pattern_search().PatternText(), "app");
  EXPECT_EQ(t->viewer.pattern_search().history().entries(),
            (std::vector<std::string>{"pear", "app"}));
}

}  // namespace
}  // namespace quire
