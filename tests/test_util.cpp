// SPDX-License-Identifier: MIT
#include "test_util.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "book/classic_image.h"
#include "book/wide_image.h"
#include "platform/cp437.h"
#include "platform/terminal_cell.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

// Stores the low byte first and drops anything above 16 bits: 300 (0x012C) becomes 2C 01.
void PutWord(std::vector<uint8_t>& b, size_t offset, uint32_t value) {
  b[offset] = static_cast<uint8_t>(value & 0xFF);
  b[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Writes a length byte and then the text, cut to `max`, so a slot needs max + 1 bytes. There is no
// terminator, and the bytes behind the text keep what they held.
void PutString(std::vector<uint8_t>& b, size_t offset, size_t max,
               const std::string& text) {
  const size_t n = std::min(text.size(), max);
  b[offset] = static_cast<uint8_t>(n);
  std::memcpy(&b[offset + 1], text.data(), n);
}

}  // namespace

// Gives the stored character bytes untranslated; ShownAt is the one that turns them into UTF-8.
std::string TextAt(const VideoMemory& screen, int col, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text.push_back(static_cast<char>(screen.CharAt(col + i, row)));
  return text;
}

std::string ShownAt(const VideoMemory& screen, int col, int row, int count) {
  std::string text;
  for (int c = col; c < col + count; ++c) {
    // Empty text here means that the cell holds just a code page 437 byte.
    if (screen.UnicodeAt(c, row).empty()) {
      AppendUtf8(Cp437Glyph(screen.CharAt(c, row)), &text);
      continue;
    }
    const ShownCell shown = ShowUnicodeCell(screen, c, row);
    // A cell may add several code points, so the result can have more or fewer characters than
    // `count`.
    for (size_t i = 0; i < shown.count; ++i)
      AppendUtf8(shown.chars[i], &text);
  }
  return text;
}

std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

std::unique_ptr<ManuscriptImage> BuildImage(const BookSpec& book) {
  std::vector<uint8_t> b(ManuscriptImage::kSize, 0);
  // The filler goes in before any field, so header bytes that no later step writes keep it,
  // including the unused tail of each string slot.
  std::fill(b.begin(), b.begin() + H::kSize, H::kFiller);

  b[H::kReservedOffset] = 1;
  b[H::kLeftMarginOffset] = book.left_margin;
  b[H::kColourSchemeOffset] = book.colour_scheme;
  PutString(b, H::kTitleOffset, H::kTitleMax, book.title);
  b[H::kBannerLineCountOffset] = static_cast<uint8_t>(book.banner_lines.size());
  for (size_t k = 0; k < book.banner_lines.size(); ++k)
    PutString(b, H::kBannerLinesOffset + k * H::kBannerLineSlot,
              H::kBannerLineMax, book.banner_lines[k]);
  b[H::kMenuStyleOffset] = book.menu_style;
  b[H::kSectionCountOffset] = static_cast<uint8_t>(book.sections.size());
  b[H::kSectionStartCountOffset] = static_cast<uint8_t>(book.sections.size());
  for (size_t i = 0; i < book.sections.size(); ++i) {
    PutString(b, H::kSectionTitlesOffset + i * H::kSectionTitleSlot,
              H::kSectionTitleMax, book.sections[i].title);
    PutWord(b, H::kSectionStartsOffset + 2 * i, book.sections[i].first_line);
  }
  b[H::kPhraseCodedOffset] = book.phrase_coded;
  b[H::kInfoLineCountOffset] = static_cast<uint8_t>(book.info_lines.size());
  for (size_t k = 0; k < book.info_lines.size(); ++k)
    PutString(b, H::kInfoLinesOffset + k * H::kInfoLineSlot, H::kInfoLineMax,
              book.info_lines[k]);
  b[H::kOutputRightsOffset] = book.output_rights;

  std::vector<std::string> lines = book.lines;
  // The index below then has at least one entry, for an empty line made of its terminator alone.
  if (lines.empty()) lines.emplace_back();
  // A wide book keeps its lines in its wide block (see HoldBook).
  if (book.layout == BookLayout::Wide) lines.assign(1, "");
  const auto count = static_cast<uint16_t>(lines.size());
  // Word 0 of the index is the line count and word n the offset of line n, hence the n + 1 in the
  // loop. The lines "ab" and "c" give 2, 0, 3, as each line is followed by one terminator byte.
  PutWord(b, H::kLineIndexOffset, count);
  PutWord(b, H::kReserved2Offset, count);
  // Only the count stands in this area; the rest must be zeros instead of the header's filler.
  std::fill(b.begin() + H::kReserved2Offset + 2,
            b.begin() + H::kReserved2Offset + H::kReserved2Size, 0);
  size_t pos = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    // Offsets count from the end of the header and are stored in 16 bits, so the lines with their
    // terminators have to fit the text space behind it.
    PutWord(b, H::kLineIndexOffset + 2 * (n + 1), static_cast<uint16_t>(pos));
    std::memcpy(&b[H::kSize + pos], lines[n].data(), lines[n].size());
    pos += lines[n].size();
    b[H::kSize + pos++] = PackedText::kLineEnd;
  }

  auto image = std::make_unique<ManuscriptImage>();
  image->TakeBytes(b.data(), b.size());
  return image;
}

