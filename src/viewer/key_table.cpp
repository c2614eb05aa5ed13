// SPDX-License-Identifier: MIT
// The rows of the key table, and its readers that need no Viewer: the
// lookup, the book's conditions and the key list of the help.
#include "viewer/key_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "book/manuscript_image.h"
#include "screen/keyboard.h"
#include "viewer/viewer.h"

namespace quire {

namespace {

// Extended keys by their upper-cased scan codes: 74h and 76h come in 20h
// lower, where Shift-F1 and Shift-F3 already stand, and Ctrl-Left 73h
// where Del stands.
constexpr uint8_t kCtrlRightUpper = scan::kCtrlRight - 0x20;  // 54h
// The Ctrl-PgDn row below also takes Shift-F3, since both keys arrive with this one code; no
// second row is needed for it.
constexpr uint8_t kCtrlPgDnUpper = scan::kCtrlPgDn - 0x20;    // 56h
// The Del row serves Ctrl-Left through this equality, which is why its name lists both keys. If
// the two codes ever stopped folding together, the build would fail here rather than Ctrl-Left
// losing its row unnoticed.
static_assert(scan::kCtrlLeft - 0x20 == scan::kDel);
// Used in an extended row, so it does not clash with the plain control code 16h: FindKeyRow
// compares the extended flag before the code.
constexpr uint8_t kAltU = 0x16;

// The control keys of a pager, as the terminal sends them.
constexpr uint8_t kCtrlB = 0x02;
constexpr uint8_t kCtrlD = 0x04;
constexpr uint8_t kCtrlF = 0x06;
constexpr uint8_t kCtrlL = 0x0C;
constexpr uint8_t kCtrlU = 0x15;
constexpr uint8_t kCtrlZ = 0x1A;

// One line of the key list, found by its HelpLine value. A group's text starts at the left edge
// and gathers no keys; the text of another line follows the names of the rows that point to it.
struct HelpText {
  const char* text;  // a group's name, or what the keys do
  bool group;
};

// Indexed by HelpLine, so the entries must stand in the enum's order. The array's size catches one
// entry too many but not one too few, which would leave a null text at the end; a new HelpLine
// therefore needs its text here, at the same place.
constexpr std::array<HelpText, static_cast<size_t>(HelpLine::kCount)>
    kHelpTexts = {{
        {"Moving", true},
        {"a line up, a line down", false},
        {"a page up, a page down", false},
        {"half a page up, down", false},
        {"the first page", false},
        {"the last page", false},
        {"a column left, right", false},
        {"eight columns left", false},
        {"eight columns right", false},
        {"go to a line number, or to 50%", false},
        {"the section menu, if any", false},
        {"Searching", true},
        {"find a text, find it again", false},
        {"find a pattern forward, backward", false},
        {"a pattern again, back; marks off", false},
        {"More", true},
        {"to a file, print, run a program", false},
        {"the book, colours, position, help", false},
        {"draw the screen again, suspend", false},
        {"quit (Esc asks, or is the menu)", false},
    }};

// The keys' names stand in the first columns of a line, its text after.
constexpr size_t kNamesIndent = 2;
// The names for kHalfPage, "u Ctrl-U d Ctrl-D", end at column 19, so seven blanks bring the text
// here. Those for kPage, "PgUp B Ctrl-B PgDn Ctrl-F", end at 27, so that text starts at 29
// instead.
constexpr size_t kTextColumn = 26;  // 0-based
// One byte of this is kept for the line end, which leaves 95 for names, blanks and text; anything
// longer is cut.
constexpr size_t kHelpLineRoom = 96;

using Handler = void (*)(Viewer&, KeyEvent);

// Builds the row of one extended key. The match is kBlind, so `code` must be in its folded form:
// Ctrl-Right given as 74h would be compared with 54h and never found, hence the constants with
// Upper in their names.
constexpr KeyRow Ext(uint8_t code, KeyNeed enabled, KeyNeed leaves,
                     HelpLine help, const char* name,
                     void (*handler)(Viewer&, KeyEvent)) {
  return {true,   code, code, KeyCase::kBlind, enabled,
          leaves, help, name, handler};
}
// Builds the row of one plain key. With kBlind the code must be the upper-case one, because a
// lower-case 'k' would be compared with 'K' and never match. `enabled` stands before `leaves`;
// both are KeyNeed, so the compiler does not notice them swapped.
constexpr KeyRow Plain(uint8_t code, KeyCase match, KeyNeed enabled,
                       KeyNeed leaves, HelpLine help, const char* name,
                       void (*handler)(Viewer&, KeyEvent)) {
  return {false, code, code, match, enabled, leaves, help, name, handler};
}

constexpr KeyNeed kAlways = KeyNeed::kAlways;
constexpr KeyNeed kNever = KeyNeed::kNever;
constexpr KeyCase kBlind = KeyCase::kBlind;
constexpr KeyCase kTyped = KeyCase::kTyped;

}  // namespace

// A member of Viewer, so that the handlers defined inside it have a member's access to the Viewer
// they are given. They capture nothing, which lets them convert to the plain function pointers a
// row holds. The table is a static constant, so the returned span stays valid for the whole run.
std::span<const KeyRow> Viewer::KeyRows() {
  using H = HelpLine;
  // Keys that do the same share one handler.
  static constexpr Handler kLineUp = [](Viewer& v, KeyEvent) {
    v.page_.LineUp();
  };
  static constexpr Handler kLineDown = [](Viewer& v, KeyEvent) {
    v.page_.LineDown();
  };
  static constexpr Handler kPageUp = [](Viewer& v, KeyEvent) { v.PageUp(); };
  static constexpr Handler kPageDown = [](Viewer& v, KeyEvent) {
    v.PageDown();
  };
  static constexpr Handler kHalfPageUp = [](Viewer& v, KeyEvent) {
    v.HalfPageUp();
  };
  static constexpr Handler kHalfPageDown = [](Viewer& v, KeyEvent) {
    v.HalfPageDown();
  };
  static constexpr Handler kGoHome = [](Viewer& v, KeyEvent) { v.GoHome(); };
  static constexpr Handler kGoEnd = [](Viewer& v, KeyEvent) { v.GoEnd(); };
  static constexpr Handler kTabLeft = [](Viewer& v, KeyEvent) {
    v.page_.TabLeft();
  };
  static constexpr Handler kTabRight = [](Viewer& v, KeyEvent) {
    v.page_.TabRight();
  };
  static constexpr Handler kMarksOff = [](Viewer& v, KeyEvent) {
    v.MarksOff();
  };
  static constexpr Handler kShowHelp = [](Viewer& v, KeyEvent) {
    v.help_window_.ShowHelp();
  };
  // Order matters twice. FindKeyRow takes the first row that fits, and the help prints the names
  // of one line in row order: "Up K Down J Space". Two keys that differ only in case need kTyped
  // rows: a kBlind 'G' placed before 'g' would take both.
  static constexpr KeyRow kRows[] = {
      // Moving.
      Ext(scan::kUp, kAlways, kNever, H::kLine, "Up", kLineUp),
      Plain('K', kBlind, kAlways, kNever, H::kLine, "K", kLineUp),
      Ext(scan::kDown, kAlways, kNever, H::kLine, "Down", kLineDown),
      Plain('J', kBlind, kAlways, kNever, H::kLine, "J", kLineDown),
      Plain(' ', kBlind, kAlways, kNever, H::kLine, "Space", kLineDown),
      Ext(scan::kPgUp, kAlways, kNever, H::kPage, "PgUp", kPageUp),
      Plain('B', kBlind, kAlways, kNever, H::kPage, "B", kPageUp),
      Plain(kCtrlB, kTyped, kAlways, kNever, H::kPage, "Ctrl-B", kPageUp),
      Ext(scan::kPgDn, kAlways, kNever, H::kPage, "PgDn", kPageDown),
      Plain(kCtrlF, kTyped, kAlways, kNever, H::kPage, "Ctrl-F", kPageDown),
      Plain('u', kTyped, kAlways, kNever, H::kHalfPage, "u", kHalfPageUp),
      Plain(kCtrlU, kTyped, kAlways, kNever, H::kHalfPage, "Ctrl-U",
            kHalfPageUp),
      Plain('d', kTyped, kAlways, kNever, H::kHalfPage, "d", kHalfPageDown),
      Plain(kCtrlD, kTyped, kAlways, kNever, H::kHalfPage, "Ctrl-D",
            kHalfPageDown),
      Ext(scan::kHome, kAlways, kNever, H::kFirstPage, "Home", kGoHome),
      Ext(scan::kCtrlPgUp, kAlways, kNever, H::kFirstPage, "Ctrl-PgUp",
          kGoHome),
      Plain('g', kTyped, kAlways, kNever, H::kFirstPage, "g", kGoHome),
      Plain('<', kTyped, kAlways, kNever, H::kFirstPage, "<", kGoHome),
      Ext(scan::kEnd, kAlways, kNever, H::kLastPage, "End", kGoEnd),
      Ext(kCtrlPgDnUpper, kAlways, kNever, H::kLastPage,  // and Shift-F3
          "Ctrl-PgDn", kGoEnd),
      Plain('G', kTyped, kAlways, kNever, H::kLastPage, "G", kGoEnd),
      Plain('>', kTyped, kAlways, kNever, H::kLastPage, ">", kGoEnd),
      Ext(scan::kLeft, kAlways, kNever, H::kColumn, "Left",
          [](Viewer& v, KeyEvent) { v.ScrollLeft(); }),
      Ext(scan::kRight, kAlways, kNever, H::kColumn, "Right",
          [](Viewer& v, KeyEvent) { v.ScrollRight(); }),
      Ext(scan::kShiftTab, kAlways, kNever, H::kTabLeft, "Shift-Tab", kTabLeft),
      Ext(scan::kDel, kAlways, kNever, H::kTabLeft, "Del Ctrl-Left", kTabLeft),
      Plain(keys::kTab, kBlind, kAlways, kNever, H::kTabRight, "Tab",
            kTabRight),
      Ext(kCtrlRightUpper, kAlways, kNever, H::kTabRight, "Ctrl-Right",
          kTabRight),
      {false, '0', '9', kBlind, kAlways, kNever, H::kGoToLine, "0 to 9",
       [](Viewer& v, KeyEvent key) { v.go_to_line_.Run(key.code); }},
      // F10 and Ctrl-F7 arrive as M (KeyLoop).
      Plain('M', kBlind, KeyNeed::kSections, KeyNeed::kSections,
            H::kSectionMenu, "M F10 Ctrl-F7",
            [](Viewer& v, KeyEvent) { v.OpenSectionMenu(); }),
      // Searching.
      Plain('F', kBlind, kAlways, kNever, H::kFindText, "F",
            [](Viewer& v, KeyEvent) { v.FindTextKey(false); }),
      Plain('R', kBlind, kAlways, kNever, H::kFindText, "R Enter",
            [](Viewer& v, KeyEvent) { v.FindTextKey(true); }),
      Plain('/', kBlind, kAlways, kNever, H::kFindPattern, "/",
            [](Viewer& v, KeyEvent) { v.pattern_search_.Find(false); }),
      Plain('?', kBlind, kAlways, kNever, H::kFindPattern, "?",
            [](Viewer& v, KeyEvent) { v.pattern_search_.Find(true); }),
      Plain('n', kTyped, kAlways, kNever, H::kRepeatPattern, "n",
            [](Viewer& v, KeyEvent) { v.pattern_search_.Repeat(false); }),
      Plain('N', kTyped, kAlways, kNever, H::kRepeatPattern, "N",
            [](Viewer& v, KeyEvent) { v.pattern_search_.Repeat(true); }),
      Plain('U', kTyped, kAlways, kNever, H::kRepeatPattern, "U", kMarksOff),
      Ext(kAltU, kAlways, kNever, H::kRepeatPattern, "Alt-U", kMarksOff),
      // Output, programs and the boxes.
      Plain('T', kBlind, KeyNeed::kFileOutput, KeyNeed::kFileOutput, H::kOutput,
            "T", [](Viewer& v, KeyEvent) { v.send_to_file_.Run(); }),
      Plain('P', kBlind, KeyNeed::kPrinting, KeyNeed::kPrinting, H::kOutput,
            "P", [](Viewer& v, KeyEvent) { v.printing_.Print(); }),
      Plain('X', kBlind, KeyNeed::kPrograms, KeyNeed::kPrograms, H::kOutput,
            "X",
            [](Viewer& v, KeyEvent) { v.program_menu_.OpenProgramMenu(); }),
      Plain('I', kBlind, kAlways, kAlways, H::kBoxes, "I",
            [](Viewer& v, KeyEvent) { v.info_box_.ShowInfoBox(); }),
      Ext(scan::kAltC, kAlways, kNever, H::kBoxes, "Alt-C",
          [](Viewer& v, KeyEvent) { v.CycleColours(); }),
      Plain('=', kTyped, kAlways, kNever, H::kBoxes, "=",
            [](Viewer& v, KeyEvent) { v.ShowWhere(); }),
      Plain('H', kBlind, kAlways, kNever, H::kBoxes, "H", kShowHelp),
      Ext(scan::kF1, kAlways, kNever, H::kBoxes, "F1", kShowHelp),
      Plain(kCtrlL, kTyped, kAlways, kNever, H::kScreen, "Ctrl-L",
            [](Viewer& v, KeyEvent) { v.RedrawScreen(); }),
      Plain(kCtrlZ, kTyped, kAlways, kNever, H::kScreen, "Ctrl-Z",
            [](Viewer& v, KeyEvent) { v.StopForShell(); }),
      // Leaving.
      Plain('Q', kBlind, kAlways, kNever, H::kQuit, "Q",
            [](Viewer& v, KeyEvent) { v.quit_ = true; }),
      // With two or more sections Esc opens the section menu.
      Plain(keys::kEsc, kBlind, kAlways, KeyNeed::kSections, H::kQuit, "Esc",
            [](Viewer& v, KeyEvent) {
              // The same test that NeedHolds makes for kSections, the row's leaves_page condition:
              // Esc counts as leaving the page just when it opens the menu, not when it asks about
              // quitting. Change the two together.
              if (v.image_.header().sectionCount() > 1) {
                v.OpenSectionMenu();
              } else {
                v.QuitQuestion();
              }
            }),
  };
  return kRows;
}

// Lets code that sees only the forward declaration of Viewer in the header read the table.
std::span<const KeyRow> KeyTable() {
  return Viewer::KeyRows();
}

// A typed 'f' is folded and finds the kBlind 'F' row, while 'n' and 'N' find a kTyped row each.
// 'D' finds none, because only 'd' is in the table. The row's `enabled` condition is not looked at
// here, so the caller has to ask NeedHolds before it runs the handler.
const KeyRow* FindKeyRow(KeyEvent key) {
  const uint8_t upper = Keyboard::UpperCaseCode(key.code);
  for (const KeyRow& row : KeyTable()) {
    // Plain and extended codes overlap: 54h is Ctrl-Right as an extended key and 'T' as a plain
    // one.
    if (row.extended != key.extended) continue;
    const uint8_t code = row.match == KeyCase::kTyped ? key.code : upper;
    // For most rows first equals last; the digits' row takes '0' to '9', and its handler learns
    // from the key which one was typed.
    if (code >= row.first && code <= row.last) return &row;
  }
  return nullptr;
}

// Secure mode overrides the rights in the header: output, printing and programs are refused
// whatever the book allows. The section condition does not depend on it.
bool NeedHolds(KeyNeed need, const ManuscriptHeader& header, bool secure) {
  switch (need) {
    case KeyNeed::kNever:
      return false;
    case KeyNeed::kAlways:
      return true;
    case KeyNeed::kSections:
      return header.sectionCount() > 1;
    case KeyNeed::kFileOutput:
      return !secure && header.fileOutputAllowed();
    case KeyNeed::kPrinting:
      return !secure && header.printingAllowed();
    case KeyNeed::kPrograms:
      return !secure;
  }
  // Reached only with a value outside the enum. The switch has no default, so a compiler that
  // checks for unhandled enum values can point out a new KeyNeed.
  return false;
}

// For each HelpLine in turn the whole key table is searched for rows that point to it, so a line's
// keys need not stand together there. The rows' `enabled` conditions are not consulted: the list
// is the same for every book and also names keys that this one disables.
std::string KeyHelpText() {
  // Each line is put together in a buffer of its own and appended once:
  // every book carries this code.
  std::string text;
  // Holds no terminating zero; `n` is the length in use.
  char line[kHelpLineRoom];
  for (size_t i = 0; i < kHelpTexts.size(); ++i) {
    const HelpText& help = kHelpTexts[i];
    size_t n = 0;
    const auto put = [&](const char* s, size_t length) {
      // `n` never passes 95, so this difference cannot wrap below zero, and a byte for the line
      // end is always left.
      length = std::min(length, sizeof line - 1 - n);
      std::memcpy(line + n, s, length);
      n += length;
    };
    const auto pad = [&](size_t count) {
      count = std::min(count, sizeof line - 1 - n);
      std::memset(line + n, ' ', count);
      n += count;
    };
    if (!help.group) {
      pad(kNamesIndent);
      for (const KeyRow& row : KeyTable()) {
        // kNone equals kCount, which `i` never reaches, so rows marked with it drop out without a
        // test of their own.
        if (static_cast<size_t>(row.help) != i || row.name[0] == '\0') continue;
        // Past the indent a name already stands on the line, so a blank separates the next one
        // from it.
        if (n > kNamesIndent) pad(1);
        put(row.name, std::strlen(row.name));
      }
      if (n == kNamesIndent) continue;  // no key of this line in the table
      // Names too long for their column still leave two blanks before the
      // text.
      pad(n + 2 > kTextColumn ? 2 : kTextColumn - n);
    }
    put(help.text, std::strlen(help.text));
    // Fits without a check, thanks to the byte that put and pad leave free.
    line[n++] = '\n';
    text.append(line, n);
  }
  return text;
}

}  // namespace quire
