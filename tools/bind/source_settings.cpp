// SPDX-License-Identifier: MIT
#include "bind/source_settings.h"

#include "bind/header_utf8.h"
#include "bind/typography.h"
#include "book/manuscript_image.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

// `utf8` as header text, cut to `max` bytes. The command checked the
// lengths and the UTF-8 already.
std::string HeaderText(const std::string& utf8, size_t max) {
  // The cut follows the conversion because `max` counts bytes of the converted text, whose length
  // can differ from the UTF-8's.
  std::string out = SettingText(utf8);
  if (out.size() > max) out.resize(max);
  return out;
}

}  // namespace

std::string SettingText(const std::string& utf8) {
  // Typography needs somewhere to report; whatever lands here is dropped on return.
  SourceDiagnostics unused("");
  Typography typography(false, &unused);
  std::vector<SourceChar> chars;
  int bad;
  std::string out;
  if (!DecodeUtf8(utf8, &chars, &bad)) return out;
  typography.Prepare(&chars, 0);
  for (const SourceChar& c : chars)
    typography.Append(c, 0, &out);
  return out;
}

void ApplySourceSettings(const SourceOptions& options, BookSource* book) {
  // A negative value leaves the book's setting alone, while 0 counts as given and is stored.
  if (options.margin >= 0) book->margin = static_cast<uint8_t>(options.margin);
  if (options.colours >= 0)
    book->colours = static_cast<uint8_t>(options.colours);
  if (options.menuStyle >= 0)
    book->menuStyle = static_cast<uint8_t>(options.menuStyle);
  if (options.output >= 0) book->output = static_cast<uint8_t>(options.output);
  if (options.titleGiven) {
    book->title = HeaderText(options.title, H::kTitleMax);
    // Both forms are cut from the full option to the same byte limit, so they can end at different
    // characters: "é" takes one byte in code page 437 but two in UTF-8.
    book->titleUtf8 = CutToCharacters(options.title, H::kTitleMax);
    book->titleSet = true;
  }
  for (size_t k = 0;
       k < options.info.size() && k < static_cast<size_t>(H::kMaxInfoLines);
       ++k) {
    // Each pass appends to both lists, so the two forms of a line stay in step.
    book->info.push_back(HeaderText(options.info[k], H::kInfoLineMax));
    book->infoUtf8.push_back(CutToCharacters(options.info[k], H::kInfoLineMax));
  }
}

}  // namespace quire
