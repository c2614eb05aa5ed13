// SPDX-License-Identifier: MIT
// The classic layout behind the one interface: the header and text blocks
// exactly as manuscript_image.h lays them out, with the extras (soft
// breaks, the book's phrase table) found through the place that follows
// them in the executable (book_extras.h).
#ifndef QUIRE_BOOK_CLASSIC_IMAGE_H_
#define QUIRE_BOOK_CLASSIC_IMAGE_H_

#include "book/book_extras.h"
#include "book/book_image.h"

namespace quire {

class ClassicImage : public BookImage {
 public:
  /// Reads `image` (clamped, see ManuscriptImage::Clamp) with `extras`
  /// (none by default: no soft breaks, the fixed phrase table); all must
  /// outlive it.
  explicit ClassicImage(ManuscriptImage& image, BookExtras extras = {});
};

}  // namespace quire

#endif  // QUIRE_BOOK_CLASSIC_IMAGE_H_
