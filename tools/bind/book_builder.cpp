// SPDX-License-Identifier: MIT
#include "bind/book_builder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "bind/book_file.h"
#include "bind/cp437_text.h"
#include "bind/header_utf8.h"
#include "bind/paper_form_table.h"
#include "bind/phrase_chooser.h"
#include "book/classic_image.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "book/wide_image.h"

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

// The runs of a UTF-8 book's cell line: each character in UTF-8 (a right
// half adds nothing), its count below 80h, so that the marks joining a
// character never take the count that follows for one of theirs.
std::string EncodeUtf8Cells(const BookLine& line) {
  std::string out;
  const std::vector<std::string>& utf8 = line.cellUtf8;
  for (size_t i = 0; i < line.cells.size();) {
    if (utf8[i].empty()) {
      ++i;
      continue;
    }
    size_t n = 1, next = i + 1;
    // The same cell again, past the right halves between.
    for (;;) {
      size_t k = next;
      while (k < utf8.size() && utf8[k].empty())
        ++k;
      if (n == 127 || k >= utf8.size() || utf8[k] != utf8[i] ||
          line.cells[k].attribute != line.cells[i].attribute)
        break;
      ++n;
      next = k + 1;
    }
    if (!line.normalCells) PutElement(line.cells[i].attribute, &out);
    if (utf8[i].size() == 1)
      PutElement(static_cast<uint8_t>(utf8[i][0]), &out);
    else
      out += utf8[i];
    PutElement(static_cast<uint8_t>(n), &out);
    i = next;
  }
  return out;
}

