// SPDX-License-Identifier: MIT
#include "bind/book_dump.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "bind/book_builder.h"
#include "bind/character_line.h"
#include "bind/cp437_text.h"
#include "bind/phrase_coder.h"
#include "book/header_limits.h"
#include "book/header_strings.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "platform/unicode_text.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

// Header strings: every byte as its character.
void PutText(const Cp437Text& cp437, std::string_view bytes,
             std::string* out) {
  // The cast keeps bytes from 80h up from turning negative where char is signed, so that GlyphFor
  // gets 128..255 for them.
  for (char c : bytes) AppendUtf8(cp437.GlyphFor(static_cast<uint8_t>(c)), out);
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the "<" at the start of `rest` would be read as a tag, or warned
// about as an unknown one ("<x>", "</em>"): such a "<" is written "\<".
bool ReadsAsTag(std::string_view rest) {
  // Starts past the "<", which the caller has already matched. "<h1>" passes: "h" is a letter, the
  // loop takes "1" and stops at ">". "<1>" and "</>" fail for want of a first letter, and "<b" for
  // want of the ">".
  size_t k = 1;
  if (k < rest.size() && rest[k] == '/') ++k;
  if (k >= rest.size() || !IsAsciiLetter(rest[k])) return false;
  while (k < rest.size() &&
         (IsAsciiLetter(rest[k]) || (rest[k] >= '0' && rest[k] <= '9')))
    ++k;
  return k < rest.size() && rest[k] == '>';
}

// A character of a line as source: "\" and a "<" that would read as a tag
// escaped, everything else as its glyph.
void PutChar(const Cp437Text& cp437, std::string_view text, size_t i,
             std::string* out, bool utf8 = false) {
  auto b = static_cast<uint8_t>(text[i]);
  // Tested before the escapes and the glyphs: a character of several bytes comes here one byte at
  // a time, and each byte must be copied as it is for the character to come out whole.
  if (utf8 && b >= 0x80) {
    out->push_back(static_cast<char>(b));  // a UTF-8 book's own bytes
  } else if (b == '\\') {
    *out += "\\\\";
  } else if (b == '<' && ReadsAsTag(text.substr(i))) {
    *out += "\\<";
  } else {
    AppendUtf8(cp437.GlyphFor(b), out);
  }
}

// A text line's bytes (phrases expanded, marks and tabs kept) as source.
void PutTextLine(const Cp437Text& cp437, std::string_view text,
                 std::string* out, bool utf8) {
  // A dot at the start of a source line opens a directive such as ".title", so a text line's own
  // leading dot is doubled: ".5" is written "..5". The loop below writes the stored dot.
  if (!text.empty() && text[0] == '.') out->push_back('.');
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<uint8_t>(text[i]);
    // Each `continue` belongs to the for loop, so a mark or tab never reaches PutChar, which would
    // write it as a glyph.
    switch (b) {
      case MarkCodes::kBoldOn: *out += "<b>"; continue;
      case MarkCodes::kBoldOff: *out += "</b>"; continue;
      case MarkCodes::kItalicOn: *out += "<i>"; continue;
      case MarkCodes::kItalicOff: *out += "</i>"; continue;
      case MarkCodes::kUnderlineOn: *out += "<u>"; continue;
      case MarkCodes::kUnderlineOff: *out += "</u>"; continue;
      case kTabByte: *out += '\t'; continue;
      case kFormFeedByte: *out += '\f'; continue;
      // Here the byte is a page break and is written as a bare "~"; in PutCharacterLine the same
      // byte is a character and gets a backslash.
      case kPageBreakMark:
        *out += '~';
        continue;
      default:
        PutChar(cp437, text, i, out, utf8);
    }
  }
}

// A line of characters (a nul-form cell line the binder made from text)
// as source: with the escapes that make the markup reader store it so.
void PutCharacterLine(const Cp437Text& cp437, std::string_view chars,
                      std::string* out, bool utf8) {
  // One escape at the start is enough: a backslash before a program tag or the screen-only marker,
  // or a second dot before a dot. The loop then writes the characters themselves.
  size_t i = 0;
  if (chars.starts_with(kProgramLinePrefix) ||
      chars.starts_with(kScreenOnlyMarker)) {
    *out += '\\';
  } else if (!chars.empty() && chars[0] == '.') {
    *out += '.';
  }
  for (; i < chars.size(); ++i) {
    if (static_cast<uint8_t>(chars[i]) == kPageBreakMark)
      *out += "\\~";
    else
      PutChar(cp437, chars, i, out, utf8);
  }
}

