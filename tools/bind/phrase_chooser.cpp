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
/// Candidates are found in a sample of this many bytes of the sample.
constexpr size_t kCandidateSampleBytes = size_t{64} << 10;
/// Candidates kept of each length, by their first count.
constexpr size_t kCandidatesPerLength = 320;

// The characters a phrase may hold: 20h and up but "~", and 127..254
// only where `bytes` allows them.
class AllowedBytes {
 public:
  explicit AllowedBytes(PhraseBytes bytes) {
    for (int c = 0x20; c <= 0xFE; ++c)
      allowed_[c] =
          c != '~' && (c < kFirstPhraseCode || bytes == PhraseBytes::Cp437);
  }
  bool operator()(uint8_t c) const { return allowed_[c]; }

 private:
  bool allowed_[256] = {};
};

// The lines to choose by: all of a small text, else runs of whole lines
// from evenly spread places, `budget` bytes in all.
std::vector<std::string_view> Sample(const std::vector<std::string_view>& lines,
                                     size_t budget) {
  size_t total = 0;
  for (std::string_view line : lines)
    total += line.size() + 1;
  if (total <= budget) return lines;
  std::vector<std::string_view> sample;
  const size_t per_run = budget / kSampleRuns;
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

// The bytes of the UTF-8 character that `text` starts with when a phrase
// may hold it: a whole, valid character of 2 to 4 bytes that joins no
// character before it (not a combining mark, joiner or variation
// selector, which the page shows with the character before); 0 for any
// other.
size_t Utf8CharBytes(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t len = text.empty()             ? 0
                     : (s[0] & 0xE0) == 0xC0 ? 2
                     : (s[0] & 0xF0) == 0xE0 ? 3
                     : (s[0] & 0xF8) == 0xF0 ? 4
                                             : 0;
  if (len == 0 || len > text.size()) return 0;
  char32_t c = s[0] & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    c = c << 6 | (s[k] & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  const bool joins = (c >= 0x0300 && c <= 0x036F) ||
                     (c >= 0x1AB0 && c <= 0x1AFF) ||
                     (c >= 0x1DC0 && c <= 0x1DFF) ||
                     (c >= 0x200B && c <= 0x200F) ||
                     (c >= 0x20D0 && c <= 0x20FF) ||
                     (c >= 0xFE00 && c <= 0xFE0F) ||
                     (c >= 0xFE20 && c <= 0xFE2F) ||
                     (c >= 0x1F3FB && c <= 0x1F3FF) ||
                     (c >= 0xE0100 && c <= 0xE01EF);
  return joins ? 0 : len;
}

// For each place of the lines where an allowed byte starts a letter group
// of two or more, the up to six allowed bytes from there as a number, the
// first byte highest, 0 bytes after the last.
std::vector<uint64_t> PlacesOf(const std::vector<std::string_view>& lines,
                               const AllowedBytes& allowed, bool utf8) {
  std::vector<uint64_t> places;
  for (std::string_view line : lines) {
    const auto* s = reinterpret_cast<const uint8_t*>(line.data());
    const size_t n = line.size();
    for (size_t i = 0; i + kMinPhraseLength <= n; ++i) {
      if (utf8 && s[i] >= 0x80) {
        // One character past ASCII, alone.
        const size_t len = Utf8CharBytes(line.substr(i));
        uint64_t v = 0;
        for (size_t k = 0; k < len; ++k)
          v |= uint64_t{s[i + k]} << (8 * (kMaxPhraseLength - 1 - k));
        if (len >= kMinPhraseLength) places.push_back(v);
        continue;
      }
      uint64_t v = 0;
      size_t len = 0;
      for (; len < kMaxPhraseLength && i + len < n && allowed(s[i + len]);
           ++len)
        v |= uint64_t{s[i + len]} << (8 * (kMaxPhraseLength - 1 - len));
      if (len >= kMinPhraseLength) places.push_back(v);
    }
  }
  return places;
}

// Sorts numbers of six bytes, a byte a pass.
void RadixSort(std::vector<uint64_t>* values) {
  std::vector<uint64_t> other(values->size());
  for (int pass = 0; pass < kMaxPhraseLength; ++pass) {
    const int shift = 8 * pass;
    size_t counts[257] = {};
    for (uint64_t v : *values)
      ++counts[(v >> shift & 0xFF) + 1];
    for (int b = 0; b < 256; ++b)
      counts[b + 1] += counts[b];
    for (uint64_t v : *values)
      other[counts[v >> shift & 0xFF]++] = v;
    values->swap(other);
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

PhraseTable ChoosePhrases(const std::vector<std::string_view>& all_lines,
                          PhraseBytes phrase_bytes) {
  const AllowedBytes allowed(phrase_bytes);
  const std::vector<std::string_view> lines =
      Sample(all_lines, kPhraseSampleBytes);
  size_t bytes = 0;
  for (std::string_view line : lines)
    bytes += line.size();

  // Every letter group of each length, counted: the up to six bytes from
  // each place on, sorted, give each group as a run of equal prefixes.
  std::vector<uint64_t> places =
      PlacesOf(Sample(lines, kCandidateSampleBytes), allowed,
               phrase_bytes == PhraseBytes::Utf8);
  RadixSort(&places);
  std::vector<Candidate> candidates;
  for (size_t len = kMinPhraseLength; len <= kMaxPhraseLength; ++len) {
    // (bytes it would save if each use stood alone, the group), the
    // group as its prefix of `len` bytes.
    std::vector<std::pair<uint64_t, uint64_t>> groups;
    const int shift = static_cast<int>(8 * (kMaxPhraseLength - len));
    for (size_t i = 0; i < places.size();) {
      const uint64_t prefix = places[i] >> shift;
      size_t j = i + 1;
      while (j < places.size() && places[j] >> shift == prefix)
        ++j;
      // A last byte 0: the place holds fewer than `len` allowed bytes. A
      // character past ASCII is a group only whole.
      const auto lead = static_cast<uint8_t>(prefix >> (8 * (len - 1)));
      const bool whole = lead < 0x80 || phrase_bytes != PhraseBytes::Utf8 ||
                         (lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2) == len;
      if ((prefix & 0xFF) != 0 && j - i >= 2 && whole)
        groups.emplace_back(uint64_t{j - i} * (len - 1), prefix);
      i = j;
    }
    const size_t keep = std::min(groups.size(), kCandidatesPerLength);
    std::partial_sort(groups.begin(), groups.begin() + keep, groups.end(),
                      [](const auto& a, const auto& b) {
                        return a.first != b.first ? a.first > b.first
                                                  : a.second < b.second;
                      });
    for (size_t g = 0; g < keep; ++g) {
      Candidate c;
      for (size_t k = len; k-- > 0;)
        c.text += static_cast<char>(groups[g].second >> (8 * k) & 0xFF);
      c.length_class = ClassOf(len);
      candidates.push_back(std::move(c));
    }
  }
  // Which candidate each letter group of the sample is, looked up once:
  // group_at[5 * i + len - 2] for the group of `len` bytes at byte i of
  // the sample (lines one after the other), 0 for none, else 1 + its
  // index.
  std::vector<uint16_t> group_at(kGroupLengths * bytes, 0);
  {
    // The candidates by their first two bytes (ids[first[p]..first[p+1])
    // for the pair p), each as its bytes in a number, so that one load
    // and a mask compare a place with every candidate there.
    std::vector<uint32_t> first(65537, 0);
    auto pair = [](const char* t) {
      return static_cast<uint8_t>(t[0]) << 8 | static_cast<uint8_t>(t[1]);
    };
    for (const Candidate& c : candidates)
      ++first[pair(c.text.data()) + 1];
    for (size_t p = 0; p < 65536; ++p)
      first[p + 1] += first[p];
    std::vector<uint16_t> ids(candidates.size());
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    std::vector<uint64_t> words(candidates.size());
    std::vector<uint8_t> lengths(candidates.size());
    for (size_t c = 0; c < candidates.size(); ++c) {
      ids[fill[pair(candidates[c].text.data())]++] = static_cast<uint16_t>(c);
      lengths[c] = static_cast<uint8_t>(candidates[c].text.size());
      std::memcpy(&words[c], candidates[c].text.data(), lengths[c]);
    }
    size_t base = 0;
    for (std::string_view line : lines) {
      const auto* s = reinterpret_cast<const uint8_t*>(line.data());
      const size_t n = line.size();
      for (size_t i = 0; i + kMinPhraseLength <= n; ++i) {
        const size_t p = s[i] << 8 | s[i + 1];
        if (first[p] == first[p + 1]) continue;
        const size_t room = std::min<size_t>(kMaxPhraseLength, n - i);
        uint64_t word = 0;
        std::memcpy(&word, s + i, room);
        for (uint32_t k = first[p]; k < first[p + 1]; ++k) {
          const size_t len = lengths[ids[k]];
          if (len <= room &&
              (word & (~uint64_t{0} >> (64 - 8 * len))) == words[ids[k]])
            group_at[kGroupLengths * (base + i) + len - 2] =
                static_cast<uint16_t>(ids[k] + 1);
        }
      }
      base += n;
    }
  }

  // Rounds: code the sample with the phrases so far, count what each
  // candidate would save, take the best.
  std::vector<std::string> chosen[kPhraseClassCount];
  size_t chosen_count = 0;
  std::vector<uint8_t> units;
  std::vector<uint32_t> starts_before;
  std::vector<size_t> order;
  order.reserve(candidates.size());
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

    // Only a candidate that saves something can be taken.
    order.clear();
    for (size_t i = 0; i < candidates.size(); ++i)
      if (candidates[i].gain != 0) order.push_back(i);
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
