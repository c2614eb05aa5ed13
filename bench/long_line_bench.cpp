// SPDX-License-Identifier: MIT
// What binding one very long line costs: single-line plain sources of 4,
// 16 and 64 MB (words of "ab " with a long run of blanks and of tabs in
// the middle) read and wrapped as quire-bind --plain does, each in a
// child of its own so that its peak memory is its own. Prints seconds and
// peak resident megabytes per source and per megabyte of line; exits 1
// when the 64 MB line costs more than three times per megabyte what the
// 4 MB one does (wrapping must stay linear in the line's length).
//   build/bench/long_line_bench
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

namespace {

struct Cost {
  double seconds = 0, megabytes = 0;
  size_t lines = 0;
};

std::string LongLine(size_t bytes) {
  std::string line;
  line.reserve(bytes + 1);
  while (line.size() < bytes / 2)
    line += "ab ";
  line.append(bytes / 8, ' ');
  line.append(bytes / 64, '\t');
  while (line.size() < bytes)
    line += "ab ";
  line.resize(bytes);
  line += '\n';
  return line;
}

// Binds a line of `bytes` in a child; the child writes its cost to `fd`.
bool Measure(size_t bytes, Cost* cost) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    std::string source = LongLine(bytes);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    auto start = std::chrono::steady_clock::now();
    quire::SourceDiagnostics diag("long.txt");
    quire::SourceOptions options;
    options.strict = false;
    quire::BookSource book;
    quire::ReadPlainSource("long.txt", source, options, &book, &diag);
    Cost c;
    c.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    c.megabytes = static_cast<double>(after.ru_maxrss) / 1024.0;
    c.lines = book.lines.size();
    ssize_t ignored = write(pipeFds[1], &c, sizeof c);
    (void)ignored;
    _exit(0);
  }
  close(pipeFds[1]);
  bool ok = read(pipeFds[0], cost, sizeof *cost) == sizeof *cost;
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  std::printf("%10s %10s %10s %10s %12s %12s\n", "line MB", "pieces", "seconds",
              "peak MB", "s per MB", "peak per MB");
  double firstSeconds = 0, firstPeak = 0, lastSeconds = 0, lastPeak = 0;
  for (size_t mb : {4u, 16u, 64u}) {
    Cost c;
    if (!Measure(mb << 20, &c)) {
      std::fprintf(stderr, "long_line_bench: the %zu MB line failed\n", mb);
      return 1;
    }
    double m = static_cast<double>(mb);
    std::printf("%10zu %10zu %10.2f %10.0f %12.3f %12.1f\n", mb, c.lines,
                c.seconds, c.megabytes, c.seconds / m, c.megabytes / m);
    if (mb == 4) firstSeconds = c.seconds / m, firstPeak = c.megabytes / m;
    lastSeconds = c.seconds / m, lastPeak = c.megabytes / m;
  }
  bool linear =
      lastSeconds <= 3 * firstSeconds + 0.01 && lastPeak <= 3 * firstPeak;
  std::printf(
      "goal: the 64 MB line no dearer per MB than 3 x the 4 MB one: %s\n",
      linear ? "met" : "MISSED");
  return linear ? 0 : 1;
}
