// SPDX-License-Identifier: MIT
// Terminal input of any kind (a paste, line noise) through the key
// decoder: every call makes progress within its input, and once no more
// input is coming nothing is left waiting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quire;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (bool utf8 : {true, false}) {
    KeyDecodeOptions options;
    options.utf8 = utf8;
    options.input_complete = true;
    std::string_view rest = input;
    while (!rest.empty()) {
      DecodeResult r = DecodeKey(rest, options);
      if (r.status == DecodeStatus::kNeedMore) std::abort();
      if (r.consumed == 0 || r.consumed > rest.size()) std::abort();
      // Waiting for more input never claims bytes it has not seen.
      KeyDecodeOptions waiting = options;
      waiting.input_complete = false;
      DecodeResult w = DecodeKey(rest, waiting);
      if (w.status != DecodeStatus::kNeedMore &&
          (w.consumed == 0 || w.consumed > rest.size()))
        std::abort();
      rest.remove_prefix(r.consumed);
    }
  }
  return 0;
}
