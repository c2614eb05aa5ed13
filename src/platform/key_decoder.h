// SPDX-License-Identifier: MIT
// Terminal input bytes to PC key events. A pure function: no I/O, no
// clock. The console buffers what the tty delivers, calls DecodeKey until
// it reports that more bytes are needed, and retries once more bytes came
// or the escape timeout ran out (then with `input_complete` set).
#ifndef QUIRE_PLATFORM_KEY_DECODER_H_
#define QUIRE_PLATFORM_KEY_DECODER_H_

#include <cstddef>
#include <string_view>

#include "platform/key_event.h"

namespace quire {

enum class DecodeStatus {
  kKey,       ///< `key` holds a key; `consumed` bytes were used.
  kIgnored,   ///< `consumed` bytes make nothing the viewer knows: drop them.
  kNeedMore,  ///< The bytes may be the start of a longer sequence.
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::kNeedMore;
  KeyEvent key;
  size_t consumed = 0;
};

struct KeyDecodeOptions {
  /// Bytes from 80h up are UTF-8 (else one Latin-1 character each).
  bool utf8 = true;
  /// No more bytes arrived within the escape timeout: a lone Esc is the
  /// Esc key, and a cut-off sequence is not waited for any longer.
  bool input_complete = false;
};

/// Decodes the first key of `input` (which must not be empty): xterm,
/// VT220, rxvt and Linux console sequences for the cursor and editing keys
/// and F1-F12 with their Shift, Ctrl and Alt forms, Esc-prefixed Alt keys,
/// control bytes and printable characters (non-ASCII ones as their code
/// page 437 byte, or as a UnicodeKey where code page 437 has none).
DecodeResult DecodeKey(std::string_view input, const KeyDecodeOptions& options);

}  // namespace quire

#endif  // QUIRE_PLATFORM_KEY_DECODER_H_
