// SPDX-License-Identifier: MIT
// A viewer for the tests of the pager keys (/ ? N U H F1 digits J K B and
// the marks of matches), and the keys to drive it: Search('/', "needle")
// is the key, the pattern typed over the default and Enter; Press runs a
// script through the key loop. The console keeps the screen at every key
// read and the bottom row at every timed pause (the notices).
#ifndef QUIRE_TESTS_PAGER_FIXTURE_H_
#define QUIRE_TESTS_PAGER_FIXTURE_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/key_event.h"
#include "test_util.h"

namespace quire {

class NoticeConsole : public RecordingConsole {
 public:
  using RecordingConsole::RecordingConsole;
  void Pause(int ms) override {
    notices.push_back(RowText(video().rows()));
    RecordingConsole::Pause(ms);
  }
  bool KeyWaiting() override {
    polled.push_back(RowText(video().rows()));
    return RecordingConsole::KeyWaiting();
  }
  /// The bottom row at each pause, oldest first.
  std::vector<std::string> notices;
  /// The bottom row each time a scan looked at the keyboard.
  std::vector<std::string> polled;
};

struct Pager {
  explicit Pager(const BookSpec& book, int rows = 25, bool mono = false)
      : console(rows, mono),
        held(HoldBook(book)),
        viewer(console, *held->image, {}, nullptr, &printer) {}

  NoticeConsole console;
  std::unique_ptr<HeldBook> held;
  MemoryPrinterPort printer;
  Viewer viewer;

  std::string Row(int row) const { return console.RowText(row); }
  uint8_t Attr(int col, int row) { return console.video().AttrAt(col, row); }
  uint8_t HitAttr() { return viewer.search().SearchHighlightAttr(); }
  uint8_t MarkAttr() { return viewer.marks().MatchMarkAttr(); }
  /// Columns of `row` whose attribute is `attr`.
  std::vector<int> ColumnsIn(int row, uint8_t attr) {
    std::vector<int> cols;
    for (int col = 1; col <= 80; ++col)
      if (Attr(col, row) == attr) cols.push_back(col);
    return cols;
  }
  /// Rows 2..rows-1 that hold a cell in `attr`.
  std::vector<int> RowsWith(uint8_t attr) {
    std::vector<int> rows;
    for (int row = 2; row < console.video().rows(); ++row)
      if (!ColumnsIn(row, attr).empty()) rows.push_back(row);
    return rows;
  }
};

inline std::vector<KeyEvent> Typed(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (char c : text)
    keys.push_back(PlainKey(static_cast<uint8_t>(c)));
  return keys;
}

inline KeyEvent Enter() {
  return PlainKey(keys::kEnter);
}
inline KeyEvent Esc() {
  return PlainKey(keys::kEsc);
}

/// A prompt key, the answer typed (over the default) and Enter.
inline std::vector<KeyEvent> Search(char key, const std::string& answer) {
  std::vector<KeyEvent> keys = {PlainKey(static_cast<uint8_t>(key))};
  for (KeyEvent k : Typed(answer))
    keys.push_back(k);
  keys.push_back(Enter());
  return keys;
}

/// Runs `keys` through the key loop, ended by a Q of its own. A scan
/// looks at the keyboard and swallows what it finds; unless `scan_reads`,
/// it is told that no key is waiting.
inline void Press(Pager& p, const std::vector<KeyEvent>& keys,
                  bool scan_reads = false) {
  p.console.set_key_delay_polls(scan_reads ? 0 : 1 << 30);
  for (KeyEvent k : keys)
    p.console.QueueKey(k);
  p.console.QueueKey(PlainKey('Q'));
  p.viewer.KeyLoop();
}

inline std::vector<int> Span(int from, int to) {
  std::vector<int> v;
  for (int c = from; c <= to; ++c)
    v.push_back(c);
  return v;
}

/// "Line 1" .. "Line n", with some lines replaced (by number).
inline BookSpec NumberedBook(
    int n, const std::vector<std::pair<int, std::string>>& special = {}) {
  BookSpec book;
  book.lines = NumberedLines(n);
  for (const auto& [line, text] : special)
    book.lines[line - 1] = text;
  return book;
}

}  // namespace quire

#endif  // QUIRE_TESTS_PAGER_FIXTURE_H_
