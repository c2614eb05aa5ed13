// SPDX-License-Identifier: MIT
// The book carried inside the viewer: a 36,946-byte header block and a
// 64,512-byte block of stored lines, in the layouts below.
//
// Both blocks sit, one after the other, in one static struct of the
// executable (section ".quire_book"), right after a 32-byte marker that
// occurs nowhere else in the file. quire-bind finds the marker in a copy of
// the viewer and overwrites the 101,458 bytes that follow it.
//
// Common rules: words are unsigned 16-bit little-endian; a string[N] field
// is one length byte L (0..N) and N character bytes (code page 437) of which
// the first L count, N + 1 bytes in all; offsets count from 0 at the first
// byte of the block. Header bytes that the binder does not set hold 49h.
//
// The viewer trusts the image but never reads outside the two blocks: when
// a header is taken, its counts and string lengths are clamped to their
// fields (see ManuscriptImage::Clamp), and every offset into the text is
// bounded by the end of the block, which reads as a line terminator.
#ifndef QUIRE_BOOK_MANUSCRIPT_IMAGE_H_
#define QUIRE_BOOK_MANUSCRIPT_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quire {

/// The header block: settings, title, sections, line index, info box and
/// output permissions. A plain record of bytes; fields are read and written
/// through the accessors, by the offsets below.
struct ManuscriptHeader {
  static constexpr size_t kSize = 36946;
  /// What the binder writes into bytes it does not set.
  static constexpr uint8_t kFiller = 0x49;

  // Field offsets and sizes.
  static constexpr size_t kReservedOffset = 0;  // written as 1, not read
  static constexpr size_t kLeftMarginOffset = 1;
  static constexpr size_t kColourSchemeOffset = 2;
  static constexpr size_t kTitleOffset = 3;  // string[30]
  static constexpr size_t kTitleMax = 30;
  static constexpr size_t kBannerLineCountOffset = 34;
  static constexpr size_t kBannerLinesOffset = 35;  // 3 x string[40]
  static constexpr size_t kBannerLineMax = 40;
  static constexpr size_t kBannerLineSlot = 41;
  static constexpr int kMaxBannerLines = 3;
  static constexpr size_t kMenuStyleOffset = 158;
  static constexpr size_t kSectionCountOffset = 159;
  static constexpr size_t kSectionTitlesOffset = 160;  // 56 x string[40]
  static constexpr size_t kSectionTitleMax = 40;
  static constexpr size_t kSectionTitleSlot = 41;
  static constexpr int kMaxSections = 56;
  /// 14 reserved bytes: a copy of lineCount in the first word, then zeros.
  static constexpr size_t kReserved2Offset = 2456;
  static constexpr size_t kReserved2Size = 14;
  /// 16,801 words: entry 0 is lineCount, entry N the start of line N.
  static constexpr size_t kLineIndexOffset = 2470;
  static constexpr int kMaxLines = 16800;
  static constexpr size_t kSectionStartCountOffset = 36072;
  static constexpr size_t kSectionStartsOffset = 36073;  // 140 words
  static constexpr int kMaxSectionStarts = 140;
  static constexpr size_t kPhraseCodedOffset = 36353;
  static constexpr size_t kInfoLineCountOffset = 36354;
  static constexpr size_t kInfoLinesOffset = 36355;  // 10 x string[58]
  static constexpr size_t kInfoLineMax = 58;
  static constexpr size_t kInfoLineSlot = 59;
  static constexpr int kMaxInfoLines = 10;
  static constexpr size_t kOutputRightsOffset = 36945;

  /// Values of outputRights.
  static constexpr uint8_t kOutputPrint = 1;
  static constexpr uint8_t kOutputFile = 2;
  static constexpr uint8_t kOutputBoth = 3;

  uint8_t bytes[kSize];

  // Raw access, bounded: reads outside the block give 0, writes outside
  // are dropped.
  uint8_t Byte(size_t offset) const {
    return offset < kSize ? bytes[offset] : 0;
  }
  uint16_t Word(size_t offset) const {
    return static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
  }
  void SetByte(size_t offset, uint8_t value) {
    if (offset < kSize) bytes[offset] = value;
  }
  void SetWord(size_t offset, uint16_t value);
  /// The string[max] at `offset`; its length byte is bounded by `max`.
  std::string String(size_t offset, size_t max) const;
  /// Stores `text` cut to `max` characters as a string[max] at `offset`.
  /// The bytes after the text keep what they held.
  void SetString(size_t offset, size_t max, std::string_view text);

