// SPDX-License-Identifier: MIT
// The classic layout behind the one interface: the header and text blocks
// exactly as manuscript_image.h lays them out, and the soft breaks found
// through the place that follows them in the executable.
#ifndef QUIRE_BOOK_CLASSIC_IMAGE_H_
#define QUIRE_BOOK_CLASSIC_IMAGE_H_

#include <cstddef>
#include <cstdint>

#include "book/book_image.h"

namespace quire {

/// Where the SoftBreakPlace at `place` (`size` bytes) says the soft-break
/// bits lie in the file. False when there is no place (too short, no tag)
/// or the book has no soft breaks.
bool ReadSoftBreakPlace(const uint8_t* place, size_t size, uint64_t* offset,
                        uint64_t* bytes);
/// Fills a SoftBreakPlace: its tag, and bits of `bytes` bytes at `offset`
/// (0, 0: none).
void WriteSoftBreakPlace(uint8_t* place, uint64_t offset, uint64_t bytes);

class ClassicImage : public BookImage {
 public:
  /// Reads `image` (clamped, see ManuscriptImage::Clamp) with the soft
  /// breaks of the `size` bytes of bits at `bits` (none when null); all
  /// must outlive it.
  explicit ClassicImage(ManuscriptImage& image, const uint8_t* bits = nullptr,
                        size_t size = 0);
};

}  // namespace quire

#endif  // QUIRE_BOOK_CLASSIC_IMAGE_H_
