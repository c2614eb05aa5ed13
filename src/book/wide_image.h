// SPDX-License-Identifier: MIT
// The wide layout: a book that the classic blocks cannot hold. Its header
// block keeps every setting with the same meaning (margin, colours, title,
// banners, menu style, section titles and counts, phraseCoded, info lines,
// output rights); its line count, section starts, line index, soft breaks
// and text lie in a wide block that quire-bind appends to the executable,
// after everything the viewer itself is made of.
//
// The header names the layout in its reserved bytes: byte 0 is 2 (the
// classic layout has 1 there), and the 14 bytes at 2456 hold the wide
// block's offset in the executable file (8 bytes) and its size (6 bytes),
// little-endian. Its lineIndex and sectionStarts words are not used; its
// text block holds one line that says where the text is.
//
// The wide block; numbers are little-endian, offsets count from its first
// byte, and every table lies inside the block:
//   0     8  signature "QUIREWD1"
//   8     4  size of this header, at least kHeaderSize
//   12    1  text coding: 0 code page 437, 1 UTF-8 (TextCoding)
//   13    1  flags, 0 (none yet)
//   14    2  0
//   16    4  lineCount, 1..kMaxLines
//   20    4  0
//   24    8  phrase table: the offset of the book's own table (896 bytes,
//            PhraseTable), or 0 for a book coded with the fixed table
//   32    8  line index: lineCount entries of 4 bytes; entry n - 1 is the
//            offset in the text of line n's first byte
//   40    8  soft breaks: (lineCount + 7) / 8 bytes (SoftBreakBits)
//   48    8  text: its offset
//   56    8  text: its size in bytes, at most kMaxTextBytes
//   64  560  sectionStarts: 140 entries of 4 bytes, entry i - 1 the first
//            line of section i
//   624   8  text hash: HashBytes of the text from kFnvOffset, never 0
//            (0: none stored)
//   632   8  paper forms (paper_forms.h): their offset, 0 for none; there
//            8 bytes give their size, and the table follows
//   640   8  header strings (header_strings.h), only in a header of at
//            least 648 bytes: their offset, 0 for none; there 8 bytes
//            give their size, and the table follows. A book without them
//            has the 640-byte header.
// The text holds the stored lines exactly as the classic text block does,
// each ended by 0Dh.
//
// Like a classic image, a wide one is trusted but never read outside its
// block: the tables are bounded by the block, index entries by the text,
// and the end of the text reads as a line terminator.
#ifndef QUIRE_BOOK_WIDE_IMAGE_H_
#define QUIRE_BOOK_WIDE_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_image.h"

namespace quire {

struct WideLayout {
  /// The reserved byte 0 of a header in each layout.
  static constexpr uint8_t kClassicMark = 1;
  static constexpr uint8_t kWideMark = 2;
  /// Where the header keeps the wide block's place in the file.
  static constexpr size_t kBlockOffsetField =
      ManuscriptHeader::kReserved2Offset;
  static constexpr size_t kBlockSizeField = kBlockOffsetField + 8;
  static constexpr size_t kBlockSizeBytes = 6;

  static constexpr char kSignature[9] = "QUIREWD1";
  static constexpr size_t kHeaderSize = 640;
  static constexpr size_t kHeaderSizeField = 8;
  static constexpr size_t kCodingField = 12;
  static constexpr size_t kFlagsField = 13;
  static constexpr size_t kLineCountField = 16;
  static constexpr size_t kPhraseTableField = 24;
  static constexpr size_t kLineIndexField = 32;
  static constexpr size_t kSoftBreaksField = 40;
  static constexpr size_t kTextOffsetField = 48;
  static constexpr size_t kTextSizeField = 56;
  static constexpr size_t kSectionStartsField = 64;
  static constexpr size_t kTextHashField = 624;
  static constexpr size_t kPaperFormsField = 632;
  static constexpr size_t kPaperFormsSizeBytes = 8;
  static constexpr size_t kHeaderStringsField = 640;
  static constexpr size_t kHeaderSizeWithStrings = 648;
  static constexpr size_t kIndexEntrySize = 4;

  /// The limits of the layout.
  static constexpr LineNumber kMaxLines = 9'999'999;
  static constexpr uint64_t kMaxTextBytes = 0xFFFFFFFFu;  // 4 GiB - 1
};

/// True when `header` names the wide layout.
bool NamesWideLayout(const ManuscriptHeader& header);
/// The wide block's offset in the executable file and its size, as
/// `header` gives them.
uint64_t WideBlockOffset(const ManuscriptHeader& header);
uint64_t WideBlockSize(const ManuscriptHeader& header);
/// Marks `header` as a wide book whose block lies at `offset` in the file
/// and takes `size` bytes.
void SetWideBlockPlace(ManuscriptHeader* header, uint64_t offset,
                       uint64_t size);

/// The wide block of a book whose stored lines are `text` (each with its
/// terminator), line n starting at starts[n - 1]; `sectionStarts` the
/// first lines of its sections, `continues[n - 1]` whether line n
/// continues the line before (shorter: the rest do not); `phrases` the
/// table the text is coded with (null: the fixed table); `paperForms` the
/// table of paper_forms.h (empty: none), `headerStrings` that of
/// header_strings.h (empty: none, and the shorter header). Nothing is checked: the caller
/// keeps the layout's limits.
std::string BuildWideBlock(std::string_view text,
                           const std::vector<uint32_t>& starts,
                           const std::vector<LineNumber>& sectionStarts,
                           const std::vector<bool>& continues,
                           TextCoding coding = TextCoding::Cp437,
                           const PhraseTable* phrases = nullptr,
                           std::string_view paperForms = {},
                           std::string_view headerStrings = {});

/// How WideImage::Open ended.
enum class WideOpen : uint8_t {
  Opened,
  Damaged,        // too short for its header, another signature, a phrase
                  // table that lies outside the block
  UnknownCoding,  // a text coding this viewer cannot read
};
/// What a failed Open says.
const char* WideOpenMessage(WideOpen outcome);

class WideImage : public BookImage {
 public:
  /// The settings in `header`, which must outlive the image (as must the
  /// block given to Open).
  explicit WideImage(ManuscriptHeader& header)
      : BookImage(BookLayout::Wide, header) {}

  /// Takes the wide block of `size` bytes at `block`. Fails when it is no
  /// wide block this viewer can read. Damage beyond that is bounded, not
  /// refused: a line count of 0 reads as 1, tables past the block as
  /// empty lines, index entries past the text as empty lines.
  WideOpen Open(const uint8_t* block, size_t size);
};

}  // namespace quire

#endif  // QUIRE_BOOK_WIDE_IMAGE_H_
