/*
 * Reads marked-up source text into a BookSource, one line at a time, and stops at the first error
 * with a "file:line:column: message" text. ReadBookSource splits the text at line feeds and hands
 * each piece to a Reader, which treats it as a directive, a line of coloured cells or a text line.
 * Directives fill in the book's settings, while both kinds of line go through AddLine, which also
 * gives a waiting section its first line. Finish has to run after the last line, because only then
 * is it known that a section at the end stayed empty. The default title comes last, once it is
 * clear that no directive set one.
 */
#include "bind/book_source.h"

#include <cstdio>
#include <optional>

#include "bind/cp437_text.h"
#include "viewer/line_decoder.h"
#include "viewer/manuscript_image.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

constexpr char32_t kEsc = 0x1B;

// Writes at least four hex digits, so 0xE9 becomes "U+00E9". The buffer has room for the eight
// digits a 32-bit value can need.
std::string CodeName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// The emphasis tags and the mark code each stands for.
struct Tag {
  std::u32string_view text;
  uint8_t code;
};
// No tag is the beginning of another, so the order of the entries does not matter. The comparison
// is exact: "<B>" is not a tag.
constexpr Tag kTags[] = {
    {U"<b>", MarkCodes::kBoldOn},      {U"</b>", MarkCodes::kBoldOff},
    {U"<i>", MarkCodes::kItalicOn},    {U"</i>", MarkCodes::kItalicOff},
    {U"<u>", MarkCodes::kUnderlineOn}, {U"</u>", MarkCodes::kUnderlineOff},
};

// Keeps the state that lasts from one source line to the next. The file name, the book and the
// error string belong to the caller and must outlive the reader.
class Reader {
 public:
  Reader(const std::string& file, BookSource* book, std::string* err)
      : file_(file), book_(book), err_(err) {}

  bool ReadLine(int number, std::string_view raw);
  bool Finish();

 private:
  // Returns false in every case, so that a caller can report and leave in one statement. The line
  // number is taken from line_, which must be set before anything can fail.
  bool Fail(int column, const std::string& message) {
    *err_ = file_ + ":" + std::to_string(line_) + ":" +
            std::to_string(column) + ": " + message;
    return false;
  }
  bool Directive(const std::vector<SourceChar>& chars);
  bool TextLine(const std::vector<SourceChar>& chars, size_t from);
  bool CellLine(const std::vector<SourceChar>& chars, size_t from);
  bool AddLine(BookLine line);
  // Converts chars[from..] to a header string of at most `max` bytes.
  bool HeaderText(const std::vector<SourceChar>& chars, size_t from,
                  size_t max, const char* what, std::string* out);
  bool Number(const std::vector<SourceChar>& chars, size_t from,
              const char* name, int max, uint8_t* out);
  bool Byte(const SourceChar& c, uint8_t* b) {
    if (cp437_.ToByte(c.code, b)) return true;
    return Fail(c.column, "character " + CodeName(c.code) +
                              " has no code page 437 form");
  }

  const std::string& file_;
  BookSource* book_;
  std::string* err_;
  Cp437Text cp437_;
  int line_ = 0;
  // Indexed by the position of the name in kOnce (see Directive).
  bool seen_[8] = {};  // directives that may appear once
  // The section whose first line has not come yet. It is an index because a pointer would dangle
  // once the vector of sections grows.
  std::optional<size_t> pendingSection_;
};

bool Reader::ReadLine(int number, std::string_view raw) {
  line_ = number;
  // Takes off one carriage return, the rest of a CR LF line end. Another one before it stays in
  // the line and is refused later.
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  std::vector<SourceChar> chars;
  int bad = 0;
  if (!DecodeUtf8(raw, &chars, &bad)) return Fail(bad, "invalid UTF-8");
  size_t from = 0;
  // A byte order mark is skipped only at the very start of the source. Elsewhere the character is
  // handled like any other.
  if (number == 1 && !chars.empty() && chars[0].code == 0xFEFF) from = 1;
  if (chars.size() > from && chars[from].code == '.') {
    // Only the first dot is dropped: "..x" is stored as ".x" and "..." as "..".
    if (chars.size() > from + 1 && chars[from + 1].code == '.')
      ++from;  // ".." writes a text line starting with a dot
    else
      return Directive(std::vector<SourceChar>(chars.begin() + from,
                                               chars.end()));
  }
  // One escape character anywhere makes the whole line a cell line. Emphasis tags and "\<" are
  // then not interpreted but stored as the characters they are.
  for (size_t i = from; i < chars.size(); ++i)
    if (chars[i].code == kEsc) return CellLine(chars, from);
  return TextLine(chars, from);
}

