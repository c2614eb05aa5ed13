// SPDX-License-Identifier: MIT
#include "search/pcre2_library.h"

#include <dlfcn.h>

#include "platform/shared_library.h"

namespace quire {

namespace {

// Opens the pattern library at run time and fills a table of function pointers from it.
// LoadPcre2Library hands back either a table with every entry bound or nullptr, never a
// half-filled one. Pcre2 keeps the first table loaded in a static, so its callers share one and
// must not free it.
constexpr const char* kLibrary = "the pattern library";

}  // namespace

std::unique_ptr<Pcre2Library> LoadPcre2Library(const char* soname,
                                               std::string* err) {
  void* handle = OpenSharedLibrary(soname, kLibrary, err);
  if (handle == nullptr) return nullptr;
  auto lib = std::make_unique<Pcre2Library>();
  // The exported names are the 8-bit ones the header's macros stand for.
  const bool ok =
      BindEntry(handle, kLibrary, "pcre2_compile_8", &lib->compile, err) &&
      BindEntry(handle, kLibrary, "pcre2_get_error_message_8",
                &lib->get_error_message, err) &&
      BindEntry(handle, kLibrary, "pcre2_jit_compile_8", &lib->jit_compile,
                err) &&
      BindEntry(handle, kLibrary, "pcre2_code_free_8", &lib->code_free, err) &&
      BindEntry(handle, kLibrary, "pcre2_match_context_create_8",
                &lib->match_context_create, err) &&
      BindEntry(handle, kLibrary, "pcre2_match_context_free_8",
                &lib->match_context_free, err) &&
      BindEntry(handle, kLibrary, "pcre2_set_match_limit_8",
                &lib->set_match_limit, err) &&
      BindEntry(handle, kLibrary, "pcre2_set_depth_limit_8",
                &lib->set_depth_limit, err) &&
      BindEntry(handle, kLibrary, "pcre2_match_data_create_from_pattern_8",
                &lib->match_data_create_from_pattern, err) &&
      BindEntry(handle, kLibrary, "pcre2_match_data_free_8",
                &lib->match_data_free, err) &&
      BindEntry(handle, kLibrary, "pcre2_match_8", &lib->match, err) &&
      BindEntry(handle, kLibrary, "pcre2_get_ovector_pointer_8",
                &lib->get_ovector_pointer, err);
  // The && chain stops at the first entry that fails, so no later bind can overwrite its reason in
  // *err.
  if (!ok) {
    dlclose(handle);
    return nullptr;
  }
  // The handle stays open on success, because closing it could unmap the code these pointers lead
  // to.
  return lib;
}

const Pcre2Library* Pcre2(std::string* err) {
  static std::unique_ptr<Pcre2Library> loaded;
  // Only a null table leads to a load, so *err is left untouched once one has succeeded.
  if (loaded == nullptr) loaded = LoadPcre2Library(kPcre2Soname, err);
  return loaded.get();
}

}  // namespace quire
