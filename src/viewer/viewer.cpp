// SPDX-License-Identifier: MIT
#include "viewer/viewer.h"

#include <utility>

#include "platform/process.h"
#include "platform/state_file.h"
#include "platform/unicode_text.h"
#include "viewer/go_to_line.h"
#include "viewer/reading_place.h"
#include "viewer/section_titles.h"

namespace quire {

namespace {
/// The two lists in the history file: texts of F, patterns of / and ?.
constexpr char kTextTag = 'f';
constexpr char kPatternTag = '/';
/// The attribute and the colours of the blank screen at start-up.
constexpr int kStartFore = 7;
constexpr int kStartBack = 0;
/// Prompts on a monochrome display: white on black.
constexpr uint8_t kMonochromePromptAttr = 0x0F;
}  // namespace

Viewer::Viewer(Console& console, BookImage& image,
               std::vector<std::string> args, MemoryRegion* swap_region,
               PrinterPort* printer)
    : console_(console),
      image_(image),
      args_(std::move(args)),
      decoder_(image, CharWidth),
      writer_(console.video()),
      windows_(writer_),
      text_console_(console.video()),
      keyboard_(console),
      colours_(console, writer_, windows_, text_console_, image_),
      page_(writer_, text_console_, image_, decoder_, colours_, view_),
      bars_(writer_, windows_, text_console_, image_, colours_, view_),
      info_box_(writer_, windows_, text_console_, keyboard_, image_, colours_),
      dialogue_host_(colours_, bars_),
      dialogues_(writer_, windows_, text_console_, keyboard_, dialogue_host_),
      screen_{console,   writer_,    windows_, text_console_,
              keyboard_, dialogues_, bars_,    colours_},
      section_menu_(screen_, page_, view_, image_, title_width_),
      search_(screen_, image_, decoder_, view_, page_),
      swap_executor_(console, swap_region, ChildRunnerOnTerminal()),
      program_runner_(swap_region, ChildRunnerOnTerminal()),
      program_menu_(screen_, decoder_, view_, page_, program_runner_,
                    [this] { RestoreScreen(); }),
      printer_port_(printer != nullptr ? *printer : spooler_port_),
      output_range_(dialogues_, bars_, colours_, image_, view_,
                    search_.range()),
      send_to_file_(screen_, image_, decoder_, page_, output_range_),
      printing_(screen_, image_, decoder_, page_, output_range_, printer_port_),
      marks_(writer_, windows_, decoder_, view_, search_),
      pattern_search_(screen_, image_, decoder_, view_, page_, search_, marks_),
      go_to_line_(screen_, view_, page_),
      help_window_(screen_, KeyHelpText()) {
  // Every line the page draws gets the marks of the last search.
  page_.set_line_painter(&marks_);
  // The swap module's start-up: its exit clean-up first, expanded memory
  // allowed, and the runner bound to it through the three hooks.
  swap_executor_.InitSwapModule();
  swap_executor_.UseEms = true;
  program_runner_.set_hooks(swap_executor_.Hooks());
  // Q or Ctrl-C on the too-small notice ends the viewer as Q does.
  console_.set_quit_while_too_small([this] { RestoreScreen(); });
  // The section menu follows a new terminal height at once; the page
  // behind it is drawn when the menu closes.
  section_menu_.pick_list().set_resize_hook([this] {
    if (!console_.SizeChanged()) return 0;
    TakeNewSize();
    return colours_.ScreenRows();
  });
}

ChildRunner Viewer::ChildRunnerOnTerminal() {
  // Whichever road runs the program (swapped out or resident), it runs on
  // the viewer's terminal and tells the runner how it ended.
  return [this](const std::string& path, const std::string& name,
                const std::string& params) {
    return RunChildProgram(path, name, params, console_,
                           program_runner_.LastChildEndSink());
  };
}

int Viewer::RunViewer() {
  if (!StartViewer()) {
    // The message goes to standard output, so the terminal must be in its
    // own modes first; the screen itself is left as it is.
    console_.Suspend();
    return 0;
  }
  // Q in the section menu at start-up ends the program before the loop.
  if (!program_end_.requested) {
    ShowHelpHint();
    KeyLoop();
  }
  KeepPlace();
  // A command that ended the program has given the screen back already.
  if (!program_end_.requested) RestoreScreen();
  return program_end_.exit_code;
}

bool Viewer::StartViewer() {
  colours_.set_saved_text_attr(text_console_.text_attr());
  colours_.VideoSetup();
  if (!colours_.ApplyColourOption(args_)) {
    exit_message_ = BadColourMessage();
    return false;
  }
  colours_.set_saved_text_attr(text_console_.text_attr());
  view_.lineCount = image_.lineCount();
  view_.hScroll = 0;
  colours_.UseNormalAttr();
  if (writer_.IsColourDisplay()) {
    colours_.SetPromptAttr();
  } else {
    colours_.set_prompt_attr(kMonochromePromptAttr);
  }
  // No search text, global scope, the hit colour of the display.
  search_.InitSearch(writer_.IsColourDisplay());
  marks_.InitMarks(writer_.IsColourDisplay());
  windows_.FillRect(1, 1, VideoMemory::kColumns, colours_.ScreenRows(),
                    kStartFore, kStartBack, ' ');
  windows_.HideCursor();
  view_.MoveTo(1);
  view_.currentSection = 1;
  page_.PrepareMargin();
  title_width_ = PrepareSectionTitles(image_.header(), image_.headerStrings());
  TakeKeptPlace();
  // With two or more sections the section menu opens first and draws the
  // bars and the page when it closes.
  if (start_.start != StartAt::kKept) {
    ShowStart();
  } else if (image_.header().sectionCount() >= 2) {
    OpenSectionMenu();
  } else {
    bars_.DrawBars();
    page_.DrawPage();
  }
  return true;
}

void Viewer::set_secure(bool on) {
  secure_ = on;
  bars_.set_secure(on);
}

void Viewer::TakeKeptPlace() {
  if (state_dir_.empty()) return;
  identity_ = BookIdentity(image_);
  // The texts and patterns searched before, in any book.
  std::string history;
  if (ReadStateFile(state_dir_, kHistoryFile, &history)) {
    search_.history().Read(history, kTextTag);
    pattern_search_.history().Read(history, kPatternTag);
  }
  std::string places;
  if (start_.start != StartAt::kKept ||
      !ReadStateFile(state_dir_, kPlacesFile, &places))
    return;
  // The top of the book is the ordinary first screen (the section menu in
  // a book with sections).
  const LineNumber line = FindPlace(places, identity_);
  if (line <= 1) return;
  start_.start = StartAt::kLine;
  start_.line = line;
}

void Viewer::KeepPlace() {
  if (state_dir_.empty()) return;
  std::string places;
  ReadStateFile(state_dir_, kPlacesFile, &places);
  WriteStateFile(state_dir_, kPlacesFile,
                 WithPlace(places, identity_, view_.firstLine));
  WriteStateFile(state_dir_, kHistoryFile,
                 search_.history().Lines(kTextTag) +
                     pattern_search_.history().Lines(kPatternTag));
}

void Viewer::ShowStart() {
  const int rows = colours_.ScreenRows();
  switch (start_.start) {
    case StartAt::kKept:
    case StartAt::kPattern:
      break;
    case StartAt::kLine:
      view_.MoveTo(ClampFirstLine(start_.line, view_.lineCount, rows));
      break;
    case StartAt::kEnd:
      view_.MoveTo(ClampFirstLine(view_.lineCount, view_.lineCount, rows));
      break;
    case StartAt::kSection:
      if (const int i = FindSectionByTitle(image_, start_.text)) {
        view_.currentSection = static_cast<uint8_t>(i);
        view_.MoveTo(SectionJumpLine(image_.sectionStart(i), view_.lineCount));
      }
      break;
  }
  bars_.DrawBars();
  page_.DrawPage();
  if (start_.start == StartAt::kPattern)
    pattern_search_.FindFromStart(start_.text);
}

void Viewer::RestoreScreen() {
  colours_.BrightBackgroundsOff(colours_.AdapterKind());
  windows_.ShowCursor();
  text_console_.set_text_attr(colours_.SavedTextAttr());
  text_console_.ResetWindow();
  text_console_.ClearScreen();
}

void Viewer::TakeNewSize() {
  console_.AdoptTerminalSize();
  text_console_.ResetWindow();
  colours_.VideoSetup();
}

void Viewer::AdoptNewSize() {
  TakeNewSize();
  bottom_row_note_ = false;
  bars_.DrawBars();
  page_.DrawPage();
}

}  // namespace quire
