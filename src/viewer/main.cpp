// SPDX-License-Identifier: MIT
// quire: the viewer with the book bound into this executable.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "book/book_image.h"
#include "book/classic_image.h"
#include "book/line_decoder.h"
#include "book/wide_image.h"
#include "output/book_text.h"
#include "platform/curses_console.h"
#include "platform/memory_region.h"
#include "platform/own_executable.h"
#include "viewer/colours.h"
#include "viewer/command_line.h"
#include "viewer/viewer.h"

namespace {

// Standard output is a pipe or a file: the book's text goes there and the
// terminal is left alone. A reader that stops early (`book | head`) ends
// the run quietly.
int WriteTextToStandardOutput(const quire::BookImage& image) {
  using namespace quire;
  if (!image.header().fileOutputAllowed()) {
    std::fprintf(stderr, "quire: %s\n", kCopyRefused);
    return 1;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // A file size limit (ulimit -f) reached is a write error with a
  // message, not the end of the process without one.
  std::signal(SIGXFSZ, SIG_IGN);
  LineDecoder decoder(image);
  switch (WriteBookText(image, decoder, STDOUT_FILENO)) {
    case BookTextResult::Written:
    case BookTextResult::ReaderGone:
      return 0;
    case BookTextResult::Failed:
      break;
  }
  std::fprintf(stderr, "quire: cannot write the text: %s\n",
               std::strerror(errno));
  return 1;
}

// The book bound into this executable, read through the one interface: the
// classic blocks from the working copy, or a wide book's block mapped where
// it lies in the file (a classic book's soft breaks too). Null, with the
// message printed, when what lies in the file cannot be read. The image
// is one of `classic` and `wide`, whichever the layout is.
quire::BookImage* OpenBook(quire::ManuscriptImage* image,
                           std::unique_ptr<quire::MappedFileRange>* mapping,
                           std::optional<quire::ClassicImage>* classic,
                           std::optional<quire::WideImage>* wide) {
  using namespace quire;
  const bool is_wide = NamesWideLayout(image->header);
  uint64_t at = WideBlockOffset(image->header);
  uint64_t bytes = WideBlockSize(image->header);
  if (!is_wide && !ReadSoftBreakPlace(EmbeddedSoftBreakPlace(),
                                      SoftBreakPlace::kSize, &at, &bytes))
    return &classic->emplace(*image);
  const char* failed = "";
  *mapping = MappedFileRange::OfOwnExecutable(at, bytes, &failed);
  if (!*mapping) {
    std::fprintf(stderr, errno != 0 ? "quire: %s: %s\n" : "quire: %s\n", failed,
                 std::strerror(errno));
    return nullptr;
  }
  if (!is_wide)
    return &classic->emplace(*image, (*mapping)->data(), (*mapping)->size());
  const WideOpen opened =
      wide->emplace(image->header).Open((*mapping)->data(), (*mapping)->size());
  if (opened == WideOpen::Opened) return &**wide;
  std::fprintf(stderr, "quire: %s\n", WideOpenMessage(opened));
  return nullptr;
}

// --help and --version: a text that did not reach its reader (a full disk,
// a closed output) is a failure, not a success.
int PrintToStandardOutput(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
    return 0;
  std::fprintf(stderr, "quire: cannot write to standard output: %s\n",
               std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quire;
  std::vector<std::string> args(argv + 1, argv + argc);

  switch (ReadCommandLine(args)) {
    case ViewerCommand::Help:
      return PrintToStandardOutput(UsageText());
    case ViewerCommand::Version:
      return PrintToStandardOutput(VersionText());
    case ViewerCommand::BadColour:
      std::fputs(BadColourMessage().c_str(), stdout);
      return 0;
    case ViewerCommand::Run:
      break;
  }

  // The working copy of the two blocks, 101,458 bytes, lives in the
  // swappable region, which gives its pages back while a program runs.
  // Without the region the viewer still works, but stays resident.
  std::string err;
  std::unique_ptr<MemoryRegion> region =
      MemoryRegion::Create(sizeof(ManuscriptImage), &err);
  std::unique_ptr<ManuscriptImage> heap_image;
  ManuscriptImage* image;
  if (region) {
    image = new (region->data()) ManuscriptImage;  // trivial: no destructor
  } else {
    heap_image = std::make_unique<ManuscriptImage>();
    image = heap_image.get();
  }
  image->TakeEmbedded();
  std::unique_ptr<MappedFileRange> mapping;
  std::optional<ClassicImage> classic;
  std::optional<WideImage> wide;
  BookImage* book = OpenBook(image, &mapping, &classic, &wide);
  if (book == nullptr) return 1;

  if (!isatty(STDOUT_FILENO)) return WriteTextToStandardOutput(*book);

  std::unique_ptr<CursesConsole> console =
      CursesConsole::Open(CursesOptions{}, &err);
  if (!console) {
    std::fprintf(stderr, "quire: %s\n", err.c_str());
    return 1;
  }

  int status;
  std::string message;
  {
    Viewer viewer(*console, *book, std::move(args), region.get());
    viewer.set_secure(SecureModeAsked(std::getenv("QUIRE_SECURE")));
#ifdef QUIRE_TEST_NO_EXPANDED_MEMORY
    // The test build that always swaps to the swap file.
    viewer.swap_executor().UseEms = false;
#endif
    status = viewer.RunViewer();
    message = viewer.exit_message();
  }
  // The terminal is back in its own modes before anything is printed.
  console.reset();
  if (!message.empty()) std::fputs(message.c_str(), stdout);
  return status;
}
