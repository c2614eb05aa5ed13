// SPDX-License-Identifier: MIT
// What a classic book keeps outside its two blocks: the extras that the
// blocks' fixed layout has no room for (the soft-break bits, the book's own
// phrase table), in one trailer that quire-bind appends to the executable.
//
// Right after the two blocks the viewer carries a 24-byte place that says
// where the trailer lies: an 8-byte tag, the trailer's offset in the file
// (8 bytes, 0 for a book without extras) and its size in bytes (4 bytes,
// then 4 zero bytes), little-endian. Viewers made before the trailer carry
// the tag "QSBREAK1" there instead, and the place then names the soft-break
// bits alone (such a viewer reads no phrase table); a viewer without either
// tag has no place, and the binder writes no extras for it.
//
// The trailer; numbers little-endian, offsets from its first byte:
//   0   4  signature "QXTR"
//   4   2  version, 1
//   6   2  number of entries, n
//   8  16n entries: a 4-byte name, 4 zero bytes, the extra's offset (4)
//          and size (4)
// followed by the extras' bytes. Names: "SBRK" the soft-break bits
// (SoftBreakBits), "PHRS" the phrase table (PhraseTable, 896 bytes), "HASH"
// the text block's hash (StoredTextHash of all its 64,512 bytes, 8 bytes,
// little-endian), by which the viewer knows the book without reading its
// text. A
// reader skips the names it does not know, so later extras need no new
// version; an extra that lies outside the trailer, or a table of the wrong
// size, is not there.
#ifndef QUIRE_BOOK_BOOK_EXTRAS_H_
#define QUIRE_BOOK_BOOK_EXTRAS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/phrase_table.h"

namespace quire {

struct ExtrasPlace {
  static constexpr size_t kSize = 24;
  static constexpr size_t kTagSize = 8;
  static constexpr char kTag[kTagSize + 1] = "QEXTRAS1";
  /// The place of a viewer made before the trailer: the soft-break bits.
  static constexpr char kSoftBreakTag[kTagSize + 1] = "QSBREAK1";
  static constexpr size_t kOffsetField = 8;
  static constexpr size_t kSizeField = 16;
};

/// What the place after a viewer's blocks says.
enum class PlaceKind : uint8_t {
  None,        // no place: the viewer reads nothing outside its blocks
  SoftBreaks,  // an older viewer's: the range holds the soft-break bits
  Extras,      // the range holds a trailer of extras
};

/// The kind of the place at `place` (`size` bytes available) and the range
/// it names (0, 0 when it names none).
PlaceKind ReadExtrasPlace(const uint8_t* place, size_t size, uint64_t* offset,
                          uint64_t* bytes);
/// Sets the range that the place at `place` names, keeping its tag.
void SetExtrasPlaceRange(uint8_t* place, uint64_t offset, uint64_t bytes);
/// Fills an unbound viewer's place: the tag of `kind` and no range.
void WriteEmptyExtrasPlace(uint8_t* place, PlaceKind kind);

struct ExtrasTrailer {
  static constexpr char kSignature[5] = "QXTR";
  static constexpr uint16_t kVersion = 1;
  static constexpr size_t kHeaderSize = 8;
  static constexpr size_t kEntrySize = 16;
  static constexpr char kSoftBreaks[5] = "SBRK";
  static constexpr char kPhrases[5] = "PHRS";
  static constexpr char kTextHash[5] = "HASH";
};

/// The extras of a classic book, where they lie; none by default.
struct BookExtras {
  const uint8_t* softBreaks = nullptr;
  size_t softBreakBytes = 0;
  /// Null: the text is coded with the fixed table.
  const PhraseTable* phrases = nullptr;
  /// The text block's stored hash; 0 when none is stored.
  uint64_t textHash = 0;
};

/// Reads the trailer of `size` bytes at `trailer` into `*extras`. False,
/// with no extras, when it is no trailer (too short, another signature or
/// version); entries outside it are left out.
bool ReadExtrasTrailer(const uint8_t* trailer, size_t size, BookExtras* extras);

/// The trailer holding `softBreaks` (left out when empty), `phrases` (left
/// out when null) and `textHash` (left out when 0); empty when it would
/// hold nothing.
std::string BuildExtrasTrailer(std::string_view softBreaks,
                               const PhraseTable* phrases,
                               uint64_t textHash = 0);

/// The place that follows the blocks in this executable, as it lies there
/// (ExtrasPlace::kSize bytes).
const uint8_t* EmbeddedExtrasPlace();

}  // namespace quire

#endif  // QUIRE_BOOK_BOOK_EXTRAS_H_
