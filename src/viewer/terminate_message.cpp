// SPDX-License-Identifier: MIT
// The message of an exception that nobody caught, in the viewer's own
// words: "quire: internal error: what()", then abort. Linked straight into
// the viewer executable, it stands in for the C++ runtime's own handler,
// whose name demangler alone would add some 50 KB to every book.
#include <cstdio>
#include <cstdlib>
#include <exception>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {

void __verbose_terminate_handler() {
  // A second terminate while reporting the first must not recurse.
  static bool reporting = false;
  if (!reporting) {
    reporting = true;
    std::exception_ptr current = std::current_exception();
    if (current) {
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "quire: internal error: %s\n", e.what());
      } catch (...) {
        std::fputs("quire: internal error: an unknown exception\n", stderr);
      }
    } else {
      std::fputs("quire: internal error: terminate called\n", stderr);
    }
  }
  std::abort();
}

}  // namespace __gnu_cxx
#endif
