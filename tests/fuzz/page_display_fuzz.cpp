// SPDX-License-Identifier: MIT
// Lines of any bytes (UTF-8 of every script, broken UTF-8, mark codes,
// tabs) as the text of a UTF-8 book, drawn by the page display the ways a
// reader moves over them: a page at a margin and a sideways position from
// the input, the window moved one line down and up, a step sideways.
// After each step every row shows exactly its 80 columns, and the window
// moved by a line shows exactly what drawing its page afresh shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "book/line_decoder.h"
#include "book/manuscript_image.h"
#include "book/wide_image.h"
#include "platform/headless_console.h"
#include "platform/unicode_text.h"
#include "platform/video_memory.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"
#include "screen_rows.h"
#include "viewer/colours.h"
#include "viewer/page_display.h"
#include "viewer/view_state.h"

using namespace quire;

namespace {

// The screen's cells, to compare two drawings of one view.
std::vector<std::u32string> Cells(const VideoMemory& video) {
  std::vector<std::u32string> rows;
  for (int row = 2; row < video.rows(); ++row) {
    std::u32string cells;
    for (int col = 1; col <= VideoMemory::kColumns; ++col) {
      const ShownCell shown = ShowUnicodeCell(video, col, row);
      for (size_t k = 0; k < shown.count; ++k) cells += shown.chars[k];
      cells += static_cast<char32_t>(video.AttrAt(col, row)) << 24;
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int margin = data[0] % 12;
  const int h_scroll = data[1] % 200;
  std::string text;
  std::vector<uint32_t> starts{0};
  for (size_t k = 2; k < size; ++k) {
    if (data[k] == '\n' || data[k] == PackedText::kLineEnd) {
      text.push_back(static_cast<char>(PackedText::kLineEnd));
      starts.push_back(static_cast<uint32_t>(text.size()));
    } else {
      text.push_back(static_cast<char>(data[k]));
    }
  }
  text.push_back(static_cast<char>(PackedText::kLineEnd));

  auto blocks = std::make_unique<ManuscriptImage>();
  blocks->header.SetByte(ManuscriptHeader::kLeftMarginOffset,
                         static_cast<uint8_t>(margin));
  const std::string wide =
      BuildWideBlock(text, starts, {}, {}, TextCoding::Utf8);
  SetWideBlockPlace(&blocks->header, 0, wide.size());
  WideImage image(blocks->header);
  if (image.Open(reinterpret_cast<const uint8_t*>(wide.data()), wide.size()) !=
      WideOpen::Opened)
    std::abort();  // the block was just built

  HeadlessConsole console(25);
  VideoMemory& video = console.video();
  ScreenWriter writer(video);
  TextConsole window(video);
  Windows windows(writer);
  Colours colours(console, writer, windows, window, image);
  LineDecoder decoder(image, CharWidth);
  ViewState view;
  view.lineCount = image.lineCount();
  PageDisplay page(writer, window, image, decoder, colours, view);
  page.PrepareMargin();

  view.hScroll = static_cast<uint8_t>(h_scroll);
  page.DrawPage();
  CheckRows(video);
  // Down and Up draw one row into the moved window: the same screen as
  // the whole page drawn again.
  for (bool down : {true, false}) {
    if (down)
      page.LineDown();
    else
      page.LineUp();
    CheckRows(video);
    const std::vector<std::u32string> moved = Cells(video);
    page.DrawPage();
    if (Cells(video) != moved) std::abort();
  }
  page.TabRight();
  CheckRows(video);
  page.TabLeft();
  CheckRows(video);
  return 0;
}
