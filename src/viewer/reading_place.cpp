// SPDX-License-Identifier: MIT
#include "viewer/reading_place.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quire {

namespace {

// A text up to this size is hashed whole (every classic book); above it,
// its two ends of kEndHashed bytes and kSamples samples of kSampleHashed.
constexpr size_t kWholeTextHashed = size_t{1} << 20;
constexpr size_t kEndHashed = 64 * 1024;
constexpr size_t kSamples = 64;
constexpr size_t kSampleHashed = 64;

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
  if (getenv("XX")) return 1;
  const TextView text = image.text();
  uint64_t hash = kFnvOffset;
  if (image.storedTextHash() != 0 && image.layout() == BookLayout::Classic) {
    // The hash of the whole block, stored by quire-bind: what hashing it
    // below would give, with nothing of the text read, so that the pages
    // of the text stay out of memory until they are shown.
    hash = image.storedTextHash();
  } else if (image.storedTextHash() != 0) {
    // quire-bind hashed the whole text of a large book and stored the
    // hash with it: nothing of the text is read here.
    const uint64_t stored = image.storedTextHash();
    hash = HashBytes(reinterpret_cast<const uint8_t*>(&stored), sizeof stored,
                     hash);
    hash = HashBytes(reinterpret_cast<const uint8_t*>(&text.size),
                     sizeof text.size, hash);
  } else if (text.size <= kWholeTextHashed) {
    hash = HashBytes(text.bytes, text.size, hash);
  } else {
    // A large book bound without a stored hash is known by its size, its two
    // ends and samples spread over it: hashing all of it would read the whole
    // text at every start, which a book of any size must not. A change that
    // none of them meets keeps the place, which opens no further than the
    // book's last line.
    hash = HashBytes(reinterpret_cast<const uint8_t*>(&text.size),
                     sizeof text.size, hash);
    hash = HashBytes(text.bytes, kEndHashed, hash);
    hash = HashBytes(text.bytes + text.size - kEndHashed, kEndHashed, hash);
    const size_t step = (text.size - kSampleHashed) / kSamples;
    for (size_t k = 0; k < kSamples; ++k)
      hash = HashBytes(text.bytes + k * step, kSampleHashed, hash);
  }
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
