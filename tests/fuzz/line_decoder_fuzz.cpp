// SPDX-License-Identifier: MIT
// Feeds arbitrary header and text bytes through the line decoder: every
// line's text with and without marks, and a walk over its stored bytes the
// way the page display walks them. Under ASan the image is allocated at its
// exact size, so any read past either block is caught. The search's sieve
// is asked about every line too: it must never turn away a line whose
// decoded text holds its character.
//
// Input layout: byte 0 picks the mode. Mode 0: the rest is the image as it
// is (header, then text; a short input is padded with line ends, so that a
// line pointing past the input ends there). Otherwise a compact form
// that reaches the interesting header fields with short inputs:
//   1..2 lineCount, 3 phraseCoded, 4 number k of index entries,
//   5.. k words of lineIndex[1..k], then the text, placed both at the
//   start of the text block and against its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "book/decoded_char_sieve.h"
#include "book/line_decoder.h"

namespace {

using quire::ManuscriptHeader;
using quire::ManuscriptImage;
using quire::PackedText;

void Check(bool ok) {
  if (!ok) std::abort();
}

uint8_t Folded(uint8_t b) {
  return b >= 'a' && b <= 'z' ? b - 32 : b;
}

void Walk(const quire::LineDecoder& decoder, uint16_t n) {
  const PackedText& text = decoder.SelectTextBlock(n);
  size_t p = decoder.LineStart(n);
  Check(p <= PackedText::kSize);
  if (decoder.KindAt(p) == quire::LineKind::CellLine) {
    quire::CellForm form = quire::ClassifyLine(text, p);
    quire::CellRun run;
    for (++p; text.At(p) != quire::kLineEndByte;) {
      size_t before = p;
      bool whole = quire::ReadRun(text, &p, form, 0x07, &run);
      Check(p <= PackedText::kSize && p - before == run.taken);
      if (!whole) break;
    }
  } else {
    bool phrases = decoder.PhrasesAt(p);
    for (p = decoder.TextStart(p); text.At(p) != quire::kLineEndByte; ++p)
      if (phrases && quire::IsPhraseCode(text.At(p)))
        Check(!quire::PhraseFor(text.At(p)).empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto image = std::make_unique<ManuscriptImage>();
  if (data[0] == 0) {
    image->TakeBytes(data + 1, size - 1);
    size_t given = size - 1;
    if (given < ManuscriptImage::kSize) {
      size_t text_from =
          given > ManuscriptHeader::kSize ? given - ManuscriptHeader::kSize : 0;
      std::memset(image->text.bytes + text_from, quire::kLineEndByte,
                  PackedText::kSize - text_from);
    }
  } else {
    std::memset(image->header.bytes, 0x49, sizeof image->header.bytes);
    std::memset(image->text.bytes, quire::kLineEndByte,
                sizeof image->text.bytes);
    auto byte = [&](size_t i) -> uint8_t { return i < size ? data[i] : 0; };
    ManuscriptHeader& h = image->header;
    h.SetWord(ManuscriptHeader::kLineIndexOffset,
              static_cast<uint16_t>(byte(1) | byte(2) << 8));
    h.SetByte(ManuscriptHeader::kPhraseCodedOffset, byte(3));
    size_t entries = byte(4), at = 5;
    for (size_t n = 1; n <= entries; ++n, at += 2)
      h.SetWord(ManuscriptHeader::kLineIndexOffset + 2 * n,
                static_cast<uint16_t>(byte(at) | byte(at + 1) << 8));
    if (at < size) {
      size_t len = std::min(size - at, PackedText::kSize);
      std::memcpy(image->text.bytes, data + at, len);
      std::memcpy(image->text.bytes + PackedText::kSize - len, data + at, len);
    }
    image->Clamp();
  }

  const ManuscriptHeader& h = image->header;
  Check(h.lineCount() >= 1 && h.lineCount() <= ManuscriptHeader::kMaxLines);
  Check(h.title().size() <= ManuscriptHeader::kTitleMax);
  for (int k = 0; k <= ManuscriptHeader::kMaxSections + 1; ++k) {
    Check(h.sectionTitle(k).size() <= ManuscriptHeader::kSectionTitleMax);
    Check(h.bannerLine(k).size() <= ManuscriptHeader::kBannerLineMax);
    Check(h.infoLine(k).size() <= ManuscriptHeader::kInfoLineMax);
  }

  quire::LineDecoder decoder(*image);
  std::string text;
  const bool coded = h.phraseCoded() != 0;
  const uint8_t sieved[] = {'Q', data[size - 1]};
  quire::DecodedCharSieve sieves[] = {{image->text, coded, sieved[0]},
                                      {image->text, coded, sieved[1]}};
  // Every line, line 0 and the one past the last. What a line decodes to
  // depends only on where it starts, so a start already decoded is not
  // decoded again: an index whose entries all point at one place would
  // otherwise cost 16,800 walks over the same bytes.
  uint16_t count = h.lineCount();
  std::vector<bool> seen(PackedText::kSize + 1, false);
  for (uint32_t n = 0; n <= count + 1u; ++n) {
    if (n >= 1 && n <= count) {
      size_t start = decoder.LineStart(static_cast<uint16_t>(n));
      Check(start <= PackedText::kSize);
      if (seen[start]) continue;
      seen[start] = true;
    }
    for (bool keep : {false, true}) {
      decoder.GetLineText(static_cast<uint16_t>(n), keep, &text);
      Check(text.size() <= quire::kMaxLineText);
      if (n == 0 || n > count) Check(text.empty());
    }
    Walk(decoder, static_cast<uint16_t>(n));
    if (n >= 1 && n <= count) {
      decoder.GetLineText(static_cast<uint16_t>(n), false, &text);
      const size_t start = decoder.LineStart(static_cast<uint16_t>(n));
      for (int k = 0; k < 2; ++k)
        if (!sieves[k].MayHold(start))
          for (char t : text)
            Check(Folded(static_cast<uint8_t>(t)) != Folded(sieved[k]));
    }
  }
  return 0;
}
