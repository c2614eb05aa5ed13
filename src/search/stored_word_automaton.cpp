// SPDX-License-Identifier: MIT
// Building a StoredWordFinder's automaton over the words' characters:
// once a search, and little work, so built for size. Its moves on stored
// bytes, a step for each byte of the book and much more work, are made as
// the scan is built (stored_word_finder.cpp).
#include <algorithm>
#include <cstring>

#include "book/line_decoder.h"
#include "search/stored_word_finder.h"

namespace quire {

namespace {

constexpr int kNoState = -1;
// States numbered in a byte, one of them the accepting one.
constexpr size_t kMaxStates = 255;

}  // namespace

StoredWordFinder::StoredWordFinder(const LineDecoder& decoder,
                                   const std::vector<std::string>& upperWords)
    : decoder_(decoder) {
  if (upperWords.empty()) return;
  // A terminator in a word could never be read: lines end there.
  for (const std::string& word : upperWords)
    if (word.find(static_cast<char>(kLineEndByte)) != std::string::npos) return;
  // The characters the words hold, each a class of its own; every other
  // character is class 0, on which the automaton always goes back to its
  // start. The automaton's moves are by class.
  int classes = 1;
  size_t shortest = SIZE_MAX;
  for (const std::string& word : upperWords) {
    if (word.empty()) return;
    shortest = std::min(shortest, word.size());
    for (char ch : word) {
      uint8_t& k = class_[static_cast<uint8_t>(ch)];
      if (k == 0) k = static_cast<uint8_t>(classes++);
    }
  }
  if (classes > 255) return;
  classes_ = classes;
  const auto width = static_cast<size_t>(classes);
  // The words' tree of beginnings: node 0 is the empty one.
  std::vector<int> next(width, kNoState);
  std::vector<bool> ends(1, false);
  for (const std::string& word : upperWords) {
    size_t node = 0;
    for (char ch : word) {
      int& to = next[node * width + class_[static_cast<uint8_t>(ch)]];
      if (to == kNoState) {
        to = static_cast<int>(ends.size());
        next.resize(next.size() + width, kNoState);
        ends.push_back(false);
      }
      node = static_cast<size_t>(
          next[node * width + class_[static_cast<uint8_t>(ch)]]);
    }
    ends[node] = true;
  }
  const size_t nodes = ends.size();
  // Breadth first, each node's fall-back (the longest proper end of its
  // beginning that is a node too) completes its moves, and a node whose
  // fall-back ends a word ends one as well.
  std::vector<int> fail(nodes, 0);
  std::vector<int> queue;
  queue.reserve(nodes);
  for (size_t k = 0; k < width; ++k) {
    int& to = next[k];
    if (to == kNoState) {
      to = 0;
    } else {
      queue.push_back(to);
    }
  }
  for (size_t head = 0; head < queue.size(); ++head) {
    const auto node = static_cast<size_t>(queue[head]);
    const auto back = static_cast<size_t>(fail[node]);
    ends[node] = ends[node] || ends[back];
    for (size_t k = 0; k < width; ++k) {
      int& to = next[node * width + k];
      if (to == kNoState) {
        to = next[back * width + k];
      } else {
        fail[static_cast<size_t>(to)] = next[back * width + k];
        queue.push_back(to);
      }
    }
  }
  // Every node that ends a word becomes the one accepting state, which
  // keeps the scan from ever leaving it; the others are numbered from 0.
  std::vector<int> number(nodes);
  int states = 0;
  for (size_t node = 0; node < nodes; ++node)
    number[node] = ends[node] ? kNoState : states++;
  if (static_cast<size_t>(states) >= kMaxStates) return;
  accept_ = static_cast<uint8_t>(states);
  const size_t all = static_cast<size_t>(states) + 1;
  chars_.assign(all * width, accept_);
  for (size_t node = 0; node < nodes; ++node) {
    if (number[node] == kNoState) continue;
    uint8_t* row = &chars_[static_cast<size_t>(number[node]) * width];
    for (size_t k = 0; k < width; ++k) {
      const int to = number[static_cast<size_t>(next[node * width + k])];
      row[k] = to == kNoState ? accept_ : static_cast<uint8_t>(to);
    }
  }
  BuildByteMoves(decoder, all, shortest);
  blank_begins_word_ = chars_[class_[' ']] != 0;
  usable_ = true;
}

}  // namespace quire
