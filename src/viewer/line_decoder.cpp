/*
 * Turns the packed bytes of a book's lines into plain text. A line number leads through the
 * header's index to a position in the text block, and the byte there decides how the rest is read:
 * as runs of cells, as literal text, or as text that may hold phrase codes. GetLineText follows
 * that path to the line end or to its length limit.
 */
#include "viewer/line_decoder.h"

#include <algorithm>

namespace quire {

CellForm ClassifyLine(const PackedText& text, size_t pos) {
  switch (text.At(pos)) {
    case kCellEscapeLead: return CellForm::Escape;
    case kCellNulLead: return CellForm::Nul;
    default: return CellForm::None;
  }
}

// The triple is 0, 0 and a byte other than the line end; with a line end third, the zeros are
// plain bytes and the line still ends there. The bound keeps pos + 2 inside the block.
bool IsEscapeAt(const PackedText& text, size_t pos) {
  return pos < PackedText::kSize - 2 && text.bytes[pos] == 0 &&
         text.bytes[pos + 1] == 0 && text.bytes[pos + 2] != kLineEndByte;
}

uint8_t ReadEscapedByte(const PackedText& text, size_t* pos) {
  uint8_t value = EscapedValue(text.At(*pos + 2));
  *pos = std::min(*pos + 3, PackedText::kSize);
  return value;
}

// Reads attribute, character and count, or only the last two in the Nul form, which takes
// `nulFormAttr`. On false the run is partly filled and must not be used. `taken` counts stored
// bytes: a plain character with an escaped count makes 4.
bool ReadRun(const PackedText& text, size_t* pos, CellForm form,
             uint8_t nulFormAttr, CellRun* run) {
  run->taken = 0;
  // One element: a plain byte or a triple. A terminator (or the block end)
  // ends the run before it.
  auto element = [&](uint8_t* into) {
    if (text.At(*pos) == kLineEndByte) return false;
    if (IsEscapeAt(text, *pos)) {
      *into = ReadEscapedByte(text, pos);
      run->taken += 3;
    } else {
      *into = text.bytes[*pos];
      ++*pos;
      run->taken += 1;
    }
    return true;
  };
  if (text.At(*pos) == kLineEndByte) return false;
  if (form == CellForm::Escape) {
    if (!element(&run->attribute)) return false;
  } else {
    run->attribute = nulFormAttr;
  }
  return element(&run->character) && element(&run->count);
}

const PackedText& LineDecoder::SelectTextBlock(uint16_t) const {
  return image_.text;
}

// Lines count from 1; a number out of range gives the block's end.
size_t LineDecoder::LineStart(uint16_t n) const {
  if (n < 1 || n > image_.header.lineCount()) return PackedText::kSize;
  return std::min<size_t>(image_.header.lineIndex(n), PackedText::kSize);
}

LineKind LineDecoder::KindAt(size_t pos) const {
  if (ClassifyLine(image_.text, pos) != CellForm::None)
    return LineKind::CellLine;
  // Without phrase coding this byte is ordinary text.
  if (image_.header.phraseCoded() && image_.text.At(pos) == kLiteralLineLead)
    return LineKind::LiteralLine;
  return LineKind::TextLine;
}

size_t LineDecoder::TextStart(size_t pos) const {
  return KindAt(pos) == LineKind::LiteralLine ? pos + 1 : pos;
}

void LineDecoder::GetLineText(uint16_t n, bool keepMarks,
                              std::string* out) const {
  out->clear();
  if (n < 1 || n > image_.header.lineCount()) return;
  const PackedText& text = SelectTextBlock(n);
  size_t p = LineStart(n);
  auto append = [out](size_t count, char c) {
    // The size never exceeds kMaxLineText, so the difference cannot wrap.
    out->append(std::min(count, kMaxLineText - out->size()), c);
  };

  CellForm form = ClassifyLine(text, p);
  if (form != CellForm::None) {
    ++p;
    CellRun run;
    // A cut-short run leaves p on the terminator, which ends the loop; only
    // whole runs count.
    while (text.At(p) != kLineEndByte && out->size() < kMaxLineText) {
      // Only characters reach the text, so the attribute passed here has no effect on it.
      if (ReadRun(text, &p, form, run.attribute, &run))
        append(run.count, static_cast<char>(ShowableChar(run.character)));
    }
    return;
  }

  LineKind kind = KindAt(p);
  // In a literal line the phrase codes stand for themselves.
  bool phrases = kind == LineKind::TextLine && image_.header.phraseCoded();
  if (kind == LineKind::LiteralLine) ++p;
  for (uint8_t b; (b = text.At(p)) != kLineEndByte &&
                  out->size() < kMaxLineText;
       ++p) {
    if (b == kTabByte) {
      append(kTabBlanks, ' ');
    } else if (phrases && IsPhraseCode(b)) {
      std::string_view phrase = PhraseFor(b);
      out->append(phrase.substr(0, kMaxLineText - out->size()));
    } else if (keepMarks || !MarkCodes::IsMark(b)) {
      out->push_back(static_cast<char>(b));
    }
  }
}

}  // namespace quire
