// SPDX-License-Identifier: MIT
// The pattern search's miss over a whole real book, next to F's. The book
// is bound by quire-bind from licence texts that ship with Debian (GPL-3
// first, then the others, again from the start as often as needed), as
// many of their lines as fill the text block. Each search runs from the
// prompt on a headless console, progress figures and notice included; the
// best of the rounds is shown.
//
//   build/bench/pattern_search_bench [rounds]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bind/book_file.h"
#include "book/classic_image.h"
#include "book/manuscript_image.h"
#include "platform/headless_console.h"
#include "viewer/viewer.h"

namespace {

constexpr const char* kTexts[] = {"GPL-3",   "GFDL-1.3", "Apache-2.0",
                                  "MPL-2.0", "LGPL-2.1", "Artistic"};
constexpr const char* kMissing = "quagmire";

std::vector<std::string> LicenceLines() {
  std::vector<std::string> lines;
  for (const char* name : kTexts) {
    std::ifstream in(std::string("/usr/share/common-licenses/") + name);
    std::string line;
    while (std::getline(in, line)) {
      // A source line starting with a dot is written with two.
      if (!line.empty() && line[0] == '.') line.insert(0, 1, '.');
      lines.push_back(line);
    }
  }
  return lines;
}

// Binds the first `count` lines of the texts, over and over, into `book`.
bool Bind(const std::string& build, const std::vector<std::string>& lines,
          int count, const std::string& dir, const std::string& book) {
  const std::string source = dir + "/book.txt";
  std::ofstream out(source);
  out << ".title Licences\n";
  for (int i = 0; i < count; ++i)
    out << lines[i % lines.size()] << "\n";
  out.close();
  const std::string command = "'" + build + "/quire-bind' --viewer '" + build +
                              "/quire_unbound' '" + source + "' -o '" + book +
                              "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  // The build directory is the one above bench/.
  std::string self = argv[0];
  const std::string build = self.substr(0, self.rfind('/')) + "/..";
  const std::vector<std::string> lines = LicenceLines();
  if (lines.empty()) {
    std::fprintf(stderr, "pattern_search_bench: no licence texts\n");
    return 1;
  }
  char dir_template[] = "/tmp/pattern-bench.XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr) return 1;
  const std::string book = std::string(dir) + "/book";

  // As many lines as fit: the largest count that binds.
  int lo = 0, hi = quire::ManuscriptHeader::kMaxLines;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (Bind(build, lines, mid, dir, book))
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo == 0 || !Bind(build, lines, lo, dir, book)) {
    std::fprintf(stderr, "pattern_search_bench: cannot bind a book\n");
    return 1;
  }
  std::string exe, err;
  size_t offset = 0;
  if (!quire::ReadWholeFile(book, &exe, &err) ||
      !quire::FindBookBlocks(exe, book, &offset, &err)) {
    std::fprintf(stderr, "pattern_search_bench: %s\n", err.c_str());
    return 1;
  }
  auto image = std::make_unique<quire::ManuscriptImage>();
  image->TakeBytes(reinterpret_cast<const uint8_t*>(exe.data()) + offset,
                   quire::ManuscriptImage::kSize);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);

  quire::HeadlessConsole console(25);
  quire::ClassicImage classic(*image);
  quire::Viewer viewer(console, classic);
  if (!viewer.StartViewer()) return 1;
  const int line_count = viewer.view().lineCount;

  // One search from its prompt; false when it did not end in the notice.
  auto time_search = [&](auto&& run, const std::string& text, double* best) {
    for (int r = 0; r < rounds; ++r) {
      viewer.view().MoveTo(1);
      console.QueueText(text);
      console.QueueKeys({quire::PlainKey(quire::keys::kEnter),
                         quire::PlainKey(quire::keys::kEnter)});
      const long paused = console.paused_ms();
      const auto t0 = std::chrono::steady_clock::now();
      run();
      const auto t1 = std::chrono::steady_clock::now();
      while (console.keys_left() > 0)
        console.ReadKey();  // the spare Enter
      if (console.paused_ms() == paused) return false;
      *best = std::min(*best, Seconds(t1 - t0));
    }
    return true;
  };

  double text_best = 1e9, plain_best = 1e9, regex_best = 1e9;
  const bool ok = time_search([&] { viewer.search().FindText(false); },
                              kMissing, &text_best) &&
                  time_search([&] { viewer.pattern_search().Find(false); },
                              kMissing, &plain_best) &&
                  time_search([&] { viewer.pattern_search().Find(false); },
                              "quag(mire|soil)|bog[0-9]+", &regex_best);
  if (!ok) {
    std::fprintf(stderr, "pattern_search_bench: a search found something\n");
    return 1;
  }
  std::printf("book: %d lines of licence texts, text block full\n", line_count);
  std::printf("F, \"%s\":                    %8.1f us\n", kMissing,
              text_best * 1e6);
  std::printf("/, \"%s\":                    %8.1f us  (%.2fx F)\n", kMissing,
              plain_best * 1e6, plain_best / text_best);
  std::printf("/, \"quag(mire|soil)|bog[0-9]+\": %8.1f us  (%.2fx F)\n",
              regex_best * 1e6, regex_best / text_best);
  return 0;
}
