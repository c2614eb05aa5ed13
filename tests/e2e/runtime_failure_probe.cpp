// SPDX-License-Identifier: MIT
// Runs into one of the C++ runtime's failures, built as the viewer is
// (without exceptions, with the viewer's own failure paths), after a
// terminate handler that says it ran, as the console's gives the terminal
// back. Usage: runtime_failure_probe alloc|string|function|terminate
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  static std::terminate_handler previous = std::set_terminate([] {
    std::fputs("handler ran\n", stderr);
    previous();
  });
  const char* what = argv[1];
  // volatile: the compiler must not see through the sizes and calls.
  volatile std::size_t huge = static_cast<std::size_t>(1) << 62;
  if (std::strcmp(what, "alloc") == 0) {
    std::vector<char> v;
    v.reserve(huge * 2);  // past what a vector can hold
    std::printf("%p\n", static_cast<void*>(v.data()));
  } else if (std::strcmp(what, "new") == 0) {
    char* p = new char[huge];
    std::printf("%p\n", static_cast<void*>(p));
  } else if (std::strcmp(what, "string") == 0) {
    std::string s = "abc";
    volatile std::size_t at = 7;
    std::printf("%c\n", s.at(at));
  } else if (std::strcmp(what, "function") == 0) {
    std::function<int()> none;
    std::printf("%d\n", none());
  } else if (std::strcmp(what, "terminate") == 0) {
    std::terminate();
  } else {
    return 2;
  }
  return 0;
}
