// SPDX-License-Identifier: MIT
// Text search: F asks for a text and a scope (the whole book or the section
// at the top of the page) and scans line by line for the first line that
// holds the text, letters a-z in either case; R, or Enter right after a
// search, goes on from the line after the last hit in the same range. A
// hit moves the page so that its line stands on the eleventh text row and
// colours the matched characters; a miss shows a notice for 1.5 seconds.
#ifndef QUIRE_SEARCH_TEXT_SEARCH_H_
#define QUIRE_SEARCH_TEXT_SEARCH_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/book_image.h"
#include "search/search_history.h"
#include "search/section_range.h"
#include "search/utf8_text_matcher.h"
#include "viewer/screen_services.h"

namespace quire {

class DecodedCharSieve;
class HorspoolPattern;
class ScanPoll;
class SearchableLine;
class HorspoolPattern;
class ScanPoll;
class SearchableLine;
class LineDecoder;
class BookImage;
class PageDisplay;
struct ViewState;

/// The screen row a hit's line is brought to (the eleventh text row).
constexpr int kHitRow = 12;
/// How long the failure notice stands, in milliseconds.
constexpr int kSearchFailedMs = 1500;

/// The prompt of the text question and the notices.
inline constexpr const char* kTextToFindPrompt = "Text to find: ";
inline constexpr const char* kScopePrompt = " <G>lobal or <L>ocal search? ";
inline constexpr const char* kSearchingText = " Searching (    ) ";

/// The notice of an unsuccessful search.
const char* SearchFailedMessage(bool repeat, bool global);

/// Progress of a scan at `line` in first..last, in whole percent rounded
/// half away from zero, clamped to 0..100 (a repeat may start before
/// `first` when the range changed after the hit).
int SearchProgress(int line, int first, int last);

class TextSearch {
 public:
  /// Longest search text kept.
  static constexpr size_t kMaxSearchText = 80;

  /// Everything passed in must outlive this.
  TextSearch(const ScreenServices& screen, const BookImage& image,
             const LineDecoder& decoder, ViewState& view, PageDisplay& page);

  /// The start-up step: no search text, global scope, no Enter repeat, no
  /// hit yet, and the highlight colour of the display (black on cyan, or
  /// black on light grey on a monochrome one).
  void InitSearch(bool colour_display);

  /// F (`repeat` false): asks for the text and the scope, then scans the
  /// range from its start (the whole book from line 1). R (`repeat` true,
  /// only while SearchText() is not empty): scans on from the line after
  /// the last hit, or from the range's start before any hit.
  void FindText(bool repeat);

  /// The failure notice, yellow on black, centred on the bottom row.
  void ShowSearchFailed(bool repeat, bool global);
  /// 80 blanks in NormalAttr over the bottom row.
  void ClearBottomRow();

  /// The screen columns FindText recolours for a match of `length`
  /// characters at position `pos` (from 1) of `line`, the decoded text of
  /// book line `n`: those of the matched characters that the page shows,
  /// by its own rules (the margin before text lines only, the hidden line
  /// start and page-break marks taking no column, hScroll subtracted),
  /// and only columns 1..80 that show text (not "«" or "»"), ascending.
  std::vector<int> HighlightColumns(LineNumber n, const std::string& line,
                                    size_t pos, size_t length) const;

  // The search state. SearchText is the text as typed, in UTF-8;
  // SearchPattern the text upper-cased in the book's code page 437, what
  // the lines are matched with (as long as the text is, in bytes).
  const std::string& SearchText() const { return search_text_; }
  /// The texts searched for, which Up and Down recall at the prompt.
  SearchHistory& history() { return history_; }
  const std::string& SearchPattern() const { return search_pattern_; }
  /// What the lines are matched with: the upper-cased pattern on code page
  /// 437 lines, whole characters in either case on a UTF-8 book's lines.
  std::shared_ptr<const LineMatcher> Matcher() const;
  /// The stored bytes of the last hit (a UTF-8 book's case folding may
  /// match other lengths than the text's).
  size_t LastHitLength() const { return last_hit_length_; }
  bool GlobalSearch() const { return global_search_; }
  /// Set after a confirmed text prompt; while set the key loop takes a
  /// plain Enter as R, and any other key clears it.
  bool RepeatOnEnter() const { return repeat_on_enter_; }
  void set_repeat_on_enter(bool on) { repeat_on_enter_ = on; }
  /// The range, shared with the output commands.
  SearchRange& range() { return range_; }
  const SearchRange& range() const { return range_; }
  /// The line after the last hit (0 before the first hit).
  LineNumber ResumeLine() const { return resume_line_; }
  /// How many hits FindText has shown, and where in its line the last
  /// one starts (from 1).
  unsigned HitCount() const { return hit_count_; }
  size_t LastHitPos() const { return last_hit_pos_; }
  uint8_t SearchHighlightAttr() const { return highlight_attr_; }
  void set_search_highlight_attr(uint8_t attr) { highlight_attr_ = attr; }

 private:
  enum class ScanEnd { Hit, Miss, Cancelled };

  /// Scans from line `from` to the range's end; on a hit sets `*hit_line`,
  /// `*hit_pos` and `*hit_text` (the line's decoded text).
  ScanEnd Scan(int from, bool repeat, LineNumber* hit_line, size_t* hit_pos,
               std::string* hit_text);
  /// Scan for a UTF-8 book, with its matcher.
  ScanEnd ScanUtf8(int from, bool repeat, LineNumber* hit_line, size_t* hit_pos,
                   std::string* hit_text);
  void ShowHit(LineNumber n, const std::string& line, size_t pos);
  /// True, with bars and page drawn again, when the keyboard is `due` at
  /// line n and Esc was pressed.
  bool Stopped(ScanPoll& poll, bool due, int n, bool first_pass_of_repeat);
  /// True when line n's searchable text (left in `searchable`) has a
  /// match that is line n's hit.
  static bool HitOn(const HorspoolPattern& pattern, SearchableLine& searchable,
                    LineNumber n);
  static constexpr LineNumber kCancelledLine = ~LineNumber{0};
  int BottomRow() const;

  ScreenServices screen_;
  const BookImage& image_;
  const LineDecoder& decoder_;
  ViewState& view_;
  PageDisplay& page_;

  std::string search_text_;
  SearchHistory history_;
  std::string search_pattern_;
  // False when the text holds a character code page 437 lacks.
  bool findable_ = true;
  bool global_search_ = true;
  bool repeat_on_enter_ = false;
  SearchRange range_;
  LineNumber resume_line_ = 0;
  unsigned hit_count_ = 0;
  size_t last_hit_pos_ = 0;
  size_t last_hit_length_ = 0;
  // A UTF-8 book's matcher for the text; null in a code page 437 book.
  std::shared_ptr<const Utf8TextMatcher> utf8_matcher_;
  uint8_t highlight_attr_ = 0x30;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_TEXT_SEARCH_H_
