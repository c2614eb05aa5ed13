// SPDX-License-Identifier: MIT
// The texts (or patterns) searched for, the last 50, the newest last: Up
// at the prompt shows the one before, Down the one after, and past the
// newest the text that was in the field. Kept between runs in the state
// file "history", one line each, "TAG TEXT".
#ifndef QUIRE_SEARCH_SEARCH_HISTORY_H_
#define QUIRE_SEARCH_SEARCH_HISTORY_H_

#include <string>
#include <vector>

namespace quire {

class Dialogues;

inline constexpr const char* kHistoryFile = "history";

class SearchHistory {
 public:
  static constexpr size_t kMaxEntries = 50;

  /// `text` as the newest entry; an equal older one goes. Empty texts are
  /// not kept.
  void Add(const std::string& text);
  const std::vector<std::string>& entries() const { return entries_; }

  /// AskLineUtf8 with `prompt` and `default_text`, where Up and Down step
  /// through the entries instead of ending the question. Returns as
  /// AskLineUtf8 does, with LastExitKey 13 (Enter) or 27 (Esc).
  std::string Ask(Dialogues& dialogues, const char* prompt,
                  const std::string& default_text) const;

  /// The lines "TAG TEXT" of the entries, oldest first; and the entries
  /// of `file` that carry `tag`, in their order (others are left alone).
  std::string Lines(char tag) const;
  void Read(const std::string& file, char tag);

 private:
  std::vector<std::string> entries_;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_SEARCH_HISTORY_H_
