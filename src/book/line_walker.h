// SPDX-License-Identifier: MIT
// The one reader of a stored line's byte vocabulary for everything that
// needs more than the decoded text: the page display and its edge marks,
// the match view, the dump and the binder walk a line through here, item
// by item, each item with the line columns it takes.
//
// A walk yields, in order:
//   - for a text line that starts with "-C-" or "[X", one HiddenStart item
//     first: the screen-only marker, or a program tag up to and including
//     the first stored "]" (the whole line when it has none). It takes no
//     column: the page does not show it.
//   - then the line's items: Char (a character byte, a form feed included,
//     one column), PageBreak ("~", no column), Tab (eight columns), Phrase
//     (a phrase code: its phrase's length), Mark (an emphasis switch, no
//     column); or, in a cell line, Run items (count columns each, twice
//     that for a wide character of a UTF-8 book).
// Columns are line columns from 1: a text line's first shown character
// stands in column margin + 1, a cell line's first run in column 1. The
// walk ends at the terminator or the block end; it never reads past it.
#ifndef QUIRE_BOOK_LINE_WALKER_H_
#define QUIRE_BOOK_LINE_WALKER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "book/line_decoder.h"

namespace quire {

enum class ItemKind : uint8_t {
  HiddenStart,
  Char,
  PageBreak,
  Tab,
  Phrase,
  Mark,
  Run,
  Glyph,
};

/// Columns a character takes on the screen (the platform's width table:
/// 2 wide, 0 joins the character before, -1 unprintable, else 1).
using CharWidthFn = int (*)(char32_t);

/// One item of a stored line.
struct LineItem {
  ItemKind kind = ItemKind::Char;
  size_t pos = 0;    // offset of its first stored byte
  size_t bytes = 0;  // stored bytes it takes
  int column = 1;    // line column of its first cell (of the next cell when
                     // it takes none)
  int width = 0;     // line columns it takes
  uint8_t byte = 0;  // Char, PageBreak, Mark: the byte; Phrase: the code;
                     // Tab: 09h; Glyph: its first byte
  /// Glyph: the character's code point (U+FFFD for damaged UTF-8); its
  /// stored bytes, with the marks that join it, are `text`.
  char32_t code = 0;
  /// Phrase: the phrase. HiddenStart: the hidden stored bytes.
  std::string_view text;
  /// HiddenStart: how many characters of the decoded text it stands for
  /// (a tab as eight, a phrase as its length, marks as none).
  size_t decoded = 0;
  /// Run: the run as ReadRun leaves it (a run cut short by the terminator
  /// keeps the previous run's values for what it could not read).
  CellRun run;
  bool complete = true;  // Run: false when the terminator cut it short
};

/// How the walk takes the line's first byte.
enum class WalkAs : uint8_t {
  Stored,  // as the book stores it: 1Bh / 00h cell lines, 01h literal
  Text,    // always as a text line (the binder's lines before coding)
};

class LineWalker {
 public:
  /// Walks the line whose first byte is at `pos` of `text`. With
  /// `phrases` (the book's table; null for a book that is not phrase
  /// coded), a stored text line's bytes 127..254 are phrase codes and a
  /// leading 01h marks a literal line. `margin` is the columns in front of
  /// a text line; `nulFormAttr` the attribute of nul-form runs.
  LineWalker(TextView text, size_t pos, const PhraseTable* phrases, int margin,
             uint8_t nulFormAttr, WalkAs as = WalkAs::Stored);

  /// Yields a hidden start's bytes as the ordinary items they are (for a
  /// reader that wants every byte, as the dump does). Call before Next.
  void TreatHiddenStartAsText() { hidden_pending_ = false; }

  /// Reads a text line's bytes as UTF-8 (a book whose coding is
  /// TextCoding::Utf8): each character that is not ASCII, or that marks
  /// join, is one Glyph item of one column, or two where `widthOf` says
  /// so; a cell line's runs of such characters take their columns so.
  /// Damaged UTF-8 reads as U+FFFD, one byte at a time. Call before Next.
  void ReadUtf8(CharWidthFn widthOf) {
    utf8_ = true;
    width_of_ = widthOf;
  }
  /// The next item into `*item`; false at the end of the line.
  bool Next(LineItem* item);

  LineKind kind() const { return kind_; }
  bool cell_line() const { return kind_ == LineKind::CellLine; }
  /// Line columns taken so far (the margin included): the next item
  /// starts in column used() + 1.
  int used() const { return used_; }
  /// Offset of the next stored byte (the terminator at the end).
  size_t pos() const { return p_; }
  /// True when no item is left.
  bool AtEnd() const {
    return !hidden_pending_ && text_.At(p_) == kLineEndByte;
  }

 private:
  TextView text_;
  size_t p_;
  LineKind kind_;
  CellForm form_ = CellForm::None;
  const PhraseTable* phrases_ = nullptr;  // null: no phrase codes here
  int used_ = 0;
  uint8_t nul_attr_;
  CellRun run_;
  bool hidden_pending_ = false;
  bool utf8_ = false;
  CharWidthFn width_of_ = nullptr;

  // The code point at `*p`, moving `*p` past it.
  char32_t ReadCodePoint(size_t* p) const;
  // The columns a character takes: 2 for a wide one, otherwise 1.
  int GlyphWidth(char32_t c) const;
};

/// A walk of book line `n` (1..lineCount; any other n walks an empty
/// line), nul-form runs in `nulFormAttr`; in UTF-8 if the book is, with
/// the decoder's width table.
LineWalker WalkLine(const LineDecoder& decoder, LineNumber n,
                    uint8_t nulFormAttr);

/// The hidden start of text line `text` (not phrase coded, as the binder
/// holds it before coding): the number of bytes of the "-C-" marker or of
/// the program tag up to and including its "]" (all of it when it has
/// none); 0 for any other line.
size_t HiddenStartBytes(std::string_view text);

}  // namespace quire

#endif  // QUIRE_BOOK_LINE_WALKER_H_