bool Reader::AddLine(BookLine line) {
  // Tested before the line is added, so a book of exactly kMaxLines lines is accepted.
  if (book_->lines.size() >= static_cast<size_t>(H::kMaxLines))
    return Fail(1, "more than " + std::to_string(H::kMaxLines) + " lines");
  line.sourceLine = line_;
  book_->lines.push_back(std::move(line));
  // The line is already in the book here, so the size is its 1-based number: a section that stands
  // before the first line gets firstLine 1.
  if (pendingSection_) {
    book_->sections[*pendingSection_].firstLine =
        static_cast<int>(book_->lines.size());
    pendingSection_.reset();
  }
  return true;
}

bool Reader::TextLine(const std::vector<SourceChar>& chars, size_t from) {
  BookLine line;
  size_t width = 0;  // decoded length, tabs as eight
  // The one place where a text line grows. It adds a byte and its column together, so columns[k]
  // belongs to text[k], which the check of the program tag below relies on. A mark code counts one
  // towards the width, like a character.
  auto put = [&](uint8_t b, int column) {
    line.text.push_back(static_cast<char>(b));
    line.columns.push_back(column);
    width += b == kTabByte ? kTabBlanks : 1;
    if (width > kMaxLineText)
      return Fail(column, "line longer than " + std::to_string(kMaxLineText) +
                              " characters");
    return true;
  };
  for (size_t i = from; i < chars.size();) {
    const SourceChar& c = chars[i];
    // "\<b>" gives the three characters "<b>" and no switch. A backslash before anything else is
    // an ordinary character.
    if (c.code == '\\' && i + 1 < chars.size() && chars[i + 1].code == '<') {
      if (!put('<', c.column)) return false;
      i += 2;
      continue;
    }
    // A "<" that begins none of the tags falls through and is stored as itself, so "a < b" needs
    // no escape.
    if (c.code == '<') {
      const Tag* found = nullptr;
      for (const Tag& tag : kTags) {
        if (i + tag.text.size() > chars.size()) continue;
        bool match = true;
        for (size_t k = 0; k < tag.text.size() && match; ++k)
          match = chars[i + k].code == tag.text[k];
        if (match) found = &tag;
      }
      // The whole tag becomes a single byte, with the column of its "<".
      if (found) {
        if (!put(found->code, c.column)) return false;
        i += found->text.size();
        continue;
      }
    }
    uint8_t b;
    if (c.code == '\t') {
      b = kTabByte;
    } else if (c.code == '\f') {
      b = kFormFeedByte;
    } else if (c.code == '\r' || c.code == '\n') {
      return Fail(c.column, "a carriage return inside a line");
    } else {
      if (!Byte(c, &b)) return false;
      // Bytes that stored text reads as something else than a character.
      const char* meaning = nullptr;
      // A character can convert to a byte that has a meaning of its own in stored text. Storing it
      // would change how the line reads, so it is refused; real tabs, form feeds and tags took the
      // branches above and do not get here.
      if (MarkCodes::IsMark(b)) meaning = "an emphasis switch";
      if (b == kLineEndByte) meaning = "the end of a line";
      if (b == kTabByte) meaning = "a tab";
      if (b == kFormFeedByte) meaning = "a form feed";
      if (meaning)
        return Fail(c.column, "character " + CodeName(c.code) +
                                  " is a byte that stored text reads as " +
                                  meaning);
    }
    if (!put(b, c.column)) return false;
    ++i;
  }
  // A program tag is stored as plain bytes: no switch or tab inside.
  if (line.text.starts_with(kProgramLinePrefix)) {
    // Without a closing bracket the whole line counts as the tag. Behind the bracket, emphasis and
    // tabs are allowed.
    size_t end = line.text.find(']');
    if (end == std::string::npos) end = line.text.size();
    for (size_t k = 0; k < end; ++k) {
      auto b = static_cast<uint8_t>(line.text[k]);
      if (MarkCodes::IsMark(b) || b == kTabByte)
        return Fail(line.columns[k],
                    "a program tag cannot hold emphasis or a tab");
    }
  }
  return AddLine(std::move(line));
}

