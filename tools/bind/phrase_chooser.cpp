// SPDX-License-Identifier: MIT
#include "bind/phrase_chooser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "bind/phrase_coder.h"

namespace quire {

namespace {

constexpr size_t kSampleRuns = 64;
/// Letter groups of each length 2..6 at a byte.
constexpr size_t kGroupLengths = kMaxPhraseLength - kMinPhraseLength + 1;
/// Phrases taken in the first round; each later round takes as many as
/// are chosen already.
constexpr size_t kFirstRoundPicks = 16;
/// Candidates kept of each length, by their first count.
constexpr size_t kCandidatesPerLength = 320;

bool Allowed(uint8_t c) {
  return c >= 0x20 && c < 0x7F && c != '~';
}

uint64_t Key(const char* s, size_t len) {
  uint64_t key = 0;
  std::memcpy(&key, s, len);
  return key | uint64_t{len} << 56;
}

/// Counts of 64-bit keys, never 0: open addressing that grows at half
/// full.
class KeyCounts {
 public:
  explicit KeyCounts(size_t expected) {
    size_t size = 1024;
    while (size < 2 * expected)
      size *= 2;
    keys_.assign(size, 0);
    counts_.assign(size, 0);
  }
  uint32_t& operator[](uint64_t key) {
    size_t h = Slot(key);
    if (keys_[h] == key) return counts_[h];
    if (2 * (used_ + 1) > keys_.size()) {
      Grow();
      h = Slot(key);
    }
    if (keys_[h] == 0) {
      keys_[h] = key;
      ++used_;
    }
    return counts_[h];
  }
  /// The count of `key`, or null when it has none.
  const uint32_t* Find(uint64_t key) const {
    const size_t h = Slot(key);
    return keys_[h] == key ? &counts_[h] : nullptr;
  }
  template <typename F>
  void ForEach(F f) const {
    for (size_t h = 0; h < keys_.size(); ++h)
      if (keys_[h] != 0) f(keys_[h], counts_[h]);
  }

 private:
  size_t Slot(uint64_t key) const {
    const size_t mask = keys_.size() - 1;
    size_t h = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (keys_[h] != 0 && keys_[h] != key)
      h = (h + 1) & mask;
    return h;
  }
  void Grow() {
    std::vector<uint64_t> keys;
    std::vector<uint32_t> counts;
    keys.swap(keys_);
    counts.swap(counts_);
    keys_.assign(keys.size() * 2, 0);
    counts_.assign(keys.size() * 2, 0);
    for (size_t h = 0; h < keys.size(); ++h)
      if (keys[h] != 0) {
        const size_t at = Slot(keys[h]);
        keys_[at] = keys[h];
        counts_[at] = counts[h];
      }
  }

