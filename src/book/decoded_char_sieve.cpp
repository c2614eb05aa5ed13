// SPDX-License-Identifier: MIT
#include "book/decoded_char_sieve.h"

#include <algorithm>
#include <cstring>

#include "book/line_decoder.h"
#include "book/phrase_table.h"

namespace quire {

namespace {

// The byte as the search compares it.
constexpr uint8_t Folded(uint8_t b) {
  return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b;
}

// Letters of English text from the most to the least frequent.
constexpr std::string_view kLetterFrequency = "ETAOINSHRDLCUMWFGYPBVKJXQZ";

// How rare `c` is in English text: higher is rarer; other characters
// count as middling.
size_t Rarity(uint8_t c) {
  const size_t at = kLetterFrequency.find(static_cast<char>(c));
  return at == std::string_view::npos ? kLetterFrequency.size() / 2 : at;
}

// True when `phrase` holds `c` (folded).
bool PhraseHolds(std::string_view phrase, uint8_t c) {
  for (char p : phrase)
    if (Folded(static_cast<uint8_t>(p)) == c) return true;
  return false;
}

}  // namespace

size_t DecodedCharSieve::SourcesOf(uint8_t c, const PhraseTable* phrases,
                                   uint8_t out[kMaxSources]) {
  // Blanks come from tabs and from cell characters below 32; control
  // characters are blanks in cell lines. Neither is worth sieving for.
  c = Folded(c);
  if (c <= ' ') return SIZE_MAX;
  size_t count = 0;
  auto add = [&](uint8_t b) {
    if (count < kMaxSources) out[count] = b;
    ++count;
  };
  add(c);
  if (c >= 'A' && c <= 'Z') add(static_cast<uint8_t>(c + 32));
  if (phrases != nullptr)
    for (int code = kFirstPhraseCode; code <= kLastPhraseCode; ++code)
      if (PhraseHolds(phrases->Phrase(static_cast<uint8_t>(code)), c))
        add(static_cast<uint8_t>(code));
  return count;
}

uint8_t DecodedCharSieve::RarestChar(std::string_view upperPattern,
                                     const PhraseTable* phrases,
                                     uint8_t sources[kMaxSources],
                                     size_t* count) {
  // For each character of the pattern, how many phrases hold it and the
  // first of them, counted in one pass over the table rather than one for
  // each character: what SourcesOf gives. tally_of[c] is 1 + the tally of
  // c, 0 for a character the pattern lacks; a phrase counts once for a
  // character it holds twice, as each tally remembers the last phrase that
  // counted it.
  struct Tally {
    uint16_t in_phrases;
    uint8_t last;
    uint8_t codes[kMaxSources];
  };
  uint8_t tally_of[256] = {};
  Tally tallies[256];
  size_t tallied = 0;
  for (const char ch : upperPattern) {
    const uint8_t folded = Folded(static_cast<uint8_t>(ch));
    // Blanks and control characters have too many sources: SourcesOf.
    if (folded <= ' ' || tally_of[folded] != 0) continue;
    tallies[tallied] = Tally{0, 0, {}};
    tally_of[folded] = static_cast<uint8_t>(++tallied);
    // A phrase's a-z count for A-Z: looked up as they stand.
    if (folded >= 'A' && folded <= 'Z')
      tally_of[folded + 32] = tally_of[folded];
  }
  static_assert(kFirstPhraseCode > 0);
  if (phrases != nullptr && tallied != 0)
    for (int code = kFirstPhraseCode; code <= kLastPhraseCode; ++code) {
      const std::string_view phrase =
          phrases->Phrase(static_cast<uint8_t>(code));
      for (const char p : phrase) {
        const uint8_t at = tally_of[static_cast<uint8_t>(p)];
        if (at == 0) continue;
        Tally& t = tallies[at - 1];
        if (t.last == code) continue;
        t.last = static_cast<uint8_t>(code);
        if (t.in_phrases < kMaxSources) t.codes[t.in_phrases] = t.last;
        ++t.in_phrases;
      }
    }
  uint8_t best = 0;
  size_t best_count = kMaxSources + 1;
  for (char ch : upperPattern) {
    const auto c = static_cast<uint8_t>(ch);
    const uint8_t folded = Folded(c);
    if (folded <= ' ') continue;
    const bool letter = folded >= 'A' && folded <= 'Z';
    const size_t n =
        1 + (letter ? 1 : 0) + tallies[tally_of[folded] - 1].in_phrases;
    if (n > kMaxSources) continue;
    if (n < best_count ||
        (n == best_count && Rarity(folded) > Rarity(Folded(best)))) {
      best = c;
      best_count = n;
    }
  }
  if (best != 0 && sources != nullptr) {
    // The character itself, its lower-case letter, then its phrases.
    const uint8_t folded = Folded(best);
    size_t n = 0;
    sources[n++] = folded;
    if (folded >= 'A' && folded <= 'Z')
      sources[n++] = static_cast<uint8_t>(folded + 32);
    const Tally& t = tallies[tally_of[folded] - 1];
    for (size_t i = 0; i < t.in_phrases; ++i)
      sources[n++] = t.codes[i];
    *count = n;
  }
  return best;
}

DecodedCharSieve DecodedCharSieve::ForRarestChar(
    TextView text, const PhraseTable* phrases, std::string_view upperPattern) {
  DecodedCharSieve sieve(text);
  size_t count = 0;
  if (RarestChar(upperPattern, phrases, sieve.sources_, &count) != 0)
    sieve.count_ = count;
  return sieve;
}

DecodedCharSieve::DecodedCharSieve(TextView text, const PhraseTable* phrases,
                                   uint8_t c)
    : DecodedCharSieve(text) {
  if (c == 0) return;
  const size_t count = SourcesOf(c, phrases, sources_);
  if (count <= kMaxSources) count_ = count;
}

void DecodedCharSieve::LookFrom(size_t pos) {
  const size_t end = text_.size;
  // The first source at or after pos.
  size_t source = end;
  for (size_t i = 0; i < count_; ++i) {
    if (pos < from_[i] || pos > next_[i]) {
      const void* hit = std::memchr(text_.bytes + pos, sources_[i], end - pos);
      from_[i] = pos;
      next_[i] = hit ? static_cast<const uint8_t*>(hit) - text_.bytes : end;
    }
    source = std::min(source, next_[i]);
  }
  source_ = source;
  span_from_ = pos;
  // The stored line holding the source begins after the last terminator
  // before it; with none between pos and the source, every line starting
  // from pos up to the source holds it.
  line_begin_ = pos;
  if (source < end) {
    const void* ends = memrchr(text_.bytes + pos, kLineEndByte, source - pos);
    if (ends) line_begin_ = static_cast<const uint8_t*>(ends) - text_.bytes + 1;
  }
}

}  // namespace quire
