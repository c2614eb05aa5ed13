// SPDX-License-Identifier: MIT
// The seam between the kinds of source and the rest of quire-bind. Each
// kind of source (the markup of markup_reader.h, plain text, ...) has a
// reader of its own with the SourceReader shape: it fills one BookSource,
// using the steps that all readers share (the typographic replacement of
// typography.h, colour lines, the literal storage of character_line.h,
// and FinishBookSource for wrapping and the limits). The builder, the
// phrase coder and the book writer see only the BookSource.
#ifndef QUIRE_BIND_SOURCE_READER_H_
#define QUIRE_BIND_SOURCE_READER_H_

#include <string>
#include <string_view>
#include <vector>

#include "bind/book_source.h"
#include "bind/cp437_text.h"
#include "bind/source_diagnostics.h"

namespace quire {

struct SourceOptions {
  /// Wrapping: the reader's own default, or the screen's width minus the
  /// book's margin; any other value is a width in columns, 0 for none.
  static constexpr int kWrapDefault = -1;
  static constexpr int kWrapScreen = -2;
  static constexpr int kMinWrap = 20;
  static constexpr int kMaxWrap = 255;

  bool strict = false;  // refuse characters code page 437 lacks
  /// Replace what code page 437 lacks even where the book could keep it.
  bool cp437 = false;
  int wrap = kWrapDefault;

  /// Settings given on the command line (see source_settings.h); -1 and
  /// empty mean not given.
  int margin = -1;
  int colours = -1;
  int menuStyle = -1;
  int output = -1;  // the outputRights value: 0 none .. 3 both
  bool titleGiven = false;
  std::string title;              // UTF-8
  std::vector<std::string> info;  // UTF-8
  /// Markdown: every heading level down to this one starts a section; 0:
  /// the two highest levels the document uses.
  int sectionLevel = 0;
  /// The reader was chosen from the source's name and first line, not by
  /// an option: a reader says where it gives the text a meaning the
  /// author may not have meant.
  bool kindFromSource = false;
};

/// A source reader: reads `text`, the whole source, into `*book` (whose
/// `file` becomes `file`, the name messages use), reporting every mistake
/// to `*diag`. Returns false when it reported an error.
using SourceReader = bool (*)(const std::string& file, std::string_view text,
                              const SourceOptions& options, BookSource* book,
                              SourceDiagnostics* diag);

/// Calls `each(number, line)` for every line of `text` (1-based numbers),
/// without its line feed and without a carriage return before it.
template <typename Each>
void ForEachSourceLine(std::string_view text, Each each) {
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(++number, line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

/// Splits source line `number` into characters, leaving out a byte order
/// mark at the start of the file. Bad UTF-8 is reported (with the advice
/// to convert the file) and gives false.
bool DecodeSourceLine(int number, std::string_view raw,
                      std::vector<SourceChar>* chars, SourceDiagnostics* diag);

/// The title a book gets from its file name: without directory and
/// extension, cut to the title's field, as code page 437; with `utf8`, as
/// written there too (empty for a name that is not UTF-8).
std::string DefaultTitle(const std::string& file, std::string* utf8 = nullptr);

/// The steps after reading, shared by every reader: wraps the lines (at
/// `options.wrap`, or at `defaultWrap` when that is kWrapDefault), writes
/// the margin into the lines when character lines need it, checks the
/// length of every line and the number of lines, and gives an untitled
/// book its default title; a book whose header strings code page 437 does
/// not hold keeps its characters. Reports to `*diag`.
void FinishBookSource(const SourceOptions& options, int defaultWrap,
                      BookSource* book, SourceDiagnostics* diag);

}  // namespace quire

#endif  // QUIRE_BIND_SOURCE_READER_H_
