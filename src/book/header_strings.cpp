// SPDX-License-Identifier: MIT
#include "book/header_strings.h"

namespace quire {

namespace {

// Packs strings into length-prefixed entries and finds them again by walking the lengths from the
// first slot, since an entry's place depends on those before it.
constexpr size_t kMaxEntry = 0xFFFF;

}  // namespace

std::string BuildHeaderStrings(const std::vector<std::string>& strings) {
  std::string table;
  for (int slot = 0; slot < HeaderSlot::kSlots; ++slot) {
    std::string_view s;
    // A missing string still writes a zero length, so later slots keep their numbers.
    if (static_cast<size_t>(slot) < strings.size()) s = strings[slot];
    size_t n = s.size() < kMaxEntry ? s.size() : kMaxEntry;
    // Never half a character: back to the start of the one cut.
    while (n < s.size() && n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80)
      --n;
    // Low byte first: length 300 becomes 2Ch 01h, which Find joins back.
    table.push_back(static_cast<char>(n & 0xFF));
    table.push_back(static_cast<char>(n >> 8));
    table.append(s.substr(0, n));
  }
  return table;
}

bool HeaderStrings::Find(int slot, std::string_view* out) const {
  if (slot < 0 || slot >= HeaderSlot::kSlots) return false;
  size_t at = 0;
  for (int k = 0;; ++k) {
    if (at > table_.size || table_.size - at < 2) return false;
    const size_t n = table_.bytes[at] | size_t{table_.bytes[at + 1]} << 8;
    at += 2;
    // Skipped entries are checked too, so at never passes the table's end.
    if (table_.size - at < n) return false;
    if (k == slot) {
      *out =
          std::string_view(reinterpret_cast<const char*>(table_.bytes + at), n);
      return true;
    }
    at += n;
  }
}

}  // namespace quire
