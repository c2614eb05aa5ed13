// SPDX-License-Identifier: MIT
#include "search/search_history.h"

#include <algorithm>

#include "screen/dialogues.h"

namespace quire {

namespace {
constexpr uint8_t kUpCode = 72;
constexpr uint8_t kDownCode = 80;
}  // namespace

void SearchHistory::Add(const std::string& text) {
  if (text.empty()) return;
  entries_.erase(std::remove(entries_.begin(), entries_.end(), text),
                 entries_.end());
  entries_.push_back(text);
  if (entries_.size() > kMaxEntries)
    entries_.erase(entries_.begin(),
                   entries_.begin() + (entries_.size() - kMaxEntries));
}

std::string SearchHistory::Ask(Dialogues& dialogues, const char* prompt,
                               const std::string& default_text) const {
  // The editor ends on Up and Down as on Enter (72 and 80 are no other
  // exit key's codes); here they bring the entry before or after.
  // Past the newest is the field's own text; a field that offers the
  // newest entry stands on it already.
  size_t at = entries_.size();
  if (at > 0 && entries_.back() == default_text) --at;
  std::string own = default_text;
  std::string shown = default_text;
  for (;;) {
    const std::string text = dialogues.AskLineUtf8(prompt, shown);
    const uint8_t key = dialogues.LastExitKey();
    if (key != kUpCode && key != kDownCode) return text;
    // A text of the reader's own (typed, or edited from an entry) is the
    // one past the newest.
    if (at == entries_.size() || text != entries_[at]) {
      own = text;
      at = entries_.size();
    }
    if (key == kUpCode && at > 0) --at;
    if (key == kDownCode && at < entries_.size()) ++at;
    shown = at == entries_.size() ? own : entries_[at];
  }
}

std::string SearchHistory::Lines(char tag) const {
  std::string out;
  for (const std::string& text : entries_) {
    out += tag;
    out += ' ';
    out += text;
    out += '\n';
  }
  return out;
}

void SearchHistory::Read(const std::string& file, char tag) {
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    if (end - start > 2 && file[start] == tag && file[start + 1] == ' ')
      Add(file.substr(start + 2, end - start - 2));
    start = end + 1;
  }
}

}  // namespace quire
