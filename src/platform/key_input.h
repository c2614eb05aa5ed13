// SPDX-License-Identifier: MIT
// The keyboard side of a terminal console: bytes as the tty delivers them,
// in whatever chunks, turned into keys. Holds a cut-off sequence until its
// remaining bytes come or the escape timeout runs out, so that a lone Esc
// arrives promptly and an arrow key is never split into Esc and letters.
#ifndef QUIRE_PLATFORM_KEY_INPUT_H_
#define QUIRE_PLATFORM_KEY_INPUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_event.h"

namespace quire {

class KeyInput {
 public:
  /// How long the rest of a sequence may take after its last byte came.
  static constexpr int kEscapeTimeoutMs = 40;

  explicit KeyInput(bool utf8) : utf8_(utf8) {}

  /// Adds bytes read at `now_ms` (a monotonic clock in milliseconds).
  void Append(std::string_view bytes, int64_t now_ms);

  /// Takes the next key into `*key`; false when no whole key is there yet.
  /// Byte runs that make no key are dropped on the way.
  bool Take(int64_t now_ms, KeyEvent* key);

  /// Milliseconds until a waiting cut-off sequence times out (0: now), or
  /// -1 when nothing waits.
  int TimeoutMs(int64_t now_ms) const;

  bool empty() const { return bytes_.empty(); }
  void Clear() {
    bytes_.clear();
    timed_out_ = 0;
  }

 private:
  std::string bytes_;
  /// Leading bytes of `bytes_` whose wait ran out before more came: they
  /// are decoded on their own, never joined with the bytes after them.
  size_t timed_out_ = 0;
  bool utf8_;
  int64_t last_byte_ms_ = 0;
};

}  // namespace quire

#endif  // QUIRE_PLATFORM_KEY_INPUT_H_
