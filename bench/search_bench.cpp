// SPDX-License-Identifier: MIT
// The searches' full-book misses beside their floors, over a real full
// book: English text, as many of its lines as the text block takes, bound
// as quire-bind binds it (phrase coded).
//   - F for a word of rare letters (the scan skips the lines that cannot
//     hold its rarest letter without decoding them) and one of common
//     letters (every line is read), against one memmem over the book's
//     plain source text;
//   - / for the same two words and an alternation, against one match of
//     the same compiled pattern (same options) over the whole source text
//     at once, the cheaper of the library's interpreter and its machine
//     code.
// Each search runs from its prompt on a headless console, scope question,
// progress figures and notice included, and compiles its pattern, as the
// reader's does. The figures are instructions where callgrind is installed
// (the bench runs itself under it and counts only the measured calls,
// each after one unmeasured run), else the median of many timed runs.
// Prints every figure, its floor and the ratio; exits 1 when one misses.
//
//   build/bench/search_bench [--timed] [rounds]
#include <dirent.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "book/classic_image.h"
#include "book/manuscript_image.h"
#include "full_book.h"
#include "platform/headless_console.h"
#include "screen/keyboard.h"
#include "search/line_matcher.h"
#include "search/pattern_search.h"
#include "search/regex_pattern.h"
#include "search/text_search.h"
#include "viewer/view_state.h"
#include "viewer/viewer.h"

