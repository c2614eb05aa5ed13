// SPDX-License-Identifier: MIT
#include "bind/paper_form_table.h"

#include <vector>

#include "bind/unicode_chars.h"
#include "book/paper_forms.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace quire {

PaperFormTable::PaperFormTable()
    : none_(""), typography_(/*strict=*/false, &none_) {}

void PaperFormTable::AddLine(std::string_view line) {
  if (IsAsciiText(line)) return;  // the printer has every character of it
  size_t pos = 0;
  TextChar ch;
  std::string utf8;
  while (NextTextChar(line, &pos, &ch)) {
    uint8_t byte;
    if (ch.mark_count == 0 && (ch.base < 0x80 || Cp437ByteFor(ch.base, &byte)))
      continue;  // the printer has it as it is
    utf8.clear();
    AppendTextChar(ch, &utf8);
    if (forms_.contains(utf8)) continue;
    // As --cp437 reads it: accents written apart composed, an emoji left
    // out, every other character its own byte or its plain form.
    std::vector<SourceChar> chars;
    chars.push_back({ch.base, 1});
    for (size_t k = 0; k < ch.mark_count; ++k)
      chars.push_back({ch.marks[k], static_cast<int>(k) + 2});
    typography_.Prepare(&chars, 0, /*count=*/false);
    std::string form;
    for (const SourceChar& c : chars)
      typography_.AppendCp437(c, 0, &form);
    forms_.emplace(utf8, std::move(form));
  }
}

std::string PaperFormTable::Table() const {
  return BuildPaperForms(forms_);
}

}  // namespace quire
