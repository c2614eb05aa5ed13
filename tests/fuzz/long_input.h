// SPDX-License-Identifier: MIT
// Fuzz inputs are short; the binder's limits are about long ones. An input
// whose first byte is kLongInputByte stands for the rest repeated until it
// is kLongInputSize bytes: "- " or "> " becomes nesting tens of thousands
// deep, "*" a run of emphasis, "ab " one line far wider than any book.
#ifndef QUIRE_TESTS_FUZZ_LONG_INPUT_H_
#define QUIRE_TESTS_FUZZ_LONG_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr uint8_t kLongInputByte = 0x7F;
inline constexpr size_t kLongInputSize = 20000;

// `unit` repeated to kLongInputSize bytes, and a last word.
inline std::string Repeated(const std::string& unit) {
  std::string out;
  out.reserve(kLongInputSize + unit.size() + 2);
  while (!unit.empty() && out.size() < kLongInputSize)
    out += unit;
  return out + "x\n";
}

// `data` as the source it stands for.
inline std::string SourceOf(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  if (size < 2 || data[0] != kLongInputByte) return std::string(text, size);
  return Repeated(std::string(text + 1, size - 1));
}

#endif  // QUIRE_TESTS_FUZZ_LONG_INPUT_H_
