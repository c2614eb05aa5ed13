// SPDX-License-Identifier: MIT
// The output commands of a TestViewer: the range question, sending to a
// file and printing, with the viewer's in-memory printer port. Also a
// short-named scratch folder for files.
#ifndef QUIRE_TESTS_OUTPUT_FIXTURE_H_
#define QUIRE_TESTS_OUTPUT_FIXTURE_H_

#include <string>

#include "memory_printer_port.h"
#include "output/output_range.h"
#include "output/printing.h"
#include "output/send_to_file.h"
#include "search/section_range.h"
#include "test_util.h"

namespace quire {

struct OutputRig {
  explicit OutputRig(const BookSpec& book, int rows = 25)
      : rows(rows),
        t(book, rows),
        port(t.printer),
        range(t.viewer.search().range()),
        chooser(t.viewer.output_range()),
        send(t.viewer.send_to_file()),
        printing(t.viewer.printing()) {
    // A book of two or more sections opens on its section menu: take the
    // first section.
    if (book.sections.size() >= 2) t.console.QueueKey(PlainKey(keys::kEnter));
    t.viewer.StartViewer();
    t.console.ClearScreens();
  }

  void Keys(std::initializer_list<KeyEvent> keys) { t.console.QueueKeys(keys); }
  void Text(const std::string& text) { t.console.QueueText(text); }
  void Enter() { t.console.QueueKey(PlainKey(keys::kEnter)); }
  void Esc() { t.console.QueueKey(PlainKey(keys::kEsc)); }
  /// True when some screen seen at a key wait had `text` at the start of
  /// the bottom row.
  bool Asked(const std::string& text) const;
  /// The bottom row of every screen seen at a key wait.
  std::vector<std::string> BottomRows() const;

  int rows;
  TestViewer t;
  // The viewer's own output modules and the range it shares with the
  // search.
  MemoryPrinterPort& port;
  SearchRange& range;
  OutputRange& chooser;
  SendToFile& send;
  Printing& printing;
};

/// A fresh folder under /tmp with a short name (the name field holds 37
/// characters), removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// The whole content of `path`, or "<missing>".
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace quire

#endif  // QUIRE_TESTS_OUTPUT_FIXTURE_H_
