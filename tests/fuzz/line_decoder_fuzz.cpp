// SPDX-License-Identifier: MIT
// Feeds arbitrary header and text bytes through the line decoder: every
// line's text with and without marks, and a walk over its stored bytes the
// way the page display walks them. Under ASan the image is allocated at its
// exact size, so any read past either block is caught. The search's sieve
// is asked about every line too: it must never turn away a line whose
// decoded text holds its character; nor may its automaton over stored
// bytes turn away one whose text holds its word.
//
// Input layout: byte 0 picks the mode. Mode 0: the rest is the image as it
// is (header, then text; a short input is padded with line ends, so that a
// line pointing past the input ends there). Mode 1: a book in the wide
// layout whose wide block is the rest of the input after its first 16
// bytes (signature, header size, coding, flags), which are always valid,
// so that the line count, the tables' offsets, the section starts, the
// index and the text are what varies; the block is allocated at its exact
// size. Mode 3: a classic book of one line holding every phrase code, whose
// trailer of extras (soft breaks, phrase table) is the rest of the input,
// allocated at its exact size. Otherwise a compact classic form that
// reaches the interesting
// header fields with short inputs:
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

#include "book/classic_image.h"
#include "book/decoded_char_sieve.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "book/wide_image.h"
#include "search/stored_word_finder.h"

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