std::string EncodeCells(const BookLine& line) {
  std::string out;
  bool nul = line.normalCells;
  out.push_back(static_cast<char>(nul ? kCellNulLead : kCellEscapeLead));
  if (!line.cellUtf8.empty()) return out + EncodeUtf8Cells(line);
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

// A line whose first byte would make it a cell or literal line is stored
// as a literal line.
bool LeadNeedsLiteral(const std::string& text) {
  if (text.empty()) return false;
  auto first = static_cast<uint8_t>(text[0]);
  return first == kCellEscapeLead || first == kCellNulLead ||
         first == kLiteralLineLead;
}

// quire-bind finds a book's blocks by the marker in front of them, so the
// book itself must not hold the marker's 32 bytes: such a book could
// never be dumped or bound again. Names the source line that holds them.
bool CheckNoMarker(const BookSource& source, const std::vector<BookLine>& lines,
                   const ManuscriptHeader& header, std::string_view text,
                   const std::vector<uint32_t>& starts, std::string* err) {
  const std::string marker = BookMarker();
  const std::string what =
      " the 32 bytes of the book marker, which would "
      "hide the book from quire-bind";
  std::string_view head(reinterpret_cast<const char*>(header.bytes),
                        ManuscriptHeader::kSize);
  if (head.find(marker) != std::string_view::npos) {
    *err =
        source.file + ": the title, banner, section and info lines hold" + what;
    return false;
  }
  size_t at = text.find(marker);
  if (at == std::string_view::npos) return true;
  // The line whose stored bytes hold the start of the marker.
  const size_t n = static_cast<size_t>(
      std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
  *err = source.file + ":" + std::to_string(lines[n - 1].sourceLine) +
         ":1: the stored line holds" + what;
  return false;
}

// Every line stored one after the other, each with its terminator, and
// where each begins. Fails, naming the source line, where the text passes
// what the wide layout can hold.
// A book that keeps its characters as written has the paper forms of
// those the code page lacks put in `*forms`.
bool EncodeText(const BookSource& source, const std::vector<BookLine>& lines,
                const PhraseCoder& coder, bool codeUtf8, std::string* text,
                std::vector<uint32_t>* starts, PaperFormTable* forms,
                std::string* err) {
  starts->reserve(lines.size());
  for (const BookLine& line : lines) {
    if (text->size() >= WideLayout::kMaxTextBytes) {
      *err = source.file + ":" + std::to_string(line.sourceLine) +
             ":1: the book's text passes the " +
             std::to_string(WideLayout::kMaxTextBytes) +
             " bytes that a book holds at the most";
      return false;
    }
    starts->push_back(static_cast<uint32_t>(text->size()));
    if (source.utf8 && !line.isCells) {
      // The line's UTF-8 (StoreUtf8Lines). Phrase codes take the bytes
      // that UTF-8 gives its characters past ASCII: a line is phrase coded
      // where the book's phrases cover every such character, and stored
      // as it is otherwise, as a literal line where the book has codes.
      forms->AddLine(line.text);
      if (codeUtf8)
        *text += EncodeLine(line, coder);
      else
        *text += line.text;
    } else if (source.utf8) {
      std::string chars;
      for (const std::string& cell : line.cellUtf8)
        chars += cell;
      forms->AddLine(chars);
      *text += EncodeLine(line, coder);
    } else {
      *text += EncodeLine(line, coder);
    }
    text->push_back(static_cast<char>(kLineEndByte));
  }
  if (text->size() > WideLayout::kMaxTextBytes) {
    *err = source.file + ":" + std::to_string(lines.back().sourceLine) +
           ":1: the book's text passes the " +
           std::to_string(WideLayout::kMaxTextBytes) +
           " bytes that a book holds at the most";
    return false;
  }
  return true;
}

// The settings every layout keeps in the header block: all but the line
// count, the line index and the section starts.
void FillSettings(const BookSource& source, bool phraseCodedUtf8,
                  ManuscriptHeader* header) {
  ManuscriptHeader& h = *header;
  std::memset(h.bytes, H::kFiller, sizeof h.bytes);
  h.SetByte(H::kReservedOffset, WideLayout::kClassicMark);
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
  for (size_t i = 0; i < source.sections.size(); ++i)
    h.SetString(H::kSectionTitlesOffset + H::kSectionTitleSlot * i,
                H::kSectionTitleMax, source.sections[i].title);
  h.SetByte(H::kPhraseCodedOffset, source.utf8 && !phraseCodedUtf8 ? 0 : 1);
  h.SetByte(H::kInfoLineCountOffset, static_cast<uint8_t>(source.info.size()));
  for (size_t k = 0; k < source.info.size(); ++k)
    h.SetString(H::kInfoLinesOffset + H::kInfoLineSlot * k, H::kInfoLineMax,
                source.info[k]);
  h.SetByte(H::kOutputRightsOffset, source.output);
}

bool FitsClassic(const std::vector<BookLine>& lines, const std::string& text) {
  return lines.size() <= static_cast<size_t>(H::kMaxLines) &&
         text.size() <= PackedText::kSize;
}

// The two blocks of a book that fits them.
void FillClassic(const BookSource& source, const std::vector<BookLine>& lines,
                 const std::string& text, const std::vector<uint32_t>& starts,
                 ManuscriptImage* image) {
  ManuscriptHeader& h = image->header;
  FillSettings(source, /*phraseCodedUtf8=*/false, &h);
  std::memset(image->text.bytes, kLineEndByte, sizeof image->text.bytes);
  std::memcpy(image->text.bytes, text.data(), text.size());
  for (size_t n = 0; n < lines.size(); ++n)
    h.SetWord(H::kLineIndexOffset + 2 * (n + 1),
              static_cast<uint16_t>(starts[n]));
  for (size_t i = 0; i < source.sections.size(); ++i)
    h.SetWord(H::kSectionStartsOffset + 2 * i,
              static_cast<uint16_t>(source.sections[i].firstLine));
  auto count = static_cast<uint16_t>(lines.size());
  // The reserved words: a copy of lineCount, then zeros.
  h.SetWord(H::kReserved2Offset, count);
  std::memset(h.bytes + H::kReserved2Offset + 2, 0, H::kReserved2Size - 2);
  h.SetWord(H::kLineIndexOffset, count);
}

// What a reader of the classic blocks alone finds in a wide book: one line
// that says where the text is.
constexpr std::string_view kWideNotice =
    "This book's text follows the viewer in its file (the wide layout).";

// The header and the wide block of a book too large for the classic blocks.
void FillWide(const BookSource& source, const std::vector<BookLine>& lines,
              const std::string& text, const std::vector<uint32_t>& starts,
              const PhraseTable* phrases, const std::string& paperForms,
              ManuscriptImage* image, std::string* wide) {
  ManuscriptHeader& h = image->header;
  FillSettings(source, phrases != nullptr, &h);
  std::memset(image->text.bytes, kLineEndByte, sizeof image->text.bytes);
  std::memcpy(image->text.bytes, kWideNotice.data(), kWideNotice.size());
  h.SetWord(H::kLineIndexOffset, 1);
  h.SetWord(H::kLineIndexOffset + 2, 0);

  std::vector<LineNumber> sections;
  for (const BookSection& section : source.sections)
    sections.push_back(static_cast<LineNumber>(section.firstLine));
  std::vector<bool> continues;
  for (const BookLine& line : lines)
    continues.push_back(line.continues);
  *wide = BuildWideBlock(text, starts, sections, continues,
                         source.utf8 ? TextCoding::Utf8 : TextCoding::Cp437,
                         phrases, paperForms, HeaderStringsOf(source, h));
  SetWideBlockPlace(&h, 0, wide->size());
}

// The soft-break bits of a classic book; none when no line continues.
std::string SoftBreakBytes(const std::vector<BookLine>& lines) {
  std::string bits((lines.size() + 7) / 8, '\0');
  bool any = false;
  for (size_t n = 0; n < lines.size(); ++n)
    if (lines[n].continues) {
      bits[n / 8] = static_cast<char>(bits[n / 8] | 1 << (n % 8));
      any = true;
    }
  return any ? bits : std::string();
}

// A UTF-8 book's lines as they are stored, in UTF-8.
void StoreUtf8Lines(const BookSource& source, std::vector<BookLine>* lines) {
  const Cp437Text cp437;
  for (BookLine& line : *lines) {
    if (!line.isCells) {
      // A line of ASCII is stored as it is.
      if (!IsAsciiText(line.text))
        line.text = ToStoredUtf8(line.text, line.columns, line.sourceLine,
                                 source.unicode, cp437);
      continue;
    }
    std::string chars;
    for (const BookCell& cell : line.cells)
      chars.push_back(static_cast<char>(cell.character));
    line.cellUtf8 = ToStoredUtf8Cells(chars, line.columns, line.sourceLine,
                                      source.unicode, cp437);
  }
}

// The bytes of the lines that will be phrase coded, for choosing the
// phrases: every text line that is not stored literally, without the
// start that stays plain.
std::vector<std::string_view> CodedText(const std::vector<BookLine>& lines) {
  std::vector<std::string_view> coded;
  coded.reserve(lines.size());
  for (const BookLine& line : lines) {
    if (line.isCells || LeadNeedsLiteral(line.text)) continue;
    coded.push_back(
        std::string_view(line.text).substr(HiddenStartBytes(line.text)));
  }
  return coded;
}

}  // namespace

std::string EncodeLine(const BookLine& line, const PhraseCoder& coder) {
  if (line.isCells) return EncodeCells(line);
  auto literal = [&] {
    return static_cast<char>(kLiteralLineLead) + line.text;
  };
  if (LeadNeedsLiteral(line.text)) return literal();
  // The screen-only marker and a program tag stay plain bytes, so that the
  // page display finds them (and the tag's "]") in the stored line.
  const size_t fixed = HiddenStartBytes(line.text);
  std::vector<bool> plain;
  if (fixed > 0) {
    plain.assign(line.text.size(), false);
    for (size_t i = 0; i < fixed; ++i) plain[i] = true;
  }
  // A character 127..254 needs a phrase that holds it, or the line is
  // stored literally.
  std::string out;
  out.reserve(line.text.size());
  return coder.Code(line.text, fixed > 0 ? &plain : nullptr, &out) ? out
                                                                   : literal();
}

bool BindBook(const BookSource& source, BoundBook* book, std::string* err,
              PhraseChoice choice) {
  std::vector<BookLine> lines = source.lines;
  if (lines.empty()) lines.emplace_back();  // a book has at least one line
  if (lines.size() > WideLayout::kMaxLines) {
    *err = source.file + ":" +
           std::to_string(lines[WideLayout::kMaxLines].sourceLine) +
           ":1: more than " + std::to_string(WideLayout::kMaxLines) +
           " lines, the most that a book holds";
    return false;
  }
  if (source.utf8) StoreUtf8Lines(source, &lines);
  // A table of its own where the viewer reads one. A UTF-8 text is phrase
  // coded only with one (its phrases may hold characters past ASCII): a
  // viewer of the fixed table reads its lines as they are.
  book->phrases.reset();
  if (choice == PhraseChoice::OwnTable)
    book->phrases = ChoosePhrases(
        CodedText(lines), source.utf8 ? PhraseBytes::Utf8 : PhraseBytes::Cp437);
  const PhraseCoder coder = book->phrases ? PhraseCoder(*book->phrases)
                                          : PhraseCoder::ForViewerTable();
  std::string text;
  std::vector<uint32_t> starts;
  PaperFormTable forms;
  const bool code_utf8 = source.utf8 && book->phrases.has_value();
  if (!EncodeText(source, lines, coder, code_utf8, &text, &starts, &forms,
                  err))
    return false;
  book->textBytes = text.size();
  book->wide.clear();
  book->softBreaks.clear();
  if (!source.utf8 && FitsClassic(lines, text)) {
    book->softBreaks = SoftBreakBytes(lines);
    book->layout = BookLayout::Classic;
    FillClassic(source, lines, text, starts, book->blocks.get());
    return CheckNoMarker(source, lines, book->blocks->header, text, starts,
                         err);
  }
  book->layout = BookLayout::Wide;
  FillWide(source, lines, text, starts,
           book->phrases ? &*book->phrases : nullptr, forms.Table(),
           book->blocks.get(), &book->wide);
  if (!CheckNoMarker(source, lines, book->blocks->header, text, starts, err))
    return false;
  // The tables before the text are numbers; they would hold the marker's
  // bytes only by a wild chance, but the book would be lost all the same.
  if (book->wide.find(BookMarker()) != std::string::npos) {
    *err = source.file +
           ": the book's line index holds the 32 bytes of the book marker; "
           "add or remove a line and bind it again";
    return false;
  }
  return true;
}

bool BuildBook(const BookSource& source, ManuscriptImage* image,
               std::string* err) {
  // The blocks alone, with nothing beside them: coded with the fixed table.
  BoundBook book;
  if (!BindBook(source, &book, err, PhraseChoice::FixedTable)) return false;
  if (book.layout != BookLayout::Classic) {
    // Where the text stops fitting the classic text block.
    std::vector<BookLine> lines = source.lines;
    const PhraseCoder coder = book.phrases ? PhraseCoder(*book.phrases)
                                           : PhraseCoder::ForViewerTable();
    size_t used = 0, fitting = 0;
    int overflowLine = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
      used += EncodeLine(lines[n], coder).size() + 1;
      if (overflowLine == 0 && (used > PackedText::kSize ||
                                n >= static_cast<size_t>(H::kMaxLines))) {
        overflowLine = lines[n].sourceLine;
        fitting = n;
      }
    }
    *err = source.file + ":" + std::to_string(overflowLine) +
           ":1: the book does not fit: its text needs " + std::to_string(used) +
           " bytes and " + std::to_string(lines.size()) +
           " lines, more than the " + std::to_string(PackedText::kSize) +
           " bytes and " + std::to_string(H::kMaxLines) +
           " lines that the classic blocks hold; ";
    if (fitting == 0)
      *err += "not even the first line fits";
    else
      *err += "the first " + std::to_string(fitting) + " lines fit (up to " +
              source.file + ":" +
              std::to_string(lines[fitting - 1].sourceLine) + ")";
    return false;
  }
  std::memcpy(static_cast<void*>(image), book.blocks.get(),
              ManuscriptImage::kSize);
  return true;
}

std::unique_ptr<BookImage> ReadBoundBook(BoundBook& book, std::string* err) {
  if (book.layout == BookLayout::Classic) {
    BookExtras extras;
    if (!book.softBreaks.empty()) {
      extras.softBreaks =
          reinterpret_cast<const uint8_t*>(book.softBreaks.data());
      extras.softBreakBytes = book.softBreaks.size();
    }
    if (book.phrases) extras.phrases = &*book.phrases;
    return std::make_unique<ClassicImage>(*book.blocks, extras);
  }
  auto wide = std::make_unique<WideImage>(book.blocks->header);
  const WideOpen opened = wide->Open(
      reinterpret_cast<const uint8_t*>(book.wide.data()), book.wide.size());
  if (opened != WideOpen::Opened) {
    *err = WideOpenMessage(opened);
    return nullptr;
  }
  return wide;
}

}  // namespace quire
