// SPDX-License-Identifier: MIT
// Counts the bytes written to the terminal, two ways, on 80 x 25 screens.
//
// Real keys: the default build's book of a text (GPL-3) and less on the
// same text, each on a pseudo-terminal, answering the first screen, the
// first key (a Down: the viewer's help hint leaves the bottom bar with it),
// one Down more, one PgDn, one Up, the end of the text and a search for a
// word on the last screen, bars and status lines included; side by side
// with the ratio (the figures bench/viewer_vs_less.sh takes under script).
// Each move after the first key must cost no more bytes than less's.
//
// The back end alone, writing into a file: a full repaint with new text on
// every row, the text window moving by one line (rows 2..24 up one, a new
// row 24, the two bars unchanged) and one changed cell. Moving the window
// must cost well under a fifth of a full repaint; the exit status says
// whether it does.
//
//   terminal_bytes_bench [TERM...]    (default: tmux-256color xterm linux)
//   BENCH_TEXT=FILE picks the text of the real-keys run.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal_console.h"
#include "pty_session.h"

namespace quire {
namespace {

constexpr int kRows = 25;

// A deterministic line of words that differs for every `n`.
std::string TextLine(unsigned n) {
  static const char* kWords[] = {"the",   "manuscript", "of",      "a",
                                 "quire", "leaves",     "folded",  "once",
                                 "and",   "sewn",       "through", "its",
                                 "fold",  "into",       "the",     "binding"};
  std::string line;
  unsigned state = n * 2654435761u + 1;
  while (line.size() < 78) {
    state = state * 1103515245u + 12345u;
    line += kWords[(state >> 16) % 16];
    line += ' ';
  }
  line.resize(78);
  return " " + line + " ";
}

void WriteRow(VideoMemory& video, int row, uint8_t attr,
              const std::string& text) {
  for (int i = 0; i < VideoMemory::kColumns; ++i) {
    long offset = VideoMemory::CellOffset(i + 1, row);
    video.SetByte(offset, static_cast<uint8_t>(text[i]));
    video.SetByte(offset + 1, attr);
  }
}

// First text line `top` in rows 2..24; the bars on rows 1 and 25.
void DrawPage(VideoMemory& video, unsigned top) {
  WriteRow(video, 1, 0x1F, TextLine(9999));
  for (int row = 2; row < kRows; ++row)
    WriteRow(video, row, 0x07, TextLine(top + row - 2));
  WriteRow(video, kRows, 0x70, TextLine(8888));
}

long BytesWritten(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

bool Measure(const char* term) {
  FILE* out = std::tmpfile();
  int in_fd = open("/dev/null", O_RDONLY);
  if (out == nullptr || in_fd < 0) {
    std::perror("terminal_bytes_bench");
    return false;
  }
  TerminalOptions options;
  options.in_fd = in_fd;
  options.out = out;
  options.term = term;
  options.handle_signals = false;
  std::string err;
  auto console = TerminalConsole::Open(options, &err);
  if (!console) {
    std::printf("%-16s skipped: %s\n", term, err.c_str());
    return true;
  }
  VideoMemory& video = console->video();
  video.SetCursorShape(14, 0);
  int fd = fileno(out);

  DrawPage(video, 1);
  console->Present();
  long before = BytesWritten(fd);
  DrawPage(video, 1000);  // every text row new
  console->Present();
  long full = BytesWritten(fd) - before;

  before = BytesWritten(fd);
  DrawPage(video, 1001);  // one line on
  console->Present();
  long scroll = BytesWritten(fd) - before;

  before = BytesWritten(fd);
  video.SetByte(VideoMemory::CellOffset(40, 12), '#');
  console->Present();
  long cell = BytesWritten(fd) - before;

  before = BytesWritten(fd);
  console->Present();  // nothing changed: nothing sent
  long idle = BytesWritten(fd) - before;

  console.reset();
  std::fclose(out);
  close(in_fd);
  bool ok = scroll * 5 < full && idle == 0;
  std::printf(
      "%-16s full repaint %5ld bytes, one line on %4ld bytes (%.1f%%), "
      "one cell %3ld bytes, no change %ld: %s\n",
      term, full, scroll, 100.0 * scroll / full, cell, idle,
      ok ? "ok" : "TOO COSTLY");
  return ok;
}

// The folder of this benchmark's build tree (build/bench/..).
std::string BuildDir() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  std::string path(self, static_cast<size_t>(n));
  path.resize(path.find_last_of('/'));  // build/bench
  path.resize(path.find_last_of('/'));  // build
  return path;
}

// Runs `argv` (no shell) and tells whether it ended with 0.
bool Run(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

struct KeyBytes {
  long first = -1, first_key = -1, down = -1, pgdn = -1, up = -1, end = -1,
       search = -1;
};

// A word of the last screen of GPL-3 and nowhere before it.
constexpr const char* kFarWord = "why-not-lgpl";

// `end` is what the program takes for "to the end of the text".
KeyBytes RealKeys(const std::vector<std::string>& argv, const char* term,
                  const std::string& end) {
  KeyBytes k;
  PtySession session(argv, term);
  if (!session.started()) return k;
  k.first = session.ReadUntilQuiet(500);
  k.first_key = session.Answer(session.CursorKey('B'));
  k.down = session.Answer(session.CursorKey('B'));
  k.pgdn = session.Answer("\033[6~");
  k.up = session.Answer(session.CursorKey('A'));
  k.end = session.Answer(end, 500);
  session.Answer("\033[1~g", 500);  // back to the top (Home; g in less)
  k.search = session.Answer(std::string("/") + kFarWord + "\r", 500);
  session.Answer("q");
  return k;
}

std::string Ratio(long a, long b) {
  char text[32];
  if (a < 0 || b <= 0) return "-";
  std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(a) / b);
  return text;
}

// Tells whether every move after the first key cost no more than less's.
bool CompareWithLess(const char* term) {
  const char* env_text = std::getenv("BENCH_TEXT");
  std::string text = env_text ? env_text : "/usr/share/common-licenses/GPL-3";
  char dir[] = "/tmp/quire-bench.XXXXXX";
  if (mkdtemp(dir) == nullptr) return false;
  std::string book = std::string(dir) + "/book";
  std::string bind = BuildDir();
  bind += "/quire-bind";
  // As plain text: the very text less shows.
  if (!Run({bind, "--plain", text, "-o", book})) {
    std::printf("cannot bind %s\n", text.c_str());
    rmdir(dir);
    return false;
  }
  KeyBytes q = RealKeys({book}, term, "\033[4~");
  KeyBytes l = RealKeys({"less", text}, term, "G");
  unlink(book.c_str());
  rmdir(dir);
  std::printf("real keys on %s, %s, bytes written:\n", text.c_str(), term);
  std::printf("  %-22s %8s %8s %8s\n", "", "quire", "less", "q/l");
  bool ok = true;
  auto row = [&ok](const char* what, long a, long b, bool goal) {
    const bool met = a >= 0 && b >= 0 && a <= b;
    if (goal) ok = ok && met;
    std::printf("  %-22s %8ld %8ld %8s%s\n", what, a, b, Ratio(a, b).c_str(),
                !goal ? ""
                : met ? ""
                      : "  MORE THAN LESS");
  };
  row("first screen", q.first, l.first, true);
  row("first key (hint goes)", q.first_key, l.first_key, false);
  row("one Down", q.down, l.down, true);
  row("one PgDn", q.pgdn, l.pgdn, true);
  row("one Up", q.up, l.up, true);
  row("End", q.end, l.end, true);
  std::string far = std::string("/") + kFarWord;
  row(far.c_str(), q.search, l.search, true);
  return ok;
}

}  // namespace
}  // namespace quire

int main(int argc, char** argv) {
  // An 80 x 25 screen in UTF-8, whatever runs the benchmark.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("NO_COLOR");
  // Every run opens the book at its start: no place kept from the last one.
  setenv("QUIRE_NO_STATE", "1", 1);
  std::vector<const char*> terms;
  for (int i = 1; i < argc; ++i)
    terms.push_back(argv[i]);
  if (terms.empty()) terms = {"tmux-256color", "xterm", "linux"};
  bool ok = quire::CompareWithLess(terms.front());
  std::printf("the back end alone:\n");
  for (const char* term : terms)
    ok = quire::Measure(term) && ok;
  return ok ? 0 : 1;
}
