// SPDX-License-Identifier: MIT
// The line decoder: turns the stored bytes of a numbered line into its
// plain text, and offers the building blocks (ClassifyLine, ReadRun, the
// escape triples, the phrase lookup) with which the page display walks a
// line itself to draw it in colour.
//
// The byte vocabulary of a stored line. Its first byte gives its kind:
//   1Bh      a cell line, escape form: runs of attribute, character, count;
//   00h      a cell line, nul form: runs of character, count (the attribute
//            is the normal text attribute, supplied by the caller);
//   01h      with phraseCoded set, a literal line: the 01h is not part of
//            the text and bytes 127..254 are plain characters;
//   other    a text line, from its first byte on.
// In text: 0Dh ends the line; 09h is exactly eight blanks (no tab stops);
// 127..254 are phrase codes when phraseCoded is set (not in a literal
// line); 6/5, 16/17, 3/4 switch bold, italic, underline on/off and take no
// column; "~" is the page-break mark and 0Ch a form feed, both kept; any
// other byte is its code page 437 character. A line starting "-C-" is shown
// on screen only; one starting "[X" is a program line whose tag runs to the
// first "]". The decoder keeps both as ordinary characters.
// A cell-run element is one plain byte or an escape triple 00h 00h digit,
// which stands for 09h ("1"), 0Ah ("2"), 0Dh ("3"), 1Ah ("4"), 1Bh ("5")
// or 00h (any other digit). In a UTF-8 book a run's character that is not
// ASCII is a UTF-8 character with the marks that join it, and its count,
// which is then below 80h, says how many times it stands in a row: a wide
// one takes two columns each time.
//
// Positions are offsets into PackedText. Every read is bounded by the end
// of the block, which acts as a terminator: nothing here reads outside the
// two blocks, whatever they hold.
#ifndef QUIRE_BOOK_LINE_DECODER_H_
#define QUIRE_BOOK_LINE_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "book/book_image.h"
#include "book/manuscript_image.h"
#include "book/phrase_table.h"

namespace quire {

enum class LineKind : uint8_t { TextLine, LiteralLine, CellLine };

/// What ClassifyLine finds at a line's first byte.
enum class CellForm : uint8_t {
  None,    // not a cell line: a text (or literal) line
  Escape,  // 1Bh: runs of attribute, character, count
  Nul,     // 00h: runs of character, count
};

/// The emphasis switches of text lines. They occupy no column.
struct MarkCodes {
  static constexpr uint8_t kBoldOn = 6;
  static constexpr uint8_t kBoldOff = 5;
  static constexpr uint8_t kItalicOn = 16;
  static constexpr uint8_t kItalicOff = 17;
  static constexpr uint8_t kUnderlineOn = 3;
  static constexpr uint8_t kUnderlineOff = 4;

  static constexpr bool IsMark(uint8_t b) {
    return b == 3 || b == 4 || b == 5 || b == 6 || b == 16 || b == 17;
  }
  /// True for the three codes that switch emphasis on.
  static constexpr bool SwitchesOn(uint8_t b) {
    return b == kBoldOn || b == kItalicOn || b == kUnderlineOn;
  }
};

inline constexpr uint8_t kLineEndByte = 0x0D;
inline constexpr uint8_t kTabByte = 0x09;
inline constexpr int kTabBlanks = 8;
inline constexpr uint8_t kFormFeedByte = 0x0C;
inline constexpr uint8_t kPageBreakMark = 0x7E;  // "~"
inline constexpr uint8_t kCellEscapeLead = 0x1B;
inline constexpr uint8_t kCellNulLead = 0x00;
inline constexpr uint8_t kLiteralLineLead = 0x01;
/// Decoded lines are cut at this many characters.
inline constexpr size_t kMaxLineText = 255;
inline constexpr std::string_view kScreenOnlyMarker = "-C-";
inline constexpr std::string_view kProgramLinePrefix = "[X";

/// The byte an escape triple with `digit` stands for.
constexpr uint8_t EscapedValue(uint8_t digit) {
  switch (digit) {
    case '1':
      return 0x09;
    case '2':
      return 0x0A;
    case '3':
      return 0x0D;
    case '4':
      return 0x1A;
    case '5':
      return 0x1B;
    default:
      return 0x00;
  }
}

/// One run of a cell line, as ReadRun leaves it. The page display starts
/// every line with its normal attribute and a blank.
struct CellRun {
  uint8_t attribute = 0x07;
  uint8_t character = ' ';  // a UTF-8 character's first byte
  uint8_t count = 0;  // times the character stands (its columns if narrow)
  uint8_t taken = 0;  // stored bytes the last ReadRun took
  /// A UTF-8 book's character beyond ASCII: its code point (0 for any
  /// other) and its stored bytes with the marks that join it.
  char32_t code = 0;
  std::string_view utf8;
};

/// The form of the line whose first byte is at `pos`: Escape for 1Bh, Nul
/// for 00h, otherwise None. The block end reads as 0Dh (an empty line).
CellForm ClassifyLine(TextView text, size_t pos);

/// True when the bytes at `pos` and `pos` + 1 are both 00h and the digit
/// at `pos` + 2 lies inside the block and is not 0Dh: an escape triple
/// never swallows its line's terminator.
bool IsEscapeAt(TextView text, size_t pos);

/// The byte the escape triple at `*pos` stands for; moves `*pos` on by 3.
uint8_t ReadEscapedByte(TextView text, size_t* pos);

/// Reads one run of a cell line of the given form at `*pos` into `*run`
/// and moves `*pos` past it. For the nul form the attribute is
/// `nulFormAttr`. A 0Dh (or the block end) where an element should be ends
/// the run there: that element and the ones after it keep their previous
/// values in `*run`, and `*pos` stays on the terminator. `run->taken` is
/// the number of bytes read (1 per plain element, 3 per triple). Returns
/// true when the whole run was there, false when it was cut short.
/// With `utf8` (a UTF-8 book) a character byte from 80h up starts a UTF-8
/// character, which takes the marks `widthOf` calls zero-width with it.
bool ReadRun(TextView text, size_t* pos, CellForm form, uint8_t nulFormAttr,
             CellRun* run, bool utf8 = false,
             int (*widthOf)(char32_t) = nullptr);

/// The code point of the UTF-8 character at `*p` of `text`, moving `*p`
/// past it; U+FFFD for a damaged one, which takes one byte. The end of
/// `text` reads as 0Dh.
char32_t ReadUtf8CodePoint(TextView text, size_t* p);

/// Where the marks that join a character (those `widthOf` calls
/// zero-width) end, from `p` on: `p` itself when none follows or without
/// `widthOf`.
size_t JoinedMarksEnd(TextView text, size_t p, int (*widthOf)(char32_t));

/// `b` itself, or a blank for any byte below 32.
constexpr uint8_t ShowableChar(uint8_t b) {
  return b < 32 ? ' ' : b;
}

struct ExpansionTables;

/// Decodes numbered lines of one book, in either layout, with the book's
/// phrase table. Holds a reference to the image, so the image must outlive
/// it.
class LineDecoder {
 public:
  /// `widthOf` (the platform's CharWidth) gives the columns of the
  /// characters of a UTF-8 book; without it each takes one.
  explicit LineDecoder(const BookImage& image,
                       int (*widthOf)(char32_t) = nullptr);
  int (*widthOf() const)(char32_t) { return width_of_; }

