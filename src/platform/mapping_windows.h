// SPDX-License-Identifier: MIT
// Keeping a touch of a file mapping from making much more of it resident.
//
// A read fault on a file mapping may map a whole large folio of the page
// cache (up to 2 MB), and the pages around it that the cache holds, at
// once, as far as the mapping's own bounds allow: one touch of a line could
// make a whole book resident. A mapping split into windows of its own
// bounds that: a touch then maps at most one window.
#ifndef QUIRE_PLATFORM_MAPPING_WINDOWS_H_
#define QUIRE_PLATFORM_MAPPING_WINDOWS_H_

#include <cstddef>
#include <cstdint>

namespace quire {

/// Splits `length` bytes of mapped memory from the page-aligned `start`
/// into windows of `window` bytes (a multiple of the page size) that the
/// kernel keeps apart: every other window is marked so that it cannot
/// join its neighbours (a mark that only leaves it out of a core dump).
/// A window that cannot be marked joins its neighbours; what the memory
/// holds is the same either way.
void SplitIntoWindows(uint8_t* start, size_t length, size_t window);

}  // namespace quire

#endif  // QUIRE_PLATFORM_MAPPING_WINDOWS_H_
