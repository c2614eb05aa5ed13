// SPDX-License-Identifier: MIT
#include "book/classic_image.h"

#include <algorithm>

namespace quire {

// Sets the inherited views over the caller's header and text blocks; null extras leave the
// members' initial values in place.
ClassicImage::ClassicImage(ManuscriptImage& image, BookExtras extras)
    : BookImage(BookLayout::Classic, image.header) {
  using H = ManuscriptHeader;
  index_ = Table{image.header.bytes + H::kLineIndexOffset + 2, 2};
  index_lines_ = H::kMaxLines;
  starts_ = Table{image.header.bytes + H::kSectionStartsOffset, 2};
  text_ = image.text;
  // Each byte holds eight bits, so 100 bytes give 800 lines; the 64-bit product cannot wrap before
  // kMaxLines caps it.
  if (extras.softBreaks != nullptr)
    breaks_ =
        SoftBreakBits{extras.softBreaks,
                      static_cast<LineNumber>(std::min<uint64_t>(
                          H::kMaxLines, uint64_t{extras.softBreakBytes} * 8))};
  if (extras.phrases != nullptr) phrases_ = extras.phrases;
  stored_text_hash_ = extras.textHash;
}

}  // namespace quire
