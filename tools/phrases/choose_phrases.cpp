// SPDX-License-Identifier: MIT
// Chooses the 128 phrases of the phrase table from a training corpus.
//
// 1. Counts every letter group of 2..6 bytes (printable ASCII without "~",
//    within a line) and keeps the most frequent of each length as
//    candidates.
// 2. Starts from the plain frequency table: the most frequent groups of
//    each length class.
// 3. Improves it by exchange: for each length class, the phrase whose loss
//    costs least (measured by coding the corpus again) is swapped for the
//    candidate that saves most, while a swap saves anything. Every
//    measurement is the exact coded size of the corpus under the optimal
//    parse that quire-bind uses.
// 4. Writes src/book/phrase_table.cpp.
//
// Usage: choose_phrases CORPUS OUT.cpp   (see choose-phrases.sh)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bind/phrase_coder.h"

namespace {

using quire::PhraseCoder;

// Length classes: codes 127.. in falling length.
constexpr int kClassLen[5] = {6, 5, 4, 3, 2};
constexpr int kClassSize[5] = {5, 19, 24, 38, 42};
constexpr size_t kCandidatesPerLen = 160;

bool Allowed(unsigned char c) { return c >= 0x20 && c < 0x7E; }

using Table = std::vector<std::string>;  // 128 phrases, in code order

size_t CodedSize(const Table& table, const std::vector<std::string>& lines) {
  PhraseCoder coder(table);
  size_t total = 0;
  for (const std::string& line : lines) total += coder.CodedSize(line) + 1;
  return total;
}

// The coded size for each table, measured on all cores.
std::vector<size_t> CodedSizes(const std::vector<Table>& tables,
                               const std::vector<std::string>& lines) {
  std::vector<size_t> sizes(tables.size());
  unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w)
    threads.emplace_back([&, w] {
      for (size_t i = w; i < tables.size(); i += workers)
        sizes[i] = CodedSize(tables[i], lines);
    });
  for (auto& t : threads) t.join();
  return sizes;
}

std::string CQuote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: choose_phrases CORPUS OUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "choose_phrases: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::string> lines;
  size_t raw = 0;
  for (std::string line; std::getline(in, line);) {
    raw += line.size() + 1;
    lines.push_back(line);
  }

  // 1. Candidates.
  std::unordered_map<std::string, size_t> counts;
  for (const std::string& line : lines)
    for (size_t i = 0; i < line.size(); ++i)
      for (size_t len = 2; len <= 6 && i + len <= line.size(); ++len) {
        if (!Allowed(static_cast<unsigned char>(line[i + len - 1]))) break;
        if (!Allowed(static_cast<unsigned char>(line[i]))) break;
        ++counts[line.substr(i, len)];
      }
  std::vector<std::vector<std::string>> byLen(7);
  for (auto& [s, n] : counts) byLen[s.size()].push_back(s);
  for (auto& v : byLen) {
    std::sort(v.begin(), v.end(), [&](const std::string& a,
                                      const std::string& b) {
      return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    if (v.size() > kCandidatesPerLen) v.resize(kCandidatesPerLen);
  }

  // 2. The plain frequency table.
  Table table;
  std::vector<int> classOf;
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < kClassSize[k]; ++i) {
      table.push_back(byLen[kClassLen[k]][i]);
      classOf.push_back(k);
    }
  size_t frequencySize = CodedSize(table, lines);
  std::cerr << "corpus: " << lines.size() << " lines, " << raw
            << " bytes; frequency table codes it to " << frequencySize
            << " (" << static_cast<double>(frequencySize) / raw << ")\n";

  // 3. Exchange.
  size_t current = frequencySize;
  for (int round = 1;; ++round) {
    bool improved = false;
    for (int k = 0; k < 5; ++k) {
      // The phrase of this class whose removal costs least.
      std::vector<size_t> slots;
      std::vector<Table> trials;
      for (size_t s = 0; s < table.size(); ++s) {
        if (classOf[s] != k) continue;
        slots.push_back(s);
        Table t = table;
        t[s] = "";
        trials.push_back(t);
      }
      std::vector<size_t> without = CodedSizes(trials, lines);
      size_t weakest = 0;
      for (size_t i = 1; i < slots.size(); ++i)
        if (without[i] < without[weakest]) weakest = i;
      size_t slot = slots[weakest];

      // The candidate that does best in its place.
      std::vector<std::string> candidates;
      for (const std::string& c : byLen[kClassLen[k]])
        if (std::find(table.begin(), table.end(), c) == table.end())
          candidates.push_back(c);
      trials.clear();
      for (const std::string& c : candidates) {
        Table t = table;
        t[slot] = c;
        trials.push_back(t);
      }
      std::vector<size_t> with = CodedSizes(trials, lines);
      size_t best = 0;
      for (size_t i = 1; i < with.size(); ++i)
        if (with[i] < with[best]) best = i;
      if (!with.empty() && with[best] < current) {
        std::cerr << "round " << round << ": \"" << table[slot] << "\" -> \""
                  << candidates[best] << "\", " << current << " -> "
                  << with[best] << "\n";
        table[slot] = candidates[best];
        current = with[best];
        improved = true;
      }
    }
    if (!improved) break;
  }
  std::cerr << "chosen table codes the corpus to " << current << " ("
            << static_cast<double>(current) / raw << ")\n";

  // 4. The table source, each class in alphabetical order.
  for (int k = 0, first = 0; k < 5; first += kClassSize[k], ++k)
    std::sort(table.begin() + first, table.begin() + first + kClassSize[k]);
  std::ofstream out(argv[2]);
  out << "// SPDX-License-Identifier: MIT\n"
         "// The fixed phrase table, for books without a table of their own. "
         "Generated\n// by tools/phrases/choose-phrases.sh from the training "
         "corpus of\n// tools/phrases/make-corpus.sh; do not edit by hand.\n"
         "// On that corpus ("
      << raw << " bytes) the plain frequency table codes to\n// "
      << frequencySize << " bytes and this table to " << current
      << " bytes.\n#include \"book/phrase_table.h\"\n\nnamespace quire {\n\n"
         "// Slot c - 127: the length, then the characters of code c's "
         "phrase.\n"
         "const PhraseTable kFixedPhraseTable = {{\n";
  for (int k = 0, code = 127, first = 0; k < 5; first += kClassSize[k], ++k) {
    out << "    // " << kClassLen[k] << " characters: codes " << code << ".."
        << code + kClassSize[k] - 1 << "\n";
    code += kClassSize[k];
    for (int i = 0; i < kClassSize[k]; ++i) {
      const std::string& p = table[first + i];
      out << "    {" << p.size();
      for (size_t j = 0; j < 6; ++j) {
        if (j < p.size()) {
          unsigned char c = static_cast<unsigned char>(p[j]);
          if (c == '\'' || c == '\\')
            out << ", '\\" << c << "'";
          else
            out << ", '" << c << "'";
        } else {
          out << ", 0";
        }
      }
      out << "},  // " << CQuote(p) << "\n";
    }
  }
  out << "}};\n\n}  // namespace quire\n";
  return 0;
}