  std::vector<uint64_t> keys_;
  std::vector<uint32_t> counts_;
  size_t used_ = 0;
};

// The lines to choose by: all of a small text, else runs of whole lines
// from evenly spread places, kPhraseSampleBytes in all.
std::vector<std::string_view> Sample(
    const std::vector<std::string_view>& lines) {
  size_t total = 0;
  for (std::string_view line : lines)
    total += line.size() + 1;
  if (total <= kPhraseSampleBytes) return lines;
  std::vector<std::string_view> sample;
  const size_t per_run = kPhraseSampleBytes / kSampleRuns;
  for (size_t run = 0; run < kSampleRuns; ++run) {
    size_t taken = 0;
    for (size_t n = run * lines.size() / kSampleRuns;
         n < lines.size() && taken < per_run; ++n) {
      sample.push_back(lines[n]);
      taken += lines[n].size() + 1;
    }
  }
  return sample;
}

// Calls f(at, len, key) for every letter group of `len` bytes (2..6) of
// allowed characters within a line, `at` its first byte's offset in the
// lines taken one after the other.
template <typename F>
void ForEachGroup(const std::vector<std::string_view>& lines, F f) {
  size_t base = 0;
  for (std::string_view line : lines) {
    const auto* s = reinterpret_cast<const uint8_t*>(line.data());
    for (size_t i = 0; i + kMinPhraseLength <= line.size(); ++i) {
      if (!Allowed(s[i])) continue;
      for (size_t len = 2; len <= kMaxPhraseLength && i + len <= line.size();
           ++len) {
        if (!Allowed(s[i + len - 1])) break;
        f(base + i, len, Key(line.data() + i, len));
      }
    }
    base += line.size();
  }
}

struct Candidate {
  std::string text;
  int length_class = 0;
  bool chosen = false;
  uint64_t gain = 0;      // bytes saved this round
  uint64_t last_end = 0;  // where its last counted use ended
};

int ClassOf(size_t length) {
  for (int k = 0; k < kPhraseClassCount; ++k)
    if (static_cast<size_t>(kPhraseClassLength[k]) == length) return k;
  return -1;
}

// True when two phrases compete for the same bytes: one holds the other,
// or the end of one is the start of the other over two or more bytes.
bool Overlaps(const std::string& a, const std::string& b) {
  if (a.find(b) != std::string::npos || b.find(a) != std::string::npos)
    return true;
  const size_t most = std::min(a.size(), b.size()) - 1;
  for (size_t k = 2; k <= most; ++k)
    if (a.compare(a.size() - k, k, b, 0, k) == 0 ||
        b.compare(b.size() - k, k, a, 0, k) == 0)
      return true;
  return false;
}

}  // namespace

PhraseTable ChoosePhrases(const std::vector<std::string_view>& all_lines) {
  const std::vector<std::string_view> lines = Sample(all_lines);
  size_t bytes = 0;
  for (std::string_view line : lines)
    bytes += line.size();

  // Every letter group of each length, counted.
  KeyCounts counts(std::min<size_t>(bytes * 2, size_t{1} << 22));
  ForEachGroup(lines, [&](size_t, size_t, uint64_t key) { ++counts[key]; });

  // The candidates: of each length, the groups that would save most if
  // each use stood alone.
  std::vector<Candidate> candidates;
  {
    std::vector<std::pair<uint64_t, uint64_t>> by_length[kMaxPhraseLength + 1];
    counts.ForEach([&](uint64_t key, uint32_t count) {
      if (count < 2) return;
      const size_t len = key >> 56;
      by_length[len].emplace_back(uint64_t{count} * (len - 1), key);
    });
    for (size_t len = kMinPhraseLength; len <= kMaxPhraseLength; ++len) {
      auto& v = by_length[len];
      const size_t keep = std::min(v.size(), kCandidatesPerLength);
      std::partial_sort(v.begin(), v.begin() + keep, v.end(),
                        [](const auto& a, const auto& b) {
                          return a.first != b.first ? a.first > b.first
                                                    : a.second < b.second;
                        });
      for (size_t i = 0; i < keep; ++i) {
        Candidate c;
        const uint64_t key = v[i].second;
        c.text.assign(reinterpret_cast<const char*>(&key), len);
        c.length_class = ClassOf(len);
        candidates.push_back(std::move(c));
      }
    }
  }
  // Which candidate each letter group of the sample is, looked up once:
  // group_at[5 * i + len - 2] for the group of `len` bytes at byte i of
  // the sample (lines one after the other), 0 for none, else 1 + its
  // index.
  std::vector<uint16_t> group_at;
  {
    KeyCounts index(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
      index[Key(candidates[i].text.data(), candidates[i].text.size())] =
          static_cast<uint32_t>(i + 1);
    group_at.assign(kGroupLengths * bytes, 0);
    ForEachGroup(lines, [&](size_t at, size_t len, uint64_t key) {
      if (const uint32_t* found = index.Find(key))
        group_at[kGroupLengths * at + len - 2] = static_cast<uint16_t>(*found);
    });
  }

  // Rounds: code the sample with the phrases so far, count what each
  // candidate would save, take the best.
  std::vector<std::string> chosen[kPhraseClassCount];
  size_t chosen_count = 0;
  std::vector<uint8_t> units;
  std::vector<uint32_t> starts_before;
  std::vector<size_t> order(candidates.size());
  while (chosen_count < static_cast<size_t>(kPhraseCount)) {
    std::vector<std::string> table;
    for (const auto& cls : chosen)
      table.insert(table.end(), cls.begin(), cls.end());
    const PhraseCoder coder(table);
    for (Candidate& c : candidates) {
      c.gain = 0;
      c.last_end = 0;
    }
    size_t base = 0;
    for (std::string_view line : lines) {
      const size_t n = line.size();
      coder.Units(line, &units);
      // starts_before[i]: stored units that start before byte i; a unit
      // ends at i when i is n or a unit starts there.
      starts_before.resize(n + 1);
      uint32_t started = 0;
      for (size_t i = 0; i < n; ++i) {
        starts_before[i] = started;
        started += units[i] != 0;
      }
      starts_before[n] = started;
      const uint16_t* groups = group_at.data() + kGroupLengths * base;
      for (size_t i = 0; i + kMinPhraseLength <= n; ++i) {
        if (units[i] == 0) continue;
        const size_t most = std::min<size_t>(kMaxPhraseLength, n - i);
        for (size_t len = 2; len <= most; ++len) {
          const uint16_t g = groups[kGroupLengths * i + len - 2];
          if (g == 0 || (i + len < n && units[i + len] == 0)) continue;
          const uint32_t covered = starts_before[i + len] - starts_before[i];
          if (covered < 2) continue;
          Candidate& c = candidates[g - 1];
          if (c.chosen || base + i < c.last_end) continue;
          c.gain += covered - 1;
          c.last_end = base + i + len;
        }
      }
      base += n;
    }

    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const Candidate& x = candidates[a];
      const Candidate& y = candidates[b];
      return x.gain != y.gain ? x.gain > y.gain : x.text < y.text;
    });
    // Few at first, while every pick changes much of the parse; more as
    // the table fills.
    const size_t round_picks = std::max<size_t>(kFirstRoundPicks, chosen_count);
    std::vector<const std::string*> taken;
    for (size_t i : order) {
      Candidate& c = candidates[i];
      if (c.gain == 0 || taken.size() == round_picks) break;
      if (c.chosen || chosen[c.length_class].size() >=
                          static_cast<size_t>(kPhraseClassSize[c.length_class]))
        continue;
      if (std::any_of(taken.begin(), taken.end(), [&](const std::string* t) {
            return Overlaps(*t, c.text);
          }))
        continue;
      c.chosen = true;
      chosen[c.length_class].push_back(c.text);
      taken.push_back(&c.text);
      ++chosen_count;
    }
    if (taken.empty()) break;
  }

  // Slots that no candidate earned take the fixed table's phrases.
  for (int k = 0, code = kFirstPhraseCode; k < kPhraseClassCount;
       code += kPhraseClassSize[k], ++k)
    for (int c = code;
         c < code + kPhraseClassSize[k] &&
         chosen[k].size() < static_cast<size_t>(kPhraseClassSize[k]);
         ++c) {
      const std::string fixed(
          kFixedPhraseTable.Phrase(static_cast<uint8_t>(c)));
      if (std::find(chosen[k].begin(), chosen[k].end(), fixed) ==
          chosen[k].end())
        chosen[k].push_back(fixed);
    }

  PhraseTable table{};
  size_t slot = 0;
  for (auto& cls : chosen) {
    std::sort(cls.begin(), cls.end());
    for (const std::string& p : cls) {
      table.slots[slot][0] = static_cast<uint8_t>(p.size());
      std::memcpy(table.slots[slot] + 1, p.data(), p.size());
      ++slot;
    }
  }
  return table;
}

}  // namespace quire
