// SPDX-License-Identifier: MIT
// How well quire-bind packs texts of every kind, and how fast it binds them.
//
// Packing: for licences, change logs, a rendered manual page and Markdown
// READMEs found on the machine, the source's size (raw), the stored text's
// size (packed, line ends included), packed / raw, the source's order-0
// entropy (bits per byte / 8: what coding each byte alone could reach) and
// gzip -9 for reference. Goal: packed / raw at or under the entropy.
//
// Binding speed: the wall time of `quire-bind` making a book from each
// source (median of 15 runs, taken in turn with the peer's), against
// `gzip -9` of the same plain text and `cmark-gfm -t plaintext` of the same
// Markdown. Goal: within 2 times. Beside it, for reference, the same
// binding with --check (no viewer read, no book written): the rest is the
// book's writing, whose fsync and rename wait for the disk.
//
// Exits 1 when a goal is missed or a source or peer is missing.
//   build/bench/compression_bench
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bind/book_builder.h"
#include "bind/book_source.h"
#include "bind/markdown_reader.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

extern char** environ;

namespace {

enum class Kind { Plain, Markdown };

struct Source {
  const char* kind;  // what sort of text it is
  std::string name;
  std::string command;  // the shell command that gives the text
  Kind reader;
};

std::vector<Source> Sources() {
  std::vector<Source> s;
  for (const char* name : {"GPL-3", "GFDL-1.3", "Apache-2.0", "MPL-2.0"})
    s.push_back({"licence", name,
                 std::string("cat /usr/share/common-licenses/") + name,
                 Kind::Plain});
  s.push_back({"changelog", "bash CHANGES",
               "gzip -dc /usr/share/doc/bash/CHANGES.gz", Kind::Plain});
  s.push_back({"changelog", "diffutils ChangeLog",
               "gzip -dc /usr/share/doc/diffutils/changelog.gz", Kind::Plain});
  // Rendered for a terminal without UTF-8, and for one with it: there its
  // hyphens and bullets are characters past ASCII, whose lines a UTF-8
  // book stores as written.
  s.push_back({"man page", "bash(1)", "LC_ALL=C MANWIDTH=80 man -P cat bash",
               Kind::Plain});
  s.push_back({"man page", "bash(1), UTF-8",
               "LC_ALL=C.UTF-8 MANWIDTH=80 man -P cat bash", Kind::Plain});
  s.push_back({"Markdown", "apt README.md",
               "gzip -dc /usr/share/doc/apt/README.md.gz", Kind::Markdown});
  return s;
}

// The standard output of `command`, or false when it fails or says
// nothing.
bool Output(const std::string& command, std::string* out) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return false;
  out->clear();
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
    out->append(buf, n);
  return pclose(p) == 0 && !out->empty();
}

double Entropy(const std::string& text) {
  std::array<size_t, 256> counts{};
  for (char c : text)
    ++counts[static_cast<unsigned char>(c)];
  double bits = 0;
  for (size_t n : counts)
    if (n > 0) {
      const double p = static_cast<double>(n) / text.size();
      bits -= p * std::log2(p);
    }
  return bits / 8;
}

// Seconds that one run of `argv` takes, its output going to /dev/null;
// negative when it cannot be run or fails.
double RunSeconds(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int failed =
      posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

// The median seconds of `runs` runs of each of `commands`, run in turn
// (a, b, c, a, b, c, ...) so that a busy spell of the machine weighs on all
// alike. Negative for one that cannot be run or fails.
std::vector<double> MedianSeconds(
    const std::vector<std::vector<std::string>>& commands, int runs) {
  std::vector<std::vector<double>> times(commands.size());
  for (int r = 0; r < runs; ++r)
    for (size_t c = 0; c < commands.size(); ++c)
      times[c].push_back(RunSeconds(commands[c]));
  std::vector<double> medians;
  for (std::vector<double>& t : times) {
    std::sort(t.begin(), t.end());
    medians.push_back(t.front() < 0 ? -1.0 : t[t.size() / 2]);
  }
  return medians;
}

bool Bind(const Source& s, const std::string& text, size_t* packed,
          std::string* why) {
  quire::BookSource book;
  quire::SourceDiagnostics diag(s.name);
  const bool read =
      s.reader == Kind::Markdown
          ? quire::ReadMarkdownSource(s.name, text, {}, &book, &diag)
          : quire::ReadPlainSource(s.name, text, {}, &book, &diag);
  if (!read) {
    *why = diag.Text();
    return false;
  }
  quire::BoundBook bound;
  if (!quire::BindBook(book, &bound, why)) return false;
  *packed = bound.textBytes;
  return true;
}

}  // namespace

