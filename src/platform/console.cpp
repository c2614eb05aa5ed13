#include "platform/console.h"

#include <unistd.h>

namespace quire {

void Console::Beep() {
  // The terminal's own bell: the byte goes out beside the screen updates
  // and moves no cursor.
  if (isatty(STDOUT_FILENO)) {
    ssize_t written = write(STDOUT_FILENO, "\a", 1);
    (void)written;  // a bell that did not ring loses nothing
  }
}

}  // namespace quire
