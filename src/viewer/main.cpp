// quire: the viewer with the book bound into this executable.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/curses_console.h"
#include "viewer/manuscript_image.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  using namespace quire;
  std::vector<std::string> args(argv + 1, argv + argc);

  // The working copy of the two blocks: 101,458 bytes, so not on the stack.
  auto image = std::make_unique<ManuscriptImage>();
  image->TakeEmbedded();

  std::string err;
  std::unique_ptr<CursesConsole> console =
      CursesConsole::Open(CursesOptions{}, &err);
  if (!console) {
    std::fprintf(stderr, "quire: %s\n", err.c_str());
    return 1;
  }

  int status;
  std::string message;
  {
    Viewer viewer(*console, *image, std::move(args));
    status = viewer.RunViewer();
    message = viewer.exit_message();
  }
  // The terminal is back in its own modes before anything is printed.
  console.reset();
  if (!message.empty()) std::fputs(message.c_str(), stdout);
  return status;
}