  // Named fields. Indices are 1-based as in the layout; an index outside
  // the field gives 0 or the empty string.
  uint8_t leftMargin() const { return Byte(kLeftMarginOffset); }
  uint8_t colourScheme() const { return Byte(kColourSchemeOffset); }
  void setColourScheme(uint8_t v) { SetByte(kColourSchemeOffset, v); }
  std::string title() const { return String(kTitleOffset, kTitleMax); }
  uint8_t bannerLineCount() const { return Byte(kBannerLineCountOffset); }
  std::string bannerLine(int k) const;
  uint8_t menuStyle() const { return Byte(kMenuStyleOffset); }
  void setMenuStyle(uint8_t v) { SetByte(kMenuStyleOffset, v); }
  uint8_t sectionCount() const { return Byte(kSectionCountOffset); }
  std::string sectionTitle(int i) const;
  /// Changes section title i (1..56) in memory, cut to 40 characters.
  void setSectionTitle(int i, std::string_view title);
  /// lineIndex entry 0.
  uint16_t lineCount() const { return Word(kLineIndexOffset); }
  /// lineIndex entry n (0..16800); entry 0 is lineCount. Any other n gives
  /// the end of the text block, an empty line.
  uint16_t lineIndex(int n) const;
  uint8_t sectionStartCount() const { return Byte(kSectionStartCountOffset); }
  /// First line of section i (1..140), or 0 outside the field.
  uint16_t sectionStart(int i) const;
  uint8_t phraseCoded() const { return Byte(kPhraseCodedOffset); }
  uint8_t infoLineCount() const { return Byte(kInfoLineCountOffset); }
  std::string infoLine(int k) const;
  uint8_t outputRights() const { return Byte(kOutputRightsOffset); }
  bool printingAllowed() const {
    return outputRights() == kOutputPrint || outputRights() == kOutputBoth;
  }
  bool fileOutputAllowed() const {
    return outputRights() == kOutputFile || outputRights() == kOutputBoth;
  }
};
static_assert(sizeof(ManuscriptHeader) == ManuscriptHeader::kSize);

/// A block of stored lines as the decoder reads it: `size` bytes at
/// `bytes`. Every read at or past the end gives 0Dh, a line terminator, so
/// no walk of a line can leave the block.
struct TextView {
  static constexpr uint8_t kLineEnd = 0x0D;
  const uint8_t* bytes = nullptr;
  size_t size = 0;

  uint8_t At(size_t pos) const { return pos < size ? bytes[pos] : kLineEnd; }
};

/// The block of stored lines. Line N starts at lineIndex(N) and runs up to,
/// not including, the next 0Dh. The end of the block reads as 0Dh, so a
/// line without terminator or an index past the end stops at the edge.
struct PackedText {
  static constexpr size_t kSize = 64512;
  static constexpr uint8_t kLineEnd = 0x0D;

  uint8_t bytes[kSize];

  /// The byte at `pos`, or 0Dh at or past the end of the block.
  uint8_t At(size_t pos) const { return pos < kSize ? bytes[pos] : kLineEnd; }
  operator TextView() const { return TextView{bytes, kSize}; }
};
static_assert(sizeof(PackedText) == PackedText::kSize);

/// Both blocks, 101,458 bytes, header first, exactly as they follow the
/// marker in the executable.
///
/// A trivial type with no pointers inside: the viewer reads the one bound
/// into its executable where it lies (Embedded), and a copy can live
/// wherever its owner puts it, e.g. placed into a page-aligned region with
///   auto* image = new (region) ManuscriptImage;  // bytes still undefined
///   image->TakeBytes(data, size);
/// and copied out and back byte for byte (swapping) without fixing up
/// anything. Only colourScheme, the section titles and menuStyle are meant
/// to change while the viewer runs.
struct ManuscriptImage {
  static constexpr size_t kSize = ManuscriptHeader::kSize + PackedText::kSize;

  ManuscriptHeader header;
  PackedText text;

  /// The book bound into this executable, where it lies: the static struct
  /// after the marker, in the program's own private mapping of its file.
  /// Nothing copies it at start-up, and only the pages the viewer reads
  /// are brought in; a change the viewer makes stays in this process (the
  /// file is never written). As the binder left it: Clamp it before it is
  /// read.
  static ManuscriptImage& Embedded();
  /// Takes a book from raw bytes (tests, fuzzing, quire-bind --dump):
  /// `data` holds the header then the text; bytes beyond `size` are taken
  /// as 0, bytes past kSize are ignored. Then clamps it.
  void TakeBytes(const uint8_t* data, size_t size);
  /// Bounds every count and string length byte by its field: lineCount to
  /// 1..16800, sectionCount to 56, sectionStartCount to 140,
  /// bannerLineCount to 3, infoLineCount to 10, the length of the title and
  /// of each banner, section and info line in use to its field (the
  /// accessors bound the unused slots too). A valid image is left
  /// unchanged.
  void Clamp();
};
static_assert(sizeof(ManuscriptImage) == ManuscriptImage::kSize);

/// Right after the two blocks, outside them, the executable carries the
/// place of the book's extras (book_extras.h).

/// Length of the marker that precedes the two blocks in the executable.
inline constexpr size_t kBookMarkerSize = 32;

/// The marker is a fixed xorshift sequence from this seed: byte i is the
/// state after i + 1 steps, shifted right by 11. Any 32 bytes unlikely in
/// code or data would do.
inline constexpr uint32_t kBookMarkerSeed = 0x71756972u;
constexpr uint32_t NextBookMarkerState(uint32_t x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

/// Byte i (0..31) of the marker. The marker is never stored as a literal:
/// the static struct gets it at compile time and quire-bind computes it
/// when it searches, so the 32 bytes occur once in a viewer executable.
constexpr uint8_t BookMarkerByte(size_t i) {
  uint32_t x = kBookMarkerSeed;
  for (size_t k = 0; k <= i; ++k)
    x = NextBookMarkerState(x);
  return static_cast<uint8_t>(x >> 11);
}

}  // namespace quire

#endif  // QUIRE_BOOK_MANUSCRIPT_IMAGE_H_
