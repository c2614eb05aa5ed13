// SPDX-License-Identifier: MIT
#include "viewer/info_box.h"

#include <algorithm>

#include "book/book_image.h"
#include "book/header_strings.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"
#include "viewer/colours.h"

namespace quire {

namespace {
// Draws the book's info lines in a framed box, holds it until a key comes and closes it. A line's
// text is taken from the header strings where they have it, and otherwise from the header's own
// info line. The console's text attribute is changed for the box and goes back to normal at the
// end.
constexpr int kFirstInfoRow = 8;  // info line k stands on row k + 7
constexpr int kTextLeft = 10;
constexpr int kTextRight = 70;
}  // namespace

InfoBox::InfoBox(ScreenWriter& writer, Windows& windows, TextConsole& text,
                 Keyboard& keyboard, const BookImage& image, Colours& colours)
    : writer_(writer),
      windows_(windows),
      text_(text),
      keyboard_(keyboard),
      image_(image),
      colours_(colours) {}

void InfoBox::ShowInfoBox() {
  // The box keeps its own colours whatever the scheme.
  const bool colour = writer_.IsColourDisplay();
  const int fore = colour ? 15 : 7;
  const int back = colour ? 1 : 0;
  if (!windows_.OpenBox(kInfoBoxLeft, kInfoBoxTop, kInfoBoxRight,
                        kInfoBoxBottom, fore, back, frame::kSingle)) {
    // No attribute has been changed yet, so there is nothing to undo and no key to wait for.
    return;
  }
  text_.set_text_attr(ScreenWriter::ComposeAttr(fore, back));
  // The cap holds the loop to kMaxInfoLines, whatever count the header gives.
  const int count = std::min<int>(image_.header().infoLineCount(),
                                  ManuscriptHeader::kMaxInfoLines);
  const HeaderStrings written(image_.headerStrings());
  for (int k = 1; k <= count; ++k) {
    // Slots count from 0 and info lines from 1: k = 3 looks in kInfo + 2, falls back to
    // infoLine(3) and is written on row 10.
    if (std::string_view utf8; written.Find(HeaderSlot::kInfo + k - 1, &utf8))
      writer_.WriteCentredUtf8(kTextLeft, kTextRight, kFirstInfoRow + k - 1,
                               ScreenWriter::ComposeAttr(fore, back), utf8);
    else
      writer_.WriteCentred(kTextLeft, kTextRight, kFirstInfoRow + k - 1, fore,
                           back, image_.header().infoLine(k));
  }
  keyboard_.ReadKeyEvent();
  windows_.CloseBox();
  colours_.UseNormalAttr();
}

}  // namespace quire