// Turns colour sequences into an attribute for each cell that follows them. Every line starts
// again in 7 on 0; no colour carries over from the line before.
bool Reader::CellLine(const std::vector<SourceChar>& chars, size_t from) {
  BookLine line;
  line.isCells = true;
  line.normalCells = true;
  // PC colour numbers for the ANSI colour order.
  static constexpr uint8_t kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = 7, bg = 0;
  bool bold = false;
  // The background goes into the high four bits and the foreground into the low four, with bold as
  // bit 3. "ESC[1;31;44m" gives fg 4 and bg 1, so the attribute is 1Ch.
  auto attribute = [&] {
    return static_cast<uint8_t>(bg << 4 | (bold ? fg | 8 : fg));
  };
  for (size_t i = from; i < chars.size();) {
    const SourceChar& c = chars[i];
    if (c.code == kEsc) {
      size_t k = i + 1;
      if (k >= chars.size() || chars[k].code != '[')
        return Fail(c.column, "only colour sequences (ESC [ ... m) may "
                              "stand in a line");
      // Starting with one 0 makes a missing number count as 0: "ESC[m" is a reset, and "ESC[;31m"
      // is a reset followed by 31.
      std::vector<int> params{0};
      bool empty = true;
      for (++k; k < chars.size() && chars[k].code != 'm'; ++k) {
        char32_t d = chars[k].code;
        if (d == ';') {
          params.push_back(0);
        } else if (d >= '0' && d <= '9') {
          // The cap keeps a long run of digits from overflowing. 1000 is no accepted parameter, so
          // such a number is still refused below.
          params.back() = std::min(params.back() * 10 + int(d - '0'), 1000);
          empty = false;
        } else {
          return Fail(c.column, "only colour sequences (ESC [ ... m) may "
                                "stand in a line");
        }
      }
      if (k >= chars.size())
        return Fail(c.column, "colour sequence without its final \"m\"");
      // Applied from left to right, so a 0 undoes what stands before it in the same sequence.
      for (int p : params) {
        if (p == 0) {
          fg = 7, bg = 0, bold = false;
        } else if (p == 1) {
          bold = true;
        } else if (p == 22) {
          bold = false;
        } else if (p == 39) {
          fg = 7;
        } else if (p == 49) {
          bg = 0;
        } else if (p >= 30 && p <= 37) {
          fg = kPc[p - 30];
        } else if (p >= 90 && p <= 97) {
          // The bright bit is part of fg here, so a later 22 takes away bold but not this
          // brightness.
          fg = kPc[p - 90] | 8;
        } else if (p >= 40 && p <= 47) {
          bg = kPc[p - 40];
        } else if (p >= 100 && p <= 107) {
          bg = kPc[p - 100] | 8;
        } else {
          return Fail(c.column,
                      "colour sequence parameter " + std::to_string(p) +
                          " is not one of 0, 1, 22, 30-37, 39, 40-47, 49, "
                          "90-97, 100-107");
        }
        // Even a parameter that restores a default, such as 39, clears the flag; only resets leave
        // it set.
        if (p != 0) line.normalCells = false;
      }
      (void)empty;
      i = k + 1;
      continue;
    }
    int copies = 1;
    uint8_t b;
    if (c.code == '\t') {
      b = ' ';
      // A tab is always kTabBlanks blanks, wherever in the line it stands. They carry the current
      // attribute, so a background runs through them.
      copies = kTabBlanks;
    } else if (!Byte(c, &b)) {
      return false;
    }
    for (int n = 0; n < copies; ++n) line.cells.push_back({attribute(), b});
    if (line.cells.size() > kMaxLineText)
      return Fail(c.column, "line longer than " + std::to_string(kMaxLineText) +
                                " characters");
    ++i;
  }
  return AddLine(std::move(line));
}

