// SPDX-License-Identifier: MIT
#include "book/line_decoder.h"

#include <algorithm>
#include <cstring>

namespace quire {

namespace {

// What one byte of a text line decodes to: itself, eight blanks (a tab),
// a phrase, or nothing (a mark code, when marks are not kept).
struct ByteExpansion {
  char bytes[8];
  uint8_t length;
};

// The byte with a-z made A-Z, as the text search compares it.
constexpr char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

struct ExpansionTables {
  // [phrases][keepMarks][byte]
  ByteExpansion table[2][2][256];
  // [phrases][byte], marks dropped, a-z made A-Z
  ByteExpansion upper[2][256];

  explicit ExpansionTables(const PhraseTable& phrase_table) {
    for (int phrases = 0; phrases < 2; ++phrases)
      for (int marks = 0; marks < 2; ++marks)
        for (int b = 0; b < 256; ++b) {
          ByteExpansion& e = table[phrases][marks][b];
          std::memset(e.bytes, ' ', sizeof e.bytes);
          const auto byte = static_cast<uint8_t>(b);
          if (byte == kTabByte) {
            e.length = kTabBlanks;
          } else if (phrases && IsPhraseCode(byte)) {
            const std::string_view phrase = phrase_table.Phrase(byte);
            std::memcpy(e.bytes, phrase.data(), phrase.size());
            e.length = static_cast<uint8_t>(phrase.size());
          } else if (!marks && MarkCodes::IsMark(byte)) {
            e.length = 0;
          } else {
            e.bytes[0] = static_cast<char>(byte);
            e.length = 1;
          }
        }
    for (int phrases = 0; phrases < 2; ++phrases)
      for (int b = 0; b < 256; ++b) {
        upper[phrases][b] = table[phrases][0][b];
        for (char& c : upper[phrases][b].bytes)
          c = Upper(c);
      }
  }
};

namespace {

// Expands the text bytes from `p` up to the terminator (or the block end)
// through `expand` into `buf` (kMaxLineText + 8 bytes); returns the
// length, at most kMaxLineText.
size_t ExpandText(TextView text, size_t p, const ByteExpansion* expand,
                  char* buf) {
  if (p >= text.size) return 0;
  // The terminator found first (memchr reads many bytes a step), so the
  // copying loop asks nothing but whether the line is full.
  const uint8_t* s = text.bytes + p;
  const void* stop = std::memchr(s, kLineEndByte, text.size - p);
  const uint8_t* end = stop != nullptr ? static_cast<const uint8_t*>(stop)
                                       : text.bytes + text.size;
  size_t len = 0;
  // Four bytes a step while even four of the longest expansions (tabs)
  // leave the line within its cut: the steps then test nothing else.
  constexpr size_t kStep = 4;
  constexpr size_t kRoomForStep =
      kMaxLineText - kStep * sizeof(ByteExpansion::bytes);
  while (end - s >= static_cast<ptrdiff_t>(kStep) && len <= kRoomForStep) {
    for (size_t i = 0; i < kStep; ++i) {
      const ByteExpansion& e = expand[s[i]];
      std::memcpy(buf + len, e.bytes, sizeof(ByteExpansion::bytes));
      len += e.length;
    }
    s += kStep;
  }
  for (; s != end && len < kMaxLineText; ++s) {
    const ByteExpansion& e = expand[*s];
    std::memcpy(buf + len, e.bytes, sizeof(ByteExpansion::bytes));
    len += e.length;
  }
  return std::min(len, kMaxLineText);
}

}  // namespace

CellForm ClassifyLine(TextView text, size_t pos) {
  switch (text.At(pos)) {
    case kCellEscapeLead:
      return CellForm::Escape;
    case kCellNulLead:
      return CellForm::Nul;
    default:
      return CellForm::None;
  }
}

bool IsEscapeAt(TextView text, size_t pos) {
  return text.size >= 2 && pos < text.size - 2 && text.bytes[pos] == 0 &&
         text.bytes[pos + 1] == 0 && text.bytes[pos + 2] != kLineEndByte;
}

uint8_t ReadEscapedByte(TextView text, size_t* pos) {
  uint8_t value = EscapedValue(text.At(*pos + 2));
  *pos = std::min(*pos + 3, text.size);
  return value;
}

char32_t ReadUtf8CodePoint(TextView text, size_t* p) {
  const uint8_t b = text.At(*p);
  const int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
  constexpr char32_t kBad = 0xFFFD;
  if (extra < 0) return ++*p, kBad;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    // Past the block, At reads 0Dh, which is no continuation byte.
    const uint8_t cont = text.At(*p + static_cast<size_t>(k));
    if ((cont & 0xC0) != 0x80) return ++*p, kBad;
    c = c << 6 | (cont & 0x3F);
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return ++*p, kBad;
  *p += static_cast<size_t>(extra) + 1;
  return c;
}

size_t JoinedMarksEnd(TextView text, size_t p, int (*widthOf)(char32_t)) {
  while (widthOf != nullptr && text.At(p) >= 0x80) {
    size_t after = p;
    if (widthOf(ReadUtf8CodePoint(text, &after)) != 0) break;
    p = after;
  }
  return p;
}

namespace {

// A UTF-8 book's run character at `*pos` when it is a glyph: a character
// beyond ASCII, or one that marks join. Moves `*pos` past it and its marks.
bool ReadGlyph(TextView text, size_t* pos, int (*widthOf)(char32_t),
               CellRun* run) {
  size_t end = *pos;
  const char32_t c = ReadUtf8CodePoint(text, &end);
  const size_t joined = JoinedMarksEnd(text, end, widthOf);
  if (c < 0x20 || (c < 0x80 && joined == end)) return false;
  run->code = c;
  run->character = text.bytes[*pos];
  run->utf8 = std::string_view(reinterpret_cast<const char*>(text.bytes + *pos),
                               joined - *pos);
  run->taken = static_cast<uint8_t>(run->taken + joined - *pos);
  *pos = joined;
  return true;
}

}  // namespace

bool ReadRun(TextView text, size_t* pos, CellForm form, uint8_t nulFormAttr,
             CellRun* run, bool utf8, int (*widthOf)(char32_t)) {
  run->taken = 0;
  if (form != CellForm::Escape) run->attribute = nulFormAttr;
  // The elements in turn, each a plain byte or a triple (or a glyph); a
  // terminator (or the block end) ends the run before it.
  uint8_t* const fields[] = {&run->attribute, &run->character, &run->count};
  for (size_t k = form == CellForm::Escape ? 0 : 1; k < 3; ++k) {
    if (text.At(*pos) == kLineEndByte) return false;
    if (k == 1 && utf8) {
      run->code = 0;
      run->utf8 = {};
      if (ReadGlyph(text, pos, widthOf, run)) continue;
    }
    if (IsEscapeAt(text, *pos)) {
      *fields[k] = ReadEscapedByte(text, pos);
      run->taken += 3;
    } else {
      *fields[k] = text.bytes[(*pos)++];
      run->taken += 1;
    }
  }
  return true;
}

LineDecoder::LineDecoder(const BookImage& image, int (*widthOf)(char32_t))
    : image_(image), width_of_(widthOf) {}

const ExpansionTables& LineDecoder::Tables() const {
  // Built again only when the image's table is another one (a wide image
  // opened after its decoder was made); otherwise one compare per line.
  const PhraseTable* phrases = &image_.phrases();
  if (tables_for_ != phrases) {
    tables_ = std::make_shared<const ExpansionTables>(*phrases);
    tables_for_ = phrases;
  }
  return *tables_;
}

LineKind LineDecoder::KindAt(size_t pos) const {
  const TextView text = image_.text();
  if (ClassifyLine(text, pos) != CellForm::None) return LineKind::CellLine;
  if (phraseCoded() && text.At(pos) == kLiteralLineLead)
    return LineKind::LiteralLine;
  return LineKind::TextLine;
}

size_t LineDecoder::TextStart(size_t pos) const {
  return KindAt(pos) == LineKind::LiteralLine ? pos + 1 : pos;
}

void LineDecoder::GetLineText(LineNumber n, bool keepMarks,
                              std::string* out) const {
  out->clear();
  if (n < 1 || n > image_.lineCount()) return;
  const TextView text = SelectTextBlock(n);
  size_t p = LineStart(n);
  CellForm form = ClassifyLine(text, p);
  if (form != CellForm::None) {
    ++p;
    CellRun run;
    const bool utf8 = image_.coding() == TextCoding::Utf8;
    // A run cut short by the terminator keeps, for what it could not read,
    // the values of the run before, just as the page display draws it; it
    // leaves p on the terminator, which ends the loop.
    while (text.At(p) != kLineEndByte && out->size() < kMaxLineText) {
      ReadRun(text, &p, form, run.attribute, &run, utf8, width_of_);
      const char c = static_cast<char>(ShowableChar(run.character));
      const std::string_view shown =
          run.code != 0 ? run.utf8 : std::string_view(&c, 1);
      // Whole characters only, as a UTF-8 text line is cut.
      for (int k = 0; k < run.count; ++k) {
        if (out->size() + shown.size() > kMaxLineText) return;
        out->append(shown);
      }
    }
    return;
  }

  // Not a cell line, so a text line or (01h first, in a phrase-coded
  // book) a literal line: the test KindAt makes, without classifying again.
  const bool phrase_coded = phraseCoded();
  const bool literal = phrase_coded && text.At(p) == kLiteralLineLead;
  const bool phrases = phrase_coded && !literal;
  if (literal) ++p;
  // Text lines are decoded through a table that gives every byte its
  // expansion, so the loop copies without asking what each byte is: the
  // search decodes every line of the book, and the per-byte cost counts.
  // The slack lets an expansion be copied whole and then cut.
  char buf[kUpperTextRoom];
  out->assign(
      buf,
      WholeCharacters(
          buf,
          ExpandText(text, p,
                     Tables().table[phrases ? 1 : 0][keepMarks ? 1 : 0], buf)));
}

size_t LineDecoder::WholeCharacters(const char* buf, size_t len) const {
  // A UTF-8 line is cut where a character begins, never inside one.
  if (image_.coding() == TextCoding::Utf8 && len == kMaxLineText) {
    size_t lead = len;
    while (lead > 0 && (static_cast<uint8_t>(buf[lead - 1]) & 0xC0) == 0x80)
      --lead;
    if (lead > 0) {
      const auto b = static_cast<uint8_t>(buf[lead - 1]);
      const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (lead - 1 + need > len) len = lead - 1;
    }
  }
  return len;
}

std::string_view LineDecoder::UpperTextExpansion(uint8_t byte) const {
  const ByteExpansion& e = Tables().upper[phraseCoded() ? 1 : 0][byte];
  return std::string_view(e.bytes, e.length);
}

void LineDecoder::UpperTextExpansions(char bytes[256][8],
                                      uint8_t lengths[256]) const {
  static_assert(sizeof(ByteExpansion::bytes) == 8);
  const ByteExpansion* table = Tables().upper[phraseCoded() ? 1 : 0];
  for (int b = 0; b < 256; ++b) {
    std::memcpy(bytes[b], table[b].bytes, 8);
    lengths[b] = table[b].length;
  }
}

size_t LineDecoder::DecodeUpperText(LineNumber n, char* out) const {
  static_assert(kUpperTextRoom >= kMaxLineText + sizeof(ByteExpansion::bytes));
  if (n < 1 || n > image_.lineCount()) return 0;
  const TextView text = SelectTextBlock(n);
  size_t p = LineStart(n);
  if (ClassifyLine(text, p) != CellForm::None) {
    // Cell lines are few: decoded as GetLineText does, then folded.
    std::string line;
    GetLineText(n, false, &line);
    for (size_t i = 0; i < line.size(); ++i)
      out[i] = Upper(line[i]);
    return line.size();
  }
  const bool phrase_coded = phraseCoded();
  const bool literal = phrase_coded && text.At(p) == kLiteralLineLead;
  if (literal) ++p;
  return WholeCharacters(
      out, ExpandText(text, p, Tables().upper[phrase_coded && !literal ? 1 : 0],
                      out));
}

}  // namespace quire
