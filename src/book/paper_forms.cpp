// SPDX-License-Identifier: MIT
#include "book/paper_forms.h"

#include <algorithm>

namespace quire {

namespace {

constexpr size_t kMaxPart = 255;

}  // namespace

std::string BuildPaperForms(const std::map<std::string, std::string>& forms) {
  std::string table;
  for (const auto& [utf8, form] : forms) {
    if (utf8.empty() || utf8.size() > kMaxPart || form.size() > kMaxPart)
      continue;
    table.push_back(static_cast<char>(utf8.size()));
    table += utf8;
    table.push_back(static_cast<char>(form.size()));
    table += form;
  }
  return table;
}

PaperForms::PaperForms(TextView table) {
  const auto* bytes = reinterpret_cast<const char*>(table.bytes);
  for (size_t at = 0; at < table.size;) {
    const size_t n = table.bytes[at];
    if (n == 0 || table.size - at < n + 2) break;
    const size_t m = table.bytes[at + 1 + n];
    if (table.size - at - n - 2 < m) break;
    entries_.emplace_back(std::string_view(bytes + at + 1, n),
                          std::string_view(bytes + at + 2 + n, m));
    at += n + 2 + m;
  }
}

bool PaperForms::Find(std::string_view utf8, std::string_view* form) const {
  // The binder wrote them in order; a damaged table finds less, never
  // more than it holds.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), utf8,
                             [](const auto& entry, std::string_view key) {
                               return entry.first < key;
                             });
  if (it == entries_.end() || it->first != utf8) return false;
  *form = it->second;
  return true;
}

}  // namespace quire