// Used for titles, banner lines and info lines. An argument of exactly `max` characters passes,
// and the error names the column of the first one too many. An empty argument gives an empty
// string, not an error.
bool Reader::HeaderText(const std::vector<SourceChar>& chars, size_t from,
                        size_t max, const char* what, std::string* out) {
  out->clear();
  for (size_t i = from; i < chars.size(); ++i) {
    if (out->size() == max)
      return Fail(chars[i].column, std::string(what) + " longer than " +
                                       std::to_string(max) + " characters");
    // A carriage return here is a line end of a source that uses no line
    // feeds: taken as a character it would swallow the lines after it.
    if (chars[i].code == '\r')
      return Fail(chars[i].column, "a carriage return inside a line");
    uint8_t b;
    if (!Byte(chars[i], &b)) return false;
    out->push_back(static_cast<char>(b));
  }
  return true;
}

bool Reader::Number(const std::vector<SourceChar>& chars, size_t from,
                    const char* name, int max, uint8_t* out) {
  // When the number is missing, the message points just past the end of the line: for ".margin"
  // that is column 8.
  int column = from < chars.size() ? chars[from].column
                                   : (chars.empty() ? 1 : chars.back().column + 1);
  long value = 0;
  bool ok = from < chars.size();
  for (size_t i = from; i < chars.size() && ok; ++i) {
    char32_t d = chars[i].code;
    ok = d >= '0' && d <= '9';
    // The cap prevents overflow and stays above every limit in use. What a non-digit adds here
    // does not matter, since `ok` is tested first.
    value = std::min(value * 10 + long(d - '0'), 100000L);
  }
  // An empty argument, a sign or a trailing blank fails as well as a number that is too large.
  // `*out` is written only after this test.
  if (!ok || value > max)
    return Fail(column, std::string("number out of range: .") + name +
                            " takes 0 to " + std::to_string(max));
  *out = static_cast<uint8_t>(value);
  return true;
}

