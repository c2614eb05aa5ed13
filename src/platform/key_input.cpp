// SPDX-License-Identifier: MIT
#include "platform/key_input.h"

#include <algorithm>

#include "platform/key_decoder.h"

namespace quire {

void KeyInput::Append(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  // A cut-off sequence read before and not taken since is whole by now
  // (an Esc, say): the bytes that come later must not complete it.
  if (now_ms - last_byte_ms_ >= kEscapeTimeoutMs) timed_out_ = bytes_.size();
  bytes_.append(bytes);
  last_byte_ms_ = now_ms;
}

bool KeyInput::Take(int64_t now_ms, KeyEvent* key) {
  KeyDecodeOptions options;
  options.utf8 = utf8_;
  const bool waited_out = now_ms - last_byte_ms_ >= kEscapeTimeoutMs;
  while (!bytes_.empty()) {
    std::string_view next = bytes_;
    if (timed_out_ > 0) next = next.substr(0, timed_out_);
    options.input_complete = waited_out || timed_out_ > 0;
    DecodeResult result = DecodeKey(next, options);
    if (result.status == DecodeStatus::kNeedMore) return false;
    bytes_.erase(0, result.consumed);
    timed_out_ -= std::min(timed_out_, result.consumed);
    if (result.status == DecodeStatus::kKey) {
      *key = result.key;
      return true;
    }
  }
  return false;
}

int KeyInput::TimeoutMs(int64_t now_ms) const {
  if (bytes_.empty()) return -1;
  int64_t left = last_byte_ms_ + kEscapeTimeoutMs - now_ms;
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace quire
