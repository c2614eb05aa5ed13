// SPDX-License-Identifier: MIT
// A 50 MB book, far beyond what the classic blocks hold, bound in the wide
// layout as quire-bind binds it: the licence texts of
// /usr/share/common-licenses repeated until the text passes 50 MB, each
// line numbered. Measures the bind, then a full-book global search (F)
// for a word the book does not hold, through F on a headless console
// (prompt, scope question, progress figures and failure notice
// included), beside one memmem over the same source text: the floor for
// any search of it. Prints the times and the ratio against the goal;
// exits 1 when the search misses it. (The start-up of such a book against
// the GPL-3 book is measured by bench/large_book_startup.sh.)
//
//   build/bench/large_book_bench [megabytes]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bind/book_builder.h"
#include "bind/book_file.h"
#include "bind/book_source.h"
#include "find_timing.h"
#include "full_book.h"
#include "platform/headless_console.h"
#include "screen/keyboard.h"
#include "search/text_search.h"
#include "viewer/viewer.h"

namespace {

constexpr const char* kMissing = "quagmire";
constexpr double kGoal = 3.0;  // the search within 3x of the floor

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes =
      argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 50;
  // The source: every licence line, numbered, until the size is reached.
  std::vector<std::string> lines;
  for (const std::string& file : LicenceTexts()) {
    std::string text, why;
    if (!quire::ReadWholeFile(file, &text, &why)) continue;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (line.size() < 200 && line.find_first_of("\t\f<~\\") == line.npos &&
          std::all_of(line.begin(), line.end(),
                      [](char c) { return c >= ' ' && c < 127; }))
        lines.push_back(line);
      at = end + 1;
    }
  }
  if (lines.empty()) {
    std::fprintf(stderr, "large_book_bench: no licence texts\n");
    return 1;
  }
  quire::BookSource source;
  source.file = "large.txt";
  source.title = "Large book";
  std::string plain;
  for (size_t n = 0; plain.size() < megabytes << 20; ++n) {
    quire::BookLine line;
    line.sourceLine = static_cast<int>(n + 1);
    line.text = std::to_string(n + 1) + " " + lines[n % lines.size()];
    plain += line.text;
    plain += '\n';
    source.lines.push_back(std::move(line));
  }
  if (plain.find(kMissing) != std::string::npos) {
    std::fprintf(stderr, "large_book_bench: \"%s\" occurs in the text\n",
                 kMissing);
    return 1;
  }

  quire::BoundBook bound;
  std::string why;
  const auto b0 = std::chrono::steady_clock::now();
  if (!quire::BindBook(source, &bound, &why)) {
    std::fprintf(stderr, "large_book_bench: %s\n", why.c_str());
    return 1;
  }
  const auto b1 = std::chrono::steady_clock::now();
  std::unique_ptr<quire::BookImage> book = quire::ReadBoundBook(bound, &why);
  if (!book || book->layout() != quire::BookLayout::Wide) {
    std::fprintf(stderr, "large_book_bench: not a wide book: %s\n",
                 why.c_str());
    return 1;
  }
  std::printf("book: %u lines, %zu bytes of source text, %zu stored\n",
              book->lineCount(), plain.size(), book->text().size);
  std::printf("  bound (coding and layout, no reading or writing) in %.2f s\n",
              Seconds(b1 - b0));

  quire::HeadlessConsole console(25);
  quire::Viewer viewer(console, *book);
  if (!viewer.StartViewer()) return 1;

  double best_memmem = 1e9;
  for (int r = 0; r < 3; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    const void* hit =
        memmem(plain.data(), plain.size(), kMissing, std::strlen(kMissing));
    auto t1 = std::chrono::steady_clock::now();
    if (hit != nullptr) return 1;
    best_memmem = std::min(best_memmem, Seconds(t1 - t0));
  }
  const double best_search = BestFindMiss(console, viewer, kMissing, 3);
  if (best_search < 0) {
    std::fprintf(stderr, "large_book_bench: the search did not fail\n");
    return 1;
  }
  const double ratio = best_search / best_memmem;
  const bool met = ratio <= kGoal;
  std::printf("\"%s\", not in the book:\n", kMissing);
  std::printf("  memmem over the source text:  %8.1f ms\n", best_memmem * 1e3);
  std::printf("  global search (F):            %8.1f ms\n", best_search * 1e3);
  std::printf("  ratio: %.1fx (goal: within %.0fx): %s\n", ratio, kGoal,
              met ? "met" : "MISSED");
  return met ? 0 : 1;
}
