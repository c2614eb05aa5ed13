// SPDX-License-Identifier: MIT
#include "bind/phrase_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bind_command.h"
#include "bind/book_builder.h"
#include "bind/book_dump.h"
#include "bind/book_file.h"
#include "bind/phrase_coder.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "book/book_extras.h"
#include "book/line_decoder.h"
#include "book/line_walker.h"
#include "book/text_hash.h"

namespace quire {
namespace {

namespace fs = std::filesystem;

// A change log: nothing like the prose the fixed table was chosen on.
std::vector<std::string> ChangeLog(int entries) {
  std::vector<std::string> lines;
  for (int k = 0; k < entries; ++k) {
    lines.push_back("2024-0" + std::to_string(1 + k % 9) + "-1" +
                    std::to_string(k % 10) +
                    "  Jane Q. Hacker  <jane@example.org>");
    lines.push_back("");
    lines.push_back("\t* src/module" + std::to_string(k % 7) +
                    ".c (handle_request): Free the buffer on error.");
    lines.push_back("\t* tests/module" + std::to_string(k % 5) +
                    "_test.c: New test for the leak.");
    lines.push_back("");
  }
  return lines;
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
  return std::vector<std::string_view>(lines.begin(), lines.end());
}

size_t CodedSize(const PhraseTable& table,
                 const std::vector<std::string>& lines) {
  const PhraseCoder coder(table);
  size_t size = 0;
  for (const std::string& line : lines)
    size += coder.CodedSize(line) + 1;
  return size;
}

TEST(PhraseChooser, ATableOfTheFixedShapeThatSuitsTheText) {
  const std::vector<std::string> text = ChangeLog(200);
  const PhraseTable table = ChoosePhrases(Views(text));
  std::set<std::string> phrases;
  int code = kFirstPhraseCode;
  for (int k = 0; k < kPhraseClassCount; ++k) {
    std::string previous;
    for (int i = 0; i < kPhraseClassSize[k]; ++i, ++code) {
      const std::string p(table.Phrase(static_cast<uint8_t>(code)));
      ASSERT_EQ(p.size(), static_cast<size_t>(kPhraseClassLength[k])) << code;
      EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '~';
      })) << p;
      EXPECT_LT(previous, p);  // sorted, so the same text gives one table
      previous = p;
      phrases.insert(p);
    }
  }
  EXPECT_EQ(phrases.size(), static_cast<size_t>(kPhraseCount));
  const PhraseTable again = ChoosePhrases(Views(text));
  EXPECT_EQ(std::memcmp(&again, &table, sizeof table), 0);

  size_t raw = 0;
  for (const std::string& line : text)
    raw += line.size() + 1;
  const size_t own = CodedSize(table, text);
  const size_t fixed = CodedSize(kFixedPhraseTable, text);
  EXPECT_LT(own, fixed * 3 / 4) << own << " " << fixed;
  EXPECT_LT(own, raw / 3);
}

TEST(PhraseChooser, SlotsNoGroupEarnsTakeTheFixedPhrases) {
  for (const std::vector<std::string>& text :
       {std::vector<std::string>{}, std::vector<std::string>{"zz zz"}}) {
    const PhraseTable table = ChoosePhrases(Views(text));
    std::set<std::string> chosen, fixed;
    for (int c = kFirstPhraseCode; c <= kLastPhraseCode; ++c) {
      chosen.insert(std::string(table.Phrase(static_cast<uint8_t>(c))));
      fixed.insert(std::string(PhraseFor(static_cast<uint8_t>(c))));
    }
    EXPECT_EQ(chosen.size(), static_cast<size_t>(kPhraseCount));
    // All but the few the text earned are the fixed table's.
    std::vector<std::string> common;
    std::set_intersection(chosen.begin(), chosen.end(), fixed.begin(),
                          fixed.end(), std::back_inserter(common));
    EXPECT_GE(common.size(), static_cast<size_t>(kPhraseCount) - 2);
  }
}