// The low four bits are the foreground and the high four the background; 8 and above in either is
// the bright range (90 or 100 up). Attribute 1Eh gives foreground 14, so 90 + 3, and background 1,
// so 40 + 4: "0;93;44". The leading 0 resets what the sequence before it set.
void PutSgr(uint8_t attr, std::string* out) {
  int fg = attr & 15, bg = attr >> 4;
  // Blue and red trade places: PC colours have blue in bit 0 and red in bit 2, ANSI the other way
  // round.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC -> ANSI
  *out += "\x1b[0;" + std::to_string((fg < 8 ? 30 : 90) + kAnsi[fg & 7]) + ";" +
          std::to_string((bg < 8 ? 40 : 100) + kAnsi[bg & 7]) + "m";
}

// Things a source cannot say, gathered into one warning per kind.
class Oddities {
 public:
  explicit Oddities(std::vector<std::string>* warnings) : out_(warnings) {}
  // The warnings are written only here, when the counts are final. The vector must therefore
  // outlive this object, and these warnings follow those that DumpBook pushes directly.
  ~Oddities() {
    for (const Kind& k : kinds_)
      out_->push_back(k.what +
                      (k.count > 1
                           ? " (" + std::to_string(k.count) +
                                 " times, the first at line " +
                                 std::to_string(k.firstLine) + ")"
                           : " (line " + std::to_string(k.firstLine) + ")"));
  }
  // Kinds are told apart by their whole text, so `what` must not hold the line number or anything
  // else that varies, or each call would make a warning of its own.
  void Add(int line, const std::string& what) {
    for (Kind& k : kinds_)
      if (k.what == what) {
        ++k.count;
        return;
      }
    kinds_.push_back({what, line, 1});
  }

 private:
  struct Kind {
    std::string what;
    int firstLine;
    int count;
  };
  // Not owned.
  std::vector<std::string>* out_;
  std::vector<Kind> kinds_;
};

// Gathers the line's runs first, then picks how to write them. A nul-form line becomes text with
// escapes if binding that text gives the same stored bytes; otherwise, and for an escape-form
// line, the characters follow terminal colour sequences.
void PutCellLine(const Cp437Text& cp437, const PhraseCoder& coder,
                 const LineDecoder& decoder, int n, bool margin,
                 std::string* out, Oddities* odd) {
  const auto line = static_cast<LineNumber>(n);
  const TextView text = decoder.SelectTextBlock(line);
  const size_t start = decoder.LineStart(line);
  const CellForm form = ClassifyLine(text, start);
  const bool utf8 = decoder.image().coding() == TextCoding::Utf8;
  struct Run {
    uint8_t attribute, character;
    std::string glyph;  // the character as source
    int count;
  };
  std::vector<Run> runs;
  // The viewer's text of the line ends at its 255th byte: a cell each, or
  // the bytes of a UTF-8 book's character.
  size_t cells = 0;
  LineWalker walk = WalkLine(decoder, line, 0x07);
  for (LineItem item; walk.Next(&item);) {
    if (!item.complete) {
      odd->Add(n, "a coloured run cut short is left out");
      break;
    }
    std::string glyph;
    if (item.run.code != 0)
      glyph = item.run.utf8;
    else
      AppendUtf8(cp437.GlyphFor(item.run.character), &glyph);
    // What one cell takes of the viewer's line: the character's UTF-8 length in a UTF-8 book, else
    // one byte, however long the glyph is in the dump.
    const size_t size = item.run.code != 0 ? glyph.size() : 1;
    int count = item.run.count;
    if (cells + size * static_cast<size_t>(count) > kMaxLineText) {
      odd->Add(n,
               "cells past the 255th of a line are left out, as the "
               "viewer's text of the line ends there");
      // Rounds down, so that no character is split. With 250 bytes used and a two-byte character
      // repeated 4 times, 5 bytes are left and 2 repeats are kept.
      count = static_cast<int>((kMaxLineText - cells) / size);
    }
    cells += size * static_cast<size_t>(count);
    if (count > 0)
      runs.push_back({item.run.attribute, item.run.character, glyph, count});
    // Nothing may follow a shortened run: a one-byte character after it might still fit and would
    // stand in the wrong place.
    if (item.run.count > count) break;
  }
  if (form == CellForm::Nul) {
    // The characters as the line stores them: code page 437 bytes, or a
    // UTF-8 book's characters each in UTF-8.
    std::string chars;
    // The line as the binder would store it if it read `chars` from a source, for comparing with
    // the bytes in the book.
    BookLine again;
    for (const Run& r : runs)
      for (int k = 0; k < r.count; ++k) {
        const std::string stored =
            utf8 ? r.glyph : std::string(1, static_cast<char>(r.character));
        chars += stored;
        again.cells.push_back({0x07, r.character});
        again.cellUtf8.push_back(stored);
      }
    // Written as text with escapes when the markup reader stores that
    // text just as this line is stored.
    std::string stored;
    // Stops at the line's real end, since PutElement stores an element equal to the terminator as
    // an escape triple.
    for (size_t q = start; text.At(q) != kLineEndByte; ++q)
      stored.push_back(static_cast<char>(text.At(q)));
    // MisreadAsText sets both flags: normalCells makes EncodeCells write the nul form, and the
    // cellUtf8 gathered above makes it store the characters in UTF-8.
    if (utf8)
      again.isCells = again.normalCells = MisreadAsText(chars);
    else
      again = CharacterLine(chars, std::vector<int>(chars.size(), 1), n);
    // Compares stored bytes, not just characters. Ten equal cells stored as runs of 4 and 6 would
    // be bound as one run of 10, so such a line fails the test and takes the sequence below. So
    // does a line that was cut above.
    if (!margin && again.isCells && EncodeLine(again, coder) == stored) {
      PutCharacterLine(cp437, chars, out, utf8);
      return;
    }
    *out += "\x1b[m";
  }
  // No attribute is -1, so the first run of an escape-form line gets its sequence; after that only
  // a change of attribute does.
  int last = -1;
  for (const Run& r : runs) {
    if (form == CellForm::Escape && r.attribute != last) {
      PutSgr(r.attribute, out);
      last = r.attribute;
    }
    for (int k = 0; k < r.count; ++k)
      *out += r.glyph;
  }
  // Without a sequence, an escape-form line with no runs would be dumped as an empty line, just
  // like an empty text line.
  if (form == CellForm::Escape && runs.empty()) PutSgr(0x07, out);
}

}  // namespace

