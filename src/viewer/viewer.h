// SPDX-License-Identifier: MIT
// The Viewer owns every module of the program and wires them together by
// reference: the screen layer over the console, the book image, the
// colours, the reader's position, the page, the bars and the info box.
// main builds one over the real terminal; tests build one over a
// HeadlessConsole. Modules of later commands are added as members here and
// get their keys in key_loop.cpp.
#ifndef QUIRE_VIEWER_VIEWER_H_
#define QUIRE_VIEWER_VIEWER_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "book/book_image.h"
#include "book/line_decoder.h"
#include "output/output_range.h"
#include "output/printing.h"
#include "output/send_to_file.h"
#include "platform/console.h"
#include "platform/key_event.h"
#include "platform/printer_port.h"
#include "platform/spooler_printer_port.h"
#include "programs/program_menu.h"
#include "programs/program_runner.h"
#include "programs/section_menu.h"
#include "programs/swap_executor.h"
#include "screen/dialogues.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_console.h"
#include "screen/windows.h"
#include "search/match_marks.h"
#include "search/pattern_search.h"
#include "search/text_search.h"
#include "viewer/bars.h"
#include "viewer/colours.h"
#include "viewer/command_line.h"
#include "viewer/go_to_line.h"
#include "viewer/help_window.h"
#include "viewer/info_box.h"
#include "viewer/key_table.h"
#include "viewer/page_display.h"
#include "viewer/program_end.h"
#include "viewer/screen_services.h"
#include "viewer/view_state.h"
#include "viewer/viewer_dialogue_host.h"

namespace quire {

class MappedFileRange;
class MemoryRegion;

/// What the bottom bar shows until the first key.
inline constexpr const char* kHelpHint = "H or F1: help on every key";

class Viewer {
 public:
  /// `console` and `image` must outlive the viewer. `args` are the
  /// command-line arguments after the program name.
  /// `swap_region`, when given, is the memory that holds `image` and is
  /// swapped out while a program runs; without it programs run with the
  /// viewer resident. Print jobs go to `printer` (which must outlive the
  /// viewer), or without one to the system's print spooler.
  Viewer(Console& console, BookImage& image, std::vector<std::string> args = {},
         MemoryRegion* swap_region = nullptr, PrinterPort* printer = nullptr);
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  /// StartViewer, KeyLoop, RestoreScreen. Returns the exit code (always 0).
  /// After a bad colour argument the terminal has been given back
  /// (Console::Suspend) and exit_message() holds what main must print.
  int RunViewer();

  /// Where StartViewer opens the book: the start of a command-line request
  /// (+N, +G, +/PATTERN, -s NAME); kKept opens it as ever.
  void set_start(const ViewerRequest& request) { start_ = request; }
  /// Where the place in each book is kept between runs (StateDirectory());
  /// empty, as in tests unless they say otherwise, keeps nothing.
  void set_state_directory(std::string folder) {
    state_dir_ = std::move(folder);
  }

  /// Sets up the display, the colours and the position, then shows the
  /// first screen. Returns false when the colour argument is bad: nothing
  /// is drawn and the program is to end with exit_message().
  bool StartViewer();
  /// Reads and dispatches keys until Q (or until a command ends the
  /// program), redrawing the position field after every key.
  void KeyLoop();
  /// Gives the screen back: blinking again, the cursor shown, the saved
  /// text attribute, the screen cleared with the cursor at the top left.
  void RestoreScreen();

  /// Dispatches one key as the key loop does, through the key table, the
  /// key as typed (after F10 and Enter were translated), without the
  /// position redraw. Returns false for Q, which ends the loop.
  bool DispatchKey(KeyEvent key);

  /// The rows of the key table (key_table.cpp); KeyTable() hands them out.
  static std::span<const KeyRow> KeyRows();

  /// What = shows: "  TITLE  lines FIRST-LAST of COUNT  SHARE%" and, in
  /// a book with sections, the section of the first line; in UTF-8, the
  /// title and section as written, shown in the bottom row's 80 columns.
  std::string WhereText() const;

  /// The question on the bottom row; yes restores the screen and ends the
  /// program.
  void QuitQuestion();

  /// Secure mode (QUIRE_SECURE): X, T and P do nothing and the bars name
  /// none of them. Set before RunViewer.
  void set_secure(bool on);

  /// The book's text where it is mapped from the book's file (a large
  /// book), or null. After every command its pages are let go, so that a
  /// command that read much of the text (a search, T, End) leaves no more
  /// of it resident than the page shows. Must outlive the viewer.
  void set_text_pages(const MappedFileRange* pages) { text_pages_ = pages; }
  bool secure() const { return secure_; }

  /// What main prints on standard output before it ends (the bad colour
  /// argument's message), or empty.
  const std::string& exit_message() const { return exit_message_; }
  /// Set when a command has ended the program.
  ProgramEnd& program_end() { return program_end_; }

