// SPDX-License-Identifier: MIT
#include "bind/source_reader.h"

#include "bind/book_menu.h"
#include "bind/character_line.h"
#include "bind/header_utf8.h"
#include "bind/line_wrap.h"
#include "bind/typography.h"
#include "book/line_decoder.h"
#include "book/manuscript_image.h"
#include "book/wide_image.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

constexpr int kScreenColumns = 80;

// The decoded length of a stored line (what GetLineText gives, before it
// cuts at 255), and the source column of the first character past 255.
size_t LineLength(const BookLine& line, int* columnPast) {
  auto column = [&](size_t k) {
    return k < line.columns.size() ? line.columns[k] : 1;
  };
  if (line.isCells) {
    if (line.cells.size() > kMaxLineText) *columnPast = column(kMaxLineText);
    return line.cells.size();
  }
  size_t length = 0;
  for (size_t k = 0; k < line.text.size(); ++k) {
    length += static_cast<uint8_t>(line.text[k]) == kTabByte ? kTabBlanks : 1;
    if (length > kMaxLineText && *columnPast == 0) *columnPast = column(k);
  }
  return length;
}

}  // namespace

bool DecodeSourceLine(int number, std::string_view raw,
                      std::vector<SourceChar>* chars, SourceDiagnostics* diag) {
  int bad = 0;
  if (!DecodeUtf8(raw, chars, &bad)) {
    diag->Error(number, bad,
                "invalid UTF-8 (a source is UTF-8; convert a Latin-1 file "
                "with iconv -f LATIN1 -t UTF-8)");
    return false;
  }
  if (number == 1 && !chars->empty() && chars->front().code == 0xFEFF)
    chars->erase(chars->begin());
  return true;
}

std::string DefaultTitle(const std::string& file, std::string* utf8) {
  std::string base = file.substr(file.find_last_of('/') + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  std::vector<SourceChar> chars;
  int bad;
  SourceDiagnostics none(file);
  Typography typography(/*strict=*/false, &none);
  std::string title;
  if (!DecodeUtf8(base, &chars, &bad)) chars.clear();
  // The name as written, when it is UTF-8 at all.
  if (utf8 != nullptr)
    *utf8 = chars.empty() ? std::string() : CutToCharacters(base, H::kTitleMax);
  typography.Prepare(&chars, 0, /*count=*/false);
  for (const SourceChar& c : chars) {
    uint8_t b;
    std::string form = typography.cp437().ToByte(c.code, &b)
                           ? std::string(1, static_cast<char>(b))
                           : typography.PlainForm(c.code);
    for (char& f : form)
      if (static_cast<uint8_t>(f) < 0x20) f = '?';
    title += form;
  }
  if (title.size() > H::kTitleMax) title.resize(H::kTitleMax);
  return title;
}

void FinishBookSource(const SourceOptions& options, int defaultWrap,
                      BookSource* book, SourceDiagnostics* diag) {
  int wrap =
      options.wrap == SourceOptions::kWrapDefault ? defaultWrap : options.wrap;
  if (wrap == SourceOptions::kWrapScreen)
    wrap = std::max(kScreenColumns - book->margin, SourceOptions::kMinWrap);
  WrapBookLines(wrap, book);
  const int folded = book->margin;
  const bool foldedMargin = FoldMarginIntoLines(book);
  // Coloured lines keep the format's rule, no margin on the screen; say so
  // rather than let the screen and the output differ silently.
  if (book->margin != 0) {
    const BookLine* first = nullptr;
    int count = 0;
    for (const BookLine& line : book->lines)
      if (line.isCells && !line.textCells && count++ == 0) first = &line;
    if (first)
      diag->Warning(first->sourceLine, 1,
                    "a line of coloured cells has no margin on screen, while "
                    "files and printouts put the margin of " +
                        std::to_string(book->margin) + " before it" +
                        (count == 2  ? " (1 more such line)"
                         : count > 2 ? " (" + std::to_string(count - 1) +
                                           " more such lines)"
                                     : std::string()));
  }
  for (const BookLine& line : book->lines) {
    int column = 0;
    if (LineLength(line, &column) <= kMaxLineText) continue;
    std::string message =
        "line longer than " + std::to_string(kMaxLineText) + " characters";
    if (foldedMargin)
      message += " with the margin of " + std::to_string(folded) +
                 " written into it (the book has lines stored as characters)";
    if (wrap <= 0) message += "; --wrap=COLS reflows long lines";
    diag->Error(line.sourceLine, column, message);
  }
  // The wide layout's limit: a book of more lines than the classic blocks
  // hold is bound in the wide layout.
  constexpr size_t kMaxLines = WideLayout::kMaxLines;
  if (book->lines.size() > kMaxLines) {
    // Wrapping makes more lines than the source has: say so, or the place
    // named would seem to lie well inside the limit.
    bool wrapped = false;
    for (size_t k = 1; k <= kMaxLines && !wrapped; ++k)
      wrapped = book->lines[k].sourceLine == book->lines[k - 1].sourceLine;
    diag->Error(book->lines[kMaxLines].sourceLine, 1,
                "more than " + std::to_string(kMaxLines) + " lines" +
                    (wrapped ? " once wrapped (a wrapped line counts once "
                               "for each of its pieces)"
                             : ""));
  }
  if (!book->titleSet) book->title = DefaultTitle(book->file, &book->titleUtf8);
  FitSections(book);
  DefaultInformation(book);
  // A text code page 437 holds keeps a title or info line (a file name, an
  // option's) that it does not hold as written: its lines, code page 437
  // bytes without stand-ins, are stored in UTF-8 as they are.
  if (!options.cp437 && !book->utf8 && HeaderNeedsUnicode(*book))
    book->utf8 = true;
}

}  // namespace quire
