// SPDX-License-Identifier: MIT
// Timing a global search (F) that finds nothing, as the reader runs it:
// prompt, scope question, progress figures and failure notice included.
#ifndef QUIRE_BENCH_FIND_TIMING_H_
#define QUIRE_BENCH_FIND_TIMING_H_

namespace quire {
class HeadlessConsole;
class Viewer;
}  // namespace quire

/// The fastest of `rounds` F searches for `word` in the book of `viewer`
/// (started on `console`), in seconds; a negative value when a search did
/// not end in the failure notice.
double BestFindMiss(quire::HeadlessConsole& console, quire::Viewer& viewer,
                    const char* word, int rounds);

#endif  // QUIRE_BENCH_FIND_TIMING_H_
