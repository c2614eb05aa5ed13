// SPDX-License-Identifier: MIT
#include "book/wide_image.h"

#include <algorithm>
#include <cstring>

#include "book/text_hash.h"

namespace quire {

namespace {

using W = WideLayout;
using H = ManuscriptHeader;

// Reads little-endian bytes from the highest down, so that each shift makes room for the next
// lower one: the bytes 34 12 give 0x1234.
uint64_t HeaderNumber(const ManuscriptHeader& header, size_t offset,
                      size_t bytes) {
  uint64_t v = 0;
  for (size_t k = bytes; k-- > 0;)
    v = v << 8 | header.Byte(offset + k);
  return v;
}

}  // namespace

bool NamesWideLayout(const ManuscriptHeader& header) {
  return header.Byte(H::kReservedOffset) == W::kWideMark;
}

uint64_t WideBlockOffset(const ManuscriptHeader& header) {
  return HeaderNumber(header, W::kBlockOffsetField, 8);
}

uint64_t WideBlockSize(const ManuscriptHeader& header) {
  return HeaderNumber(header, W::kBlockSizeField, W::kBlockSizeBytes);
}

// Writes the mark and both numbers, lowest byte first, at the places that NamesWideLayout,
// WideBlockOffset and WideBlockSize read. Only the low 48 bits of the size are kept, so it must be
// below 2^48.
void SetWideBlockPlace(ManuscriptHeader* header, uint64_t offset,
                       uint64_t size) {
  header->SetByte(H::kReservedOffset, W::kWideMark);
  for (size_t k = 0; k < 8; ++k)
    header->SetByte(W::kBlockOffsetField + k,
                    static_cast<uint8_t>(offset >> (8 * k)));
  for (size_t k = 0; k < W::kBlockSizeBytes; ++k)
    header->SetByte(W::kBlockSizeField + k,
                    static_cast<uint8_t>(size >> (8 * k)));
}

// Works out the place of each part first, makes a zeroed block up to the text, fills the fields in
// place, then appends the text and the optional tables. Fields left unwritten stay 0, which Open
// takes as none for the phrase table and the tables after the text.
std::string BuildWideBlock(std::string_view text,
                           const std::vector<uint32_t>& starts,
                           const std::vector<LineNumber>& sectionStarts,
                           const std::vector<bool>& continues,
                           TextCoding coding, const PhraseTable* phrases,
                           std::string_view paperForms,
                           std::string_view headerStrings) {
  auto put = [](std::string* block, size_t at, uint64_t value, size_t bytes) {
    for (size_t k = 0; k < bytes; ++k)
      (*block)[at + k] = static_cast<char>(value >> (8 * k));
  };
  const size_t count = starts.size();
  const size_t header_size =
      headerStrings.empty() ? W::kHeaderSize : W::kHeaderSizeWithStrings;
  const size_t table_at = header_size;
  const size_t index_at =
      table_at + (phrases != nullptr ? PhraseTable::kSize : 0);
  const size_t breaks_at = index_at + W::kIndexEntrySize * count;
  // One bit a line, rounded up to whole bytes. Nine lines with no phrase table and no header
  // strings put the index at 640, the soft breaks at 676 and the text at 678.
  const size_t text_at = breaks_at + (count + 7) / 8;
  std::string block(text_at, '\0');
  block.reserve(text_at + text.size());
  // The array's closing zero byte is left out, so eight bytes replace eight and nothing behind
  // them shifts.
  block.replace(0, sizeof W::kSignature - 1, W::kSignature);
  put(&block, W::kHeaderSizeField, header_size, 4);
  put(&block, W::kCodingField, static_cast<uint8_t>(coding), 1);
  put(&block, W::kLineCountField, count, 4);
  if (phrases != nullptr) {
    block.replace(table_at, PhraseTable::kSize,
                  reinterpret_cast<const char*>(phrases->slots),
                  PhraseTable::kSize);
    put(&block, W::kPhraseTableField, table_at, 8);
  }
  put(&block, W::kLineIndexField, index_at, 8);
  put(&block, W::kSoftBreaksField, breaks_at, 8);
  put(&block, W::kTextOffsetField, text_at, 8);
  put(&block, W::kTextSizeField, text.size(), 8);
  // The viewer knows the book by this hash without reading its text.
  put(&block, W::kTextHashField,
      StoredTextHash(reinterpret_cast<const uint8_t*>(text.data()),
                     text.size()),
      8);
  // Starts past the limit are dropped: the field ends where the text hash begins, at 64 + 4 * 140
  // = 624.
  for (size_t i = 0; i < sectionStarts.size() &&
                     i < static_cast<size_t>(H::kMaxSectionStarts);
       ++i)
    put(&block, W::kSectionStartsField + 4 * i, sectionStarts[i], 4);
  for (size_t n = 0; n < count; ++n) {
    put(&block, index_at + W::kIndexEntrySize * n, starts[n], 4);
    if (n < continues.size() && continues[n])
      block[breaks_at + n / 8] =
          static_cast<char>(block[breaks_at + n / 8] | 1 << (n % 8));
  }
  block.append(text);
  // A table after the text: its offset in `field`, its size first.
  auto append_table = [&](size_t field, std::string_view table) {
    // Returning before the write matters for the header strings: with the 640-byte header, their
    // field's place already belongs to what follows the header.
    if (table.empty()) return;
    // The block's size is taken before the append, so the offset names the size bytes and not the
    // table behind them.
    put(&block, field, block.size(), 8);
    block.append(W::kPaperFormsSizeBytes, '\0');
    put(&block, block.size() - W::kPaperFormsSizeBytes, table.size(),
        W::kPaperFormsSizeBytes);
    block.append(table);
  };
  append_table(W::kPaperFormsField, paperForms);
  append_table(W::kHeaderStringsField, headerStrings);
  return block;
}

const char* WideOpenMessage(WideOpen outcome) {
  switch (outcome) {
    case WideOpen::Opened:
      break;
    case WideOpen::Damaged:
      return "the book's wide block is missing or damaged";
    case WideOpen::UnknownCoding:
      return "the book's text is coded in a way this viewer does not know";
  }
  return "";
}

// Refuses a block by its signature, header size, coding or phrase table, then sets the views and
// counts for the rest, each clamped to the block. The views point into the block; no text or table
// is copied.
WideOpen WideImage::Open(const uint8_t* block, size_t size) {
  auto field = [&](size_t offset, size_t bytes) {
    uint64_t v = 0;
    // Bytes past the block read as 0, so a field that lies partly outside still yields a number.
    for (size_t k = bytes; k-- > 0;)
      v = v << 8 | (offset + k < size ? block[offset + k] : 0);
    return v;
  };
  // The size is tested first, because memcmp reads the signature with no bound of its own.
  if (size < W::kHeaderSize ||
      std::memcmp(block, W::kSignature, sizeof W::kSignature - 1) != 0 ||
      field(W::kHeaderSizeField, 4) < W::kHeaderSize)
    return WideOpen::Damaged;
  const uint64_t coding = field(W::kCodingField, 1);
  if (coding > static_cast<uint64_t>(TextCoding::Utf8))
    return WideOpen::UnknownCoding;
  coding_ = static_cast<TextCoding>(coding);
  // The book's own phrase table, read where it lies; one that the block
  // does not hold whole is damage, not a table.
  const uint64_t table_at = field(W::kPhraseTableField, 8);
  if (table_at != 0) {
    // The first test keeps size - table_at from wrapping in the second.
    if (table_at > size || size - table_at < PhraseTable::kSize)
      return WideOpen::Damaged;
    // The record is made of bytes alone, so it can lie at any offset without regard to alignment.
    phrases_ = reinterpret_cast<const PhraseTable*>(block + table_at);
  }

  // The line count within the layout's limit; tables and text bounded by
  // the block, so that nothing read from them lies outside it.
  line_count_ = static_cast<LineNumber>(
      std::clamp<uint64_t>(field(W::kLineCountField, 4), 1, W::kMaxLines));
  const uint64_t index = std::min<uint64_t>(field(W::kLineIndexField, 8), size);
  index_ = Table{block + index, W::kIndexEntrySize};
  // Only whole entries count: with 10 bytes left for the index, 2 lines have an entry, whatever
  // the line count says.
  index_lines_ = static_cast<LineNumber>(
      std::min<uint64_t>(line_count_, (size - index) / W::kIndexEntrySize));
  starts_ = Table{block + W::kSectionStartsField, 4};

  const uint64_t text_at =
      std::min<uint64_t>(field(W::kTextOffsetField, 8), size);
  // The offset is already clamped, so size - text_at cannot wrap; an offset past the block gives
  // an empty text.
  const uint64_t text_size = std::min<uint64_t>(
      {field(W::kTextSizeField, 8), W::kMaxTextBytes, size - text_at});
  text_ = TextView{block + text_at, static_cast<size_t>(text_size)};

  const uint64_t breaks_at =
      std::min<uint64_t>(field(W::kSoftBreaksField, 8), size);
  // Each byte left holds the bits of eight lines, so 3 bytes serve at most 24 lines.
  const uint64_t break_lines =
      std::min<uint64_t>(line_count_, (size - breaks_at) * 8);
  breaks_ =
      SoftBreakBits{block + breaks_at, static_cast<LineNumber>(break_lines)};
  stored_text_hash_ = field(W::kTextHashField, 8);

  // The tables after the text: their offset, then their size in their
  // first bytes.
  auto table = [&](size_t offset_field) {
    const uint64_t at = std::min<uint64_t>(field(offset_field, 8), size);
    // An offset past the block has been clamped to its size, which leaves no room for the size
    // bytes, so it reads as no table, just as 0 does.
    if (at == 0 || size - at < W::kPaperFormsSizeBytes) return TextView{};
    const uint64_t bytes =
        std::min<uint64_t>(field(at, W::kPaperFormsSizeBytes),
                           size - at - W::kPaperFormsSizeBytes);
    return TextView{block + at + W::kPaperFormsSizeBytes,
                    static_cast<size_t>(bytes)};
  };
  paper_forms_ = table(W::kPaperFormsField);
  // In a shorter header the bytes at 640 belong to what follows it and would be mistaken for an
  // offset.
  if (field(W::kHeaderSizeField, 4) >= W::kHeaderSizeWithStrings)
    header_strings_ = table(W::kHeaderStringsField);
  return WideOpen::Opened;
}

}  // namespace quire