  Console& console() { return console_; }
  BookImage& image() { return image_; }
  ManuscriptHeader& header() { return image_.header(); }
  const LineDecoder& decoder() const { return decoder_; }
  ScreenWriter& writer() { return writer_; }
  Windows& windows() { return windows_; }
  TextConsole& text_console() { return text_console_; }
  Keyboard& keyboard() { return keyboard_; }
  Colours& colours() { return colours_; }
  ViewState& view() { return view_; }
  PageDisplay& page() { return page_; }
  Bars& bars() { return bars_; }
  InfoBox& info_box() { return info_box_; }
  /// The bottom-row questions and messages, over the viewer's bars.
  Dialogues& dialogues() { return dialogues_; }
  SectionMenu& section_menu() { return section_menu_; }
  SwapExecutor& swap_executor() { return swap_executor_; }
  ProgramRunner& program_runner() { return program_runner_; }
  ProgramMenu& program_menu() { return program_menu_; }
  /// F and R: the text search and its state (the range is shared with
  /// the output commands).
  TextSearch& search() { return search_; }
  OutputRange& output_range() { return output_range_; }
  SendToFile& send_to_file() { return send_to_file_; }
  Printing& printing() { return printing_; }
  PrinterPort& printer_port() { return printer_port_; }
  /// The marks of the last search's matches on the pages drawn.
  MatchMarks& marks() { return marks_; }
  /// / ? N: the pattern search.
  PatternSearch& pattern_search() { return pattern_search_; }
  GoToLine& go_to_line() { return go_to_line_; }
  HelpWindow& help_window() { return help_window_; }
  /// The width of every section title after start-up.
  uint8_t title_width() const { return title_width_; }

 private:
  /// The section menu; Q there gives the screen back and ends the program.
  void OpenSectionMenu();
  /// F (`repeat` false) and R: the text search, and the marks after it.
  void FindTextKey(bool repeat);
  /// After F or R: a hit makes the marks follow its text; a new search
  /// without one ends them. `hits_before` is the hit count before the key.
  void FollowTextSearch(bool repeat, unsigned hits_before);
  /// U: the marks of the matches off.
  void MarksOff();
  /// d, Ctrl-D and u, Ctrl-U: half a text window on, or back; never past
  /// where End goes, nor above the first line.
  void HalfPageDown();
  void HalfPageUp();
  /// =: the book's name, the lines on screen, the share and the section
  /// on the bottom row, until the next key.
  void ShowWhere();
  /// On the first page: kHelpHint over the bottom bar's key list, until
  /// the first key, so a new reader finds the help.
  void ShowHelpHint();
  /// Ctrl-L: both bars, the page, and every cell of the terminal again.
  void RedrawScreen();
  /// Ctrl-Z: the viewer stopped, the terminal given back, until the shell
  /// continues it; the whole screen is drawn again then.
  void StopForShell() { console_.StopForShell(); }

  /// The place this book was left at, as the start when nothing else is
  /// asked for; and, at the end, the place now.
  void TakeKeptPlace();
  void KeepPlace();

  /// The first screen of a command-line start: the page at the place asked
  /// for (a pattern's first match marked), never the section menu.
  void ShowStart();

  /// After the terminal changed height: the new row count, both bars and
  /// the page, the position kept.
  void AdoptNewSize();
  /// The terminal's new size taken: rows, window and video set-up, nothing
  /// drawn.
  void TakeNewSize();
  /// Runs a program on the viewer's terminal and leaves how it ended with
  /// the program runner; the one child runner of both roads (swapped out
  /// and resident).
  ChildRunner ChildRunnerOnTerminal();

  // Movements of the key loop that are not operations of the page.
  void PageDown();
  void PageUp();
  void GoHome();
  void GoEnd();
  void ScrollLeft();
  void ScrollRight();
  void CycleColours();

  Console& console_;
  BookImage& image_;
  std::vector<std::string> args_;

  LineDecoder decoder_;
  ScreenWriter writer_;
  Windows windows_;
  TextConsole text_console_;
  Keyboard keyboard_;
  Colours colours_;
  ViewState view_;
  PageDisplay page_;
  Bars bars_;
  InfoBox info_box_;
  ViewerDialogueHost dialogue_host_;
  Dialogues dialogues_;
  /// The services above, handed to every command as one struct.
  ScreenServices screen_;
  SectionMenu section_menu_;
  TextSearch search_;
  SwapExecutor swap_executor_;
  ProgramRunner program_runner_;
  ProgramMenu program_menu_;
  SpoolerPrinterPort spooler_port_;
  PrinterPort& printer_port_;
  OutputRange output_range_;
  SendToFile send_to_file_;
  Printing printing_;
  MatchMarks marks_;
  PatternSearch pattern_search_;
  GoToLine go_to_line_;
  HelpWindow help_window_;

  ProgramEnd program_end_;
  bool secure_ = false;
  const MappedFileRange* text_pages_ = nullptr;
  bool quit_ = false;  // set by Q's row: the loop ends
  ViewerRequest start_;
  std::string state_dir_;
  uint64_t identity_ = 0;  // of the book, with a state directory
  /// A note stands on the bottom row over the bar until the next key.
  bool bottom_row_note_ = false;
  uint8_t title_width_ = 0;
  std::string exit_message_;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_VIEWER_H_
