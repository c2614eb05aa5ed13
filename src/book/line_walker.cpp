// SPDX-License-Identifier: MIT
#include "book/line_walker.h"

#include "book/phrase_table.h"

namespace quire {

LineWalker::LineWalker(TextView text, size_t pos, const PhraseTable* phrases,
                       int margin, uint8_t nulFormAttr, WalkAs as)
    : text_(text), p_(pos), nul_attr_(nulFormAttr) {
  // The run values before the first run: the normal attribute, a blank.
  run_.attribute = nulFormAttr;
  run_.character = ' ';
  form_ = as == WalkAs::Stored ? ClassifyLine(text_, p_) : CellForm::None;
  if (form_ != CellForm::None) {
    kind_ = LineKind::CellLine;
    ++p_;
    return;
  }
  const bool phraseCoded = phrases != nullptr;
  kind_ =
      as == WalkAs::Stored && phraseCoded && text_.At(p_) == kLiteralLineLead
          ? LineKind::LiteralLine
          : LineKind::TextLine;
  if (kind_ == LineKind::LiteralLine) ++p_;
  if (as == WalkAs::Stored && kind_ == LineKind::TextLine) phrases_ = phrases;
  used_ = margin;
  // The page judges the hidden start by the stored bytes: a "-C-" or "[X"
  // behind an emphasis switch is shown.
  hidden_pending_ = (text_.At(p_) == '-' && text_.At(p_ + 1) == 'C' &&
                     text_.At(p_ + 2) == '-') ||
                    (text_.At(p_) == '[' && text_.At(p_ + 1) == 'X');
}

bool LineWalker::Next(LineItem* item) {
  *item = LineItem{};
  item->pos = p_;
  item->column = used_ + 1;
  if (hidden_pending_) {
    hidden_pending_ = false;
    item->kind = ItemKind::HiddenStart;
    if (text_.At(p_) == '-') {
      p_ += kScreenOnlyMarker.size();
      item->decoded = kScreenOnlyMarker.size();
    } else {
      // A program tag runs to just past its first "]", or to the end of a
      // line that has none; its characters count as the decoder expands
      // them.
      for (;;) {
        const uint8_t b = text_.At(p_);
        if (b == kLineEndByte) break;
        ++p_;
        if (b == kTabByte)
          item->decoded += kTabBlanks;
        else if (phrases_ && IsPhraseCode(b))
          item->decoded += phrases_->Phrase(b).size();
        else if (!MarkCodes::IsMark(b))
          ++item->decoded;
        if (b == ']') break;
      }
    }
    item->bytes = p_ - item->pos;
    item->text = std::string_view(
        reinterpret_cast<const char*>(text_.bytes + item->pos), item->bytes);
    return true;
  }
  if (text_.At(p_) == kLineEndByte) return false;

  if (kind_ == LineKind::CellLine) {
    item->kind = ItemKind::Run;
    // ReadRun takes at least one byte here, as the terminator is not next.
    item->complete =
        ReadRun(text_, &p_, form_, nul_attr_, &run_, utf8_, width_of_);
    item->run = run_;
    item->bytes = p_ - item->pos;
    item->width = run_.count * GlyphWidth(run_.code);
    used_ += item->width;
    return true;
  }

  const uint8_t b = text_.At(p_++);
  item->byte = b;
  item->bytes = 1;
  // A UTF-8 book's phrase-coded line is ASCII and codes; its other text
  // lines are UTF-8.
  if (utf8_ && phrases_ == nullptr && b >= 0x20 && b != kPageBreakMark &&
      !MarkCodes::IsMark(b)) {
    size_t end = p_ - 1;
    const char32_t c = ReadCodePoint(&end);
    // The marks that join it (width 0) go with it.
    const size_t next = JoinedMarksEnd(text_, end, width_of_);
    if (b >= 0x80 || next > end) {
      item->kind = ItemKind::Glyph;
      item->code = c;
      p_ = next;
      item->bytes = p_ - item->pos;
      item->text = std::string_view(
          reinterpret_cast<const char*>(text_.bytes + item->pos), item->bytes);
      item->width = GlyphWidth(c);
      used_ += item->width;
      return true;
    }
  }
  if (b == kTabByte) {
    item->kind = ItemKind::Tab;
    item->width = kTabBlanks;
  } else if (phrases_ && IsPhraseCode(b)) {
    item->kind = ItemKind::Phrase;
    item->text = phrases_->Phrase(b);
    item->width = static_cast<int>(item->text.size());
    // A UTF-8 book's phrase is ASCII or one character past it.
    if (utf8_ && !item->text.empty() &&
        static_cast<uint8_t>(item->text[0]) >= 0x80) {
      size_t at = 0;
      item->kind = ItemKind::Glyph;
      item->code = ReadUtf8CodePoint(
          TextView{reinterpret_cast<const uint8_t*>(item->text.data()),
                   item->text.size()},
          &at);
      item->width = GlyphWidth(item->code);
    }
  } else if (MarkCodes::IsMark(b)) {
    item->kind = ItemKind::Mark;
  } else if (b == kPageBreakMark) {
    item->kind = ItemKind::PageBreak;
  } else {
    item->kind = ItemKind::Char;
    item->width = 1;
  }
  used_ += item->width;
  return true;
}

char32_t LineWalker::ReadCodePoint(size_t* p) const {
  return ReadUtf8CodePoint(text_, p);
}

int LineWalker::GlyphWidth(char32_t c) const {
  return width_of_ != nullptr && c != 0 && width_of_(c) == 2 ? 2 : 1;
}

LineWalker WalkLine(const LineDecoder& decoder, LineNumber n,
                    uint8_t nulFormAttr) {
  LineWalker walk(decoder.SelectTextBlock(n), decoder.LineStart(n),
                  decoder.phraseTable(), decoder.leftMargin(), nulFormAttr);
  if (decoder.image().coding() == TextCoding::Utf8)
    walk.ReadUtf8(decoder.widthOf());
  return walk;
}

size_t HiddenStartBytes(std::string_view text) {
  const TextView view{reinterpret_cast<const uint8_t*>(text.data()),
                      text.size()};
  LineWalker walker(view, 0, nullptr, 0, 0, WalkAs::Text);
  LineItem item;
  if (walker.Next(&item) && item.kind == ItemKind::HiddenStart)
    return item.bytes;
  return 0;
}

}  // namespace quire
