#include "platform/key_input.h"

#include "platform/key_decoder.h"

namespace quire {

void KeyInput::Append(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  bytes_.append(bytes);
  last_byte_ms_ = now_ms;
}

bool KeyInput::Take(int64_t now_ms, KeyEvent* key) {
  KeyDecodeOptions options;
  options.utf8 = utf8_;
  options.input_complete = now_ms - last_byte_ms_ >= kEscapeTimeoutMs;
  while (!bytes_.empty()) {
    DecodeResult result = DecodeKey(bytes_, options);
    if (result.status == DecodeStatus::kNeedMore) return false;
    bytes_.erase(0, result.consumed);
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
