// SPDX-License-Identifier: MIT
// Lines as quire-bind stores them, for tests of the viewer's roads over a
// bound book. Kept apart from the viewer's headers, whose cell type shares
// a name with the binder's.
#ifndef QUIRE_TESTS_BOUND_LINES_H_
#define QUIRE_TESTS_BOUND_LINES_H_

#include <string>
#include <vector>

namespace quire {

/// The stored bytes (phrase coded, without terminators) of every line
/// that `quire-bind --plain` makes of `source`; the reader's messages in
/// `*messages`.
std::vector<std::string> BoundPlainLines(const std::string& source,
                                         std::string* messages);

}  // namespace quire

#endif  // QUIRE_TESTS_BOUND_LINES_H_
