// SPDX-License-Identifier: MIT
#include "bind/plain_reader.h"

#include <numeric>
#include <string_view>
#include <vector>

#include "bind/character_line.h"
#include "bind/colour_line.h"
#include "bind/cp437_text.h"
#include "bind/overstrike.h"
#include "bind/source_settings.h"
#include "bind/typography.h"
#include "book/line_decoder.h"

namespace quire {

namespace {

// The mark codes that switch a stretch of overstruck text on and off.
uint8_t OnCode(Overstrike s) {
  return s == Overstrike::Bold ? MarkCodes::kBoldOn : MarkCodes::kUnderlineOn;
}
uint8_t OffCode(Overstrike s) {
  return s == Overstrike::Bold ? MarkCodes::kBoldOff : MarkCodes::kUnderlineOff;
}

// One line of plain text as a book line; false after reporting a mistake.
// `*strayBackspace` gets the column of a backspace that is not man's bold
// or underline, or 0.
bool PlainLine(std::vector<SourceChar> chars, int number,
               Typography* typography, SourceDiagnostics* diag, BookLine* line,
               int* strayBackspace) {
  if (IsColourLine(chars))
    return ReadColourLine(chars, 0, number, /*tabStops=*/true, typography, diag,
                          line);
  std::vector<Overstrike> styles;
  *strayBackspace = ReadOverstrike(&chars, &styles);
  // The characters as written (`shown`), and the same with the mark codes
  // of man's emphasis (`marked`), each byte with its source column.
  std::string shown, marked;
  std::vector<int> shownColumns, markedColumns;
  std::vector<size_t> formFeeds;  // where `shown` has a form feed
  Overstrike open = Overstrike::None;
  auto mark = [&](uint8_t code, int column) {
    marked.push_back(static_cast<char>(code));
    markedColumns.push_back(column);
  };
  for (size_t k = 0; k < chars.size(); ++k) {
    const SourceChar& c = chars[k];
    if (styles[k] != open) {
      if (open != Overstrike::None) mark(OffCode(open), c.column);
      if (styles[k] != Overstrike::None) mark(OnCode(styles[k]), c.column);
      open = styles[k];
    }
    size_t before = shown.size();
    if (c.code == '\t') {
      shown.append(8 - shown.size() % 8, ' ');
    } else if (c.code == '\f') {
      formFeeds.push_back(shown.size());
      shown.push_back(static_cast<char>(kFormFeedByte));
    } else if (c.code == '\r') {
      diag->Error(number, c.column, "a carriage return inside a line");
      return false;
    } else if (!typography->Append(c, number, &shown)) {
      return false;
    }
    shownColumns.insert(shownColumns.end(), shown.size() - before, c.column);
    marked.append(shown, before);
    markedColumns.insert(markedColumns.end(), shown.size() - before, c.column);
  }
  if (open != Overstrike::None)
    mark(OffCode(open), chars.empty() ? 1 : chars.back().column);
  // A form feed is a page break in a text line; in a line that must be
  // stored as characters it shows as the blank it is on the screen, and
  // such a line cannot hold emphasis: it keeps the characters.
  std::string characters = shown;
  for (size_t at : formFeeds)
    characters[at] = ' ';
  if (MisreadAsText(characters)) {
    *line = CharacterLine(characters, std::move(shownColumns), number);
  } else {
    *line = BookLine();
    line->sourceLine = number;
    line->text = std::move(marked);
    line->columns = std::move(markedColumns);
  }
  return true;
}

// True when every byte of `raw` is a printable ASCII character or a tab:
// each is then one character of one column that no step of reading
// changes, but for the tab's blanks.
bool IsPrintableAscii(std::string_view raw) {
  for (char c : raw)
    if ((static_cast<uint8_t>(c) < 0x20 && c != '\t') ||
        static_cast<uint8_t>(c) >= 0x7F)
      return false;
  return true;
}

// A line of printable ASCII and tabs as PlainLine would make it, without
// taking it apart into characters first.
void AsciiLine(std::string_view raw, int number, BookLine* line) {
  std::string text;
  std::vector<int> columns;
  if (raw.find('\t') == std::string_view::npos) {
    text = raw;
    columns.resize(raw.size());
    std::iota(columns.begin(), columns.end(), 1);
  } else {
    // A tab goes on to the next multiple of eight, in blanks that all come
    // from its column.
    size_t size = 0;
    for (char c : raw)
      size += c == '\t' ? 8 - size % 8 : 1;
    text.resize(size);
    columns.resize(size);
    size_t at = 0;
    for (size_t k = 0; k < raw.size(); ++k) {
      const size_t count = raw[k] == '\t' ? 8 - at % 8 : 1;
      for (size_t e = at + count; at < e; ++at) {
        text[at] = raw[k] == '\t' ? ' ' : raw[k];
        columns[at] = static_cast<int>(k + 1);
      }
    }
  }
  if (MisreadAsText(text)) {
    *line = CharacterLine(text, std::move(columns), number);
  } else {
    line->sourceLine = number;
    line->text = std::move(text);
    line->columns = std::move(columns);
  }
  line->verbatim = true;
}

}  // namespace

bool ReadPlainSource(const std::string& file, std::string_view text,
                     const SourceOptions& options, BookSource* book,
                     SourceDiagnostics* diag) {
  *book = BookSource();
  book->file = file;
  ApplySourceSettings(options, book);
  const int before = diag->errorCount();
  Typography typography(options.strict, diag);
  if (!options.cp437 && NeedsUnicode(text, typography.cp437())) {
    book->utf8 = true;
    typography.KeepAsWritten(&book->unicode);
  }
  // The first line with a backspace man's emphasis does not explain.
  int strayLines = 0, strayLine = 0, strayColumn = 0;
  ForEachSourceLine(text, [&](int number, std::string_view raw) {
    BookLine line;
    if (IsPrintableAscii(raw)) {
      AsciiLine(raw, number, &line);
      book->lines.push_back(std::move(line));
      return;
    }
    std::vector<SourceChar> chars;
    if (!DecodeSourceLine(number, raw, &chars, diag)) return;
    typography.Prepare(&chars, number);
    int stray = 0;
    const bool ok =
        PlainLine(std::move(chars), number, &typography, diag, &line, &stray);
    if (stray != 0 && strayLines++ == 0) {
      strayLine = number;
      strayColumn = stray;
    }
    if (ok) {
      // Plain text is shown as written: a long line wraps keeping every
      // character, its continuations marked.
      line.verbatim = true;
      book->lines.push_back(std::move(line));
    }
  });
  if (strayLines > 0)
    diag->Warning(
        strayLine, strayColumn,
        "a backspace that is neither bold (c, backspace, c) nor "
        "underline (_, backspace, c) is left out with what it "
        "strikes out" +
            (strayLines == 1   ? std::string()
             : strayLines == 2 ? " (and on 1 more line)"
                               : " (and on " + std::to_string(strayLines - 1) +
                                     " more lines)"));
  typography.ReportReplacements();
  // Wrapped where the screen ends, as a pager wraps: 80 less the margin.
  FinishBookSource(options, SourceOptions::kWrapScreen, book, diag);
  return diag->errorCount() == before;
}

}  // namespace quire
