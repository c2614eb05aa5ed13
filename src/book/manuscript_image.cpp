// SPDX-License-Identifier: MIT
#include "book/manuscript_image.h"

#include <algorithm>
#include <cstring>

#include "book/book_extras.h"

namespace quire {

namespace {

// The marker and the two blocks, as they sit in the executable. quire-bind
// overwrites everything after the marker.
struct EmbeddedBook {
  uint8_t marker[kBookMarkerSize];
  ManuscriptImage blocks;
  uint8_t extras_place[ExtrasPlace::kSize];
};

constexpr char kUnboundText[] =
    "No book is bound into this viewer. Make one with quire-bind.";
constexpr char kUnboundTitle[] = "quire";

// What an unbound viewer carries: one line saying so. Built at compile
// time so the marker bytes exist only inside the struct.
constexpr EmbeddedBook MakeUnboundBook() {
  EmbeddedBook book{};
  for (size_t i = 0; i < kBookMarkerSize; ++i)
    book.marker[i] = BookMarkerByte(i);
  uint8_t* header = book.blocks.header.bytes;
  header[ManuscriptHeader::kReservedOffset] = 1;
  header[ManuscriptHeader::kTitleOffset] = sizeof kUnboundTitle - 1;
  for (size_t i = 0; i + 1 < sizeof kUnboundTitle; ++i)
    header[ManuscriptHeader::kTitleOffset + 1 + i] =
        static_cast<uint8_t>(kUnboundTitle[i]);
  header[ManuscriptHeader::kLineIndexOffset] = 1;  // lineCount, low byte
  uint8_t* text = book.blocks.text.bytes;
  size_t n = 0;
  for (; n + 1 < sizeof kUnboundText; ++n)
    text[n] = static_cast<uint8_t>(kUnboundText[n]);
  text[n] = PackedText::kLineEnd;
  for (size_t i = 0; i < ExtrasPlace::kTagSize; ++i)
    book.extras_place[i] = static_cast<uint8_t>(ExtrasPlace::kTag[i]);
  return book;
}

// Not const: the viewer reads the book here and changes the few header
// fields it may change in place. A const object would also have its whole
// initial value recorded in the debug information, which would put a
// second copy of the marker into the executable.
[[gnu::section(".quire_book"), gnu::used]] constinit EmbeddedBook embeddedBook =
    MakeUnboundBook();

}  // namespace

void ManuscriptHeader::SetWord(size_t offset, uint16_t value) {
  SetByte(offset, static_cast<uint8_t>(value & 0xFF));
  SetByte(offset + 1, static_cast<uint8_t>(value >> 8));
}

std::string ManuscriptHeader::String(size_t offset, size_t max) const {
  if (offset >= kSize) return std::string();
  size_t len = std::min<size_t>(Byte(offset), max);
  len = std::min(len, kSize - offset - 1);
  return std::string(reinterpret_cast<const char*>(bytes + offset + 1), len);
}

void ManuscriptHeader::SetString(size_t offset, size_t max,
                                 std::string_view text) {
  if (offset + max >= kSize) return;
  size_t len = std::min(text.size(), max);
  bytes[offset] = static_cast<uint8_t>(len);
  std::memcpy(bytes + offset + 1, text.data(), len);
}

std::string ManuscriptHeader::bannerLine(int k) const {
  if (k < 1 || k > kMaxBannerLines) return std::string();
  return String(kBannerLinesOffset + kBannerLineSlot * (k - 1), kBannerLineMax);
}

std::string ManuscriptHeader::sectionTitle(int i) const {
  if (i < 1 || i > kMaxSections) return std::string();
  return String(kSectionTitlesOffset + kSectionTitleSlot * (i - 1),
                kSectionTitleMax);
}

void ManuscriptHeader::setSectionTitle(int i, std::string_view title) {
  if (i < 1 || i > kMaxSections) return;
  SetString(kSectionTitlesOffset + kSectionTitleSlot * (i - 1),
            kSectionTitleMax, title);
}

uint16_t ManuscriptHeader::lineIndex(int n) const {
  if (n < 0 || n > kMaxLines) return PackedText::kSize;
  return Word(kLineIndexOffset + 2 * static_cast<size_t>(n));
}

uint16_t ManuscriptHeader::sectionStart(int i) const {
  if (i < 1 || i > kMaxSectionStarts) return 0;
  return Word(kSectionStartsOffset + 2 * static_cast<size_t>(i - 1));
}

std::string ManuscriptHeader::infoLine(int k) const {
  if (k < 1 || k > kMaxInfoLines) return std::string();
  return String(kInfoLinesOffset + kInfoLineSlot * (k - 1), kInfoLineMax);
}

ManuscriptImage& ManuscriptImage::Embedded() {
  // The optimiser must not fold the bytes the compiler put there: quire-bind
  // changes them after the link.
  ManuscriptImage* image = &embeddedBook.blocks;
  asm volatile("" : "+r"(image));
  return *image;
}

const uint8_t* EmbeddedExtrasPlace() {
  const uint8_t* area = embeddedBook.extras_place;
  asm volatile("" : "+r"(area));
  return area;
}

void ManuscriptImage::TakeBytes(const uint8_t* data, size_t size) {
  size = std::min(size, kSize);
  auto* into = reinterpret_cast<uint8_t*>(this);
  if (size > 0) std::memcpy(into, data, size);
  std::memset(into + size, 0, kSize - size);
  Clamp();
}

void ManuscriptImage::Clamp() {
  using H = ManuscriptHeader;
  auto clampByte = [this](size_t offset, int max) {
    if (header.Byte(offset) > max)
      header.SetByte(offset, static_cast<uint8_t>(max));
  };
  // Only the slots in use are bounded, so that the filler of unused slots
  // stays as it was.
  auto clampStrings = [this](size_t first, size_t slot, size_t max, int n) {
    for (int k = 0; k < n; ++k) {
      size_t offset = first + slot * static_cast<size_t>(k);
      if (header.Byte(offset) > max)
        header.SetByte(offset, static_cast<uint8_t>(max));
    }
  };

  uint16_t lines = header.lineCount();
  if (lines < 1) header.SetWord(H::kLineIndexOffset, 1);
  if (lines > H::kMaxLines) header.SetWord(H::kLineIndexOffset, H::kMaxLines);
  clampByte(H::kSectionCountOffset, H::kMaxSections);
  clampByte(H::kSectionStartCountOffset, H::kMaxSectionStarts);
  clampByte(H::kBannerLineCountOffset, H::kMaxBannerLines);
  clampByte(H::kInfoLineCountOffset, H::kMaxInfoLines);
  clampByte(H::kTitleOffset, H::kTitleMax);
  clampStrings(H::kBannerLinesOffset, H::kBannerLineSlot, H::kBannerLineMax,
               header.bannerLineCount());
  clampStrings(H::kSectionTitlesOffset, H::kSectionTitleSlot,
               H::kSectionTitleMax, header.sectionCount());
  clampStrings(H::kInfoLinesOffset, H::kInfoLineSlot, H::kInfoLineMax,
               header.infoLineCount());
}

}  // namespace quire