int main(int, char** argv) {
  namespace fs = std::filesystem;
  const fs::path build =
      fs::canonical("/proc/self/exe").parent_path().parent_path();
  const std::string bind = (build / "quire-bind").string();
  const fs::path work = fs::temp_directory_path() /
                        ("quire-compression-" + std::to_string(getpid()));
  fs::create_directories(work);
  (void)argv;
  constexpr int kRuns = 15;
  int status = 0;

  std::printf("%-10s %-20s %8s %8s %6s %7s %6s %-6s %8s %8s %8s %5s %s\n",
              "kind", "source", "raw", "packed", "ratio", "entropy", "gzip",
              "goal", "bind ms", "check ms", "peer ms", "x", "goal (peer)");
  for (const Source& s : Sources()) {
    std::string text, why;
    if (!Output(s.command, &text)) {
      std::printf("%-10s %-20s missing: %s gave nothing\n", s.kind,
                  s.name.c_str(), s.command.c_str());
      status = 1;
      continue;
    }
    size_t packed = 0;
    if (!Bind(s, text, &packed, &why)) {
      std::printf("%-10s %-20s does not bind: %s\n", s.kind, s.name.c_str(),
                  why.c_str());
      status = 1;
      continue;
    }
    const fs::path file =
        work / (s.reader == Kind::Markdown ? "source.md" : "source.txt");
    std::ofstream(file, std::ios::binary) << text;
    std::string gz;
    Output("gzip -9 -c '" + file.string() + "'", &gz);
    const double raw = static_cast<double>(text.size());
    const double ratio = packed / raw;
    const double entropy = Entropy(text);
    const bool packs = ratio <= entropy;

    // Binding against its peer, on the same file.
    const std::string book = (work / "book").string();
    const bool md = s.reader == Kind::Markdown;
    // The same binding without the viewer and the book file (--check):
    // how much of the time is writing the book.
    const std::vector<double> t = MedianSeconds(
        {{bind, md ? "--markdown" : "--plain", file.string(), "-o", book},
         md ? std::vector<std::string>{"cmark-gfm", "-t", "plaintext",
                                       file.string()}
            : std::vector<std::string>{"gzip", "-9", "-c", file.string()},
         {bind, md ? "--markdown" : "--plain", "--check", file.string()}},
        kRuns);
    const double bound = t[0], peer = t[1], check = t[2];
    const bool fast = bound > 0 && peer > 0 && bound <= 2 * peer;
    std::printf(
        "%-10s %-20s %8zu %8zu %6.3f %7.3f %6.3f %-6s %8.2f %8.2f %8.2f %5.2f "
        "%s (%s)\n",
        s.kind, s.name.c_str(), text.size(), packed, ratio, entropy,
        gz.size() / raw, packs ? "met" : "MISSED", bound * 1000, check * 1000,
        peer * 1000, peer > 0 ? bound / peer : 0.0, fast ? "met" : "MISSED",
        md ? "cmark-gfm -t plaintext" : "gzip -9");
    if (!packs || !fast) status = 1;
  }
  std::printf(
      "goals: packed/raw at or under the order-0 entropy; binding within 2x "
      "its peer\n");
  fs::remove_all(work);
  return status;
}
