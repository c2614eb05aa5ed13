// SPDX-License-Identifier: MIT
#include "bind/phrase_chooser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "bind/phrase_coder.h"

namespace quire {

namespace {

constexpr size_t kSampleRuns = 64;
/// Letter groups of each length 2..6 at a byte.
constexpr size_t kGroupLengths = kMaxPhraseLength - kMinPhraseLength + 1;
/// Phrases taken in the first round; each later round takes twice as many
/// as are chosen already, so that three rounds fill the table.
constexpr size_t kFirstRoundPicks = 32;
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
  const size_t len = text.empty()            ? 0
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
  const bool joins =
      (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
      (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x200B && c <= 0x200F) ||
      (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
      (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
      (c >= 0xE0100 && c <= 0xE01EF);
  return joins ? 0 : len;
}

// The first `len` bytes of `word` (the first lowest).
uint64_t Low(uint64_t word, size_t len) {
  return len >= 8 ? word : word & ((uint64_t{1} << (8 * len)) - 1);
}

// The up to eight bytes from `s` on (of `avail`), the first lowest, 0 past
// the last: one load where eight are there.
uint64_t LoadUpTo8(const uint8_t* s, size_t avail) {
  uint64_t word = 0;
  if (avail >= 8) {
    std::memcpy(&word, s, 8);
    return word;
  }
  for (size_t k = 0; k < avail; ++k)
    word |= uint64_t{s[k]} << (8 * k);
  return word;
}

// For each place of the lines where an allowed byte starts a letter group
// of two or more, the up to six allowed bytes from there as a number, the
// first byte highest, 0 bytes after the last.
std::vector<uint64_t> PlacesOf(const std::vector<std::string_view>& lines,
                               const AllowedBytes& allowed, bool utf8) {
  std::vector<uint64_t> places;
  size_t bytes = 0;
  for (std::string_view line : lines)
    bytes += line.size();
  places.reserve(bytes);
  for (std::string_view line : lines) {
    const auto* s = reinterpret_cast<const uint8_t*>(line.data());
    const size_t n = line.size();
    // s[i..end) are allowed bytes, at most six: end moves only forward.
    size_t end = 0;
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
      end = std::max(end, i);
      while (end < n && end - i < kMaxPhraseLength && allowed(s[end]))
        ++end;
      const size_t len = end - i;
      if (len < kMinPhraseLength) continue;
      const uint64_t word = Low(LoadUpTo8(s + i, n - i), len);
      // The first byte highest, in the top six bytes' places.
      places.push_back(__builtin_bswap64(word) >> 16);
    }
  }
  return places;
}

// Sorts numbers of six bytes, a byte a pass.
void RadixSort(std::vector<uint64_t>* values) {
  // Every pass's counts in one reading.
  static_assert(kMaxPhraseLength == 6, "a count for each of six bytes");
  size_t counts[6][256] = {};
  for (uint64_t v : *values) {
    ++counts[0][v & 0xFF];
    ++counts[1][v >> 8 & 0xFF];
    ++counts[2][v >> 16 & 0xFF];
    ++counts[3][v >> 24 & 0xFF];
    ++counts[4][v >> 32 & 0xFF];
    ++counts[5][v >> 40 & 0xFF];
  }
  std::vector<uint64_t> other(values->size());
  for (int pass = 0; pass < kMaxPhraseLength; ++pass) {
    const int shift = 8 * pass;
    size_t* start = counts[pass];
    size_t sum = 0;
    for (int b = 0; b < 256; ++b)
      sum += std::exchange(start[b], sum);
    for (uint64_t v : *values)
      other[start[v >> shift & 0xFF]++] = v;
    values->swap(other);
  }
}

struct Candidate {
  std::string text;
  uint64_t word = 0;  // its bytes, the first lowest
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
bool Overlaps(const Candidate& x, const Candidate& y) {
  const bool x_longer = x.text.size() >= y.text.size();
  const uint64_t a = x_longer ? x.word : y.word;
  const uint64_t b = x_longer ? y.word : x.word;
  const size_t la = x_longer ? x.text.size() : y.text.size();
  const size_t lb = x_longer ? y.text.size() : x.text.size();
  for (size_t at = 0; at + lb <= la; ++at)
    if (Low(a >> (8 * at), lb) == b) return true;
  for (size_t k = 2; k < lb; ++k)
    if (a >> (8 * (la - k)) == Low(b, k) || b >> (8 * (lb - k)) == Low(a, k))
      return true;
  return false;
}

// The candidates found again by their bytes: an open-addressed table of
// (bytes, length) keys, and for each first byte pair the lengths of the
// candidates that start with it, so that a place without any costs one
// look-up.
class CandidateIndex {
 public:
  explicit CandidateIndex(const std::vector<Candidate>& candidates)
      : lengths_(65536, 0) {
    size_t slots = 64;
    while (slots < 2 * candidates.size())
      slots *= 2;
    keys_.assign(slots, 0);
    ids_.assign(slots, 0);
    shift_ = 64 - __builtin_ctzll(slots);
    for (size_t c = 0; c < candidates.size(); ++c) {
      const std::string& t = candidates[c].text;
      const auto* b = reinterpret_cast<const uint8_t*>(t.data());
      lengths_[b[0] << 8 | b[1]] |= static_cast<uint8_t>(1u << t.size());
      uint64_t word = 0;
      std::memcpy(&word, t.data(), t.size());
      const uint64_t key = KeyOf(word, static_cast<int>(t.size()));
      size_t h = Hash(key);
      while (keys_[h] != 0)
        h = (h + 1) & (slots - 1);
      keys_[h] = key;
      ids_[h] = static_cast<uint16_t>(c + 1);
    }
  }
  /// Bit `len` set for each length of a candidate that starts with `pair`.
  uint32_t LengthsAt(size_t pair) const { return lengths_[pair]; }
  /// 1 + the index of the candidate that is the first `len` bytes of
  /// `word` (its first byte lowest), or 0 for none.
  uint16_t Find(uint64_t word, int len) const {
    const uint64_t key = KeyOf(word & (~uint64_t{0} >> (64 - 8 * len)), len);
    for (size_t h = Hash(key);; h = (h + 1) & (keys_.size() - 1)) {
      if (keys_[h] == key) return ids_[h];
      if (keys_[h] == 0) return 0;
    }
  }

 private:
  // The length in the top byte, which six bytes of text leave free; never
  // 0, the empty slot.
  static uint64_t KeyOf(uint64_t bytes, int len) {
    return bytes | uint64_t(len) << 56;
  }
  size_t Hash(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  std::vector<uint8_t> lengths_;
  std::vector<uint64_t> keys_;
  std::vector<uint16_t> ids_;
  int shift_ = 0;
};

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
      PlacesOf(lines, allowed, phrase_bytes == PhraseBytes::Utf8);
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
                         (lead >= 0xF0   ? 4
                          : lead >= 0xE0 ? 3
                                         : 2) == len;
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
      std::memcpy(&c.word, c.text.data(), len);
      c.length_class = ClassOf(len);
      candidates.push_back(std::move(c));
    }
  }
  // Which candidate each letter group of the sample is, looked up once:
  // group_at[5 * i + len - 2] for the group of `len` bytes at byte i of
  // the sample (lines one after the other), 0 for none, else 1 + its
  // index.
  std::vector<uint16_t> group_at(kGroupLengths * bytes, 0);
  // Bit `len` of lengths_at[i] is set when group_at has a candidate for
  // the group of `len` bytes at byte i.
  std::vector<uint8_t> lengths_at(bytes, 0);
  {
    // The candidates in a table keyed by their bytes and length; the
    // lengths that start with each byte pair say which keys to try there.
    const CandidateIndex index(candidates);
    size_t base = 0;
    for (std::string_view line : lines) {
      const auto* s = reinterpret_cast<const uint8_t*>(line.data());
      const size_t n = line.size();
      for (size_t i = 0; i + kMinPhraseLength <= n; ++i) {
        uint32_t lengths = index.LengthsAt(s[i] << 8 | s[i + 1]);
        if (lengths == 0) continue;
        const size_t room = std::min<size_t>(kMaxPhraseLength, n - i);
        lengths &= (2u << room) - 1;
        const uint64_t word = LoadUpTo8(s + i, n - i);
        uint16_t* at = group_at.data() + kGroupLengths * (base + i);
        uint8_t found = 0;
        for (; lengths != 0; lengths &= lengths - 1) {
          const int len = __builtin_ctz(lengths);
          at[len - kMinPhraseLength] = index.Find(word, len);
          if (at[len - kMinPhraseLength] != 0) found |= uint8_t(1u << len);
        }
        lengths_at[base + i] = found;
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
  // Each candidate's place in the order of their texts, which breaks ties
  // between equal gains; and the candidates in that order.
  std::vector<uint16_t> by_rank(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i)
    by_rank[i] = static_cast<uint16_t>(i);
  {
    // A text of six bytes at most, first byte highest and 0 after the
    // last, sorts as its number does.
    std::vector<uint64_t> keys(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
      uint64_t word = 0;
      std::memcpy(&word, candidates[i].text.data(), candidates[i].text.size());
      keys[i] = __builtin_bswap64(word);
    }
    std::sort(by_rank.begin(), by_rank.end(),
              [&](uint16_t a, uint16_t b) { return keys[a] < keys[b]; });
  }
  std::vector<uint16_t> text_rank(candidates.size());
  for (size_t r = 0; r < by_rank.size(); ++r)
    text_rank[by_rank[r]] = static_cast<uint16_t>(r);
  std::vector<uint64_t> order;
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
      if (table.empty())
        units.assign(n, 1);  // every byte stands alone
      else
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
      const uint8_t* lengths = lengths_at.data() + base;
      for (size_t i = 0; i + kMinPhraseLength <= n; ++i) {
        if (units[i] == 0) continue;
        for (uint32_t m = lengths[i]; m != 0; m &= m - 1) {
          const size_t len = __builtin_ctz(m);
          const uint16_t g = groups[kGroupLengths * i + len - 2];
          if (i + len < n && units[i + len] == 0) continue;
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
    // Best first: by gain, then by text, as one number each.
    order.clear();
    for (size_t i = 0; i < candidates.size(); ++i)
      if (candidates[i].gain != 0)
        order.push_back(candidates[i].gain << 16 | (0xFFFF - text_rank[i]));
    std::sort(order.begin(), order.end(), std::greater<>());
    // Few at first, while every pick changes much of the parse; more as
    // the table fills.
    const size_t round_picks =
        std::max<size_t>(kFirstRoundPicks, 2 * chosen_count);
    std::vector<const Candidate*> taken;
    for (uint64_t key : order) {
      Candidate& c = candidates[by_rank[0xFFFF - (key & 0xFFFF)]];
      if (c.gain == 0 || taken.size() == round_picks) break;
      if (c.chosen || chosen[c.length_class].size() >=
                          static_cast<size_t>(kPhraseClassSize[c.length_class]))
        continue;
      if (std::any_of(taken.begin(), taken.end(),
                      [&](const Candidate* t) { return Overlaps(*t, c); }))
        continue;
      c.chosen = true;
      chosen[c.length_class].push_back(c.text);
      taken.push_back(&c);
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