namespace {

using quire::ManuscriptImage;

constexpr double kGoal = 3.0;  // each search within 3x of its floor

enum class Kind { Text, Pattern };

struct Case {
  Kind kind;
  const char* what;
  const char* text;
};

// Rare letters (q: few stored bytes give it), common letters (every phrase
// is full of them), and an alternation whose branches the scan must all
// look for.
constexpr Case kCases[] = {
    {Kind::Text, "rare letters", "quagmire"},
    {Kind::Text, "common letters", "seaside"},
    {Kind::Pattern, "rare letters", "quagmire"},
    {Kind::Pattern, "common letters", "seaside"},
    {Kind::Pattern, "alternation", "quag(mire|soil)|bog[0-9]+"},
};

// Everything one measurement needs.
struct Bench {
  std::unique_ptr<ManuscriptImage> image = std::make_unique<ManuscriptImage>();
  std::string plain;
  size_t lines = 0;
  size_t texts = 0;
  std::unique_ptr<quire::HeadlessConsole> console;
  std::unique_ptr<quire::ClassicImage> book;
  std::unique_ptr<quire::Viewer> viewer;
};

// The full book of the licence texts; or, with `plainFile`, of the text
// that file holds (the counting run binds once what its parent chose).
bool SetUp(Bench* b, const char* plainFile, std::string* why) {
  if (plainFile != nullptr) {
    std::ifstream in(plainFile);
    b->plain.assign(std::istreambuf_iterator<char>(in), {});
    if (!BindPlainText(b->plain, b->image.get())) {
      *why = "the text does not bind";
      return false;
    }
  } else {
    const std::vector<std::string> files = LicenceTexts();
    b->texts = files.size();
    if (!BindFullBook(files, b->image.get(), &b->plain, &b->lines, why))
      return false;
  }
  b->console = std::make_unique<quire::HeadlessConsole>(25);
  b->book = std::make_unique<quire::ClassicImage>(*b->image);
  b->viewer = std::make_unique<quire::Viewer>(*b->console, *b->book);
  if (b->viewer->StartViewer()) return true;
  *why = "the viewer did not start";
  return false;
}

// One search from its prompt, from line 1; false when it did not end in
// the notice of a miss.
bool SearchMisses(Bench& b, const Case& c) {
  b.viewer->view().MoveTo(1);
  b.console->QueueText(c.text);
  b.console->QueueKeys({quire::PlainKey(quire::keys::kEnter),
                        quire::PlainKey(quire::keys::kEnter)});
  const long paused = b.console->paused_ms();
  if (c.kind == Kind::Text)
    b.viewer->search().FindText(false);
  else
    b.viewer->pattern_search().Find(false);
  while (b.console->keys_left() > 0)
    b.console->ReadKey();  // / asks no scope: its Enter is spare
  return b.console->paused_ms() != paused;
}

// The floor of a case: false when the text occurs in the source after all.
using Floor = std::function<bool()>;

Floor FloorOf(const Bench& b, const Case& c, bool machine, std::string* why) {
  if (c.kind == Kind::Text) {
    const std::string word = c.text;
    return [&b, word] {
      return memmem(b.plain.data(), b.plain.size(), word.data(), word.size()) ==
             nullptr;
    };
  }
  // The cheaper of the library's two ways of one pass: its interpreter,
  // or the pattern made machine code first.
  std::shared_ptr<quire::RegexPattern> interpreted =
      quire::RegexPattern::Compile(c.text, why);
  std::shared_ptr<quire::RegexPattern> machine_code =
      quire::RegexPattern::Compile(c.text, why);
  if (!interpreted || !machine_code) return nullptr;
  machine_code->MakeMachineCode();
  auto misses = [&b](const quire::RegexPattern& pattern) {
    quire::LineMatch m;
    return pattern.Match(b.plain, 0, &m) == quire::MatchOutcome::NotFound;
  };
  if (machine) return [=] { return misses(*machine_code); };
  return [=] { return misses(*interpreted); };
}

// ---- instructions, counted by callgrind around the measured calls ----

bool UnderCallgrind() {
  return RUNNING_ON_VALGRIND != 0;
}

template <typename F>
void Counted(const std::string& label, F&& call) {
  call();  // unmeasured: what a first call alone pays
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  call();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(label.c_str());
}

// Runs this program under callgrind on the book of `plain`, with a
// directory of its own for the dumps; the counts by label, empty when it
// could not run. With QUIRE_BENCH_KEEP set the dumps are kept there, for
// callgrind_annotate, and the directory named.
std::map<std::string, double> CountUnderCallgrind(const char* self,
                                                  const std::string& plain) {
  std::map<std::string, double> counts;
  char dir_template[] = "/tmp/search-bench.XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr) return counts;
  const std::string text = std::string(dir) + "/text";
  std::ofstream(text) << plain;
  const std::string command =
      "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file='" +
      std::string(dir) + "/cg' '" + self + "' --counting '" + text +
      "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  const bool keep = std::getenv("QUIRE_BENCH_KEEP") != nullptr;
  DIR* d = opendir(dir);
  while (dirent* e = d ? readdir(d) : nullptr) {
    const std::string path = std::string(dir) + "/" + e->d_name;
    if (e->d_name[0] != '.') {
      std::ifstream in(path);
      std::string line, label;
      double total = -1;
      while (std::getline(in, line)) {
        if (line.rfind("desc: Trigger: Client Request: ", 0) == 0)
          label = line.substr(31);
        else if (line.rfind("summary: ", 0) == 0 ||
                 line.rfind("totals: ", 0) == 0)
          total = std::atof(line.c_str() + line.find(' ') + 1);
      }
      if (!label.empty() && total >= 0) counts[label] = total;
    }
    if (!keep) unlink(path.c_str());
  }
  if (d) closedir(d);
  if (keep) {
    std::printf("(the callgrind dumps are in %s)\n", dir);
  } else {
    unlink(text.c_str());
    rmdir(dir);
  }
  if (status != 0) counts.clear();
  return counts;
}

// ---- time, the median of many runs ----

template <typename F>
double MedianSeconds(int rounds, F&& call) {
  std::vector<double> times;
  call();
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    call();
    const auto t1 = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double>(t1 - t0).count());
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2,
                   times.end());
  return times[times.size() / 2];
}

// Figure k of case i: 0 the search, 1 and 2 its floors.
std::string Label(size_t i, int k) {
  return "case" + std::to_string(i) + "-" + std::to_string(k);
}

