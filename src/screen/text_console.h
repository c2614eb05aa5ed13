// SPDX-License-Identifier: MIT
// The console's text services beside the direct writer: the current text
// attribute, the text window, inserting and deleting a line inside the
// window, and clearing it. Positions are screen positions (1-based), the
// same as the writer's and the cursor's, not relative to the window.
#ifndef QUIRE_SCREEN_TEXT_CONSOLE_H_
#define QUIRE_SCREEN_TEXT_CONSOLE_H_

#include <cstdint>

#include "platform/video_memory.h"

namespace quire {

class TextConsole {
 public:
  /// The attribute the console starts with: light grey on black.
  static constexpr uint8_t kStartAttr = 0x07;

  /// Works on `video`, which must outlive this. The window starts as the
  /// whole screen.
  explicit TextConsole(VideoMemory& video) : video_(video) {}

  /// The attribute of writes at the cursor and of the blank rows that
  /// InsertLine, DeleteLine and ClearScreen open.
  uint8_t text_attr() const { return text_attr_; }
  void set_text_attr(uint8_t attr) { text_attr_ = attr; }

  /// Sets the text window to columns x1..x2, rows y1..y2 (cut to the
  /// screen). A window that would be empty leaves the window as it was and
  /// returns false.
  bool SetWindow(int x1, int y1, int x2, int y2);
  /// The window becomes the whole screen; it then follows the number of
  /// rows of the video memory.
  void ResetWindow();
  int window_left() const { return left_; }
  int window_right() const { return right_; }
  int window_top() const;
  int window_bottom() const;

  /// Puts the cursor at the window's top left.
  void HomeCursor();
  /// Opens a blank row (in text_attr) at the cursor row: the rows from
  /// there to the window's bottom move down by one inside the window's
  /// columns, and the bottom row is lost. Nothing when the cursor row is
  /// outside the window.
  void InsertLine();
  /// Removes the cursor row: the rows below it move up by one inside the
  /// window's columns and a blank row (in text_attr) opens at the bottom.
  /// Nothing when the cursor row is outside the window.
  void DeleteLine();
  /// Blanks the window in text_attr and puts the cursor at its top left.
  void ClearScreen();

 private:
  void CopyRow(int from_row, int to_row);
  void BlankRow(int row);

  VideoMemory& video_;
  uint8_t text_attr_ = kStartAttr;
  int left_ = 1;
  int right_ = VideoMemory::kColumns;
  int top_ = 1;
  int bottom_ = 0;  // used only when !full_screen_
  bool full_screen_ = true;
};

}  // namespace quire

#endif  // QUIRE_SCREEN_TEXT_CONSOLE_H_
