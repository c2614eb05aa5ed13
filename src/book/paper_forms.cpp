// SPDX-License-Identifier: MIT
#include "book/paper_forms.h"

#include <algorithm>
#include <vector>

namespace quire {

namespace {

// Packs a sorted map of characters into one byte string and finds an entry in such a string
// without unpacking it. The builder writes the count, the offsets and the entries in map order;
// the lookup halves its range over the offsets and decodes each probed entry in place, so it
// depends on that same byte-wise order. The views it hands out point into the table's bytes.
constexpr size_t kMaxPart = 255;
constexpr size_t kNumberBytes = 4;

void PutNumber(size_t value, std::string* out) {
  for (size_t k = 0; k < kNumberBytes; ++k)
    out->push_back(static_cast<char>(value >> (8 * k)));
}

}  // namespace

std::string BuildPaperForms(const std::map<std::string, std::string>& forms) {
  std::string entries;
  std::vector<size_t> at;
  for (const auto& [utf8, form] : forms) {
    // Each length must fit its one byte, and an empty character is skipped; an empty form is kept.
    if (utf8.empty() || utf8.size() > kMaxPart || form.size() > kMaxPart)
      continue;
    at.push_back(entries.size());
    entries.push_back(static_cast<char>(utf8.size()));
    entries += utf8;
    entries.push_back(static_cast<char>(form.size()));
    entries += form;
  }
  std::string table;
  // Offsets count from the table's start, so they pass the count and the offsets themselves: with
  // two entries the first lies at 12, and if it takes 5 bytes the second lies at 17.
  const size_t first = kNumberBytes * (at.size() + 1);
  PutNumber(at.size(), &table);
  for (size_t offset : at)
    PutNumber(first + offset, &table);
  return table + entries;
}

bool PaperForms::Entry(size_t k, std::string_view* utf8,
                       std::string_view* form) const {
  auto number = [&](size_t at) {
    size_t v = 0;
    for (size_t b = kNumberBytes; b-- > 0;)
      v = v << 8 | table_.At(at + b);
    return v;
  };
  const size_t at = number(kNumberBytes * (k + 1));
  const auto* bytes = reinterpret_cast<const char*>(table_.bytes);
  if (at >= table_.size) return false;
  const size_t n = table_.bytes[at];
  // Both length bytes and the character must fit before m is read; at < size keeps the subtraction
  // from wrapping.
  if (table_.size - at < n + 2) return false;
  const size_t m = table_.bytes[at + 1 + n];
  if (table_.size - at - n - 2 < m) return false;
  *utf8 = std::string_view(bytes + at + 1, n);
  *form = std::string_view(bytes + at + 2 + n, m);
  return true;
}

bool PaperForms::Find(std::string_view utf8, std::string_view* form) const {
  // Below four bytes the size / 4 - 1 further down would wrap.
  if (table_.size < kNumberBytes) return false;
  size_t count = 0;
  for (size_t b = kNumberBytes; b-- > 0;)
    count = count << 8 | table_.bytes[b];
  // No more entries than offsets the table has room for.
  count = std::min(count, table_.size / kNumberBytes - 1);
  // By halves, as the binder put them in order; a damaged table finds
  // less, never a form from outside it.
  size_t low = 0, high = count;
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    std::string_view key;
    // Each probe that succeeds overwrites form, so its value counts only when Find returns true.
    if (!Entry(mid, &key, form)) return false;
    if (key == utf8) return true;
    if (key < utf8)
      low = mid + 1;
    else
      high = mid;
  }
  return false;
}

}  // namespace quire
