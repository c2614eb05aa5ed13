// SPDX-License-Identifier: MIT
// What text every match of a pattern must hold, read from the pattern
// itself, so a scan can pass over the lines that hold none of it: for each
// alternative at the top level, its longest run of plain characters that
// no quantifier makes optional ("quag" and "bog" for
// "quag(mire|soil)|bog[0-9]+"). Groups and classes are stepped over, not
// looked into. Anything the reading does not know for certain (option
// settings, look-arounds, quoting, escapes that take more than a letter,
// back references) gives no runs at all, and so does an alternative
// without a run: its matches would hold no known text.
#ifndef QUIRE_SEARCH_REQUIRED_LITERALS_H_
#define QUIRE_SEARCH_REQUIRED_LITERALS_H_

#include <string>
#include <string_view>
#include <vector>

namespace quire {

/// One run for each top-level alternative of the byte pattern `pattern`
/// (as compiled without UTF mode), a-z made A-Z, into `*upperRuns`; false
/// (and `*upperRuns` empty) when some alternative has none.
bool RequiredLiterals(std::string_view pattern,
                      std::vector<std::string>* upperRuns);

}  // namespace quire

#endif  // QUIRE_SEARCH_REQUIRED_LITERALS_H_