// `raw` must hold a whole header block. It is copied so that the counts and string lengths can be
// read as stored and compared with their limits.
std::vector<std::string> HeaderWarnings(const uint8_t* raw) {
  ManuscriptHeader h;
  std::memcpy(h.bytes, raw, sizeof h.bytes);
  std::vector<std::string> out;
  auto count = [&](const char* what, int value, int max) {
    if (value > max)
      out.push_back(std::string("the header says ") + std::to_string(value) +
                    " " + what + ", more than " + std::to_string(max) +
                    "; the viewer takes " + std::to_string(max));
  };
  // The first word of the line index is the line count; the starts of the lines follow it.
  uint16_t lines = h.Word(H::kLineIndexOffset);
  if (lines == 0) out.push_back("the header says 0 lines; the viewer takes 1");
  count("lines", lines, H::kMaxLines);
  count("sections", h.Byte(H::kSectionCountOffset), H::kMaxSections);
  count("section starts", h.Byte(H::kSectionStartCountOffset),
        H::kMaxSectionStarts);
  count("banner lines", h.Byte(H::kBannerLineCountOffset), H::kMaxBannerLines);
  count("info lines", h.Byte(H::kInfoLineCountOffset), H::kMaxInfoLines);
  // String lengths beyond their fields, counted together.
  int longStrings = 0;
  // A header string's first byte is its length, which may equal `max` but not pass it.
  auto string = [&](size_t offset, size_t max) {
    if (h.Byte(offset) > max) ++longStrings;
  };
  string(H::kTitleOffset, H::kTitleMax);
  // The stored count is held to its limit, here and in the two loops below, so that a count too
  // large does not lead past the slots of its table.
  for (int k = 0;
       k < std::min<int>(h.Byte(H::kBannerLineCountOffset), H::kMaxBannerLines);
       ++k)
    string(H::kBannerLinesOffset + H::kBannerLineSlot * k, H::kBannerLineMax);
  for (int k = 0;
       k < std::min<int>(h.Byte(H::kSectionCountOffset), H::kMaxSections); ++k)
    string(H::kSectionTitlesOffset + H::kSectionTitleSlot * k,
           H::kSectionTitleMax);
  for (int k = 0;
       k < std::min<int>(h.Byte(H::kInfoLineCountOffset), H::kMaxInfoLines);
       ++k)
    string(H::kInfoLinesOffset + H::kInfoLineSlot * k, H::kInfoLineMax);
  if (longStrings > 0)
    out.push_back(std::to_string(longStrings) +
                  " title, banner, section or info strings say they are "
                  "longer than their fields; they are cut to them, as the "
                  "viewer cuts them");
  return out;
}

