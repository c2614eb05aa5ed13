// SPDX-License-Identifier: MIT
#include "bind/phrase_coder.h"

#include <cstring>

#include "book/phrase_table.h"  // the code range

namespace quire {

PhraseCoder::PhraseCoder(const std::vector<std::string>& phrases) {
  keys_.assign(512, 0);
  codes_.assign(512, -1);
  mask_ = keys_.size() - 1;
  for (size_t i = 0; i < phrases.size() && i < kPhraseCount; ++i) {
    const std::string& p = phrases[i];
    if (p.size() < kMinLen || p.size() > kMaxLen) continue;
    uint64_t key = Key(p.data(), static_cast<int>(p.size()));
    size_t h = (key * 0x9E3779B97F4A7C15ull) >> 40 & mask_;
    while (keys_[h] != 0 && keys_[h] != key) h = (h + 1) & mask_;
    if (keys_[h] == key) continue;  // a repeated phrase keeps its first code
    keys_[h] = key;
    codes_[h] = static_cast<int16_t>(kFirstPhraseCode + i);
  }
}

uint64_t PhraseCoder::Key(const char* text, int len) {
  uint64_t key = 0;
  std::memcpy(&key, text, static_cast<size_t>(len));
  return key | static_cast<uint64_t>(len) << 56;
}

int PhraseCoder::Lookup(const char* text, int len) const {
  uint64_t key = Key(text, len);
  size_t h = (key * 0x9E3779B97F4A7C15ull) >> 40 & mask_;
  while (keys_[h] != 0) {
    if (keys_[h] == key) return codes_[h];
    h = (h + 1) & mask_;
  }
  return -1;
}

void PhraseCoder::Parse(std::string_view text,
                        const std::vector<bool>* plain) const {
  size_t n = text.size();
  best_.assign(n + 1, 0);
  choice_.assign(n + 1, 0);
  code_at_.assign(n + 1, -1);
  // free_[i]: how many bytes from i on a phrase may cover.
  free_.assign(n + 1, 0);
  for (size_t i = n; i-- > 0;) {
    bool fixed = plain != nullptr && (*plain)[i];
    free_[i] = fixed ? 0 : static_cast<uint8_t>(free_[i + 1] < kMaxLen
                                                    ? free_[i + 1] + 1
                                                    : kMaxLen);
  }
  for (size_t i = n; i-- > 0;) {
    uint32_t best = UINT32_MAX;
    int max = free_[i];
    // Longest first, strictly better only: ties go to the longer phrase,
    // and to any phrase over a plain byte.
    for (int len = max; len >= kMinLen; --len) {
      if (1 + best_[i + len] >= best) continue;
      int code = Lookup(text.data() + i, len);
      if (code < 0) continue;
      best = 1 + best_[i + len];
      choice_[i] = static_cast<uint8_t>(len);
      code_at_[i] = static_cast<int16_t>(code);
    }
    if (1 + best_[i + 1] < best) {
      best = 1 + best_[i + 1];
      choice_[i] = 0;
    }
    best_[i] = best;
  }
}

void PhraseCoder::Code(std::string_view text, const std::vector<bool>* plain,
                       std::string* out) const {
  Parse(text, plain);
  for (size_t i = 0; i < text.size();) {
    if (choice_[i] == 0) {
      out->push_back(text[i]);
      ++i;
    } else {
      out->push_back(static_cast<char>(code_at_[i]));
      i += choice_[i];
    }
  }
}

size_t PhraseCoder::CodedSize(std::string_view text) const {
  Parse(text, nullptr);
  return best_[0];
}

void PhraseCoder::CountUsage(std::string_view text,
                             std::vector<size_t>* uses) const {
  Parse(text, nullptr);
  for (size_t i = 0; i < text.size();) {
    if (choice_[i] == 0) {
      ++i;
    } else {
      ++(*uses)[static_cast<size_t>(code_at_[i] - kFirstPhraseCode)];
      i += choice_[i];
    }
  }
}

}  // namespace quire