// The coder's parse against a plain reference: the fewest stored bytes,
// trying every phrase at every place.
TEST(PhraseChooser, TheCoderFindsTheFewestBytes) {
  uint32_t x = 7;
  auto next = [&x](uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<std::string> phrases;
    for (int i = 0; i < 128; ++i) {
      std::string p(2 + next(5), 'a');
      for (char& c : p)
        c = static_cast<char>('a' + next(3));
      phrases.push_back(p);
    }
    std::string text(next(60), 'a');
    for (char& c : text)
      c = static_cast<char>('a' + next(3));
    std::vector<size_t> best(text.size() + 1, 0);
    for (size_t i = text.size(); i-- > 0;) {
      best[i] = 1 + best[i + 1];
      for (const std::string& p : phrases)
        if (text.compare(i, p.size(), p) == 0)
          best[i] = std::min(best[i], 1 + best[i + p.size()]);
    }
    const PhraseCoder coder(phrases);
    EXPECT_EQ(coder.CodedSize(text), best[0]) << text;
    std::string out;
    coder.Code(text, nullptr, &out);
    EXPECT_EQ(out.size(), best[0]);
  }
}

// A plain-text source bound as quire-bind binds it, read through the one
// interface; a null image, with the reason in `err`, when that fails.
struct Bound {
  explicit Bound(const std::string& text) {
    SourceDiagnostics diag("t.txt");
    if (!ReadPlainSource("t.txt", text, {}, &source, &diag)) {
      err = diag.Text();
    } else if (BindBook(source, &bound, &err)) {
      image = ReadBoundBook(bound, &err);
    }
  }
  BookSource source;
  BoundBook bound;
  std::string err;
  std::unique_ptr<BookImage> image;
};

// A character 127..254 that a phrase holds no longer makes its line
// literal: frequent bullets and rules go into phrases, a rare accent does
// not, and every line reads back as written.
TEST(PhraseChooser, PhrasesHoldTheCharactersPastAscii) {
  std::string text;
  for (int k = 0; k < 60; ++k)
    text += "\xe2\x80\xa2 item " + std::to_string(k) +
            "\n\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90"
            "\xe2\x95\x90\xe2\x95\x90\n";
  text += "Caf\xc3\xa9 once\n";
  Bound book(text);
  ASSERT_NE(book.image, nullptr) << book.err;
  ASSERT_FALSE(book.source.utf8);
  const BookSource& source = book.source;
  const BookImage* image = book.image.get();
  const LineDecoder decoder(*image);
  const TextView stored = image->text();
  for (LineNumber n = 1; n <= image->lineCount(); ++n) {
    const std::string& want = source.lines[n - 1].text;
    EXPECT_EQ(decoder.GetLineText(n, true), want) << n;
    const bool literal = stored.At(image->LineStart(n)) == kLiteralLineLead;
    EXPECT_EQ(literal, want.starts_with("Caf")) << n << ": " << want;
  }
}

// In a UTF-8 book a phrase may be one character past ASCII: the lines
// whose such characters all have phrases are coded, the walker gives the
// character as one glyph, and a rare one keeps its line as written.
TEST(PhraseChooser, AUtf8BooksPhrasesHoldWholeCharacters) {
  std::string text;
  for (int k = 0; k < 60; ++k)
    text += "a hyphen\xe2\x80\x90 " + std::to_string(k) + "\n";
  text += "\xd0\x96 once\n";
  Bound book(text);
  ASSERT_NE(book.image, nullptr) << book.err;
  ASSERT_TRUE(book.source.utf8);
  ASSERT_TRUE(book.bound.phrases.has_value());
  const BookImage* image = book.image.get();
  const LineDecoder decoder(*image);
  const TextView stored = image->text();
  for (LineNumber n = 1; n <= image->lineCount(); ++n) {
    const std::string line = decoder.GetLineText(n, true);
    const bool rare = n == image->lineCount();
    EXPECT_EQ(line, rare ? std::string("\xd0\x96 once")
                         : "a hyphen\xe2\x80\x90 " + std::to_string(n - 1));
    EXPECT_EQ(stored.At(image->LineStart(n)) == kLiteralLineLead, rare) << n;
    int glyphs = 0;
    LineWalker walk = WalkLine(decoder, n, 7);
    for (LineItem item; walk.Next(&item);)
      if (item.kind == ItemKind::Glyph) {
        EXPECT_EQ(item.code, rare ? U'\u0416' : U'\u2010') << n;
        EXPECT_EQ(item.width, 1);
        ++glyphs;
      }
    EXPECT_EQ(glyphs, 1) << n;
  }
}

