// SPDX-License-Identifier: MIT
// The text a search matches for one book line: its decoded text (emphasis
// switches dropped) and, where the lines after it continue it after a
// soft break (lines the binder made by wrapping), their texts joined on,
// so that a phrase the binder wrapped is found as if it stood on one line:
// with one blank at a break where the wrapping dropped the blanks, and
// without the indent and the mark "»" that a continuation keeping every
// character starts with (its line before keeps the blanks at the break).
// A hard line end still ends the text.
// Every search (F, R, / ? N and the marks of their matches) builds the
// lines it matches here, and splits a match back into its lines here.
#ifndef QUIRE_SEARCH_SEARCHABLE_LINE_H_
#define QUIRE_SEARCH_SEARCHABLE_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_image.h"

namespace quire {

class LineDecoder;

/// The part of a match that lies on one book line.
struct MatchPart {
  LineNumber line = 0;
  size_t pos = 0;     // offset (from 0) in that line's decoded text
  size_t length = 0;  // bytes of it on that line
  bool operator==(const MatchPart&) const = default;
};

/// Where the own text of a line that continues the one before begins:
/// past the indent of its block (blanks, the bars of quotes) and, for a
/// piece wrapped as written, past its mark "»" (`*verbatim` then true: the
/// line before kept the blanks at the break, so no blank joins them).
/// `text` is in the book's `coding`: a UTF-8 book's marks are UTF-8.
size_t ContinuationTextStart(std::string_view text, bool* verbatim,
                             TextCoding coding = TextCoding::Cp437);

class SearchableLine {
 public:
  /// At most this many continuing lines are joined on: enough for any
  /// phrase a search can be given, and a bound on the work per line.
  static constexpr int kMaxJoinedLines = 8;

  /// `decoder` (and the book behind it) must outlive this.
  explicit SearchableLine(const LineDecoder& decoder) : decoder_(decoder) {}

  /// Builds the searchable text of line `n` and returns it.
  const std::string& Build(LineNumber n);
  const std::string& text() const { return text_; }
  LineNumber line() const { return line_; }
  /// A match of this line starts before this offset: in the line's own
  /// text or on the blank that joins the next line on. One that starts
  /// further on is a later line's.
  size_t starts_before() const { return starts_before_; }
  /// The decoded text of the k-th line joined (0: the line itself), all of
  /// it.
  std::string LineText(size_t k) const;
  size_t lines() const { return pieces_.size(); }

  /// The parts of the match at `pos` (from 0) of `length` bytes, line by
  /// line; a joining blank belongs to no line. Parts of no length are
  /// left out, except for a match of no length at all.
  std::vector<MatchPart> Parts(size_t pos, size_t length) const;

 private:
  struct Piece {
    LineNumber line;
    size_t from;    // offset of its text in text_
    size_t length;  // bytes of its text there
    size_t skip;    // bytes of the line's own text left out in front
  };
  const LineDecoder& decoder_;
  std::string text_;
  std::vector<std::string> texts_;  // each joined line's decoded text
  std::vector<Piece> pieces_;
  LineNumber line_ = 0;
  size_t starts_before_ = 0;
};

}  // namespace quire

#endif  // QUIRE_SEARCH_SEARCHABLE_LINE_H_
