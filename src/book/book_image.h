// SPDX-License-Identifier: MIT
// The book as every reader in the viewer and the binder sees it, whichever
// layout holds it. A book whose text fits the classic two blocks is kept in
// them (classic_image.h); a larger one is written in the wide layout
// (wide_image.h). Both implement this interface, so no command knows which
// layout it has: the header's settings come from header(), the line count,
// the section starts, the stored lines, the soft breaks and the phrase table
// from here.
#ifndef QUIRE_BOOK_BOOK_IMAGE_H_
#define QUIRE_BOOK_BOOK_IMAGE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "book/manuscript_image.h"
#include "book/phrase_table.h"

namespace quire {

/// A book line's number, from 1; wide enough for the wide layout's limit.
using LineNumber = uint32_t;

enum class BookLayout : uint8_t { Classic, Wide };

/// How the characters of the stored text are coded.
enum class TextCoding : uint8_t {
  Cp437 = 0,  // one byte per character, code page 437 (every classic book)
  Utf8 = 1,   // named by the wide layout for books of other scripts
};

/// One bit per book line: set when the line is a piece the binder made by
/// wrapping, so that it continues the line before it after a soft break.
/// Bit for line n is bit (n - 1) % 8 of byte (n - 1) / 8. Lines past
/// `lines` (or with no bits at all) are never continuations.
struct SoftBreakBits {
  const uint8_t* bits = nullptr;
  LineNumber lines = 0;

  bool Test(LineNumber n) const {
    if (n < 1 || n > lines || bits == nullptr) return false;
    return (bits[(n - 1) / 8] >> ((n - 1) % 8)) & 1;
  }
};

/// The book behind the one interface. A layout implements it by filling in
/// where its parts lie (ClassicImage, WideImage); every reader then goes
/// through these operations alone, bounded by the parts it was given.
class BookImage {
 public:
  BookLayout layout() const { return layout_; }
  TextCoding coding() const { return coding_; }

  /// The header's settings and strings (margin, colours, title, banners,
  /// menu style, section titles and counts, phraseCoded, info lines,
  /// output rights), in the working copy that the viewer may change
  /// (colourScheme, the section titles, menuStyle). Its line index and its
  /// section-start words are the classic layout's own: read the line
  /// count, the lines and the section starts through this interface.
  ManuscriptHeader& header() { return *header_; }
  const ManuscriptHeader& header() const { return *header_; }