// Writes the header's directives first, then every line in order, each after the ".section" and
// ".continues" lines that belong to it. Warnings are added to `*warnings`; what it already holds
// stays.
std::string DumpBook(const BookImage& image,
                     std::vector<std::string>* warnings) {
  Cp437Text cp437;
  // The fixed table serves for a book with its own phrases too: the coder goes only to
  // PutCellLine, which encodes cell lines alone, and EncodeLine does not use the coder for those.
  PhraseCoder coder = PhraseCoder::ForViewerTable();
  const ManuscriptHeader& h = image.header();
  // A header string as written where the book keeps one, else its bytes.
  const HeaderStrings written(image.headerStrings());
  std::string out;
  auto put_header = [&](int slot, const std::string& bytes) {
    if (std::string_view utf8; written.Find(slot, &utf8))
      out += utf8;
    else
      PutText(cp437, bytes, &out);
  };
  {
    Oddities odd(warnings);
    out += ".title ";
    put_header(HeaderSlot::kTitle, h.title());
    out += '\n';
    // Values no source can say, written as the viewer takes them.
    int margin = h.leftMargin();
    if (margin > kMaxLeftMargin) {
      warnings->push_back("margin " + std::to_string(margin) +
                          " is more than " + std::to_string(kMaxLeftMargin) +
                          "; dumped as " + std::to_string(kMaxLeftMargin) +
                          ", the margin the viewer puts before output lines");
      margin = kMaxLeftMargin;
    }
    if (margin != 0) out += ".margin " + std::to_string(margin) + "\n";
    int colours = h.colourScheme();
    if (colours > kMaxColourScheme) {
      warnings->push_back("colour scheme " + std::to_string(colours) +
                          " is above " + std::to_string(kMaxColourScheme) +
                          "; dumped as " + std::to_string(kMaxColourScheme) +
                          ", the scheme the viewer shows");
      colours = kMaxColourScheme;
    }
    if (colours != 0) out += ".colours " + std::to_string(colours) + "\n";
    int menuStyle = h.menuStyle();
    if (menuStyle > kMaxMenuStyle) {
      warnings->push_back("menu style " + std::to_string(menuStyle) +
                          " is above " + std::to_string(kMaxMenuStyle) +
                          "; dumped as 1, the style the viewer takes for it");
      menuStyle = 1;
    }
    if (menuStyle != 0)
      out += ".menu-style " + std::to_string(menuStyle) + "\n";
    if (h.outputRights() > H::kOutputBoth)
      warnings->push_back("output rights " + std::to_string(h.outputRights()) +
                          " allow neither printing nor files; dumped as "
                          "none");
    // The table of words is read only with a value up to kOutputBoth; a larger one takes entry 0,
    // so the index stays inside the table.
    if (h.outputRights() != H::kOutputBoth)
      out += ".output " +
             std::string(kOutputRightsWords[h.outputRights() <= H::kOutputBoth
                                                ? h.outputRights()
                                                : 0]) +
             "\n";
    const bool utf8 = image.coding() == TextCoding::Utf8;
    // A UTF-8 book is left out because FillSettings itself stores 0 for one that has no phrase
    // table of its own.
    if (h.phraseCoded() == 0 && !utf8)
      warnings->push_back(
          "the text is not phrase coded; binding the dump "
          "codes it (the lines stay the same)");
    for (int k = 1; k <= h.bannerLineCount(); ++k) {
      out += ".banner ";
      put_header(HeaderSlot::kBanner + k - 1, h.bannerLine(k));
      out += '\n';
    }
    for (int k = 1; k <= h.infoLineCount(); ++k) {
      out += ".info ";
      put_header(HeaderSlot::kInfo + k - 1, h.infoLine(k));
      out += '\n';
    }

    int sections = h.sectionCount();
    if (h.sectionStartCount() != sections)
      warnings->push_back("the book has " + std::to_string(sections) +
                          " section titles but " +
                          std::to_string(h.sectionStartCount()) +
                          " section starts; the titles are dumped");
    LineDecoder decoder(image, CharWidth);
    // The next section to write. It only moves forward across the lines, so sections come out in
    // the order of their titles.
    int section = 1;
    const int lines = static_cast<int>(image.lineCount());
    for (int n = 1; n <= lines; ++n) {
      const auto line = static_cast<LineNumber>(n);
      while (section <= sections && image.sectionStart(section) <= line) {
        // A section that the next one starts with would have no lines.
        if (section < sections && image.sectionStart(section + 1) <= line) {
          odd.Add(n, "a section without lines is left out");
          ++section;
          continue;
        }
        if (image.sectionStart(section) < line)
          odd.Add(n,
                  "a section starts out of order; it is dumped at the "
                  "next line");
        out += ".section ";
        put_header(HeaderSlot::kSection + section - 1,
                   h.sectionTitle(section));
        out += '\n';
        ++section;
      }
      // A line quire-bind made by wrapping continues the one before.
      if (image.ContinuesLine(line)) out += ".continues\n";
      LineWalker walk = WalkLine(decoder, line, 0x07);
      if (walk.cell_line()) {
        PutCellLine(cp437, coder, decoder, n, margin != 0, &out, &odd);
      } else {
        // The stored bytes with phrases expanded but tabs and marks as they
        // are (the decoded text turns tabs into blanks), cut where the
        // viewer's text of the line ends.
        std::string bytes;
        // Counts places in the viewer's line, not bytes: a tab takes kTabBlanks, a UTF-8 character
        // with its joining marks takes one.
        size_t length = 0;
        bool cut = false;
        auto add = [&](uint8_t b) {
          size_t w = b == kTabByte ? kTabBlanks : 1;
          // Once something does not fit, `cut` stays set, so a plain character after a tab that
          // was too wide is dropped too, although it would fit by itself.
          if (length + w > kMaxLineText) return (void)(cut = true);
          if (!cut) bytes.push_back(static_cast<char>(b)), length += w;
        };
        // Must come before the first Next: the tag check below looks for the program prefix in
        // `bytes`, so the line's hidden start has to be gathered with the rest.
        walk.TreatHiddenStartAsText();
        for (LineItem item; walk.Next(&item);) {
          if (item.kind == ItemKind::Phrase) {
            for (char c : item.text)
              add(static_cast<uint8_t>(c));
          } else if (item.kind == ItemKind::Glyph) {
            // One character of a UTF-8 book, its joining marks with it.
            if (length + 1 > kMaxLineText) {
              cut = true;
            } else if (!cut) {
              bytes += item.text;
              ++length;
            }
          } else {
            add(item.byte);
          }
        }
        if (cut)
          odd.Add(n,
                  "text past the 255th character of a line is left out, "
                  "as the viewer's text of the line ends there");
        // A program tag holds plain characters only: the binder stores
        // it so, and a source cannot say otherwise.
        if (bytes.starts_with(kProgramLinePrefix)) {
          // Without a "]" find gives npos, which min turns into the length: the whole line is then
          // the tag, and substr(end) below is empty instead of throwing.
          size_t end = std::min(bytes.find(']'), bytes.size());
          std::string tag;
          bool changed = false;
          for (size_t k = 0; k < end; ++k) {
            auto b = static_cast<uint8_t>(bytes[k]);
            changed = changed || b == kTabByte || MarkCodes::IsMark(b);
            if (b == kTabByte)
              tag.append(kTabBlanks, ' ');
            else if (!MarkCodes::IsMark(b))
              tag.push_back(bytes[k]);
          }
          if (changed) {
            odd.Add(n,
                    "a program tag with emphasis or a tab is dumped "
                    "without the emphasis, its tabs as blanks");
            // The "]" and all that follows it keep their marks and tabs; only the tag before it is
            // replaced.
            bytes = tag + bytes.substr(end);
          }
        }
        PutTextLine(cp437, bytes, &out, utf8);
      }
      out += '\n';
    }
    // The loop above stops at the first section that is not yet due, so this counts that one and
    // all after it. In a book of 100 lines with starts 900 and 3, both are left out.
    if (section <= sections)
      warnings->push_back(std::to_string(sections - section + 1) +
                          " sections start past the last line; they are "
                          "left out");
  }
  return out;
}

}  // namespace quire