// chars[0] is the dot, also when a byte order mark stood before it, because ReadLine passes a copy
// that starts there.
bool Reader::Directive(const std::vector<SourceChar>& chars) {
  size_t nameEnd = 1;
  while (nameEnd < chars.size() && chars[nameEnd].code != ' ') ++nameEnd;
  std::string name;
  for (size_t i = 1; i < nameEnd; ++i) AppendUtf8(chars[i].code, &name);
  // Further blanks belong to the argument, so a title may start with blanks. When nothing follows
  // the name, the next line pulls the index back to the end and the argument is empty.
  size_t arg = nameEnd + 1;  // past the one blank
  if (arg > chars.size()) arg = chars.size();

  static constexpr const char* kOnce[] = {"title", "margin", "colours",
                                          "menu-style", "output"};
  for (int k = 0; k < 5; ++k)
    if (name == kOnce[k]) {
      if (seen_[k]) return Fail(1, "." + name + " given twice");
      seen_[k] = true;
    }

  if (name == "title") {
    // Set even for an empty title, which then stays empty instead of being replaced by the file's
    // name.
    book_->titleSet = true;
    return HeaderText(chars, arg, H::kTitleMax, "title", &book_->title);
  }
  if (name == "margin") return Number(chars, arg, "margin", 80, &book_->margin);
  if (name == "colours")
    return Number(chars, arg, "colours", 18, &book_->colours);
  if (name == "menu-style")
    return Number(chars, arg, "menu-style", 50, &book_->menuStyle);
  if (name == "banner") {
    // The limit is tested before an entry is added, so HeaderText has a fresh last element to
    // write into.
    if (book_->banner.size() == H::kMaxBannerLines)
      return Fail(1, "more than " + std::to_string(H::kMaxBannerLines) +
                         " banner lines");
    book_->banner.emplace_back();
    return HeaderText(chars, arg, H::kBannerLineMax, "banner line",
                      &book_->banner.back());
  }
  if (name == "info") {
    if (book_->info.size() == H::kMaxInfoLines)
      return Fail(1, "more than " + std::to_string(H::kMaxInfoLines) +
                         " info lines");
    book_->info.emplace_back();
    return HeaderText(chars, arg, H::kInfoLineMax, "info line",
                      &book_->info.back());
  }
  if (name == "output") {
    std::string value;
    for (size_t i = arg; i < chars.size(); ++i) AppendUtf8(chars[i].code, &value);
    static constexpr const char* kValues[] = {"none", "print", "file", "both"};
    // The position in kValues is the stored value: none 0, print 1, file 2, both 3. The whole
    // argument must match, so a trailing blank is an error.
    for (int v = 0; v < 4; ++v)
      if (value == kValues[v]) {
        book_->output = static_cast<uint8_t>(v);
        return true;
      }
    return Fail(arg < chars.size() ? chars[arg].column : 1,
                ".output takes none, print, file or both");
  }
  if (name == "section") {
    // The section before must have received a line by now; otherwise its firstLine would stay 0.
    if (pendingSection_)
      return Fail(1, "section \"" +
                         book_->sections[*pendingSection_].title +
                         "\" has no lines");
    if (book_->sections.size() == H::kMaxSections)
      return Fail(1, "more than " + std::to_string(H::kMaxSections) +
                         " sections");
    book_->sections.emplace_back();
    book_->sections.back().sourceLine = line_;
    pendingSection_ = book_->sections.size() - 1;
    return HeaderText(chars, arg, H::kSectionTitleMax, "section title",
                      &book_->sections.back().title);
  }
  return Fail(1, "unknown directive \"." + name +
                     "\" (a text line starting with a dot is written with "
                     "two)");
}

bool Reader::Finish() {
  if (pendingSection_) {
    // The message should point at the directive, not at the end of the source, so the line number
    // goes back to where the section was declared.
    line_ = book_->sections[*pendingSection_].sourceLine;
    return Fail(1, "section \"" + book_->sections[*pendingSection_].title +
                       "\" has no lines");
  }
  return true;
}

// The file name without directory and extension, as code page 437.
std::string DefaultTitle(const std::string& file) {
  std::string base = file.substr(file.find_last_of('/') + 1);
  size_t dot = base.find_last_of('.');
  // The test for a dot at 0 keeps a name like ".notes" whole. Only the last extension goes:
  // "a.b.txt" becomes "a.b".
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  std::vector<SourceChar> chars;
  int bad;
  Cp437Text cp437;
  std::string title;
  // A name that is not valid UTF-8 gives an empty title and no error.
  if (!DecodeUtf8(base, &chars, &bad)) chars.clear();
  for (const SourceChar& c : chars) {
    if (title.size() == H::kTitleMax) break;
    uint8_t b;
    // A character without a code page 437 form, or with one below 20h, becomes "?". A long name is
    // cut at kTitleMax, where a title from a directive would be refused.
    title.push_back(cp437.ToByte(c.code, &b) && b >= 0x20 ? static_cast<char>(b)
                                                          : '?');
  }
  return title;
}

}  // namespace

// `*book` is emptied first, and after a failure it holds what was read up to the error.
bool ReadBookSource(const std::string& file, std::string_view text,
                    BookSource* book, std::string* err) {
  *book = BookSource();
  book->file = file;
  Reader reader(file, book, err);
  int number = 0;
  // A line feed at the end starts no further line: "a\nb\n" and "a\nb" both give two lines. An
  // empty text gives a book without lines and is no error.
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!reader.ReadLine(++number, line)) return false;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (!reader.Finish()) return false;
  if (!book->titleSet) book->title = DefaultTitle(file);
  return true;
}

}  // namespace quire