  /// Number of book lines, at least 1.
  LineNumber lineCount() const {
    // A classic header's count is read where it lies, so that it follows
    // ManuscriptImage::Clamp.
    return layout_ == BookLayout::Classic ? header_->lineCount() : line_count_;
  }
  /// First line of section i (1..140), or 0 outside the field.
  LineNumber sectionStart(int i) const {
    if (i < 1 || i > ManuscriptHeader::kMaxSectionStarts) return 0;
    return Entry(starts_, static_cast<size_t>(i - 1));
  }
  /// The block of stored lines.
  TextView text() const { return text_; }
  /// Offset in text() of line n's first byte for 1 <= n <= lineCount; for
  /// any other n, and for a damaged index, at most text().size (which
  /// reads as an empty line).
  size_t LineStart(LineNumber n) const {
    if (n < 1 || n > lineCount() || n > index_lines_) return text_.size;
    const LineNumber entry = Entry(index_, n - 1);
    return entry < text_.size ? entry : text_.size;
  }
  /// LineStart(n) for every n from `first` to `last`, into `out` in order:
  /// for a scan over many lines, with the bounds looked up once.
  void LineStarts(LineNumber first, LineNumber last, size_t* out) const {
    const LineNumber count = lineCount();
    const LineNumber indexed = count < index_lines_ ? count : index_lines_;
    for (LineNumber n = first; n <= last; ++n) {
      size_t start = text_.size;
      if (n >= 1 && n <= indexed) {
        const LineNumber entry = Entry(index_, n - 1);
        if (entry < text_.size) start = entry;
      }
      *out++ = start;
    }
  }
  /// The first line from `first` to `last` whose LineStart lies outside
  /// `lo` up to but not including `hi`; `last` + 1 when none does. For a
  /// scan passing over the lines that begin in a stretch it has judged.
  LineNumber FirstStartOutside(LineNumber first, LineNumber last, size_t lo,
                               size_t hi) const {
    const LineNumber count = lineCount();
    const LineNumber indexed = count < index_lines_ ? count : index_lines_;
    LineNumber n = first < 1 ? 1 : first;
    if (n > first && !(text_.size >= lo && text_.size < hi)) return first;
    const LineNumber end = last < indexed ? last : indexed;
    if (index_.size == 2 && hi <= text_.size) {
      // An entry past the block end reads as the block end, outside the
      // stretch as any entry from `hi` on: one comparison a line.
      const uint8_t* e = index_.at + 2 * (n - 1);
      const size_t span = hi > lo ? hi - lo : 0;
      if constexpr (std::endian::native == std::endian::little) {
        // Eight entries a step, side by side, while all lie inside: the
        // entries are little-endian, and so is the processor.
        using Lanes = uint16_t __attribute__((vector_size(16)));
        const auto lo16 = static_cast<uint16_t>(lo);
        const auto span16 = static_cast<uint16_t>(span);
        if (hi <= 0xFFFF)
          for (; n + 7 <= end; n += 8, e += 16) {
            Lanes entries;
            std::memcpy(&entries, e, sizeof entries);
            const Lanes outside = (entries - lo16) >= span16;
            uint64_t half[2];
            std::memcpy(half, &outside, sizeof half);
            // The first entry outside, by its lane: four to a half.
            if (half[0] != 0)
              return n +
                     static_cast<LineNumber>(std::countr_zero(half[0]) / 16);
            if (half[1] != 0)
              return n + 4 +
                     static_cast<LineNumber>(std::countr_zero(half[1]) / 16);
          }
      }
      for (; n <= end; ++n, e += 2)
        if ((e[0] | size_t{e[1]} << 8) - lo >= span) return n;
    } else {
      for (; n <= end; ++n) {
        const size_t start = LineStart(n);
        if (start < lo || start >= hi) return n;
      }
    }
    // Past the index every line reads as the empty line at the block end.
    if (n <= last && !(text_.size >= lo && text_.size < hi)) return n;
    return last + 1;
  }
  /// The soft breaks: which lines continue the line before them.
  SoftBreakBits softBreaks() const {
    SoftBreakBits bits = breaks_;
    if (bits.lines > lineCount()) bits.lines = lineCount();
    return bits;
  }
  bool ContinuesLine(LineNumber n) const { return softBreaks().Test(n); }
  /// The phrase table the text is coded with: the book's own, or the fixed
  /// table for a book stored without one. Read where it lies.
  const PhraseTable& phrases() const { return *phrases_; }
  /// The hash of the whole text (a classic book: of its whole text block)
  /// that quire-bind stored with the book (StoredTextHash), or 0 when it
  /// stored none.
  uint64_t storedTextHash() const { return stored_text_hash_; }
  /// The table of paper forms (paper_forms.h) of a book that keeps
  /// characters beyond code page 437; empty for any other.
  TextView paperForms() const { return paper_forms_; }
  /// The header strings as written (header_strings.h) of a book that
  /// keeps characters beyond code page 437 in them; empty for any other.
  TextView headerStrings() const { return header_strings_; }

 protected:
  BookImage(BookLayout layout, ManuscriptHeader& header)
      : layout_(layout), header_(&header) {}

  /// A table of little-endian numbers of `size` bytes each (2 or 4).
  struct Table {
    const uint8_t* at = nullptr;
    size_t size = 2;
  };
  static LineNumber Entry(Table table, size_t k) {
    const uint8_t* e = table.at + table.size * k;
    LineNumber v = e[0] | LineNumber{e[1]} << 8;
    if (table.size == 4) v |= LineNumber{e[2]} << 16 | LineNumber{e[3]} << 24;
    return v;
  }

  BookLayout layout_;
  TextCoding coding_ = TextCoding::Cp437;
  ManuscriptHeader* header_;
  LineNumber line_count_ = 1;   // the wide layout's; see lineCount()
  Table index_;                 // entry k: the start of line k + 1
  LineNumber index_lines_ = 0;  // entries that lie inside their block
  Table starts_;                // 140 section starts
  TextView text_;
  SoftBreakBits breaks_;
  const PhraseTable* phrases_ = &kFixedPhraseTable;
  uint64_t stored_text_hash_ = 0;
  TextView paper_forms_;
  TextView header_strings_;
};

}  // namespace quire

#endif  // QUIRE_BOOK_BOOK_IMAGE_H_
