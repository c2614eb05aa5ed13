// SPDX-License-Identifier: MIT
// quire-bind: makes a book viewer from a text source. See bind_command.h.
#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "bind/bind_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The executable's own path, to find the viewer beside it.
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string selfPath = n > 0 ? std::string(self, static_cast<size_t>(n))
                               : std::string(argv[0]);
  return quire::RunBindCommand(args, selfPath, std::cout, std::cerr);
}
