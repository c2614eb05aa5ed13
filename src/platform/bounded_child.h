// SPDX-License-Identifier: MIT
// Work done in a child process of its own, so that a bound on its time is
// a real one: whatever the work waits on inside a library (a name lookup,
// a connection, an answer that trickles in a byte at a time, a retry of
// its own), the child is killed when its time is up or the reader
// cancels, and the parent looks at the cancel test by time all along.
#ifndef QUIRE_PLATFORM_BOUNDED_CHILD_H_
#define QUIRE_PLATFORM_BOUNDED_CHILD_H_

#include <functional>
#include <string>
#include <string_view>

namespace quire {

/// The longest time between two looks at the cancel test, in ms.
inline constexpr int kChildPollMs = 40;

/// What the child writes to mark progress: each one gives the work
/// another step of time. It never appears in the answer.
inline constexpr char kChildProgress = '\x01';

enum class BoundedChildEnd {
  Done,       // the child finished; its answer is complete
  TimedOut,   // a step took longer than allowed: the child was killed
  Cancelled,  // the cancel test said stop: the child was killed
  Failed,     // the child could not be started, or died on its own
};

/// Runs `work` in a child process, handing it the write end of a pipe.
/// Everything it writes there except kChildProgress bytes is gathered in
/// `*answer`. The child may go on for `step_ms` from its start and from
/// each progress mark; `cancelled` (may be empty) is asked at least every
/// kChildPollMs. The child ends with the viewer (it is killed when the
/// parent dies) and runs with every signal at its default, SIGPIPE
/// ignored, so that nothing of the viewer's own handling (the terminal's
/// restoring) runs in it.
BoundedChildEnd RunBoundedChild(const std::function<void(int fd)>& work,
                                int step_ms,
                                const std::function<bool()>& cancelled,
                                std::string* answer);

/// Runs `work` in a process of its own that the viewer does not wait for
/// (clearing up after a job given up, say), with every signal at its
/// default as above; the process ends after `limit_ms` at the latest,
/// whatever it waits on, and outlives the viewer only that long.
void RunDetachedChild(const std::function<void()>& work, int limit_ms);

/// Writes all of `bytes` to `fd` (the child's end); false when the parent
/// is gone.
bool WriteToParent(int fd, std::string_view bytes);

}  // namespace quire

#endif  // QUIRE_PLATFORM_BOUNDED_CHILD_H_
