// SPDX-License-Identifier: MIT
#include "bind/phrase_coder.h"

#include <algorithm>
#include <cstring>

namespace quire {

PhraseCoder::PhraseCoder(const std::vector<std::string>& phrases) {
  for (size_t i = 0; i < phrases.size() && i < kPhraseCount; ++i)
    Add(phrases[i], static_cast<int>(kFirstPhraseCode + i));
}

PhraseCoder::PhraseCoder(const PhraseTable& table) {
  for (int c = kFirstPhraseCode; c <= kLastPhraseCode; ++c)
    Add(table.Phrase(static_cast<uint8_t>(c)), c);
}

PhraseCoder PhraseCoder::ForViewerTable() {
  return PhraseCoder(kFixedPhraseTable);
}

void PhraseCoder::Add(std::string_view p, int code) {
  if (p.size() < kMinLen || p.size() > kMaxLen) return;
  const auto pair = static_cast<size_t>(static_cast<uint8_t>(p[0]) << 8 |
                                        static_cast<uint8_t>(p[1]));
  if (group_of_[pair] == 0) {
    groups_.emplace_back();
    group_of_[pair] = static_cast<uint8_t>(groups_.size());
  }
  std::vector<Entry>& group = groups_[group_of_[pair] - 1];
  Entry e{};
  e.length = static_cast<uint8_t>(p.size());
  e.code = static_cast<uint8_t>(code);
  std::memcpy(&e.rest, p.data() + 2, p.size() - 2);
  e.mask =
      p.size() == 6 ? ~uint32_t{0} : (uint32_t{1} << (8 * (p.size() - 2))) - 1;
  for (const Entry& known : group)
    if (known.length == e.length && known.rest == e.rest)
      return;  // a repeated phrase keeps its first code
  // Longest first, and in code order within a length, so that the parse
  // meets them in the order that breaks ties.
  auto at = std::find_if(group.begin(), group.end(), [&](const Entry& known) {
    return known.length < e.length;
  });
  group.insert(at, e);
}

void PhraseCoder::Parse(std::string_view text, const std::vector<bool>* plain,
                        bool cover_codes) const {
  const size_t n = text.size();
  best_.resize(n + 1);
  choice_.resize(n + 1);
  code_at_.resize(n + 1);
  best_[n] = 0;
  // free_[i]: how many bytes from i on a phrase may cover.
  const bool any_plain =
      plain != nullptr &&
      std::find(plain->begin(), plain->end(), true) != plain->end();
  if (any_plain) {
    free_.resize(n + 1);
    free_[n] = 0;
    for (size_t i = n; i-- > 0;)
      free_[i] =
          (*plain)[i]
              ? 0
              : static_cast<uint8_t>(std::min<int>(free_[i + 1] + 1, kMaxLen));
  }
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = n; i-- > 0;) {
    const size_t room = any_plain ? free_[i] : std::min<size_t>(n - i, kMaxLen);
    uint32_t best = kNoParse;
    uint8_t choice = 0, code = 0;
    if (room >= kMinLen) {
      if (const uint8_t g = group_of_[s[i] << 8 | s[i + 1]]; g != 0) {
        // The bytes after the pair, as the entries hold theirs.
        uint32_t rest = 0;
        if (room - 2 >= 4)
          std::memcpy(&rest, s + i + 2, 4);
        else
          for (size_t k = 0; k < room - 2; ++k)
            rest |= uint32_t{s[i + 2 + k]} << (8 * k);
        // Longest first, strictly better only: ties go to the longer
        // phrase, and to any phrase over a plain byte.
        for (const Entry& e : groups_[g - 1]) {
          if (e.length > room) continue;
          const uint32_t cost = 1 + best_[i + e.length];
          if (cost >= best || (rest & e.mask) != e.rest) continue;
          best = cost;
          choice = e.length;
          code = e.code;
        }
      }
    }
    // A byte that reads as a phrase code can be stored only inside a
    // phrase, where the parse must cover it.
    if (!(cover_codes && IsPhraseCode(s[i])) && 1 + best_[i + 1] < best) {
      best = 1 + best_[i + 1];
      choice = 0;
    }
    best_[i] = best;
    choice_[i] = choice;
    code_at_[i] = code;
  }
}

bool PhraseCoder::Code(std::string_view text, const std::vector<bool>* plain,
                       std::string* out) const {
  Parse(text, plain, /*cover_codes=*/true);
  if (best_[0] >= kNoParse) return false;
  for (size_t i = 0; i < text.size();) {
    if (choice_[i] == 0) {
      out->push_back(text[i]);
      ++i;
    } else {
      out->push_back(static_cast<char>(code_at_[i]));
      i += choice_[i];
    }
  }
  return true;
}

size_t PhraseCoder::CodedSize(std::string_view text) const {
  Parse(text, nullptr, /*cover_codes=*/false);
  return best_[0];
}

void PhraseCoder::CountUsage(std::string_view text,
                             std::vector<size_t>* uses) const {
  Parse(text, nullptr, /*cover_codes=*/false);
  for (size_t i = 0; i < text.size();) {
    if (choice_[i] == 0) {
      ++i;
    } else {
      ++(*uses)[static_cast<size_t>(code_at_[i] - kFirstPhraseCode)];
      i += choice_[i];
    }
  }
}

void PhraseCoder::Units(std::string_view text,
                        std::vector<uint8_t>* units) const {
  Parse(text, nullptr, /*cover_codes=*/false);
  units->assign(text.size(), 0);
  for (size_t i = 0; i < text.size();) {
    const uint8_t len = choice_[i] == 0 ? 1 : choice_[i];
    (*units)[i] = len;
    i += len;
  }
}

}  // namespace quire
