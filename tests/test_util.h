// SPDX-License-Identifier: MIT
// Shared fixtures for the unit tests: a small book image built in memory
// from a description, and a Viewer over a HeadlessConsole.
//
//   BookSpec book;
//   book.lines = NumberedLines(30);
//   TestViewer t(book);            // 25 rows, colour
//   t.viewer.StartViewer();
//   t.console.QueueKeys({ExtendedKey(scan::kPgDn), PlainKey('Q')});
//   t.viewer.KeyLoop();
//   EXPECT_EQ(t.console.TextAt(1, 2, 7), "Line 23");
#ifndef QUIRE_TESTS_TEST_UTIL_H_
#define QUIRE_TESTS_TEST_UTIL_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/book_image.h"
#include "book/manuscript_image.h"
#include "memory_printer_port.h"
#include "platform/headless_console.h"
#include "viewer/viewer.h"

namespace quire {

/// A section of a test book: its title and its first line.
struct SectionSpec {
  std::string title;
  LineNumber first_line = 1;
};

/// What a test book holds. Lines are given as their stored bytes without
/// the 0Dh terminator, so a test can write cell lines, mark codes, phrase
/// codes and literal lines directly.
struct BookSpec {
  std::string title = "Test Book";
  uint8_t left_margin = 0;
  uint8_t colour_scheme = 0;
  uint8_t menu_style = 1;
  uint8_t phrase_coded = 0;
  uint8_t output_rights = 3;
  std::vector<std::string> banner_lines;
  std::vector<SectionSpec> sections;
  std::vector<std::string> info_lines;
  /// At least one line; an empty list gives one empty line.
  std::vector<std::string> lines;
  /// continues[i]: line i + 1 continues the line before it (a soft break).
  std::vector<bool> continues;
  /// The layout that holds the book; the wide one holds any book, and
  /// names its text's coding.
  BookLayout layout = BookLayout::Classic;
  TextCoding coding = TextCoding::Cp437;
  /// The book's own phrase table (null: the fixed one), stored as the
  /// layout stores it.
  const PhraseTable* phrases = nullptr;
};

/// "Line 1" .. "Line n".
std::vector<std::string> NumberedLines(int n);

/// The two blocks of `book`, laid out as the binder lays them out (lines
/// one after the other from offset 0, unused header bytes 49h). On the
/// heap: the image is 101,458 bytes.
std::unique_ptr<ManuscriptImage> BuildImage(const BookSpec& book);

/// A test book held in memory and read through the one interface: the
/// blocks (in the wide layout: the header), the wide block or the
/// soft-break bits, and the image over them.
struct HeldBook {
  std::unique_ptr<ManuscriptImage> blocks;
  std::string wide;
  std::string soft_breaks;
  std::unique_ptr<BookImage> image;
};
std::unique_ptr<HeldBook> HoldBook(const BookSpec& book);

/// A HeadlessConsole that keeps a copy of the screen (cells, cursor, mode
/// flags) each time a key is read, so a test can see what a box or a
/// question showed while it waited.
class RecordingConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  KeyEvent ReadKey() override {
    screens_.push_back(video());
    return HeadlessConsole::ReadKey();
  }
  /// The screen at each key read, oldest first.
  const std::vector<VideoMemory>& screens() const { return screens_; }
  void ClearScreens() { screens_.clear(); }

 private:
  std::vector<VideoMemory> screens_;
};

/// The characters of `row` from `col` in a recorded screen.
std::string TextAt(const VideoMemory& screen, int col, int row, int count);
/// The same cells as a terminal shows them, in UTF-8: a code page 437 byte
/// as its glyph, a character beyond it as itself (a wide one once).
std::string ShownAt(const VideoMemory& screen, int col, int row, int count);

/// A Viewer on a RecordingConsole of `rows` rows over the book of `book`.
/// Nothing is drawn until the test calls StartViewer (or RunViewer).
struct TestViewer {
  explicit TestViewer(const BookSpec& book, int rows = 25,
                      bool monochrome = false,
                      std::vector<std::string> args = {});

  RecordingConsole console;
  std::unique_ptr<HeldBook> held;
  /// The book as the viewer reads it (held->image).
  BookImage* image;
  /// Where the viewer's print jobs go.
  MemoryPrinterPort printer;
  Viewer viewer;

  /// Row `row` as text (80 characters).
  std::string Row(int row) const { return console.RowText(row); }
  /// The attribute byte at (col, row).
  uint8_t Attr(int col, int row) { return console.video().AttrAt(col, row); }
};

}  // namespace quire

#endif  // QUIRE_TESTS_TEST_UTIL_H_
