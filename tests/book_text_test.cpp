// SPDX-License-Identifier: MIT
#include "output/book_text.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "book/line_decoder.h"
#include "output/send_to_file.h"
#include "test_util.h"

namespace quire {
namespace {

// What the text on a pipe holds: the lines T writes, but no margin and no
// emphasis marks, in UTF-8 with LF.
TEST(BookTextTest, PlainLinesAgainstTheFileLines) {
  struct Case {
    std::string stored, file, plain;
  } cases[] = {
      {"plain", "  plain\r\n", "plain\n"},
      {"\x06"
       "bold\x05 \x10it\x11 \x03u\x04",
       "  <bold> <it> <u>\r\n", "bold it u\n"},
      {"a~b\x0c"
       "c",
       "  ab c\r\n", "ab c\n"},
      // Code page 437 bytes: e acute, a double frame corner, one half.
      {"caf\x82 \xc9\xab", "  caf\x82 \xc9\xab\r\n",
       "caf\xc3\xa9 \xe2\x95\x94\xc2\xbd\n"},
      {"", "  \r\n", "\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileLineBytes("  ", c.stored), c.file) << c.stored;
    EXPECT_EQ(PlainTextLine(c.stored), c.plain) << c.stored;
  }
}

// Reads what WriteBookText writes into a pipe.
std::string Written(const BookImage& image, BookTextResult* result) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  LineDecoder decoder(image);
  *result = WriteBookText(image, decoder, fds[1]);
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, n);
  close(fds[0]);
  return out;
}

TEST(BookTextTest, WholeBookWithoutScreenOnlyLines) {
  BookSpec book;
  book.left_margin = 4;
  book.lines = {"", "first", "-C-screen only", "[X:date]Today", "last"};
  for (BookLayout layout : {BookLayout::Classic, BookLayout::Wide}) {
    book.layout = layout;
    auto held = HoldBook(book);
    BookTextResult result;
    // A leading empty line of the book stays; the file's two do not come.
    EXPECT_EQ(Written(*held->image, &result), "\nfirst\n[X:date]Today\nlast\n");
    EXPECT_EQ(result, BookTextResult::Written);
  }
}

// The lines quire-bind made by wrapping one source line give that line
// again: a piece kept as written joins straight on after its mark "»", a
// word-wrapped one after one blank and without its indent or quote bars;
// an emphasis open over the break leaves no trace. A hard line end stays.
TEST(BookTextTest, WrappedLinesAreJoinedBackIntoTheSourceLine) {
  BookSpec book;
  book.lines = {"  indented text ",
                "\xAF kept as written",
                "\xAF  and on",
                "  \xB3 a quoted \x06"
                "bold",
                "  \xB3 words\x05 go on",
                "    after a list's indent",
                "-C-screen only",
                "next line",
                "\xAFstarts with a mark of its own"};
  book.continues = {false, true, true, false, true, true, false, false, false};
  for (BookLayout layout : {BookLayout::Classic, BookLayout::Wide}) {
    book.layout = layout;
    auto held = HoldBook(book);
    BookTextResult result;
    EXPECT_EQ(Written(*held->image, &result),
              "  indented text  kept as written  and on\n"
              "  \xE2\x94\x82 a quoted bold words go on after a list's "
              "indent\n"
              "next line\n"
              "\xC2\xBBstarts with a mark of its own\n");
    EXPECT_EQ(result, BookTextResult::Written);
  }
}

TEST(BookTextTest, ReaderGoneIsNotAFailure) {
  BookSpec book;
  book.lines = NumberedLines(2000);  // more than one buffer
  auto held = HoldBook(book);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  struct sigaction ignore = {}, old;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  LineDecoder decoder(*held->image);
  EXPECT_EQ(WriteBookText(*held->image, decoder, fds[1]),
            BookTextResult::ReaderGone);
  sigaction(SIGPIPE, &old, nullptr);
  close(fds[1]);
}

}  // namespace
}  // namespace quire
