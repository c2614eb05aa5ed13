// SPDX-License-Identifier: MIT
// The pattern search: / asks for a regular expression and looks forward
// for the first line that matches it, ? looks backward, n repeats the last
// of them in its direction and N the other way. A new pattern is looked
// for from the top line of the screen (from its bottom line backward); n,
// N and the same pattern again go on next to the last hit while that is
// on screen. A search runs to the book's end (or start) and never wraps
// round. A hit is shown as F shows
// one, with every other match on the page marked; a miss gives a notice
// for 1.5 seconds.
#ifndef QUIRE_SEARCH_PATTERN_SEARCH_H_
#define QUIRE_SEARCH_PATTERN_SEARCH_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/book_image.h"
#include "search/line_matcher.h"
#include "search/search_history.h"
#include "viewer/screen_services.h"

namespace quire {

class LineDecoder;
class BookImage;
class MatchMarks;
class PageDisplay;
class RegexPattern;
class TextSearch;
struct ViewState;

inline constexpr const char* kPatternPrompt = "Pattern to find:";
inline constexpr const char* kPatternNotFound = "- Pattern not found -";
/// Before the line's number, when the work limit of one line's match was
/// reached, or the matching failed otherwise (the message waits for Esc).
inline constexpr const char* kPatternTooComplex =
    "Pattern too complex for line ";
inline constexpr const char* kPatternSearchFailed =
    "Pattern search failed in line ";
/// What a pattern that does not compile shows before the reason.
inline constexpr const char* kBadPatternPrefix = "Bad pattern: ";

class PatternSearch {
 public:
  /// Everything passed in must outlive this.
  PatternSearch(const ScreenServices& screen, const BookImage& image,
                const LineDecoder& decoder, ViewState& view, PageDisplay& page,
                TextSearch& text_search, MatchMarks& marks);

  /// / (`backward` false) and ? (true): asks "Pattern to find:" offering
  /// the last pattern, then searches. Esc at the prompt changes nothing;
  /// a pattern that does not compile is named in a message that waits for
  /// Esc, and nothing is searched.
  void Find(bool backward);
  /// n (`reverse` false): the last pattern searched, in its direction,
  /// from next to its last hit while that is in view; N (`reverse` true)
  /// the other way, for this search only. Nothing before the first
  /// search.
  void Repeat(bool reverse);
  /// The first line of the book that matches `text` (a pattern given at
  /// start-up), shown and marked as a hit of / is; `text` becomes the
  /// last pattern.
  void FindFromStart(const std::string& text);

  /// The text last entered at the prompt (offered the next time).
  const std::string& PatternText() const { return pattern_text_; }
  /// The patterns searched for, which Up and Down recall at the prompt.
  SearchHistory& history() { return history_; }
  bool Backward() const { return backward_; }
  /// The line of the last hit; 0 before the first.
  LineNumber LastHitLine() const { return last_hit_line_; }

 private:
  enum class ScanEnd { Hit, Miss, Cancelled, TooComplex, Failed };
  /// Where a scan starts.
  enum class Start {
    kScreen,         // the top line of the screen (its bottom line upwards)
    kNextToLastHit,  // next to the last hit while in view, else to the top
    kBookStart,      // line 1
  };

  /// Compiles `text` into the pattern searched from now on (an empty text
  /// is no pattern, which finds nothing); a pattern that does not compile
  /// is named in a message that waits for Esc, and false returned.
  bool TakePattern(const std::string& text);
  /// Scans from `start` towards the book's end, or its start when
  /// `backward`.
  void Run(bool new_search, bool backward, Start start);
  /// On a hit sets `*hit_line`, `*hit` and `*hit_text` (the line's
  /// decoded text); on TooComplex and Failed `*hit_line` is the line.
  ScanEnd Scan(int from, bool backward, LineNumber* hit_line, LineMatch* hit,
               std::string* hit_text);
  void ShowHit(LineNumber n, const std::string& line, LineMatch hit);
  void ShowNotFound();
  int BottomRow() const;

  ScreenServices screen_;
  const BookImage& image_;
  const LineDecoder& decoder_;
  ViewState& view_;
  PageDisplay& page_;
  TextSearch& text_search_;
  MatchMarks& marks_;

  std::string pattern_text_;
  SearchHistory history_;
  std::string searched_text_;                    // the text of pattern_
  std::shared_ptr<const RegexPattern> pattern_;  // the last one searched
  // Upper-cased, one of which every match of pattern_ holds; empty when
  // that is not known.
  std::vector<std::string> required_;
  bool backward_ = false;
  LineNumber last_hit_line_ = 0;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_PATTERN_SEARCH_H_
