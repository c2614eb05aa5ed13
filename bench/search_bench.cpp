// SPDX-License-Identifier: MIT
// Global searches (F) for words that are not in the book, over a real full
// book: English text, as many of its lines as the text block takes, bound
// as quire-bind binds it (phrase coded). Beside each, one memmem over that
// book's plain source text: the floor for any search of the same text.
// The search runs through F on a headless console, prompt, scope
// question, progress figures and failure notice included. Two words: one
// with a rare letter, where the scan skips the lines that cannot hold it
// without decoding them, and one of common letters only, where every line
// is decoded. Prints the times, their ratios and the goal; exits 1 when
// either misses it.
//
//   build/bench/search_bench [rounds] [TEXT...]
//   (default texts: the licences in /usr/share/common-licenses)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "book/classic_image.h"
#include "book/manuscript_image.h"
#include "find_timing.h"
#include "full_book.h"
#include "platform/headless_console.h"
#include "screen/keyboard.h"
#include "search/text_search.h"
#include "viewer/viewer.h"

namespace {

using quire::ManuscriptImage;

// A word whose letter q only few stored bytes can give, and one whose
// letters every phrase is full of.
constexpr const char* kMissing[] = {"quagmire", "seaside"};
constexpr double kGoal = 3.0;  // the search within 3x of the floor

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  std::vector<std::string> files(argv + std::min(argc, 2), argv + argc);
  if (files.empty()) files = LicenceTexts();

  auto image = std::make_unique<ManuscriptImage>();
  std::string plain, why;
  size_t count = 0;
  if (!BindFullBook(files, image.get(), &plain, &count, &why)) {
    std::fprintf(stderr, "search_bench: %s\n", why.c_str());
    return 1;
  }
  quire::HeadlessConsole console(25);
  quire::ClassicImage book(*image);
  quire::Viewer viewer(console, book);
  if (!viewer.StartViewer()) return 1;
  std::printf(
      "book: %zu lines of %zu texts, %zu bytes of source text"
      " (one more line does not fit)\n",
      count, files.size(), plain.size());

  bool ok = true;
  for (const char* word : kMissing) {
    const size_t m = std::strlen(word);
    double best_memmem = 1e9;
    for (int r = 0; r < rounds; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      const void* hit = memmem(plain.data(), plain.size(), word, m);
      auto t1 = std::chrono::steady_clock::now();
      if (hit != nullptr) {
        std::fprintf(stderr, "search_bench: \"%s\" occurs in the text\n",
                     word);
        return 1;
      }
      best_memmem = std::min(best_memmem, Seconds(t1 - t0));
    }

    const double best_search = BestFindMiss(console, viewer, word, rounds);
    if (best_search < 0) {
      std::fprintf(stderr, "search_bench: the search did not fail\n");
      return 1;
    }

    const double ratio = best_search / best_memmem;
    const bool met = ratio <= kGoal;
    ok = ok && met;
    std::printf("\"%s\":\n", word);
    std::printf("  memmem over the source text:  %8.1f us\n",
                best_memmem * 1e6);
    std::printf("  global search (F):            %8.1f us\n",
                best_search * 1e6);
    std::printf("  ratio: %.1fx (goal: within %.0fx): %s\n", ratio, kGoal,
                met ? "met" : "MISSED");
  }
  return ok ? 0 : 1;
}
