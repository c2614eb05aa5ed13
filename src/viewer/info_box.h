// SPDX-License-Identifier: MIT
// The information box: the book's info lines in a framed box over the
// middle of the page, until any key. The page underneath comes back cell
// for cell; nothing of the viewer's state changes.
#ifndef QUIRE_VIEWER_INFO_BOX_H_
#define QUIRE_VIEWER_INFO_BOX_H_

namespace quire {

class Colours;
class Keyboard;
class ScreenWriter;
class TextConsole;
class Windows;
class BookImage;

/// The box: columns 8..72, rows 6..20, a single-line frame in columns 9
/// and 71; info line k on row k + 7, centred in columns 10..70.
constexpr int kInfoBoxLeft = 8;
constexpr int kInfoBoxTop = 6;
constexpr int kInfoBoxRight = 72;
constexpr int kInfoBoxBottom = 20;

class InfoBox {
 public:
  InfoBox(ScreenWriter& writer, Windows& windows, TextConsole& text,
          Keyboard& keyboard, const BookImage& image, Colours& colours);

  /// Opens the box (white on blue on colour, light grey on black on
  /// monochrome, whatever the scheme), waits for one key, which is used
  /// for nothing else, and closes it.
  void ShowInfoBox();

 private:
  ScreenWriter& writer_;
  Windows& windows_;
  TextConsole& text_;
  Keyboard& keyboard_;
  const BookImage& image_;
  Colours& colours_;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_INFO_BOX_H_
