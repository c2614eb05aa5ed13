// SPDX-License-Identifier: MIT
// quire: the viewer with the book bound into this executable.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/book_extras.h"
#include "book/book_image.h"
#include "book/classic_image.h"
#include "book/line_decoder.h"
#include "book/wide_image.h"
#include "output/book_text.h"
#include "platform/manual_page.h"
#include "platform/memory_region.h"
#include "platform/own_executable.h"
#include "platform/state_file.h"
#include "platform/terminal_console.h"
#include "platform/unicode_text.h"
#include "viewer/colours.h"
#include "viewer/command_line.h"
#include "viewer/section_titles.h"
#include "viewer/viewer.h"

namespace {

// Standard output is a pipe or a file: the book's text goes there and the
// terminal is left alone. A reader that stops early (`book | head`) ends
// the run quietly.
int WriteTextToStandardOutput(const quire::BookImage& image,
                              const char* program) {
  using namespace quire;
  if (!image.header().fileOutputAllowed()) {
    std::fprintf(stderr, "%s: %s\n", program, kCopyRefused);
    return 1;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // A file size limit (ulimit -f) reached is a write error with a
  // message, not the end of the process without one.
  std::signal(SIGXFSZ, SIG_IGN);
  LineDecoder decoder(image, CharWidth);
  switch (WriteBookText(image, decoder, STDOUT_FILENO)) {
    case BookTextResult::Written:
    case BookTextResult::ReaderGone:
      return 0;
    case BookTextResult::Failed:
      break;
  }
  std::fprintf(stderr, "%s: cannot write the text: %s\n", program,
               std::strerror(errno));
  return 1;
}

// The book bound into this executable, read through the one interface: the
// classic blocks where they lie, or a wide book's block mapped where
// it lies in the file (a classic book's extras too). Null, with the
// message printed, when what lies in the file cannot be read. The image
// is one of `classic` and `wide`, whichever the layout is.
quire::BookImage* OpenBook(quire::ManuscriptImage* image, const char* program,
                           std::unique_ptr<quire::MappedFileRange>* mapping,
                           std::optional<quire::ClassicImage>* classic,
                           std::optional<quire::WideImage>* wide) {
  using namespace quire;
  const bool is_wide = NamesWideLayout(image->header);
  uint64_t at = WideBlockOffset(image->header);
  uint64_t bytes = WideBlockSize(image->header);
  PlaceKind place = PlaceKind::None;
  if (!is_wide) {
    place =
        ReadExtrasPlace(EmbeddedExtrasPlace(), ExtrasPlace::kSize, &at, &bytes);
    if (bytes == 0) return &classic->emplace(*image);
  }
  const char* failed = "";
  *mapping = MappedFileRange::OfOwnExecutable(at, bytes, &failed);
  if (!*mapping) {
    if (errno != 0) {
      std::fprintf(stderr, "%s: %s: %s\n", program, failed,
                   std::strerror(errno));
    } else {
      std::fprintf(stderr, "%s: %s\n", program, failed);
    }
    return nullptr;
  }
  if (!is_wide) {
    // A damaged trailer reads as no extras: no soft breaks, the fixed
    // table; the blocks are read as they are, bounded as always.
    BookExtras extras;
    if (place == PlaceKind::Extras)
      ReadExtrasTrailer((*mapping)->data(), (*mapping)->size(), &extras);
    else
      extras = BookExtras{(*mapping)->data(), (*mapping)->size(), nullptr};
    return &classic->emplace(*image, extras);
  }
  const WideOpen opened =
      wide->emplace(image->header).Open((*mapping)->data(), (*mapping)->size());
  if (opened == WideOpen::Opened) return &**wide;
  std::fprintf(stderr, "%s: %s\n", program, WideOpenMessage(opened));
  return nullptr;
}

// --help and --version: a text that did not reach its reader (a full disk,
// a closed output) is a failure, not a success.
int PrintToStandardOutput(const std::string& text, const char* program) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
    return 0;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program,
               std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quire;
  // Messages and --help name the program as it was called: a book is
  // named after its text.
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  const char* name = program.c_str();
  const ViewerRequest request =
      ReadCommandLine(SplitOptionWords(std::getenv("QUIRE")),
                      std::vector<std::string>(argv + 1, argv + argc), program);
  switch (request.command) {
    case ViewerCommand::Help:
      return PrintToStandardOutput(
          UsageText(program, ManualPageInstalled("quire")), name);
    case ViewerCommand::Version:
      return PrintToStandardOutput(VersionText(), name);
    case ViewerCommand::Refused:
      std::fprintf(stderr, "%s\n", request.message.c_str());
      return kUsageStatus;
    case ViewerCommand::Run:
      break;
  }

  // The two blocks are read where they lie in the executable's own
  // mapping, page by page as the viewer needs them; they make up the
  // swappable region, whose pages go back to the system while a program
  // runs. Starting the program mapped more of them than anything read (a
  // fault maps the pages around it too); nothing has written them yet, so
  // giving those back loses nothing, and only what the viewer reads comes
  // in again.
  ManuscriptImage& image = ManuscriptImage::Embedded();
  std::unique_ptr<MemoryRegion> region = MemoryRegion::Over(
      reinterpret_cast<uint8_t*>(&image), sizeof(ManuscriptImage));
  region->ReleasePages();
  image.Clamp();
  std::string err;
  std::unique_ptr<MappedFileRange> mapping;
  std::optional<ClassicImage> classic;
  std::optional<WideImage> wide;
  BookImage* book = OpenBook(&image, name, &mapping, &classic, &wide);
  if (book == nullptr) return 1;
  if (request.start == StartAt::kSection &&
      FindSectionByTitle(*book, request.text) == 0) {
    std::fprintf(stderr, "%s: no section's title starts with \"%s\"\n", name,
                 request.text.c_str());
    return kUsageStatus;
  }

  if (!isatty(STDOUT_FILENO)) return WriteTextToStandardOutput(*book, name);

  std::unique_ptr<TerminalConsole> console =
      TerminalConsole::Open(TerminalOptions{}, &err);
  if (!console) {
    std::fprintf(stderr, "%s: %s\n", name, err.c_str());
    return 1;
  }

  int status;
  std::string message;
  {
    // The colour goes the way the Viewer reads it, as its one argument.
    std::vector<std::string> colour;
    if (!request.colour.empty()) colour.push_back(request.colour);
    Viewer viewer(*console, *book, std::move(colour), region.get());
    viewer.set_start(request);
    viewer.set_state_directory(StateDirectory());
    viewer.set_secure(SecureModeAsked(std::getenv("QUIRE_SECURE")));
    viewer.set_text_pages(mapping.get());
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
