// SPDX-License-Identifier: MIT
// The viewer's keys, one row each: which key it is, whether the book
// enables it (output rights, sections), whether it leaves the page (and so
// ends the marks of the last search), where the help window and --help
// name it, and the Viewer operation it runs. The key loop's dispatch, the
// marks' rule, the help window and --help all read this one table, so a
// new key is one new row.
#ifndef QUIRE_VIEWER_KEY_TABLE_H_
#define QUIRE_VIEWER_KEY_TABLE_H_

#include <cstdint>
#include <span>
#include <string>

#include "platform/key_event.h"

namespace quire {

struct ManuscriptHeader;
class Viewer;

/// A condition on the book that a row depends on.
enum class KeyNeed : uint8_t {
  kNever,       // never holds (a key that never leaves the page)
  kAlways,      // always holds
  kSections,    // two or more sections
  kFileOutput,  // outputRights allow sending to a file, and not secure
  kPrinting,    // outputRights allow printing, and not secure
  kPrograms,    // programs may run: not secure
};

/// How a row compares its code with a key's.
enum class KeyCase : uint8_t {
  kBlind,  // with the upper-cased code: "f" is F
  kTyped,  // with the code as typed: "n" and "N" are two keys
};

/// The lines of the key list, in the order the help shows them. A group
/// line names a group; every other line gathers the rows that point to it.
enum class HelpLine : uint8_t {
  kMovingGroup,
  kLine,
  kPage,
  kHalfPage,
  kFirstPage,
  kLastPage,
  kColumn,
  kTabLeft,
  kTabRight,
  kGoToLine,
  kSectionMenu,
  kSearchingGroup,
  kFindText,
  kFindPattern,
  kRepeatPattern,
  kMoreGroup,
  kOutput,
  kBoxes,
  kScreen,
  kQuit,
  kCount,
  kNone = kCount,  // a key that the help does not name (an alias)
};

struct KeyRow {
  bool extended;
  /// The codes the row takes, first..last (a range for the digits).
  uint8_t first;
  uint8_t last;
  KeyCase match;
  /// The row does nothing unless this holds for the book.
  KeyNeed enabled;
  /// When this holds (and the row is enabled) the key leaves the page.
  KeyNeed leaves_page;
  HelpLine help;
  /// The key's name in the help ("PgDn", "Ctrl-F7"), or "" for none.
  const char* name;
  /// What the key does; it gets the key as typed.
  void (*handler)(Viewer& viewer, KeyEvent key);
};

/// Every key of the viewer, in the order dispatch tries them.
std::span<const KeyRow> KeyTable();

/// The first row that takes `key` (as typed), or nullptr. A kBlind row
/// is compared with the upper-cased code, a kTyped row with the code.
const KeyRow* FindKeyRow(KeyEvent key);

/// Whether `need` holds for the book with this header. In `secure` mode
/// (QUIRE_SECURE) no file is written, nothing printed and no program run.
bool NeedHolds(KeyNeed need, const ManuscriptHeader& header,
               bool secure = false);

/// The key list as the help window and --help show it, one line end
/// after each line: group names at the left, each other line the names of
/// its keys and what they do.
std::string KeyHelpText();

}  // namespace quire

#endif  // QUIRE_VIEWER_KEY_TABLE_H_