// quire-bind with viewers of each kind: one that reads a book's own table
// gets one; one made before (its place names soft breaks alone) or one
// without a place gets the fixed table. Each book dumps to its source and
// binds again to the same file.
TEST(PhraseChooser, EachViewerGetsTheTableItReads) {
  const fs::path dir = fs::temp_directory_path() /
                       ("quire-phrases-test-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string source_text = ".title Log\n";
  for (const std::string& line : ChangeLog(40))
    source_text +=
        (line.empty() ? "" : "a line long enough to be wrapped at forty: ") +
        line + "\n";
  const std::string source = (dir / "log.txt").string();
  std::ofstream(source, std::ios::binary) << source_text;
  std::ostringstream out, err;
  auto run = [&](std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunBindCommand(args, "/nowhere/quire-bind", out, err);
  };
  for (PlaceKind kind :
       {PlaceKind::Extras, PlaceKind::SoftBreaks, PlaceKind::None}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::string viewer_bytes =
        "viewer " + BookMarker() + std::string(ManuscriptImage::kSize, '\0');
    if (kind != PlaceKind::None) {
      uint8_t place[ExtrasPlace::kSize];
      WriteEmptyExtrasPlace(place, kind);
      viewer_bytes.append(reinterpret_cast<const char*>(place), sizeof place);
    }
    viewer_bytes += "the rest of the viewer";
    const std::string viewer = (dir / "viewer").string();
    std::ofstream(viewer, std::ios::binary) << viewer_bytes;
    const std::string book = (dir / "book").string();
    ASSERT_EQ(
        run({"--markup", source, "--wrap=40", "-o", book, "--viewer", viewer}),
        0)
        << err.str();

    std::string exe, why;
    size_t offset = 0;
    ASSERT_TRUE(ReadWholeFile(book, &exe, &why));
    ASSERT_TRUE(FindBookBlocks(exe, book, &offset, &why));
    EXPECT_NE(exe.find("the rest of the viewer"), std::string::npos);
    BoundBook found;
    ASSERT_TRUE(FindExtras(exe, book, offset, &found, &why)) << why;
    EXPECT_EQ(found.phrases.has_value(), kind == PlaceKind::Extras);
    EXPECT_EQ(!found.softBreaks.empty(), kind != PlaceKind::None);
    if (kind == PlaceKind::Extras) {
      // The text block's hash goes with the extras, for the viewer to know
      // the book by without reading its text.
      const auto* bytes = reinterpret_cast<const uint8_t*>(exe.data());
      uint64_t at = 0, size = 0;
      ReadExtrasPlace(bytes + offset + ManuscriptImage::kSize,
                      ExtrasPlace::kSize, &at, &size);
      BookExtras extras;
      ASSERT_TRUE(ReadExtrasTrailer(bytes + at, size, &extras));
      EXPECT_EQ(extras.textHash,
                StoredTextHash(bytes + offset + ManuscriptHeader::kSize,
                               PackedText::kSize));
    }

    ASSERT_EQ(run({"--dump", book}), 0) << err.str();
    const std::string dumped = (dir / "dumped.txt").string();
    std::ofstream(dumped, std::ios::binary) << out.str();
    const std::string again = (dir / "again").string();
    ASSERT_EQ(run({"--markup", dumped, "-o", again, "--viewer", book}), 0)
        << err.str();
    std::string again_exe;
    ASSERT_TRUE(ReadWholeFile(again, &again_exe, &why));
    EXPECT_TRUE(again_exe == exe) << "the dump binds to another book";
  }
  // A book with a table of its own does not go into a viewer that cannot
  // read it.
  BoundBook own;
  own.phrases = kFixedPhraseTable;
  std::string old_viewer = "v" + BookMarker() +
                           std::string(ManuscriptImage::kSize, '\0'),
              why;
  EXPECT_FALSE(PutBookIntoViewer(own, "old", &old_viewer, &why));
  EXPECT_NE(why.find("reads only the fixed phrase table"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quire
