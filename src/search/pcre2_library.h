// SPDX-License-Identifier: MIT
// The pattern library, loaded at the first / or ? rather than at start:
// most readings never search by pattern, and resolving the library at
// start cost the viewer about a third of its dynamic linker's work and a
// share of its resident memory before the first screen.
#ifndef QUIRE_SEARCH_PCRE2_LIBRARY_H_
#define QUIRE_SEARCH_PCRE2_LIBRARY_H_

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>

namespace quire {

/// The library's entry points the patterns use, typed as the header
/// declares them.
struct Pcre2Library {
  decltype(&::pcre2_compile) compile;
  decltype(&::pcre2_get_error_message) get_error_message;
  decltype(&::pcre2_jit_compile) jit_compile;
  decltype(&::pcre2_code_free) code_free;
  decltype(&::pcre2_match_context_create) match_context_create;
  decltype(&::pcre2_match_context_free) match_context_free;
  decltype(&::pcre2_set_match_limit) set_match_limit;
  decltype(&::pcre2_set_depth_limit) set_depth_limit;
  decltype(&::pcre2_match_data_create_from_pattern)
      match_data_create_from_pattern;
  decltype(&::pcre2_match_data_free) match_data_free;
  decltype(&::pcre2_match) match;
  decltype(&::pcre2_get_ovector_pointer) get_ovector_pointer;
};

/// The shared object of the 8-bit library whose header this is built with.
inline constexpr const char* kPcre2Soname = "libpcre2-8.so.0";

/// Loads the shared object `soname` and its entry points. nullptr with the
/// reason in `*err` when the library or one of them is missing.
std::unique_ptr<Pcre2Library> LoadPcre2Library(const char* soname,
                                               std::string* err);

/// The library of kPcre2Soname, loaded at the first call and kept for the
/// process; nullptr with the reason in `*err` when it cannot be loaded (each
/// call tries again).
const Pcre2Library* Pcre2(std::string* err);

}  // namespace quire

#endif  // QUIRE_SEARCH_PCRE2_LIBRARY_H_
