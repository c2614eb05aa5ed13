// SPDX-License-Identifier: MIT
#include "search/text_search.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "book/line_decoder.h"
#include "platform/headless_console.h"
#include "screen/keyboard.h"
#include "search/find_pos.h"
#include "test_util.h"
#include "viewer/viewer.h"

namespace quire {
namespace {

// A headless console that records the bottom row whenever the scan looks
// at the keyboard and whenever the program pauses (the failure notice).
class SnoopConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  bool KeyWaiting() override {
    polled_rows.push_back(RowText(video().rows()));
    return HeadlessConsole::KeyWaiting();
  }
  KeyEvent ReadKey() override {
    read_rows.push_back(RowText(video().rows()));
    read_cursor_columns.push_back(video().cursor_column());
    return HeadlessConsole::ReadKey();
  }
  void Pause(int ms) override {
    paused_rows.push_back(RowText(video().rows()));
    paused_attr = video().AttrAt(40, video().rows());
    HeadlessConsole::Pause(ms);
  }
  std::vector<std::string> polled_rows;
  std::vector<std::string> read_rows;  // at every key wait
  std::vector<int> read_cursor_columns;
  std::vector<std::string> paused_rows;
  uint8_t paused_attr = 0;
};

// "Line 1" .. "Line n", with some lines replaced.
BookSpec Book(int n, const std::map<int, std::string>& special,
              uint8_t margin = 0) {
  BookSpec book;
  book.lines = NumberedLines(n);
  for (const auto& [line, text] : special)
    book.lines[line - 1] = text;
  book.left_margin = margin;
  return book;
}

class SearchTest : public ::testing::Test {
 protected:
  void Open(BookSpec book, std::vector<LineNumber> section_starts = {},
            bool mono = false) {
    console_ = std::make_unique<SnoopConsole>(25, mono);
    for (LineNumber start : section_starts)
      book.sections.push_back({"", start});
    held_ = HoldBook(book);
    // Section starts without section titles, so that start-up shows the
    // page and not the section menu.
    held_->image->header().SetByte(ManuscriptHeader::kSectionCountOffset, 0);
    viewer_ = std::make_unique<Viewer>(*console_, *held_->image);
    ASSERT_TRUE(viewer_->StartViewer());
  }

  TextSearch& search() { return viewer_->search(); }
  ViewState& view() { return viewer_->view(); }

  // F: the text (typed over the default), the key that ends the prompt and
  // the answer to the scope question.
  void Find(const std::string& text, KeyEvent scope = PlainKey(keys::kEnter),
            KeyEvent end = PlainKey(keys::kEnter)) {
    console_->QueueText(text);
    console_->QueueKey(end);
    console_->QueueKey(scope);
    search().FindText(false);
  }
  void Repeat() { search().FindText(true); }

  std::string Row(int row) { return console_->RowText(row); }
  uint8_t Attr(int col, int row) { return console_->video().AttrAt(col, row); }
  // Columns of `row` shown in the hit colour.
  std::vector<int> Highlighted(int row) {
    std::vector<int> cols;
    for (int col = 1; col <= 80; ++col)
      if (Attr(col, row) == search().SearchHighlightAttr()) cols.push_back(col);
    return cols;
  }
  bool BarsShown() { return Row(25).find(" <Q>uit ") != std::string::npos; }

  std::unique_ptr<SnoopConsole> console_;
  std::unique_ptr<HeldBook> held_;
  std::unique_ptr<Viewer> viewer_;
};

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int c = from; c <= to; ++c)
    v.push_back(c);
  return v;
}

