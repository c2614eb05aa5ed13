// SPDX-License-Identifier: MIT
#include "book/book_extras.h"

#include <cstring>

namespace quire {

namespace {

// Builds the value from the last byte down, so the first byte ends lowest: bytes 01 02 give
// 0x0201, 513. Going byte by byte, it needs no alignment and gives the same result on any
// processor; `bytes` may be at most 8.
uint64_t Number(const uint8_t* at, size_t bytes) {
  uint64_t v = 0;
  for (size_t k = bytes; k-- > 0;)
    v = v << 8 | at[k];
  return v;
}

void Put(uint8_t* at, uint64_t value, size_t bytes) {
  for (size_t k = 0; k < bytes; ++k)
    at[k] = static_cast<uint8_t>(value >> (8 * k));
}

// Overwrites bytes already in the string and never grows it, so `at` + `bytes` must lie within its
// size.
void PutInto(std::string* out, size_t at, uint64_t value, size_t bytes) {
  Put(reinterpret_cast<uint8_t*>(out->data()) + at, value, bytes);
}

}  // namespace

PlaceKind ReadExtrasPlace(const uint8_t* place, size_t size, uint64_t* offset,
                          uint64_t* bytes) {
  *offset = 0;
  *bytes = 0;
  if (place == nullptr || size < ExtrasPlace::kSize) return PlaceKind::None;
  PlaceKind kind;
  if (std::memcmp(place, ExtrasPlace::kTag, ExtrasPlace::kTagSize) == 0)
    kind = PlaceKind::Extras;
  else if (std::memcmp(place, ExtrasPlace::kSoftBreakTag,
                       ExtrasPlace::kTagSize) == 0)
    kind = PlaceKind::SoftBreaks;
  else
    return PlaceKind::None;
  *offset = Number(place + ExtrasPlace::kOffsetField, 8);
  *bytes = Number(place + ExtrasPlace::kSizeField, 4);
  // An offset without a size, or a size without an offset, names no range. The kind is still
  // returned, so a caller can tell an empty place from a missing one.
  if (*offset == 0 || *bytes == 0) *offset = *bytes = 0;
  return kind;
}

void SetExtrasPlaceRange(uint8_t* place, uint64_t offset, uint64_t bytes) {
  // Clearing all 16 bytes after the tag also zeroes the last four, which neither number below
  // covers.
  std::memset(place + ExtrasPlace::kTagSize, 0,
              ExtrasPlace::kSize - ExtrasPlace::kTagSize);
  Put(place + ExtrasPlace::kOffsetField, offset, 8);
  Put(place + ExtrasPlace::kSizeField, bytes, 4);
}

// For PlaceKind::None the place stays all zeros, which ReadExtrasPlace reads back as None.
void WriteEmptyExtrasPlace(uint8_t* place, PlaceKind kind) {
  std::memset(place, 0, ExtrasPlace::kSize);
  if (kind == PlaceKind::Extras)
    std::memcpy(place, ExtrasPlace::kTag, ExtrasPlace::kTagSize);
  else if (kind == PlaceKind::SoftBreaks)
    std::memcpy(place, ExtrasPlace::kSoftBreakTag, ExtrasPlace::kTagSize);
}

// The pointers set in `extras` point into `trailer`, so its bytes must outlive them. Once the
// header is accepted the result is true, even if every entry is then passed over.
bool ReadExtrasTrailer(const uint8_t* trailer, size_t size,
                       BookExtras* extras) {
  using T = ExtrasTrailer;
  *extras = BookExtras{};
  if (trailer == nullptr || size < T::kHeaderSize ||
      std::memcmp(trailer, T::kSignature, 4) != 0 ||
      Number(trailer + 4, 2) != T::kVersion)
    return false;
  const uint64_t count = Number(trailer + 6, 2);
  for (uint64_t e = 0; e < count; ++e) {
    const uint64_t entry = T::kHeaderSize + T::kEntrySize * e;
    // Entries lie at rising offsets, so once one does not fit, no later one can. With 40 bytes and
    // a count of 3, entries 0 and 1 end at 24 and 40, and entry 2 stops the loop.
    if (entry + T::kEntrySize > size) break;
    const uint8_t* at = trailer + entry;
    const uint64_t offset = Number(at + 8, 4);
    const uint64_t bytes = Number(at + 12, 4);
    // Testing the offset first keeps the subtraction from wrapping. In a trailer of 100 bytes, an
    // extra of 20 at offset 90 is passed over, since only 10 remain.
    if (offset > size || bytes > size - offset) continue;
    if (std::memcmp(at, T::kSoftBreaks, 4) == 0) {
      extras->softBreaks = bytes != 0 ? trailer + offset : nullptr;
      extras->softBreakBytes = bytes;
    } else if (std::memcmp(at, T::kPhrases, 4) == 0 &&
               bytes == PhraseTable::kSize) {
      // A plain record of bytes, so it is read where it lies.
      extras->phrases = reinterpret_cast<const PhraseTable*>(trailer + offset);
    } else if (std::memcmp(at, T::kTextHash, 4) == 0 && bytes == 8) {
      extras->textHash = Number(trailer + offset, 8);
    }
  }
  return true;
}

std::string BuildExtrasTrailer(std::string_view softBreaks,
                               const PhraseTable* phrases, uint64_t textHash) {
  using T = ExtrasTrailer;
  struct Extra {
    const char* name;
    std::string_view bytes;
  };
  // The entries hold views, not copies: `hash` and the caller's data must stay in place until the
  // loop below has appended them.
  Extra extras[3];
  size_t count = 0;
  uint8_t hash[8];
  Put(hash, textHash, sizeof hash);
  if (!softBreaks.empty()) extras[count++] = {T::kSoftBreaks, softBreaks};
  if (phrases != nullptr)
    extras[count++] = {
        T::kPhrases,
        std::string_view(reinterpret_cast<const char*>(phrases->slots),
                         PhraseTable::kSize)};
  if (textHash != 0)
    extras[count++] = {
        T::kTextHash,
        std::string_view(reinterpret_cast<const char*>(hash), sizeof hash)};
  if (count == 0) return std::string();
  std::string out(T::kHeaderSize + T::kEntrySize * count, '\0');
  out.replace(0, 4, T::kSignature);
  PutInto(&out, 4, T::kVersion, 2);
  PutInto(&out, 6, count, 2);
  for (size_t e = 0; e < count; ++e) {
    const size_t entry = T::kHeaderSize + T::kEntrySize * e;
    out.replace(entry, 4, extras[e].name);
    // The string's size before the append is where this extra will begin. With three extras, the
    // first 10 bytes long, the table ends at 8 + 48 = 56, so the offsets are 56, 66 and, after the
    // 896-byte phrase table, 962.
    PutInto(&out, entry + 8, out.size(), 4);
    PutInto(&out, entry + 12, extras[e].bytes.size(), 4);
    out.append(extras[e].bytes);
  }
  return out;
}

}  // namespace quire