// The HeldBook is made on the heap first and filled in place, because the image is built over its
// other members. Handing over the unique_ptr leaves their addresses unchanged, which matters even
// for a short string, whose bytes may lie inside the object.
std::unique_ptr<HeldBook> HoldBook(const BookSpec& book) {
  auto held = std::make_unique<HeldBook>();
  held->blocks = BuildImage(book);
  if (book.layout == BookLayout::Classic) {
    // One bit for each flag, rounded up to whole bytes: 9 flags take 2 bytes. Flag 10 is bit 2 of
    // byte 1.
    held->soft_breaks.assign((book.continues.size() + 7) / 8, '\0');
    for (size_t n = 0; n < book.continues.size(); ++n)
      if (book.continues[n])
        held->soft_breaks[n / 8] =
            static_cast<char>(held->soft_breaks[n / 8] | 1 << (n % 8));
    held->image = std::make_unique<ClassicImage>(
        *held->blocks,
        BookExtras{reinterpret_cast<const uint8_t*>(held->soft_breaks.data()),
                   held->soft_breaks.size(), book.phrases});
    return held;
  }
  std::vector<std::string> lines = book.lines;
  if (lines.empty()) lines.emplace_back();
  std::string text;
  std::vector<uint32_t> starts;
  for (const std::string& line : lines) {
    // The start is noted before the line is added, so "ab" and "c" start at 0 and 3, the same
    // count as in BuildImage but in 32 bits.
    starts.push_back(static_cast<uint32_t>(text.size()));
    text += line;
    text += static_cast<char>(PackedText::kLineEnd);
  }
  std::vector<LineNumber> sections;
  for (const SectionSpec& s : book.sections)
    sections.push_back(s.first_line);
  held->wide = BuildWideBlock(text, starts, sections, book.continues,
                              book.coding, book.phrases);
  // The block's size is known only once it is built, and the header must carry it before WideImage
  // opens the block.
  SetWideBlockPlace(&held->blocks->header, 0, held->wide.size());
  auto wide = std::make_unique<WideImage>(held->blocks->header);
  if (wide->Open(reinterpret_cast<const uint8_t*>(held->wide.data()),
                 held->wide.size()) != WideOpen::Opened)
    std::abort();  // the block was just built
  held->image = std::move(wide);
  return held;
}

// Members are built in the order the struct declares them, not the order of this list. The viewer
// takes the console, the image and the printer's address, so it has to stay declared last; it is
// then also destroyed first.
TestViewer::TestViewer(const BookSpec& book, int rows, bool monochrome,
                       std::vector<std::string> args)
    : console(rows, monochrome),
      held(HoldBook(book)),
      image(held->image.get()),
      viewer(console, *image, std::move(args), nullptr, &printer) {}

}  // namespace quire
