// SPDX-License-Identifier: MIT
#include "viewer/reading_place.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace quire {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Reads "IDENTITY LINE" from the start of `line` (hexadecimal identity).
bool ParseEntry(const char* line, uint64_t* identity, LineNumber* at) {
  unsigned long long id = 0;
  unsigned long n = 0;
  if (std::sscanf(line, "%16llx %lu", &id, &n) != 2 || n == 0) return false;
  *identity = id;
  *at = static_cast<LineNumber>(n);
  return true;
}

}  // namespace

uint64_t BookIdentity(const BookImage& image) {
  uint64_t hash = kFnvOffset;
  const TextView text = image.text();
  for (size_t i = 0; i < text.size; ++i)
    hash = (hash ^ text.bytes[i]) * kFnvPrime;
  const LineNumber lines = image.lineCount();
  for (int shift = 0; shift < 32; shift += 8)
    hash = (hash ^ ((lines >> shift) & 0xFF)) * kFnvPrime;
  return hash;
}

LineNumber FindPlace(const std::string& file, uint64_t identity) {
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    uint64_t id = 0;
    LineNumber line = 0;
    if (ParseEntry(file.substr(start, end - start).c_str(), &id, &line) &&
        id == identity)
      return line;
    start = end + 1;
  }
  return 0;
}

std::string WithPlace(const std::string& file, uint64_t identity,
                      LineNumber line) {
  char entry[48];
  std::snprintf(entry, sizeof entry, "%016" PRIx64 " %lu\n", identity,
                static_cast<unsigned long>(line));
  std::string out = entry;
  int kept = 1;
  size_t start = 0;
  while (start < file.size() && kept < kMaxPlaces) {
    size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    const std::string text = file.substr(start, end - start);
    uint64_t id = 0;
    LineNumber at = 0;
    if (ParseEntry(text.c_str(), &id, &at) && id != identity) {
      out += text + "\n";
      ++kept;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace quire
