// SPDX-License-Identifier: MIT
#include "bind/book_menu.h"

#include <string>

#include "bind/cp437_text.h"
#include "bind/header_utf8.h"
#include "bind/source_settings.h"
#include "book/manuscript_image.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

// The widest title that two columns of the menu hold side by side.
constexpr size_t kTwoColumnTitle = 38;
constexpr size_t kTwoColumnsFrom = 17, kTwoColumnsTo = 32;

// The cut comes before the trim, so a cut that falls just behind a word leaves no blank at the
// end. A text that is short enough still loses its trailing blanks.
std::string Cut(std::string text, size_t max) {
  if (text.size() > max) text.resize(max);
  while (text.ends_with(' '))
    text.pop_back();
  return text;
}

std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void FitSections(BookSource* book) {
  if (book->sections.size() == 1) book->sections.clear();
  // Taken after a single section has been dropped, so n is then 0. With 16 or 33 sections the
  // titles stay whole.
  const size_t n = book->sections.size();
  if (n >= kTwoColumnsFrom && n <= kTwoColumnsTo)
    for (BookSection& s : book->sections) {
      s.title = Cut(s.title, kTwoColumnTitle);
      s.titleUtf8 = CutToCharacters(s.titleUtf8, kTwoColumnTitle);
    }
}

void DefaultInformation(BookSource* book) {
  if (!book->info.empty()) return;
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept. A name that ends in a slash
  // leaves nothing and takes the fallback.
  std::string file = book->file.substr(book->file.find_last_of('/') + 1);
  if (file.empty()) file = "standard input";
  const size_t max = H::kInfoLineMax;
  // The book's title and its file's name say themselves as written; the
  // rest is the binder's.
  const std::string bound = "Bound from " + file + " by quire-bind.";
  // Decoded only as a test: a name that is not valid UTF-8 leaves its entry empty, so that the
  // code page 437 form speaks for it.
  std::vector<SourceChar> chars;
  int bad = 0;
  book->infoUtf8 = {CutToCharacters(book->titleUtf8, max), "",
                    DecodeUtf8(bound, &chars, &bad)
                        ? CutToCharacters(bound, max)
                        : std::string()};
  // infoUtf8 covers the first three of these lines; the others are plain ASCII and need no second
  // form.
  book->info = {
      Cut(book->title, max),
      "",
      Cut("Bound from " + SettingText(file) + " by quire-bind.", max),
      Counted(book->lines.size(), "line", "lines") + ", " +
          (book->sections.empty()
               ? std::string("no sections")
               : Counted(book->sections.size(), "section", "sections")) +
          ".",
      "",
      "Press H for the keys.",
  };
}

}  // namespace quire
