// SPDX-License-Identifier: MIT
#include "bind/plain_reader.h"

#include <vector>

#include "bind/character_line.h"
#include "bind/colour_line.h"
#include "bind/cp437_text.h"
#include "bind/source_settings.h"
#include "bind/typography.h"
#include "book/line_decoder.h"

namespace quire {

namespace {

// One line of plain text as a book line; false after reporting a mistake.
bool PlainLine(const std::vector<SourceChar>& chars, int number,
               Typography* typography, SourceDiagnostics* diag,
               BookLine* line) {
  if (IsColourLine(chars))
    return ReadColourLine(chars, 0, number, /*tabStops=*/true, typography, diag,
                          line);
  std::string bytes;
  std::vector<int> columns;
  std::vector<size_t> formFeeds;  // where the source has a form feed
  for (const SourceChar& c : chars) {
    size_t before = bytes.size();
    if (c.code == '\t') {
      bytes.append(8 - bytes.size() % 8, ' ');
    } else if (c.code == '\f') {
      formFeeds.push_back(bytes.size());
      bytes.push_back(static_cast<char>(kFormFeedByte));
    } else if (c.code == '\r') {
      diag->Error(number, c.column, "a carriage return inside a line");
      return false;
    } else if (!typography->Append(c, number, &bytes)) {
      return false;
    }
    columns.insert(columns.end(), bytes.size() - before, c.column);
  }
  // A form feed is a page break in a text line; in a line that must be
  // stored as characters it shows as the blank it is on the screen.
  std::string shown = bytes;
  for (size_t at : formFeeds)
    shown[at] = ' ';
  if (MisreadAsText(shown)) {
    *line = CharacterLine(shown, std::move(columns), number);
  } else {
    *line = BookLine();
    line->sourceLine = number;
    line->text = std::move(bytes);
    line->columns = std::move(columns);
  }
  return true;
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
  ForEachSourceLine(text, [&](int number, std::string_view raw) {
    std::vector<SourceChar> chars;
    BookLine line;
    if (!DecodeSourceLine(number, raw, &chars, diag)) return;
    typography.Prepare(&chars, number);
    if (PlainLine(chars, number, &typography, diag, &line)) {
      // Plain text is shown as written: a long line wraps keeping every
      // character, its continuations marked.
      line.verbatim = true;
      book->lines.push_back(std::move(line));
    }
  });
  typography.ReportReplacements();
  // Wrapped where the screen ends, as a pager wraps: 80 less the margin.
  FinishBookSource(options, SourceOptions::kWrapScreen, book, diag);
  return diag->errorCount() == before;
}

}  // namespace quire
