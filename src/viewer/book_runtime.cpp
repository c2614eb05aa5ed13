// SPDX-License-Identifier: MIT
// The C++ runtime's failure paths for a viewer built without exceptions
// (cmake/book_code.cmake), in place of the runtime's own.
//
// No code of the viewer throws or catches, so an error the runtime would
// throw (memory gone, a string grown past its limit, an empty function
// called) can only end the viewer. The runtime's own versions throw, and
// a throw drags the whole unwinder, the personality routine and the
// exception objects into every book (some 40 KB) to find, each time, that
// no frame catches. Here each such failure ends the viewer the same way,
// without them: the installed terminate handler runs (the console gives the
// terminal back), then "quire: internal error: WHAT" goes to stderr and the
// viewer aborts.
//
// Linked straight into the viewer executable, before the static C++
// runtime: the runtime's members that define these are then never pulled
// in. Should one be pulled in all the same, the link fails on the doubly
// defined name; it never silently keeps both.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

#if !defined(__GLIBCXX__)
#error "these stand in for the GNU C++ runtime's own and fit no other"
#endif

namespace {

// What went wrong, in the runtime's words (the what() of the exception the
// runtime would have thrown); null for a plain std::terminate().
const char* g_failure = nullptr;
char g_failure_text[160];

void DefaultTerminate() {
  __gnu_cxx::__verbose_terminate_handler();
}

std::terminate_handler g_terminate = DefaultTerminate;

[[noreturn]] void Fail(const char* what) {
  if (g_failure == nullptr) g_failure = what;
  std::terminate();
}

}  // namespace

namespace __gnu_cxx {

// The runtime's own handler would name the exception through its
// demangler, which alone would add some 50 KB to every book.
void __verbose_terminate_handler() {
  // A second terminate while reporting the first must not recurse.
  static bool reporting = false;
  if (!reporting) {
    reporting = true;
    if (g_failure != nullptr) {
      std::fprintf(stderr, "quire: internal error: %s\n", g_failure);
    } else {
      std::fputs("quire: internal error: terminate called\n", stderr);
    }
  }
  std::abort();
}

}  // namespace __gnu_cxx

namespace std {

terminate_handler set_terminate(terminate_handler handler) noexcept {
  terminate_handler previous = g_terminate;
  g_terminate = handler != nullptr ? handler : DefaultTerminate;
  return previous;
}

terminate_handler get_terminate() noexcept {
  return g_terminate;
}

void terminate() noexcept {
  g_terminate();
  // A handler must not return; one that does ends here.
  std::abort();
}

// What libstdc++'s inline code calls where it would throw.
void __throw_bad_exception() {
  Fail("std::bad_exception");
}
void __throw_bad_alloc() {
  Fail("std::bad_alloc");
}
void __throw_bad_array_new_length() {
  Fail("std::bad_array_new_length");
}
void __throw_bad_cast() {
  Fail("std::bad_cast");
}
void __throw_bad_typeid() {
  Fail("std::bad_typeid");
}
void __throw_bad_function_call() {
  Fail("bad_function_call");
}
void __throw_logic_error(const char* what) {
  Fail(what);
}
void __throw_domain_error(const char* what) {
  Fail(what);
}
void __throw_invalid_argument(const char* what) {
  Fail(what);
}
void __throw_length_error(const char* what) {
  Fail(what);
}
void __throw_out_of_range(const char* what) {
  Fail(what);
}
void __throw_runtime_error(const char* what) {
  Fail(what);
}
void __throw_range_error(const char* what) {
  Fail(what);
}
void __throw_overflow_error(const char* what) {
  Fail(what);
}
void __throw_underflow_error(const char* what) {
  Fail(what);
}

void __throw_out_of_range_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_failure_text, sizeof g_failure_text, format, args);
  va_end(args);
  Fail(g_failure_text);
}

// Asked by a shared_ptr made by make_shared whether a type_info is that of
// its tag. Code built without type information never has the tag's own,
// only the stand-in make_shared compares by address first. The runtime's
// version lives with its shared_ptr pieces, which throw.
bool _Sp_make_shared_tag::_S_eq(const type_info& ti) noexcept {
  return &ti == &_Sp_make_shared_tag::_S_ti();
}

}  // namespace std

// Allocation: as the standard's, but a failure with no new-handler to
// free memory ends the viewer instead of throwing std::bad_alloc. Never
// inlined: its loop would otherwise be copied into every place that
// allocates (some 0.8 KB in every book), and the call costs nothing beside
// malloc's own.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) Fail("std::bad_alloc");
    handler();
  }
}

void* operator new[](std::size_t size) {
  return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
