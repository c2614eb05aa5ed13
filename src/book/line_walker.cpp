// SPDX-License-Identifier: MIT
#include "book/line_walker.h"

#include "book/phrase_table.h"

namespace quire {

LineWalker::LineWalker(TextView text, size_t pos, bool phraseCoded, int margin,
                       uint8_t nulFormAttr, WalkAs as)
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
  kind_ =
      as == WalkAs::Stored && phraseCoded && text_.At(p_) == kLiteralLineLead
          ? LineKind::LiteralLine
          : LineKind::TextLine;
  if (kind_ == LineKind::LiteralLine) ++p_;
  phrases_ = as == WalkAs::Stored && phraseCoded && kind_ == LineKind::TextLine;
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
          item->decoded += PhraseFor(b).size();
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
    item->complete = ReadRun(text_, &p_, form_, nul_attr_, &run_);
    item->run = run_;
    item->bytes = p_ - item->pos;
    item->width = run_.count;
    used_ += run_.count;
    return true;
  }

  const uint8_t b = text_.At(p_++);
  item->byte = b;
  item->bytes = 1;
  if (b == kTabByte) {
    item->kind = ItemKind::Tab;
    item->width = kTabBlanks;
  } else if (phrases_ && IsPhraseCode(b)) {
    item->kind = ItemKind::Phrase;
    item->text = PhraseFor(b);
    item->width = static_cast<int>(item->text.size());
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

LineWalker WalkLine(const LineDecoder& decoder, LineNumber n,
                    uint8_t nulFormAttr) {
  return LineWalker(decoder.SelectTextBlock(n), decoder.LineStart(n),
                    decoder.phraseCoded(), decoder.leftMargin(), nulFormAttr);
}

size_t HiddenStartBytes(std::string_view text) {
  const TextView view{reinterpret_cast<const uint8_t*>(text.data()),
                      text.size()};
  LineWalker walker(view, 0, false, 0, 0, WalkAs::Text);
  LineItem item;
  if (walker.Next(&item) && item.kind == ItemKind::HiddenStart)
    return item.bytes;
  return 0;
}

}  // namespace quire