  /// The text block holding line `n`. There is only one.
  TextView SelectTextBlock(LineNumber) const { return image_.text(); }

  /// Offset of line `n`'s first byte for 1 <= n <= lineCount, otherwise
  /// the end of the block (which reads as an empty line). May be the block
  /// end for a damaged index.
  size_t LineStart(LineNumber n) const { return image_.LineStart(n); }

  /// The kind of the line whose first byte is at `pos`.
  LineKind KindAt(size_t pos) const;

  /// Offset of the first text byte of the text or literal line at `pos`
  /// (past the 01h of a literal line).
  size_t TextStart(size_t pos) const;

  /// True when bytes 127..254 of the line at `pos` are phrase codes.
  bool PhrasesAt(size_t pos) const {
    return KindAt(pos) == LineKind::TextLine && phraseCoded();
  }

  /// The decoded text of line `n`, at most 255 characters: phrases
  /// expanded, tabs as eight blanks, cell runs as their characters (below
  /// 32 as blanks), mark codes kept only with `keepMarks`. Empty for line
  /// 0 and for lines above lineCount. Reuses `out`'s storage.
  void GetLineText(LineNumber n, bool keepMarks, std::string* out) const;
  std::string GetLineText(LineNumber n, bool keepMarks) const {
    std::string s;
    GetLineText(n, keepMarks, &s);
    return s;
  }

  /// Room DecodeUpperText needs at `out`: a line's text and the slack that
  /// lets an expansion be copied whole.
  static constexpr size_t kUpperTextRoom = kMaxLineText + 8;

  /// Line `n`'s text as GetLineText(n, false) gives it, with a-z made A-Z,
  /// written at `out` (kUpperTextRoom bytes); returns its length. For the
  /// text search, which reads every line: no string is built and the
  /// case is folded in the same table step.
  size_t DecodeUpperText(LineNumber n, char* out) const;

  /// What `byte` adds to the text DecodeUpperText gives for a text line
  /// (not a literal or cell line) of this book: a phrase, eight blanks
  /// for a tab, nothing for a mark code, otherwise the byte, a-z made A-Z.
  /// Lets a search work on the stored bytes themselves.
  std::string_view UpperTextExpansion(uint8_t byte) const;
  /// The same for every byte at once: its characters (padded with blanks
  /// to eight) and how many of them it gives.
  void UpperTextExpansions(char bytes[256][8], uint8_t lengths[256]) const;

  LineNumber lineCount() const { return image_.lineCount(); }
  bool phraseCoded() const { return image_.header().phraseCoded() != 0; }
  /// The table of the book's phrase codes; null when it has none.
  const PhraseTable* phraseTable() const {
    return phraseCoded() ? &image_.phrases() : nullptr;
  }
  /// Blank columns in front of every text line on screen.
  int leftMargin() const { return image_.header().leftMargin(); }
  const BookImage& image() const { return image_; }

 private:
  /// `len` bytes of a decoded line cut at kMaxLineText, or fewer so that a
  /// UTF-8 line ends on a whole character.
  size_t WholeCharacters(const char* buf, size_t len) const;

  /// What each byte of a text line expands to under the book's phrase
  /// table, built when the decoder first meets that table.
  const ExpansionTables& Tables() const;

  const BookImage& image_;
  int (*width_of_)(char32_t);
  mutable std::shared_ptr<const ExpansionTables> tables_;
  mutable const PhraseTable* tables_for_ = nullptr;
};

}  // namespace quire

#endif  // QUIRE_BOOK_LINE_DECODER_H_