// A walk as the page display makes it: every item inside the line.
void Walk(const quire::LineDecoder& decoder, quire::LineNumber n) {
  const quire::TextView text = decoder.SelectTextBlock(n);
  quire::LineWalker walk = quire::WalkLine(decoder, n, 0x07);
  size_t at = walk.pos();
  for (quire::LineItem item; walk.Next(&item);) {
    Check(item.pos >= at && item.pos + item.bytes <= text.size + 1);
    at = item.pos + item.bytes;
    // A book's own table may be damaged: a phrase stays in its slot.
    if (item.kind == quire::ItemKind::Phrase)
      Check(item.text.size() <= quire::kMaxPhraseLength);
  }
  Check(walk.pos() <= text.size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto image = std::make_unique<ManuscriptImage>();
  std::unique_ptr<uint8_t[]> wide_block;
  std::unique_ptr<quire::BookImage> book;
  if (data[0] == 1) {
    using W = quire::WideLayout;
    std::memset(image->header.bytes, 0x49, sizeof image->header.bytes);
    image->header.SetByte(ManuscriptHeader::kPhraseCodedOffset, 1);
    const size_t block_size = 16 + (size - 1);
    wide_block = std::make_unique<uint8_t[]>(block_size);
    std::memcpy(wide_block.get(), W::kSignature, 8);
    const uint8_t fixed[8] = {
        W::kHeaderSize & 0xFF, W::kHeaderSize >> 8, 0, 0, 0, 0, 0, 0};
    std::memcpy(wide_block.get() + 8, fixed, sizeof fixed);
    std::memcpy(wide_block.get() + 16, data + 1, size - 1);
    auto wide = std::make_unique<quire::WideImage>(image->header);
    if (wide->Open(wide_block.get(), block_size) != quire::WideOpen::Opened)
      return 0;
    book = std::move(wide);
  } else if (data[0] == 3) {
    std::memset(image->header.bytes, 0x49, sizeof image->header.bytes);
    std::memset(image->text.bytes, quire::kLineEndByte,
                sizeof image->text.bytes);
    image->header.SetByte(ManuscriptHeader::kPhraseCodedOffset, 1);
    image->header.SetWord(ManuscriptHeader::kLineIndexOffset, 1);
    image->header.SetWord(ManuscriptHeader::kLineIndexOffset + 2, 0);
    for (int code = quire::kFirstPhraseCode; code <= quire::kLastPhraseCode;
         ++code)
      image->text.bytes[code - quire::kFirstPhraseCode] =
          static_cast<uint8_t>(code);
    wide_block = std::make_unique<uint8_t[]>(size - 1);
    std::memcpy(wide_block.get(), data + 1, size - 1);
    quire::BookExtras extras;
    quire::ReadExtrasTrailer(wide_block.get(), size - 1, &extras);
    book = std::make_unique<quire::ClassicImage>(*image, extras);
  } else {
    if (data[0] == 0) {
      image->TakeBytes(data + 1, size - 1);
      size_t given = size - 1;
      if (given < ManuscriptImage::kSize) {
        size_t text_from = given > ManuscriptHeader::kSize
                               ? given - ManuscriptHeader::kSize
                               : 0;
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
        std::memcpy(image->text.bytes + PackedText::kSize - len, data + at,
                    len);
      }
      image->Clamp();
    }
    book = std::make_unique<quire::ClassicImage>(*image);
    Check(book->lineCount() >= 1 &&
          book->lineCount() <= ManuscriptHeader::kMaxLines);
  }

  const ManuscriptHeader& h = image->header;
  Check(h.title().size() <= ManuscriptHeader::kTitleMax);
  for (int k = 0; k <= ManuscriptHeader::kMaxSections + 1; ++k) {
    Check(h.sectionTitle(k).size() <= ManuscriptHeader::kSectionTitleMax);
    Check(h.bannerLine(k).size() <= ManuscriptHeader::kBannerLineMax);
    Check(h.infoLine(k).size() <= ManuscriptHeader::kInfoLineMax);
  }
  for (int k = 0; k <= ManuscriptHeader::kMaxSectionStarts + 1; ++k)
    book->sectionStart(k);

  quire::LineDecoder decoder(*book);
  const quire::TextView block = book->text();
  std::string text;
  const quire::PhraseTable* phrases = decoder.phraseTable();
  const uint8_t sieved[] = {'Q', data[size - 1]};
  quire::DecodedCharSieve sieves[] = {{block, phrases, sieved[0]},
                                      {block, phrases, sieved[1]}};
  // The search's automaton over stored bytes, for a word of the input's
  // last bytes (a-z as A-Z): it must let through every line whose own
  // text holds it.
  std::string word(
      reinterpret_cast<const char*>(data) + size - std::min<size_t>(size, 3),
      std::min<size_t>(size, 3));
  for (char& c : word)
    c = static_cast<char>(Folded(static_cast<uint8_t>(c)));
  const quire::StoredWordFinder finder(decoder, {word});
  // Every line, line 0 and the one past the last. What a line decodes to
  // depends only on where it starts, so a start already decoded is not
  // decoded again: an index whose entries all point at one place would
  // otherwise cost a walk over the same bytes for every line. A wide
  // book's lines are looked at up to a bound, for the same reason.
  const quire::LineNumber count = book->lineCount();
  const quire::LineNumber last = std::min<quire::LineNumber>(count, 20000);
  std::vector<bool> seen(block.size + 1, false);
  for (quire::LineNumber n = 0; n <= last + 1; ++n) {
    if (n >= 1 && n <= count) {
      size_t start = decoder.LineStart(n);
      Check(start <= block.size);
      book->ContinuesLine(n);
      if (seen[start]) continue;
      seen[start] = true;
    }
    for (bool keep : {false, true}) {
      decoder.GetLineText(n, keep, &text);
      Check(text.size() <= quire::kMaxLineText);
      if (n == 0 || n > count) Check(text.empty());
    }
    Walk(decoder, n);
    if (n >= 1 && n <= count) {
      decoder.GetLineText(n, false, &text);
      const size_t start = decoder.LineStart(n);
      for (int k = 0; k < 2; ++k)
        if (!sieves[k].MayHold(start))
          for (char t : text)
            Check(Folded(static_cast<uint8_t>(t)) != Folded(sieved[k]));
      if (!finder.MayStartOn(n)) {
        for (char& t : text)
          t = static_cast<char>(Folded(static_cast<uint8_t>(t)));
        Check(text.find(word) == std::string::npos);
      }
      // Asked of a range, it names the first line it lets through (asked
      // now and then: the walk to that line is the slow way).
      const quire::LineNumber to =
          n % 16 == 1 ? std::min<quire::LineNumber>(n + 40, count) : n;
      quire::LineNumber first = n;
      while (first <= to && !finder.MayStartOn(first))
        ++first;
      Check(finder.NextMayStart(n, to) == first);
    }
  }
  return 0;
}