const char* Name(const Case& c) {
  return c.kind == Kind::Text ? "F" : "/";
}
const char* FloorName(const Case& c) {
  return c.kind == Kind::Text ? "memmem" : "one PCRE2 match";
}

}  // namespace

int main(int argc, char** argv) {
  bool timed = std::getenv("QUIRE_BENCH_TIMED") != nullptr;
  const char* counting = nullptr;  // the text file of the counting run
  int rounds = 41;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--timed")
      timed = true;
    else if (arg == "--counting" && i + 1 < argc)
      counting = argv[++i];
    else
      rounds = std::max(1, std::atoi(argv[i]));
  }

  Bench b;
  std::string why;
  if (!SetUp(&b, counting, &why)) {
    std::fprintf(stderr, "search_bench: %s\n", why.c_str());
    return 1;
  }
  // Two floors for each case, the lower of which counts: for a pattern,
  // its pass interpreted and as machine code (a run of more than about 60
  // rounds makes the first machine code too).
  std::vector<std::array<Floor, 2>> floors;
  for (const Case& c : kCases) {
    floors.push_back({FloorOf(b, c, false, &why), FloorOf(b, c, true, &why)});
    for (const Floor& floor : floors.back())
      if (!floor || !floor()) {
        std::fprintf(stderr, "search_bench: \"%s\" %s\n", c.text,
                     floor ? "occurs in the text" : why.c_str());
        return 1;
      }
    if (!SearchMisses(b, c)) {
      std::fprintf(stderr, "search_bench: %s \"%s\" did not miss\n", Name(c),
                   c.text);
      return 1;
    }
  }

  if (counting) {
    // The child under callgrind: only the counts, into its dumps.
    if (!UnderCallgrind()) return 1;
    for (size_t i = 0; i < std::size(kCases); ++i) {
      for (int k = 0; k < 2; ++k)
        Counted(Label(i, 1 + k), floors[i][static_cast<size_t>(k)]);
      Counted(Label(i, 0), [&] { SearchMisses(b, kCases[i]); });
    }
    return 0;
  }

  std::map<std::string, double> figures;
  const char* unit = "us";
  double scale = 1e6;
  if (!timed && !UnderCallgrind()) {
    figures = CountUnderCallgrind(argv[0], b.plain);
    if (figures.size() == 3 * std::size(kCases)) {
      unit = "M instr.";
      scale = 1e-6;
    } else {
      figures.clear();
      std::printf("(callgrind did not count: timed instead)\n");
    }
  }
  if (figures.empty()) {
    for (size_t i = 0; i < std::size(kCases); ++i) {
      for (int k = 0; k < 2; ++k)
        figures[Label(i, 1 + k)] =
            MedianSeconds(rounds, floors[i][static_cast<size_t>(k)]);
      figures[Label(i, 0)] =
          MedianSeconds(rounds, [&] { SearchMisses(b, kCases[i]); });
    }
  }

  std::printf(
      "book: %zu lines of %zu licence texts, %zu bytes of source text"
      " (one more line does not fit)\n",
      b.lines, b.texts, b.plain.size());
  std::printf("%-3s %-27s %-15s %10s %16s %10s %6s\n", "", "full-book miss", "",
              unit, "floor", unit, "ratio");
  bool ok = true;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    const double search = figures[Label(i, 0)];
    const double floor = std::min(figures[Label(i, 1)], figures[Label(i, 2)]);
    const double ratio = search / floor;
    const bool met = ratio <= kGoal;
    ok = ok && met;
    const std::string quoted = std::string("\"") + c.text + "\"";
    std::printf("%-3s %-27s %-15s %10.3f %16s %10.3f %5.1fx %s\n", Name(c),
                quoted.c_str(), c.what, search * scale, FloorName(c),
                floor * scale, ratio, met ? "met" : "MISSED");
  }
  std::printf("goal: each within %.0fx of its floor\n", kGoal);
  return ok ? 0 : 1;
}
