// SPDX-License-Identifier: MIT
#include "bind/book_builder.h"

#include <cstring>
#include <string_view>

#include "bind/book_file.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

// One run element: plain, or the escape triple for the bytes a plain
// element cannot be (00h would read as the start of a triple, 0Dh as the
// end of the line).
void PutElement(uint8_t value, std::string* out) {
  if (value == 0x00) {
    out->append({'\0', '\0', '0'});
  } else if (value == kLineEndByte) {
    out->append({'\0', '\0', '3'});
  } else {
    out->push_back(static_cast<char>(value));
  }
}

std::string EncodeCells(const BookLine& line) {
  std::string out;
  bool nul = line.normalCells;
  out.push_back(static_cast<char>(nul ? kCellNulLead : kCellEscapeLead));
  for (size_t i = 0; i < line.cells.size();) {
    size_t n = 1;
    while (i + n < line.cells.size() && n < 255 &&
           line.cells[i + n] == line.cells[i])
      ++n;
    if (!nul) PutElement(line.cells[i].attribute, &out);
    PutElement(line.cells[i].character, &out);
    PutElement(static_cast<uint8_t>(n), &out);
    i += n;
  }
  return out;
}

bool NeedsLiteral(const std::string& text) {
  if (!text.empty()) {
    auto first = static_cast<uint8_t>(text[0]);
    if (first == kCellEscapeLead || first == kCellNulLead ||
        first == kLiteralLineLead)
      return true;
  }
  for (char c : text)
    if (IsPhraseCode(static_cast<uint8_t>(c))) return true;
  return false;
}

// quire-bind finds a book's blocks by the marker in front of them, so the
// book itself must not hold the marker's 32 bytes: such a book could
// never be dumped or bound again. Names the source line that holds them.
bool CheckNoMarker(const BookSource& source, const std::vector<BookLine>& lines,
                   const ManuscriptImage& image, std::string* err) {
  const std::string marker = BookMarker();
  std::string_view bytes(reinterpret_cast<const char*>(&image),
                         ManuscriptImage::kSize);
  size_t at = bytes.find(marker);
  if (at == std::string_view::npos) return true;
  const std::string what =
      " the 32 bytes of the book marker, which would "
      "hide the book from quire-bind";
  if (at < H::kSize) {
    *err =
        source.file + ": the title, banner, section and info lines hold" + what;
    return false;
  }
  at -= H::kSize;
  size_t n = 1;  // the line whose stored bytes hold the start of the marker
  while (n < lines.size() &&
         image.header.lineIndex(static_cast<int>(n) + 1) <= at)
    ++n;
  *err = source.file + ":" + std::to_string(lines[n - 1].sourceLine) +
         ":1: the stored line holds" + what;
  return false;
}

}  // namespace

std::string EncodeLine(const BookLine& line, const PhraseCoder& coder) {
  if (line.isCells) return EncodeCells(line);
  if (NeedsLiteral(line.text))
    return static_cast<char>(kLiteralLineLead) + line.text;
  // The screen-only marker and a program tag stay plain bytes, so that the
  // page display finds them (and the tag's "]") in the stored line.
  std::vector<bool> plain(line.text.size(), false);
  const size_t fixed = HiddenStartBytes(line.text);
  for (size_t i = 0; i < fixed; ++i) plain[i] = true;
  std::string out;
  coder.Code(line.text, &plain, &out);
  return out;
}

bool BuildBook(const BookSource& source, ManuscriptImage* image,
               std::string* err) {
  ManuscriptHeader& h = image->header;
  std::memset(h.bytes, H::kFiller, sizeof h.bytes);
  std::memset(image->text.bytes, kLineEndByte, sizeof image->text.bytes);

  // The text block: every line after the one before.
  PhraseCoder coder = PhraseCoder::ForViewerTable();
  std::vector<BookLine> lines = source.lines;
  if (lines.empty()) lines.emplace_back();  // a book has at least one line
  size_t used = 0;
  int overflowLine = 0;
  size_t fitting = 0;  // lines that fit before the first that does not
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string stored = EncodeLine(lines[n], coder);
    stored.push_back(static_cast<char>(kLineEndByte));
    if (used + stored.size() > PackedText::kSize && overflowLine == 0) {
      overflowLine = lines[n].sourceLine;
      fitting = n;
    }
    if (overflowLine == 0) {
      std::memcpy(image->text.bytes + used, stored.data(), stored.size());
      h.SetWord(H::kLineIndexOffset + 2 * (n + 1), static_cast<uint16_t>(used));
    }
    used += stored.size();
  }
  if (overflowLine != 0) {
    *err = source.file + ":" + std::to_string(overflowLine) +
           ":1: the book does not fit: its text needs " + std::to_string(used) +
           " bytes, " + std::to_string(used - PackedText::kSize) +
           " more than the " + std::to_string(PackedText::kSize) +
           " that a book holds; ";
    if (fitting == 0)
      *err += "not even the first line fits";
    else
      *err += "the first " + std::to_string(fitting) + " lines fit (up to " +
              source.file + ":" +
              std::to_string(lines[fitting - 1].sourceLine) + ")";
    return false;
  }

  auto count = static_cast<uint16_t>(lines.size());
  h.SetByte(H::kReservedOffset, 1);
  h.SetByte(H::kLeftMarginOffset, source.margin);
  h.SetByte(H::kColourSchemeOffset, source.colours);
  h.SetString(H::kTitleOffset, H::kTitleMax, source.title);
  h.SetByte(H::kBannerLineCountOffset,
            static_cast<uint8_t>(source.banner.size()));
  for (size_t k = 0; k < source.banner.size(); ++k)
    h.SetString(H::kBannerLinesOffset + H::kBannerLineSlot * k,
                H::kBannerLineMax, source.banner[k]);
  h.SetByte(H::kMenuStyleOffset, source.menuStyle);
  auto sections = static_cast<uint8_t>(source.sections.size());
  h.SetByte(H::kSectionCountOffset, sections);
  h.SetByte(H::kSectionStartCountOffset, sections);
  for (size_t i = 0; i < source.sections.size(); ++i) {
    h.SetString(H::kSectionTitlesOffset + H::kSectionTitleSlot * i,
                H::kSectionTitleMax, source.sections[i].title);
    h.SetWord(H::kSectionStartsOffset + 2 * i,
              static_cast<uint16_t>(source.sections[i].firstLine));
  }
  // The reserved words: a copy of lineCount, then zeros.
  h.SetWord(H::kReserved2Offset, count);
  std::memset(h.bytes + H::kReserved2Offset + 2, 0, H::kReserved2Size - 2);
  h.SetWord(H::kLineIndexOffset, count);
  h.SetByte(H::kPhraseCodedOffset, 1);
  h.SetByte(H::kInfoLineCountOffset, static_cast<uint8_t>(source.info.size()));
  for (size_t k = 0; k < source.info.size(); ++k)
    h.SetString(H::kInfoLinesOffset + H::kInfoLineSlot * k, H::kInfoLineMax,
                source.info[k]);
  h.SetByte(H::kOutputRightsOffset, source.output);
  return CheckNoMarker(source, lines, *image, err);
}

}  // namespace quire