TEST_F(SearchTest, HitPlacement) {
  struct Case {
    int line;
    uint16_t first_line;
    int row;
  } cases[] = {{5, 1, 6},   {10, 1, 11},   {11, 1, 12},
               {12, 2, 12}, {100, 90, 12}, {300, 290, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Open(Book(300, {{c.line, "the Needle"}}));
    Find("NEEDLE");
    EXPECT_EQ(view().firstLine, c.first_line);
    EXPECT_EQ(view().linesAbove, c.first_line - 1);
    EXPECT_EQ(search().ResumeLine(), c.line + 1);
    EXPECT_EQ(Row(c.row).substr(0, 10), "the Needle");
    EXPECT_EQ(Highlighted(c.row), Range(5, 10));
    EXPECT_EQ(Attr(5, c.row), 0x30);  // black on cyan
    EXPECT_TRUE(BarsShown());
    EXPECT_TRUE(search().RepeatOnEnter());
    EXPECT_EQ(console_->keys_left(), 0u);
  }
}

TEST_F(SearchTest, LettersMatchInEitherCaseOnly) {
  Open(Book(20, {{3, "THE-end"}, {7, "tHe end"}, {9, "The end"}}));
  Find("the end");
  EXPECT_EQ(search().ResumeLine(), 8);  // "THE-end" differs in the hyphen
  EXPECT_EQ(search().SearchPattern(), "THE END");
  EXPECT_EQ(search().SearchText(), "the end");
  Repeat();
  EXPECT_EQ(search().ResumeLine(), 10);
  EXPECT_EQ(Highlighted(10), Range(1, 7));
}

TEST_F(SearchTest, HighlightFollowsThePageDisplay) {
  struct Case {
    const char* what;
    std::string line;
    uint8_t margin;
    uint8_t h_scroll;
    const char* text;
    std::vector<int> columns;
    int h_after = -1;  // hScroll after the hit; -1: unchanged
  } cases[] = {
      {"screen-only marker", "-C-Hello world", 0, 0, "world", Range(7, 11)},
      {"program tag", "[X:prog]Run it", 0, 0, "run", Range(1, 3)},
      {"margin", "Hello world", 5, 0, "world", Range(12, 16)},
      {"margin and marker", "-C-Hello world", 5, 0, "hello", Range(6, 10)},
      {"cell line has no margin",
       std::string("\0a\x03"
                   "b\x02",
                   5),
       5, 0, "ab", Range(3, 4)},
      {"horizontal scroll", "0123456789abcdefghij", 0, 10, "cd", Range(3, 4)},
      // A hit outside the visible columns is brought into view, moving no
      // further than needed.
      {"scrolled past the match", "0123456789abcdefghij", 0, 10, "012",
       Range(1, 3), 0},
      {"under the left mark", "0123456789abcdefghij", 0, 10, "abc", Range(2, 4),
       9},
      {"beyond column 80", std::string(84, '.') + "zz", 0, 0, "zz",
       Range(79, 80), 6},
      {"beyond column 80, more after it", std::string(84, '.') + "zz..", 0, 0,
       "zz", Range(78, 79), 7},
      {"across column 80", std::string(78, '.') + "zzzz", 0, 0, "zzzz",
       Range(77, 80), 2},
      {"beyond column 80 behind a margin", std::string(84, '.') + "zz", 9, 0,
       "zz", Range(79, 80), 15},
      {"page-break mark takes no column", "a~b needle", 0, 0, "needle",
       Range(4, 9)},
      {"match starting in the hidden start", "-C-abc", 0, 0, "c-a", {1}},
      {"empty tag", "[X]ab", 0, 0, "ab", Range(1, 2)},
      // The page judges the line start by its stored bytes: behind an
      // emphasis switch neither the marker nor a tag is hidden.
      {"bold before the marker", "\x06-C-Hello world", 0, 0, "world",
       Range(10, 14)},
      {"bold before a tag", "\x06[X:a]run", 0, 0, "run", Range(6, 8)},
      {"switch inside a tag", "[X:\x06a]run", 0, 0, "run", Range(1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Book(30, {{1, c.line}}, c.margin));
    view().hScroll = c.h_scroll;
    viewer_->page().DrawPage();
    const std::string row3 = Row(3);
    Find(c.text);
    ASSERT_EQ(search().ResumeLine(), 2) << "no hit on line 1";
    EXPECT_EQ(Highlighted(2), c.columns);
    EXPECT_EQ(view().hScroll, c.h_after < 0 ? c.h_scroll : c.h_after);
    // Nothing spills into the next row.
    if (c.h_after < 0) {
      EXPECT_EQ(Row(3), row3);
    }
    EXPECT_TRUE(Highlighted(3).empty());
  }
}

// The table of what each way a search ends leaves behind. Every case starts
// after a hit on line 100 (ResumeLine 101, line 90 at the top) with the
// range changed since, as an output command would change it.
TEST_F(SearchTest, WhatASearchLeavesBehind) {
  const KeyEvent kEnter = PlainKey(keys::kEnter);
  const KeyEvent kEsc = PlainKey(keys::kEsc);
  struct Case {
    const char* what;
    const char* text;
    KeyEvent end;  // ends the text prompt
    KeyEvent scope;
    bool esc_in_scan;
    std::string search_text;
    bool global;
    SearchRange range;
    uint16_t resume;
    uint16_t first_line;
    bool repeat_on_enter;
    long paused_ms;
  } cases[] = {
      {"Esc at the text prompt",
       "other",
       kEsc,
       kEnter,
       false,
       "needle",
       true,
       {5, 6},
       101,
       90,
       false,
       0},
      {"Esc at the scope question",
       "other",
       kEnter,
       kEsc,
       false,
       "other",
       true,
       {1, 636},
       101,
       90,
       true,
       0},
      {"Esc during the scan",
       "other",
       kEnter,
       kEnter,
       true,
       "other",
       true,
       {1, 636},
       101,
       90,
       true,
       0},
      {"no hit",
       "missing",
       kEnter,
       kEnter,
       false,
       "missing",
       true,
       {1, 636},
       101,
       90,
       true,
       1500},
      {"hit",
       "other",
       kEnter,
       kEnter,
       false,
       "other",
       true,
       {1, 636},
       301,
       290,
       true,
       0},
      {"local, no hit in the section",
       "other",
       kEnter,
       PlainKey('l'),
       false,
       "other",
       false,
       {1, 199},
       101,
       90,
       true,
       1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Book(636, {{100, "a needle"}, {300, "an other"}}), {1, 200, 400});
    Find("needle");
    ASSERT_EQ(search().ResumeLine(), 101);
    search().range() = SearchRange{5, 6};
    const long paused_before = console_->paused_ms();

    console_->QueueText(c.text);
    console_->QueueKey(c.end);
    console_->QueueKey(c.scope);
    if (c.esc_in_scan) console_->QueueKey(PlainKey(keys::kEsc));
    search().FindText(false);

    EXPECT_EQ(console_->keys_left(), c.end == kEsc ? 1u : 0u);
    EXPECT_EQ(search().SearchText(), c.search_text);
    EXPECT_EQ(search().SearchPattern(), Keyboard::UpperCaseText(c.search_text));
    EXPECT_EQ(search().GlobalSearch(), c.global);
    EXPECT_EQ(search().range().SearchFirstLine, c.range.SearchFirstLine);
    EXPECT_EQ(search().range().SearchLastLine, c.range.SearchLastLine);
    EXPECT_EQ(search().ResumeLine(), c.resume);
    EXPECT_EQ(view().firstLine, c.first_line);
    const std::string top = "Line " + std::to_string(c.first_line) + " ";
    EXPECT_EQ(Row(2).substr(0, top.size()), top);
    EXPECT_EQ(search().RepeatOnEnter(), c.repeat_on_enter);
    EXPECT_EQ(console_->paused_ms() - paused_before, c.paused_ms);
    EXPECT_EQ(viewer_->dialogues().LastExitKey() == 27,
              c.end == kEsc || c.scope == kEsc);
    EXPECT_TRUE(BarsShown());
  }
}

// Up at "Text to find:" brings back the text searched before (in place of
// ending the field as Enter does), Down the text typed; Enter takes it.
TEST_F(SearchTest, UpAndDownRecallTheTextsSearchedBefore) {
  const KeyEvent kEnter = PlainKey(keys::kEnter);
  Open(Book(636, {{100, "a needle"}, {300, "an other"}}), {1, 200, 400});
  Find("needle");
  console_->QueueText("other");
  console_->QueueKeys({ExtendedKey(scan::kUp), kEnter, kEnter});
  search().FindText(false);
  EXPECT_EQ(search().SearchText(), "needle");
  EXPECT_EQ(console_->keys_left(), 0u);
  console_->QueueText("other");
  console_->QueueKeys(
      {ExtendedKey(scan::kUp), ExtendedKey(scan::kDown), kEnter, kEnter});
  search().FindText(false);
  EXPECT_EQ(search().SearchText(), "other");
  EXPECT_EQ(search().history().entries(),
            (std::vector<std::string>{"needle", "other"}));
}

TEST_F(SearchTest, FailureNoticeStandsOnABlankRow) {
  struct Case {
    bool repeat;
    KeyEvent scope;
    const char* notice;
  } cases[] = {
      {false, PlainKey('G'), "- Global search unsuccessful -"},
      {false, PlainKey('L'), "- Local search unsuccessful -"},
      {true, PlainKey('G'), "- Repeat (global) search unsuccessful -"},
      {true, PlainKey('L'), "- Repeat (local) search unsuccessful -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    Open(Book(50, {}));
    Find("missing", c.scope);
    if (c.repeat) Repeat();
    ASSERT_FALSE(console_->paused_rows.empty());
    const std::string notice = c.notice;
    const size_t at = (80 - notice.size()) / 2;
    EXPECT_EQ(console_->paused_rows.back(),
              std::string(at, ' ') + notice +
                  std::string(80 - at - notice.size(), ' '));
    EXPECT_EQ(console_->paused_attr, 0x0E);  // yellow on black
    EXPECT_EQ(console_->paused_ms(), c.repeat ? 3000 : 1500);
    EXPECT_TRUE(BarsShown());
  }
}

TEST_F(SearchTest, RepeatGoesOnFromTheLineAfterTheHit) {
  Open(Book(636, {{100, "needle"}, {300, "needle"}, {636, "needle"}}));
  Find("needle");
  EXPECT_EQ(search().ResumeLine(), 101);
  Repeat();
  EXPECT_EQ(search().ResumeLine(), 301);
  EXPECT_EQ(view().firstLine, 290);
  Repeat();
  EXPECT_EQ(search().ResumeLine(), 637);
  // The hit was on the range's last line: the repeat examines nothing and
  // never starts over from the top.
  console_->polled_rows.clear();
  Repeat();
  EXPECT_EQ(search().ResumeLine(), 637);
  EXPECT_EQ(view().firstLine, 626);
  EXPECT_EQ(console_->paused_ms(), 1500);
  EXPECT_TRUE(console_->polled_rows.empty());
  EXPECT_NE(console_->paused_rows.back().find("Repeat (global)"),
            std::string::npos);
}

TEST_F(SearchTest, RepeatBeforeAnyHitStartsAtTheRangeStart) {
  Open(Book(636, {{100, "needle"}, {300, "needle"}}), {1, 200, 400});
  view().MoveTo(450);
  Find("needle", PlainKey('L'));  // section 400..636: nothing
  EXPECT_EQ(search().ResumeLine(), 0);
  EXPECT_EQ(view().firstLine, 450);
  search().range() = SearchRange{200, 636};
  Repeat();
  EXPECT_EQ(search().ResumeLine(), 301);
}

TEST_F(SearchTest, RepeatStaysInTheRangeAnOutputCommandSet) {
  Open(Book(636, {{100, "needle"}, {300, "needle"}}));
  Find("needle");
  search().range() = SearchRange{50, 250};
  Repeat();
  EXPECT_EQ(search().ResumeLine(), 101);
  EXPECT_EQ(console_->paused_ms(), 1500);
}

TEST_F(SearchTest, ProgressEveryEightyLines) {
  Open(Book(636, {}));
  Find("missing");
  // The row is recorded at each look at the keyboard (lines 80, 160, ...),
  // just before that line's figure is written.
  std::vector<std::string> figures;
  for (const std::string& row : console_->polled_rows)
    figures.push_back(row.substr(0, 18));
  ASSERT_EQ(figures.size(), 7u);  // 80, 160, ..., 560
  EXPECT_EQ(figures[0], " Searching (    ) ");
  EXPECT_EQ(figures[1], " Searching ( 12%) ");  // written at line 80
  EXPECT_EQ(figures[2], " Searching ( 25%) ");  // at line 160
  EXPECT_EQ(figures[6], " Searching ( 75%) ");  // at line 480
}

TEST_F(SearchTest, ProgressIsClampedWhenARepeatStartsBeforeTheRange) {
  Open(Book(636, {{100, "needle"}, {300, "needle"}}));
  Find("needle");
  search().range() = SearchRange{200, 636};
  console_->polled_rows.clear();
  Repeat();  // from line 101: polls at 160 (before the range) and 240
  EXPECT_EQ(search().ResumeLine(), 301);
  ASSERT_EQ(console_->polled_rows.size(), 2u);
  EXPECT_EQ(console_->polled_rows[1].substr(0, 18), " Searching (  0%) ");
}

// The keyboard is looked at every 80 lines, and besides whenever 40 ms
// have passed since the last look (the console's clock here moves only as
// the case says: by `ms_per_clock_reading` at every reading).
TEST_F(SearchTest, EscIsSeenEveryEightyLinesAndByTime) {
  struct Case {
    const char* what;
    int needle;
    KeyEvent key;
    int ms_per_clock_reading;
    bool found;
    size_t keys_left;
  } cases[] = {
      {"a quick scan: Esc before line 80 does not stop a hit on line 50", 50,
       PlainKey(keys::kEsc), 0, true, 1},
      {"Esc at line 80 stops the scan", 150, PlainKey(keys::kEsc), 0, false, 0},
      {"a slow scan: Esc within 40 ms stops it before line 50", 50,
       PlainKey(keys::kEsc), 10, false, 0},
      {"another key is swallowed", 150, PlainKey('x'), 0, true, 0},
      {"an extended key with code 27 is swallowed", 150, ExtendedKey(27), 0,
       true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Book(300, {{c.needle, "needle"}}));
    console_->set_clock_step_ms(c.ms_per_clock_reading);
    console_->QueueText("needle");
    console_->QueueKeys(
        {PlainKey(keys::kEnter), PlainKey(keys::kEnter), c.key});
    search().FindText(false);
    EXPECT_EQ(search().ResumeLine(), c.found ? c.needle + 1 : 0);
    EXPECT_EQ(console_->keys_left(), c.keys_left);
    EXPECT_EQ(console_->paused_ms(), 0);
    EXPECT_TRUE(BarsShown());
  }
}

TEST_F(SearchTest, ARepeatDoesNotLookAtTheKeyboardBeforeItsFirstLine) {
  // The hit on line 159 makes the repeat start on line 160, a multiple of
  // 80; the Esc waiting then is seen only at line 240, after the hit.
  Open(Book(300, {{159, "needle"}, {200, "needle"}}));
  Find("needle");
  console_->QueueKey(PlainKey(keys::kEsc));
  Repeat();
  EXPECT_EQ(search().ResumeLine(), 201);
  EXPECT_EQ(console_->keys_left(), 1u);
}

TEST_F(SearchTest, EmptyTextFindsNothing) {
  Open(Book(30, {}));
  console_->QueueKeys({PlainKey(keys::kEnter), PlainKey(keys::kEnter)});
  search().FindText(false);
  EXPECT_EQ(search().SearchText(), "");
  EXPECT_EQ(console_->paused_ms(), 1500);
  EXPECT_NE(console_->paused_rows.back().find("- Global search unsuccessful -"),
            std::string::npos);
}

TEST_F(SearchTest, LocalSearchWithoutSectionStartsCoversTheBook) {
  Open(Book(300, {{250, "needle"}}));
  view().MoveTo(100);
  Find("needle", PlainKey('L'));
  EXPECT_FALSE(search().GlobalSearch());
  EXPECT_EQ(search().range().SearchFirstLine, 1);
  EXPECT_EQ(search().range().SearchLastLine, 300);
  EXPECT_EQ(search().ResumeLine(), 251);
  Find("missing");  // Enter keeps the local scope
  EXPECT_NE(console_->paused_rows.back().find("- Local search unsuccessful -"),
            std::string::npos);
}

TEST_F(SearchTest, ScopeQuestionOffersTheCurrentScope) {
  Open(Book(30, {}));
  Find("x", PlainKey('L'));
  // The second search: the text prompt shows the last text, the scope
  // question offers L, with the cursor on it (column 30); Esc there.
  console_->read_rows.clear();
  console_->read_cursor_columns.clear();
  console_->QueueKeys({PlainKey(keys::kEnter), PlainKey(keys::kEsc)});
  search().FindText(false);
  ASSERT_EQ(console_->read_rows.size(), 2u);
  EXPECT_EQ(console_->read_rows[0].substr(0, 16), " Text to find: x");
  EXPECT_EQ(console_->read_rows[1].substr(0, 31),
            " <G>lobal or <L>ocal search? L ");
  EXPECT_EQ(console_->read_cursor_columns[1], 30);
  EXPECT_FALSE(search().GlobalSearch());
  EXPECT_EQ(search().SearchText(), "x");
  EXPECT_TRUE(BarsShown());
}

TEST_F(SearchTest, HighlightColourOnAMonochromeDisplay) {
  Open(Book(30, {{3, "needle"}}), {}, /*mono=*/true);
  EXPECT_EQ(search().SearchHighlightAttr(), 0x70);
  Find("needle");
  EXPECT_EQ(Attr(1, 4), 0x70);
}

// F, R and the Enter repeat, through the key loop.
// F and then R, over and over, find exactly the lines, and the places in
// them, that matching every decoded line finds: lines of every kind,
// phrase coded, with some index entries pointing where a damaged book's
// would, and texts both present and absent.
TEST_F(SearchTest, FindsWhatMatchingEveryDecodedLineFinds) {
  const std::vector<std::string> kinds = {
      "A quiet quagmire",
      std::string("qu\x06"
                  "ag\x05mi\x10re",
                  10),  // marks inside the word
      "Jazz\tquiz",
      "se\x7f"
      "quel \xb2it",  // phrase codes
      "\x01\x7f\xfe"
      "quixotic literal",
      "-C-quota [Xq]",
      "[X:q.exe]Quit",
      std::string("\x1b\x07Q\x02\x70u\x01\x07Z\x00\x00\x33", 12),  // cells
      std::string("\x00q\x03\x00\x00\x35\x01z\x02", 9),
      "~\x0c"
      "zq page",
      "",
  };
  BookSpec book;
  book.phrase_coded = 1;
  for (int n = 1; n <= 400; ++n)
    book.lines.push_back(n % 9 == 0 ? kinds[(n / 9) % kinds.size()]
                                    : "Line " + std::to_string(n));
  Open(book);
  ManuscriptHeader& h = held_->blocks->header;
  const auto entry = [&](int n) {
    return ManuscriptHeader::kLineIndexOffset + 2 * static_cast<size_t>(n);
  };
  h.SetWord(entry(100), static_cast<uint16_t>(h.lineIndex(99) + 3));
  h.SetWord(entry(200), h.lineIndex(9));
  h.SetWord(entry(300), static_cast<uint16_t>(PackedText::kSize));
  h.SetWord(entry(301), h.lineIndex(18));

  const LineDecoder decoder(*held_->image);
  std::vector<std::string> texts = {"quagmire", "QUAG",    "q", "zq",
                                    "xyz",      "Line 39", "9", "[x"};
  // And pieces of the decoded lines of every kind.
  for (uint16_t n = 9; n <= 9 * kinds.size(); n += 9) {
    const std::string line = decoder.GetLineText(n, false);
    for (size_t at = 0; at < line.size(); at += 3)
      for (size_t len : {1, 2, 4, 7})
        if (at + len <= line.size() &&
            line.substr(at, len).find_first_not_of(' ') != std::string::npos)
          texts.push_back(line.substr(at, len));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    unsigned hits = search().HitCount();
    Find(text);
    // The pattern as the prompt took it: not every byte can be typed.
    std::vector<std::pair<int, size_t>> expected, found;
    for (uint16_t n = 1; n <= decoder.lineCount(); ++n)
      if (size_t pos =
              FindPos(search().SearchPattern(),
                      Keyboard::UpperCaseText(decoder.GetLineText(n, false))))
        expected.emplace_back(n, pos);
    for (; search().HitCount() > hits; Repeat()) {
      hits = search().HitCount();
      found.emplace_back(search().ResumeLine() - 1, search().LastHitPos());
    }
    EXPECT_EQ(found, expected);
  }
}

TEST(SearchKeys, EnterRepeatsRightAfterASearch) {
  const KeyEvent kEnter = PlainKey(keys::kEnter);
  const KeyEvent kF10 = ExtendedKey(scan::kF10);
  struct Case {
    const char* what;
    std::vector<KeyEvent> keys;  // after "F needle Enter Enter" (hit at 100)
    uint16_t resume;
    long paused_ms;
  } cases[] = {
      {"Enter repeats", {kEnter}, 201, 0},
      {"and again", {kEnter, kEnter}, 301, 0},
      {"R repeats, but is no Enter: the Enter repeat ends",
       {PlainKey('r'), kEnter},
       201,
       0},
      {"Space ends the Enter repeat", {PlainKey(' '), kEnter}, 101, 0},
      {"a cursor key ends it", {ExtendedKey(scan::kDown), kEnter}, 101, 0},
      {"F10 leaves it in force", {kF10, kEnter}, 201, 0},
      {"a repeat that fails keeps it",
       {kEnter, kEnter, kEnter, kEnter},
       301,
       3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestViewer t(
        Book(400, {{100, "needle"}, {200, "needle"}, {300, "needle"}}));
    ASSERT_TRUE(t.viewer.StartViewer());
    t.console.QueueKey(PlainKey('f'));
    t.console.QueueText("needle");
    t.console.QueueKeys({kEnter, kEnter});
    for (KeyEvent k : c.keys)
      t.console.QueueKey(k);
    t.console.QueueKey(PlainKey('Q'));
    // The keys are all queued at once; keep the scans from swallowing them.
    t.console.set_key_delay_polls(1 << 20);
    t.viewer.KeyLoop();
    EXPECT_EQ(t.console.keys_left(), 0u);
    EXPECT_EQ(t.viewer.search().ResumeLine(), c.resume);
    EXPECT_EQ(t.console.paused_ms(), c.paused_ms);
  }
}

// The output range question sets the very range a repeat goes on in: after
// T with "screen only", R starts after the last hit and stops at the last
// line the screen showed.
TEST(SearchKeys, RepeatAfterAnOutputCommandStaysInItsRange) {
  const KeyEvent kEnter = PlainKey(keys::kEnter);
  TestViewer t(Book(400, {{100, "needle"}, {110, "needle"}, {300, "needle"}}));
  ASSERT_TRUE(t.viewer.StartViewer());
  t.console.QueueKey(PlainKey('f'));
  t.console.QueueText("needle");
  t.console.QueueKeys({kEnter, kEnter});
  // Lines 90..112 on screen; the file name prompt is cancelled.
  t.console.QueueKeys({PlainKey('t'), PlainKey('c'), PlainKey(keys::kEsc)});
  t.console.QueueKeys({PlainKey('r'), PlainKey('r'), PlainKey('Q')});
  t.console.set_key_delay_polls(1 << 20);
  t.viewer.KeyLoop();
  EXPECT_EQ(t.console.keys_left(), 0u);
  EXPECT_EQ(t.viewer.search().range().SearchFirstLine, 90);
  EXPECT_EQ(t.viewer.search().range().SearchLastLine, 112);
  EXPECT_EQ(t.viewer.search().ResumeLine(), 111);  // not 301
  EXPECT_EQ(t.console.paused_ms(), 1500);
}

TEST(SearchKeys, NoRepeatAfterACancelledPromptOrBeforeAnySearch) {
  TestViewer t(Book(400, {{100, "needle"}}));
  ASSERT_TRUE(t.viewer.StartViewer());
  // R with no search text does nothing (no prompt reads the keys after).
  t.console.QueueKeys({PlainKey('R'), PlainKey('f')});
  // The prompt cancelled: Enter then is no repeat either.
  t.console.QueueText("needle");
  t.console.QueueKeys(
      {PlainKey(keys::kEsc), PlainKey(keys::kEnter), PlainKey('Q')});
  t.viewer.KeyLoop();
  EXPECT_EQ(t.console.keys_left(), 0u);
  EXPECT_EQ(t.viewer.search().SearchText(), "");
  EXPECT_FALSE(t.viewer.search().RepeatOnEnter());
  EXPECT_EQ(t.viewer.search().ResumeLine(), 0);
  EXPECT_EQ(t.console.paused_ms(), 0);
}

}  // namespace
}  // namespace quire
