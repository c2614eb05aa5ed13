// SPDX-License-Identifier: MIT
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace quire {

void* OpenSharedLibrary(const char* soname, const char* library,
                        std::string* err) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  // dlerror's own text runs past the message line; the name is what a
  // reader needs to put it right.
  if (handle == nullptr)
    *err = std::string(library) + " " + soname + " is missing";
  return handle;
}

void* FindEntry(void* handle, const char* library, const char* name,
                std::string* err) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) *err = std::string(library) + " lacks " + name;
  return symbol;
}

}  // namespace quire
