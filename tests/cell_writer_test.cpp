// SPDX-License-Identifier: MIT
#include "platform/cell_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal_caps.h"
#include "screen/screen_writer.h"
#include "terminal_emulator.h"

namespace quire {
namespace {

constexpr int kRows = 25;
// The terminals whose descriptions the writer is tried on: ANSI ones with
// and without erasing in the background, with and without colours, with
// and without scroll regions' shortcuts.
// ansi and sun have no scroll region, only line insertion and deletion,
// and wrap at the last column at once.
const char* const kTerms[] = {
    "tmux-256color", "xterm-256color", "xterm", "linux",
    "screen",        "vt100",          "ansi",  "sun"};

struct Terminal {
  TerminalCaps caps;
  ColourDepth depth = ColourDepth::kMonochrome;
  bool loaded = false;
  // Where writing the bottom right cell would scroll the screen, it is
  // left as it is.
  bool corner_left = false;

  explicit Terminal(const char* term) {
    const int fd = open("/dev/null", O_WRONLY);
    loaded = caps.Load(term, fd);
    close(fd);
    corner_left = caps.am && !caps.xenl && caps.rmam.empty();
    if (caps.colors >= 16 && caps.pairs >= 256)
      depth = ColourDepth::kSixteen;
    else if (caps.colors >= 8 && caps.pairs >= 64)
      depth = ColourDepth::kEight;
  }
};

// The look of `attr`, with only the renditions the terminal has.
TerminalEmulator::Pen ExpectedPen(uint8_t attr, const TerminalCaps& caps,
                                  ColourDepth depth, bool bright) {
  const CellLook look = LookForAttr(attr, depth, bright);
  TerminalEmulator::Pen pen;
  pen.bold = look.bold && !caps.bold.empty();
  pen.underline = look.underline && !caps.smul.empty();
  pen.reverse = look.reverse && !caps.rev.empty();
  if (depth != ColourDepth::kMonochrome && !(look.fg == 7 && look.bg == 0)) {
    pen.fg = look.fg;
    pen.bg = look.bg;
  }
  return pen;
}

std::string ExpectedGlyph(const VideoMemory& video, int row, int col,
                          bool blank) {
  if (!video.UnicodeAt(col + 1, row + 1).empty()) {
    const ShownCell shown = ShowUnicodeCell(video, col + 1, row + 1);
    if (shown.width == 0) return "";
    if (blank) return " ";
    std::string glyph;
    for (size_t i = 0; i < shown.count; ++i)
      AppendUtf8(shown.chars[i], &glyph);
    return glyph;
  }
  if (blank) return " ";
  const CellGlyph glyph =
      GlyphFor(video.Byte(VideoMemory::CellOffset(col + 1, row + 1)));
  if (wcwidth(static_cast<wchar_t>(glyph.unicode)) != 1)
    return std::string(1, glyph.ascii);
  std::string out;
  AppendUtf8(glyph.unicode, &out);
  return out;
}

// Compares the emulated screen with what `video` means, as the eye would:
// a blank by its background only.
void ExpectShows(const TerminalEmulator& screen, const VideoMemory& video,
                 const Terminal& term, const std::string& step) {
  const ColourDepth depth = term.depth;
  for (int row = 0; row < video.rows(); ++row)
    for (int col = 0; col < VideoMemory::kColumns; ++col) {
      if (term.corner_left && row == video.rows() - 1 &&
          col == VideoMemory::kColumns - 1)
        continue;
      const uint8_t attr =
          video.Byte(VideoMemory::CellOffset(col + 1, row + 1) + 1);
      const CellLook look =
          LookForAttr(attr, depth, video.bright_backgrounds());
      const std::string glyph = ExpectedGlyph(video, row, col, look.blank);
      const TerminalEmulator::Pen pen =
          ExpectedPen(attr, term.caps, depth, video.bright_backgrounds());
      const TerminalEmulator::Cell& cell = screen.At(row, col);
      SCOPED_TRACE(step + ": row " + std::to_string(row + 1) + " column " +
                   std::to_string(col + 1) + "\n  shown: " + screen.Row(row));
      ASSERT_EQ(cell.glyph, glyph);
      if (glyph == " ") {
        ASSERT_EQ(cell.pen.reverse ? cell.pen.fg : cell.pen.bg,
                  pen.reverse ? pen.fg : pen.bg);
        ASSERT_EQ(cell.pen.underline, pen.underline);
      } else if (!glyph.empty()) {
        ASSERT_EQ(cell.pen, pen);
      }
    }
}

// Draws `video` and feeds the bytes to `screen`; the byte count.
size_t DrawOn(CellWriter& writer, const VideoMemory& video,
              TerminalEmulator& screen) {
  writer.Draw(video);
  const size_t n = writer.bytes().size();
  screen.Feed(writer.bytes());
  writer.bytes().clear();
  return n;
}

std::string TextLine(unsigned n) {
  // Lines of many lengths, blank ones among them, as a text has.
  static const char* kWords[] = {"the", "quire", "of",   "leaves",
                                 "and", "sewn",  "fold", "binding"};
  if (n % 7 == 3 || n % 7 == 4) return "";  // blank lines, some in pairs
  std::string line = n % 5 == 0 ? "  " : "";
  unsigned state = n * 2654435761u + 1;
  const size_t length = 10 + n * 37 % 69;
  while (line.size() < length) {
    state = state * 1103515245u + 12345u;
    line += kWords[(state >> 16) % 8];
    line += ' ';
  }
  line.resize(length);
  return line;
}

void Write(VideoMemory& video, int row, uint8_t attr, const std::string& text) {
  for (int col = 1; col <= VideoMemory::kColumns; ++col) {
    const size_t i = static_cast<size_t>(col - 1);
    video.SetByte(VideoMemory::CellOffset(col, row),
                  i < text.size() ? static_cast<uint8_t>(text[i]) : 0x20);
    video.SetByte(VideoMemory::CellOffset(col, row) + 1, attr);
  }
}

// A page: bars on the first and last rows, text lines from `top` between.
void Page(VideoMemory& video, unsigned top, uint8_t bar = 0x70) {
  Write(video, 1, bar, " BOOK " + std::string(66, ' ') + "<I>nfo ");
  for (int row = 2; row < kRows; ++row)
    Write(video, row, 0x07, TextLine(top + row - 2));
  Write(video, kRows, bar,
        " L: " + std::to_string(top) + "   H or F1: help  \xB3 <Q>uit");
}

class CellWriterTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

TEST_P(CellWriterTest, PagerMovesShowEveryCell) {
  Terminal term(GetParam());
  ASSERT_TRUE(term.loaded);
  CellWriter writer(term.caps, true);
  writer.SetColours(term.depth, true);
  writer.Resize(kRows, 80);
  TerminalEmulator screen(kRows, 80, term.caps.bce, term.caps.xenl);
  VideoMemory video(kRows);
  video.set_bright_backgrounds(true);
  Page(video, 1);
  const size_t full = DrawOn(writer, video, screen);
  ExpectShows(screen, video, term, "first screen");
  struct Step {
    const char* what;
    unsigned top;
  } steps[] = {{"down", 2},    {"down", 3},  {"page down", 25}, {"up", 24},
               {"page up", 2}, {"end", 400}, {"home", 1},       {"down 3", 4},
               {"up 2", 2},    {"far", 90},  {"back", 89}};
  for (const Step& step : steps) {
    Page(video, step.top);
    const size_t bytes = DrawOn(writer, video, screen);
    ExpectShows(screen, video, term, step.what);
    // One line either way scrolls the text window, blank rows and all.
    const std::string what = step.what;
    if ((what == "down" || what == "up") && term.caps.csr) {
      EXPECT_LT(bytes * 5, full) << "one line " << what << " costs " << bytes;
    }
  }
  // A bar that changes colour, one cell, a screen of another colour.
  Page(video, 89, 0x1F);
  DrawOn(writer, video, screen);
  ExpectShows(screen, video, term, "bar colour");
  video.SetByte(VideoMemory::CellOffset(80, 25), '#');
  video.SetByte(VideoMemory::CellOffset(80, 25) + 1, 0x4E);
  DrawOn(writer, video, screen);
  ExpectShows(screen, video, term, "bottom right cell");
  for (int row = 1; row <= kRows; ++row)
    Write(video, row, 0x17, row % 2 ? "blue" : "");
  DrawOn(writer, video, screen);
  ExpectShows(screen, video, term, "blue screen");
  // Nothing changed: nothing sent.
  EXPECT_EQ(DrawOn(writer, video, screen), 0u);
  EXPECT_EQ(screen.unknown(), "");
}

TEST_P(CellWriterTest, RandomChangesShowEveryCell) {
  // Blocks of rows moved by any amount, cells and runs of any attribute
  // written over them, in every mix.
  Terminal term(GetParam());
  ASSERT_TRUE(term.loaded);
  CellWriter writer(term.caps, true);
  writer.SetColours(term.depth, true);
  writer.Resize(kRows, 80);
  TerminalEmulator screen(kRows, 80, term.caps.bce, term.caps.xenl);
  VideoMemory video(kRows);
  video.set_bright_backgrounds(true);
  Page(video, 1);
  DrawOn(writer, video, screen);
  std::mt19937 random(25);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const uint8_t attrs[] = {0x07, 0x07, 0x07, 0x70, 0x1F,
                           0x0F, 0x4E, 0x9F, 0x00};
  for (int step = 0; step < 150; ++step) {
    const int kind = pick(0, 3);
    if (kind <= 1) {  // a block moves
      const int top = pick(1, kRows - 1), bottom = pick(top + 1, kRows);
      const int shift = pick(1, bottom - top) * (kind == 0 ? 1 : -1);
      VideoMemory before = video;
      for (int row = top; row <= bottom; ++row) {
        const int from = row + shift;
        if (from >= top && from <= bottom)
          for (int i = 0; i < VideoMemory::kRowBytes; ++i)
            video.SetByte(VideoMemory::CellOffset(1, row) + i,
                          before.Byte(VideoMemory::CellOffset(1, from) + i));
        else
          Write(video, row, 0x07,
                TextLine(static_cast<unsigned>(pick(0, 999))));
      }
    }
    const int cells = pick(0, 12);
    for (int i = 0; i < cells; ++i) {
      const int row = pick(1, kRows), col = pick(1, 80), length = pick(1, 9);
      const uint8_t attr = attrs[pick(0, 8)];
      for (int c = col; c < col + length && c <= 80; ++c) {
        video.SetByte(
            VideoMemory::CellOffset(c, row),
            static_cast<uint8_t>(pick(0, 3) == 0 ? ' ' : pick(1, 255)));
        video.SetByte(VideoMemory::CellOffset(c, row) + 1, attr);
      }
    }
    DrawOn(writer, video, screen);
    ExpectShows(screen, video, term, "step " + std::to_string(step));
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(screen.unknown(), "");
}

TEST_P(CellWriterTest, TextOfOtherScriptsShowsWhole) {
  // Cyrillic lines scrolling, wide characters cut by column 80 or written
  // over by half, marks on letters.
  Terminal term(GetParam());
  ASSERT_TRUE(term.loaded);
  CellWriter writer(term.caps, true);
  writer.SetColours(term.depth, true);
  writer.Resize(kRows, 80);
  TerminalEmulator screen(kRows, 80, term.caps.bce, term.caps.xenl);
  VideoMemory video(kRows);
  ScreenWriter text(video);
  const auto page = [&](int top) {
    for (int row = 1; row <= kRows; ++row) {
      // Lines of other lengths at every step, some ending in blanks of a
      // colour, so that rows end over longer and shorter old text.
      const uint8_t attr = row == 1 ? 0x70 : (top + row) % 5 == 0 ? 0x1F : 0x07;
      text.WriteAttrText(1, row, attr, std::string(80, ' '));
      std::string line =
          "\u0421\u0442\u0440\u043E\u043A\u0430 " + std::to_string(top + row);
      for (int i = (top * 3 + row) % 7; i > 0; --i)
        line += " \u0436\u0451\u043B\u0442\u044B\u0439";
      text.WriteAttrUtf8(1, row, attr, line + " e\u0301");
    }
    text.WriteAttrUtf8(79, 10, 0x07, "\u4E2D");
    text.WriteAttrUtf8(80, 11, 0x1F, "\u4E2D");
    text.WriteAttrUtf8(2, 12, 0x07, "\u4E2D\u6587\u5B57");
    text.WriteAttrText(3, 12, 0x07, "x");
  };
  for (int top : {0, 1, 2, 24, 23, 300}) {
    page(top);
    DrawOn(writer, video, screen);
    ExpectShows(screen, video, term, "top " + std::to_string(top));
  }
  EXPECT_EQ(screen.unknown(), "");
}

TEST_P(CellWriterTest, NewScreenSetsTheBarsRenditionOnce) {
  // The text rows go first in the rendition the clear leaves, the two bars
  // of one attribute after them: one change of rendition between.
  Terminal term(GetParam());
  ASSERT_TRUE(term.loaded);
  if (term.depth == ColourDepth::kMonochrome) GTEST_SKIP() << "no colours";
  CellWriter writer(term.caps, true);
  writer.SetColours(term.depth, true);
  writer.Resize(kRows, 80);
  TerminalEmulator screen(kRows, 80, term.caps.bce, term.caps.xenl);
  VideoMemory video(kRows);
  Page(video, 1);
  writer.Draw(video);
  const std::string bytes = writer.bytes();
  screen.Feed(bytes);
  ExpectShows(screen, video, term, "first screen");
  // The bar's background, on its own or joined to the foreground.
  std::string grey;
  TerminalCaps::Append(term.caps.setab ? term.caps.setab : term.caps.setb, 7,
                       &grey);
  if (grey.starts_with("\033[")) grey = grey.substr(2);
  size_t count = 0;
  for (size_t at = bytes.find(grey); at != std::string::npos;
       at = bytes.find(grey, at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << bytes;
}

TEST(CellWriterBytes, ScrollingWeighsCellsByTheirBytes) {
  // Two rows of Cyrillic move up by one: redrawing them costs twice the
  // bytes it would in ASCII, more than setting a region and scrolling.
  Terminal term("tmux-256color");
  ASSERT_TRUE(term.loaded);
  TerminalCaps no_scrolling = term.caps;
  no_scrolling.csr = no_scrolling.il = no_scrolling.dl = ParamCap{};
  no_scrolling.il1 = no_scrolling.dl1 = FixedCap{};
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const auto move_bytes = [&](const TerminalCaps& caps, const char* letters) {
    CellWriter writer(caps, true);
    writer.SetColours(term.depth, true);
    writer.Resize(kRows, 80);
    TerminalEmulator screen(kRows, 80, caps.bce, caps.xenl);
    VideoMemory video(kRows);
    ScreenWriter text(video);
    const auto lines = [&](int first) {
      for (int row = 10; row <= 11; ++row) {
        std::string line;
        for (int i = 0; i < 16; ++i)
          line += std::string(letters + 2 * ((first + row + i) % 6), 2);
        text.WriteAttrUtf8(1, row, 0x07, line);
      }
    };
    lines(0);
    DrawOn(writer, video, screen);
    lines(1);
    const size_t bytes = DrawOn(writer, video, screen);
    ExpectShows(screen, video, term, "moved");
    return bytes;
  };
  const char* cyrillic = "\u0430\u0431\u0432\u0433\u0434\u0435";
  EXPECT_LT(move_bytes(term.caps, cyrillic),
            move_bytes(no_scrolling, cyrillic));
}

TEST(TerminalCapsTest, PaddingOfEveryStringIsDoneOnASlowLine) {
  // vt100's strings wait ($<50> after a clear and an erase, $<2> after a
  // rendition): at 38400 baud each wait is pad bytes, never the text.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios modes;
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  cfsetospeed(&modes, B38400);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
  TerminalCaps caps;
  ASSERT_TRUE(caps.Load("vt100", slave));
  close(master);
  close(slave);
  for (const FixedCap* cap :
       {&caps.clear, &caps.ed, &caps.el, &caps.sgr0, &caps.sgr0_only, &caps.rev,
        &caps.bold, &caps.smul, &caps.ri, &caps.cuu1})
    EXPECT_EQ(std::string_view(*cap).find("$<"), std::string_view::npos)
        << std::string_view(*cap);
  EXPECT_GT(caps.clear.size(), 100u);  // the wait went out as pad bytes
  // sgr0 without its end of the line-drawing set, its wait still done.
  const std::string sgr0_only(caps.sgr0_only);
  EXPECT_EQ(sgr0_only.substr(0, 3), "\033[m");
  EXPECT_EQ(sgr0_only.find('\017'), std::string::npos);
  EXPECT_EQ(sgr0_only.size(), caps.sgr0.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Terminals, CellWriterTest, testing::ValuesIn(kTerms),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace quire
