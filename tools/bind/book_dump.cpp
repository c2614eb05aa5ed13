#include "bind/book_dump.h"

#include <string_view>

#include "bind/cp437_text.h"
#include "viewer/line_decoder.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

// Header strings: every byte as its character.
void PutText(const Cp437Text& cp437, std::string_view bytes,
             std::string* out) {
  for (char c : bytes) AppendUtf8(cp437.GlyphFor(static_cast<uint8_t>(c)), out);
}

bool StartsTag(std::string_view rest) {
  for (std::string_view tag : {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>"})
    if (rest.starts_with(tag)) return true;
  return false;
}

// A text line's bytes (phrases expanded, marks and tabs kept) as source.
void PutTextLine(const Cp437Text& cp437, std::string_view text,
                 std::string* out) {
  if (!text.empty() && text[0] == '.') out->push_back('.');
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<uint8_t>(text[i]);
    switch (b) {
      case MarkCodes::kBoldOn: *out += "<b>"; continue;
      case MarkCodes::kBoldOff: *out += "</b>"; continue;
      case MarkCodes::kItalicOn: *out += "<i>"; continue;
      case MarkCodes::kItalicOff: *out += "</i>"; continue;
      case MarkCodes::kUnderlineOn: *out += "<u>"; continue;
      case MarkCodes::kUnderlineOff: *out += "</u>"; continue;
      case kTabByte: *out += '\t'; continue;
      case kFormFeedByte: *out += '\f'; continue;
      case '<':
        // A "<" that would read as a tag, or after a backslash (which
        // would take it as "\<"), is written "\<".
        if (StartsTag(text.substr(i)) || (i > 0 && text[i - 1] == '\\'))
          *out += '\\';
        *out += '<';
        continue;
      default: AppendUtf8(cp437.GlyphFor(b), out);
    }
  }
}

void PutSgr(uint8_t attr, std::string* out) {
  int fg = attr & 15, bg = attr >> 4;
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC -> ANSI
  *out += "\x1b[0;" + std::to_string((fg < 8 ? 30 : 90) + kAnsi[fg & 7]) + ";" +
          std::to_string((bg < 8 ? 40 : 100) + kAnsi[bg & 7]) + "m";
}

void PutCellLine(const Cp437Text& cp437, const PackedText& text, size_t p,
                 int n, std::string* out, std::vector<std::string>* warnings) {
  CellForm form = ClassifyLine(text, p);
  ++p;
  if (form == CellForm::Nul) *out += "\x1b[m";
  CellRun run;
  bool first = true;
  int last = -1;
  while (text.At(p) != kLineEndByte) {
    if (!ReadRun(text, &p, form, 0x07, &run)) {
      warnings->push_back("line " + std::to_string(n) +
                          ": a coloured run cut short is left out");
      break;
    }
    if (form == CellForm::Escape && run.attribute != last) {
      PutSgr(run.attribute, out);
      last = run.attribute;
    }
    first = false;
    for (int k = 0; k < run.count; ++k)
      AppendUtf8(cp437.GlyphFor(run.character), out);
  }
  if (form == CellForm::Escape && first) PutSgr(0x07, out);
}

}  // namespace

std::string DumpBook(const ManuscriptImage& image,
                     std::vector<std::string>* warnings) {
  Cp437Text cp437;
  const ManuscriptHeader& h = image.header;
  std::string out;
  out += ".title ";
  PutText(cp437, h.title(), &out);
  out += '\n';
  if (h.leftMargin() != 0)
    out += ".margin " + std::to_string(h.leftMargin()) + "\n";
  if (h.colourScheme() != 0)
    out += ".colours " + std::to_string(h.colourScheme()) + "\n";
  if (h.menuStyle() != 0)
    out += ".menu-style " + std::to_string(h.menuStyle()) + "\n";
  static constexpr const char* kOutput[] = {"none", "print", "file", "both"};
  if (h.outputRights() != H::kOutputBoth)
    out += std::string(".output ") +
           kOutput[h.outputRights() <= 3 ? h.outputRights() : 0] + "\n";
  for (int k = 1; k <= h.bannerLineCount(); ++k) {
    out += ".banner ";
    PutText(cp437, h.bannerLine(k), &out);
    out += '\n';
  }
  for (int k = 1; k <= h.infoLineCount(); ++k) {
    out += ".info ";
    PutText(cp437, h.infoLine(k), &out);
    out += '\n';
  }

  int sections = h.sectionCount();
  if (h.sectionStartCount() != sections)
    warnings->push_back("the book has " + std::to_string(sections) +
                        " section titles but " +
                        std::to_string(h.sectionStartCount()) +
                        " section starts; the titles are dumped");
  LineDecoder decoder(image);
  int section = 1;
  for (int n = 1; n <= h.lineCount(); ++n) {
    while (section <= sections && h.sectionStart(section) <= n) {
      if (h.sectionStart(section) < n)
        warnings->push_back("section " + std::to_string(section) +
                            " starts out of order; it is dumped at line " +
                            std::to_string(n));
      out += ".section ";
      PutText(cp437, h.sectionTitle(section), &out);
      out += '\n';
      ++section;
    }
    const PackedText& text = decoder.SelectTextBlock(static_cast<uint16_t>(n));
    size_t p = decoder.LineStart(static_cast<uint16_t>(n));
    LineKind kind = decoder.KindAt(p);
    if (kind == LineKind::CellLine) {
      PutCellLine(cp437, text, p, n, &out, warnings);
    } else {
      // The stored bytes with phrases expanded but tabs and marks as they
      // are (the decoded text turns tabs into blanks).
      bool phrases = decoder.PhrasesAt(p);
      std::string bytes;
      for (p = decoder.TextStart(p); text.At(p) != kLineEndByte; ++p) {
        uint8_t b = text.At(p);
        if (phrases && IsPhraseCode(b))
          bytes += PhraseFor(b);
        else
          bytes.push_back(static_cast<char>(b));
      }
      PutTextLine(cp437, bytes, &out);
    }
    out += '\n';
  }
  for (; section <= sections; ++section)
    warnings->push_back("section " + std::to_string(section) +
                        " starts past the last line; it is left out");
  return out;
}

}  // namespace quire
