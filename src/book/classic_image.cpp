// SPDX-License-Identifier: MIT
#include "book/classic_image.h"

#include <algorithm>
#include <cstring>

namespace quire {

namespace {

uint64_t Number(const uint8_t* at, size_t bytes) {
  uint64_t v = 0;
  for (size_t k = bytes; k-- > 0;)
    v = v << 8 | at[k];
  return v;
}

}  // namespace

bool ReadSoftBreakPlace(const uint8_t* place, size_t size, uint64_t* offset,
                        uint64_t* bytes) {
  if (place == nullptr || size < SoftBreakPlace::kSize ||
      std::memcmp(place, SoftBreakPlace::kTag, SoftBreakPlace::kTagSize) != 0)
    return false;
  *offset = Number(place + SoftBreakPlace::kOffsetField, 8);
  *bytes = Number(place + SoftBreakPlace::kSizeField, 4);
  return *offset != 0 && *bytes != 0;
}

void WriteSoftBreakPlace(uint8_t* place, uint64_t offset, uint64_t bytes) {
  std::memset(place, 0, SoftBreakPlace::kSize);
  std::memcpy(place, SoftBreakPlace::kTag, SoftBreakPlace::kTagSize);
  for (size_t k = 0; k < 8; ++k)
    place[SoftBreakPlace::kOffsetField + k] =
        static_cast<uint8_t>(offset >> (8 * k));
  for (size_t k = 0; k < 4; ++k)
    place[SoftBreakPlace::kSizeField + k] =
        static_cast<uint8_t>(bytes >> (8 * k));
}

ClassicImage::ClassicImage(ManuscriptImage& image, const uint8_t* bits,
                           size_t size)
    : BookImage(BookLayout::Classic, image.header) {
  using H = ManuscriptHeader;
  index_ = Table{image.header.bytes + H::kLineIndexOffset + 2, 2};
  index_lines_ = H::kMaxLines;
  starts_ = Table{image.header.bytes + H::kSectionStartsOffset, 2};
  text_ = image.text;
  if (bits != nullptr)
    breaks_ = SoftBreakBits{bits, static_cast<LineNumber>(std::min<uint64_t>(
                                      H::kMaxLines, uint64_t{size} * 8))};
}

}  // namespace quire
