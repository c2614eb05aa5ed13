// SPDX-License-Identifier: MIT
// A system library loaded when first needed rather than at start, and its
// entry points looked up by name (the print spooler's, the pattern
// library's).
#ifndef QUIRE_PLATFORM_SHARED_LIBRARY_H_
#define QUIRE_PLATFORM_SHARED_LIBRARY_H_

#include <string>

namespace quire {

/// Loads the shared object `soname` (once per process; later calls find it
/// loaded). nullptr with "`library` `soname` is missing" in `*err`.
void* OpenSharedLibrary(const char* soname, const char* library,
                        std::string* err);

/// The entry point `name` of `handle`, or nullptr with "`library` lacks
/// `name`" in `*err`.
void* FindEntry(void* handle, const char* library, const char* name,
                std::string* err);

/// FindEntry typed as the caller's pointer `*fn`; false when it is missing.
template <typename Fn>
bool BindEntry(void* handle, const char* library, const char* name, Fn* fn,
               std::string* err) {
  void* symbol = FindEntry(handle, library, name, err);
  *fn = reinterpret_cast<Fn>(symbol);
  return symbol != nullptr;
}

}  // namespace quire

#endif  // QUIRE_PLATFORM_SHARED_LIBRARY_H_
