// quire: the viewer with the book bound into this executable.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/curses_console.h"
#include "platform/memory_region.h"
#include "viewer/manuscript_image.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  using namespace quire;
  std::vector<std::string> args(argv + 1, argv + argc);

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

  std::unique_ptr<CursesConsole> console =
      CursesConsole::Open(CursesOptions{}, &err);
  if (!console) {
    std::fprintf(stderr, "quire: %s\n", err.c_str());
    return 1;
  }

  int status;
  std::string message;
  {
    Viewer viewer(*console, *image, std::move(args), region.get());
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
