// SPDX-License-Identifier: MIT
// The screen services every command of the viewer works through: the
// console, the screen writer, windows and cursor, the text console, the
// keyboard, the bottom-row dialogues, the bars and the colours. Commands
// take this one struct instead of a reference to each.
#ifndef QUIRE_VIEWER_SCREEN_SERVICES_H_
#define QUIRE_VIEWER_SCREEN_SERVICES_H_

namespace quire {

class Bars;
class Colours;
class Console;
class Dialogues;
class Keyboard;
class ScreenWriter;
class TextConsole;
class Windows;

/// References only: everything named here is owned by the Viewer and
/// outlives every command that holds the struct.
struct ScreenServices {
  Console& console;
  ScreenWriter& writer;
  Windows& windows;
  TextConsole& text;
  Keyboard& keyboard;
  Dialogues& dialogues;
  Bars& bars;
  Colours& colours;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_SCREEN_SERVICES_H_
