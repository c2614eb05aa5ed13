// SPDX-License-Identifier: MIT
#include "bind/markup_reader.h"

#include <optional>

#include "bind/character_line.h"
#include "bind/colour_line.h"
#include "bind/cp437_text.h"
#include "bind/header_utf8.h"
#include "bind/source_reader.h"
#include "bind/source_settings.h"
#include "bind/typography.h"
#include "book/header_limits.h"
#include "book/line_decoder.h"
#include "book/manuscript_image.h"

namespace quire {

namespace {

using H = ManuscriptHeader;

// The emphasis tags, the mark code each stands for, and its emphasis.
struct Tag {
  std::u32string_view text;
  uint8_t code;
  int kind;  // 0 bold, 1 italic, 2 underline
  bool on;
};
constexpr Tag kTags[] = {
    {U"<b>", MarkCodes::kBoldOn, 0, true},
    {U"</b>", MarkCodes::kBoldOff, 0, false},
    {U"<i>", MarkCodes::kItalicOn, 1, true},
    {U"</i>", MarkCodes::kItalicOff, 1, false},
    {U"<u>", MarkCodes::kUnderlineOn, 2, true},
    {U"</u>", MarkCodes::kUnderlineOff, 2, false},
};
constexpr const char* kTagNames[3] = {"b", "i", "u"};

bool Matches(const std::vector<SourceChar>& chars, size_t at,
             std::u32string_view text) {
  if (at + text.size() > chars.size()) return false;
  for (size_t k = 0; k < text.size(); ++k)
    if (chars[at + k].code != text[k]) return false;
  return true;
}

bool IsAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of something at chars[at] that looks like a tag ("<x>",
// "</em>") without being one of ours, or 0.
size_t UnknownTagLength(const std::vector<SourceChar>& chars, size_t at) {
  size_t k = at + 1;
  if (k < chars.size() && chars[k].code == '/') ++k;
  if (k >= chars.size() || !IsAsciiLetter(chars[k].code)) return 0;
  while (k < chars.size() && (IsAsciiLetter(chars[k].code) ||
                              (chars[k].code >= '0' && chars[k].code <= '9')))
    ++k;
  return k < chars.size() && chars[k].code == '>' ? k + 1 - at : 0;
}

// Every directive the reader knows.
constexpr std::string_view kDirectiveNames[] = {
    "title", "margin", "colours", "menu-style", "banner",
    "info",  "output", "section", "continues",
};

class MarkupReader {
 public:
  MarkupReader(const SourceOptions& options, BookSource* book,
               SourceDiagnostics* diag)
      : book_(book),
        diag_(diag),
        typography_(options.strict, diag),
        sayMarkup_(options.kindFromSource) {}

  void ReadLine(int number, std::string_view raw);
  void Finish();
  Typography& typography() { return typography_; }

 private:
  bool Fail(int column, const std::string& message) {
    diag_->Error(line_, column, message);
    return false;
  }
  bool Directive(const std::vector<SourceChar>& chars);
  bool TextLine(const std::vector<SourceChar>& chars, size_t from);
  void AddLine(BookLine line);
  // Converts chars[from..] to a header string of at most `max` bytes and,
  // in a book that keeps its characters, to `*utf8` as written.
  bool HeaderText(const std::vector<SourceChar>& chars, size_t from, size_t max,
                  const char* what, std::string* out,
                  std::string* utf8 = nullptr);
  bool Number(const std::vector<SourceChar>& chars, size_t from,
              const char* name, int max, uint8_t* out);
  // Where the markup first gives a character a meaning plain text would
  // not: a "~" taken as a page break, a line taken as a program line.
  // Said once, for a reader chosen from the source (sayMarkup_).
  void NoteMarkupMeaning(int column, bool programLine);

  BookSource* book_;
  SourceDiagnostics* diag_;
  Typography typography_;
  bool sayMarkup_;
  int meaningLine_ = 0, meaningColumn_ = 0, meaningCount_ = 0;
  bool meaningIsProgram_ = false;
  int line_ = 0;
  bool seen_[8] = {};  // directives that may appear once
  bool infoRead_ = false;
  bool continuesNext_ = false;  // .continues: the next line continues
  std::optional<size_t> pendingSection_;
};

void MarkupReader::ReadLine(int number, std::string_view raw) {
  line_ = number;
  std::vector<SourceChar> chars;
  if (!DecodeSourceLine(number, raw, &chars, diag_)) return;
  // A directive's name and the blank after it are no text: an emoji at
  // the start of its value takes no blank from them.
  size_t text = 0;
  if (!chars.empty() && chars[0].code == '.' &&
      (chars.size() < 2 || chars[1].code != '.')) {
    while (text < chars.size() && chars[text].code != ' ')
      ++text;
    if (text < chars.size()) ++text;
  }
  std::vector<SourceChar> value(chars.begin() + static_cast<long>(text),
                                chars.end());
  typography_.Prepare(&value, number);
  chars.resize(text);
  chars.insert(chars.end(), value.begin(), value.end());
  size_t from = 0;
  if (!chars.empty() && chars[0].code == '.') {
    if (chars.size() > 1 && chars[1].code == '.')
      from = 1;  // ".." writes a text line starting with a dot
    else
      return (void)Directive(chars);
  }
  if (IsColourLine(chars)) {
    BookLine line;
    if (ReadColourLine(chars, from, number, /*tabStops=*/false, &typography_,
                       diag_, &line))
      AddLine(std::move(line));
    return;
  }
  TextLine(chars, from);
}

void MarkupReader::AddLine(BookLine line) {
  line.continues = line.continues || continuesNext_;
  continuesNext_ = false;
  line.sourceLine = line_;
  book_->lines.push_back(std::move(line));
  if (pendingSection_) {
    book_->sections[*pendingSection_].firstLine =
        static_cast<int>(book_->lines.size());
    pendingSection_.reset();
  }
}

bool MarkupReader::TextLine(const std::vector<SourceChar>& chars, size_t from) {
  std::string text;
  std::vector<int> columns;
  std::vector<bool> layout;  // a tab or form feed of the source itself
  // A line with an escaped "~", "[X" or "-C-", or with a character whose
  // byte a text line reads as something else, is stored as characters
  // (character_line.h): the first such place, for messages.
  int characterColumn = 0;
  int firstMark = 0, firstTilde = 0;  // columns of what such a line refuses
  int openAt[3] = {0, 0, 0};          // column of the open tag, or 0
  auto put = [&](uint8_t b, int column, bool isLayout = false) {
    text.push_back(static_cast<char>(b));
    columns.push_back(column);
    layout.push_back(isLayout);
  };
  auto asCharacters = [&](int column) {
    if (characterColumn == 0) characterColumn = column;
  };
  for (size_t i = from; i < chars.size();) {
    const SourceChar& c = chars[i];
    if (c.code == '\\' && i + 1 < chars.size()) {
      char32_t next = chars[i + 1].code;
      if (next == '\\' || next == '<' || next == '~') {
        put(static_cast<uint8_t>(next), c.column);
        if (next == '~') asCharacters(c.column);
        i += 2;
        continue;
      }
      if (i == from &&
          (Matches(chars, i + 1, U"[X") || Matches(chars, i + 1, U"-C-"))) {
        size_t n = next == '[' ? 2 : 3;
        for (size_t k = 1; k <= n; ++k)
          put(static_cast<uint8_t>(chars[i + k].code), chars[i + k].column);
        asCharacters(c.column);
        i += n + 1;
        continue;
      }
    }
    if (c.code == '<') {
      const Tag* found = nullptr;
      for (const Tag& tag : kTags)
        if (Matches(chars, i, tag.text)) found = &tag;
      if (found) {
        if (found->on) {
          if (openAt[found->kind] == 0) openAt[found->kind] = c.column;
        } else if (openAt[found->kind] == 0) {
          diag_->Warning(line_, c.column,
                         std::string("closing tag </") +
                             kTagNames[found->kind] + "> with no <" +
                             kTagNames[found->kind] + "> open");
        } else {
          openAt[found->kind] = 0;
        }
        if (firstMark == 0) firstMark = c.column;
        put(found->code, c.column);
        i += found->text.size();
        continue;
      }
      if (size_t n = UnknownTagLength(chars, i)) {
        std::string tag;
        for (size_t k = 0; k < n; ++k)
          AppendUtf8(chars[i + k].code, &tag);
        diag_->Warning(line_, c.column,
                       "unknown tag " + tag +
                           " kept as text (tags are <b>, <i> and <u>; "
                           "\\< writes a plain \"<\")");
      }
    }
    if (c.code == '\t') {
      put(kTabByte, c.column, true);
    } else if (c.code == '\f') {
      put(kFormFeedByte, c.column, true);
    } else if (c.code == '\r') {
      return Fail(c.column, "a carriage return inside a line");
    } else if (c.code == kPageBreakMark) {
      if (firstTilde == 0) firstTilde = c.column;
      put(kPageBreakMark, c.column);
    } else {
      std::string bytes;
      if (!typography_.Append(c, line_, &bytes)) return false;
      for (char b : bytes) {
        if (MisreadInText(static_cast<uint8_t>(b))) asCharacters(c.column);
        put(static_cast<uint8_t>(b), c.column);
      }
    }
    ++i;
  }
  for (int k = 0; k < 3; ++k)
    if (openAt[k] != 0)
      diag_->Warning(line_, openAt[k],
                     std::string("<") + kTagNames[k] +
                         "> still open at the end of the line (emphasis "
                         "ends with its line)");

  if (characterColumn != 0) {
    const std::string why =
        "this line is stored as characters (because of "
        "column " +
        std::to_string(characterColumn) + ")";
    if (firstMark != 0)
      return Fail(firstMark, why + ", so it cannot hold emphasis");
    if (firstTilde != 0)
      return Fail(firstTilde, why +
                                  ", so \"~\" cannot be a page break in it; "
                                  "write \\~ for a tilde");
    // The characters as the text line would have shown them.
    std::string shown;
    std::vector<int> shownColumns;
    for (size_t k = 0; k < text.size(); ++k) {
      auto b = static_cast<uint8_t>(text[k]);
      size_t n = layout[k] && b == kTabByte ? kTabBlanks : 1;
      char ch = layout[k] ? ' ' : text[k];
      shown.append(n, ch);
      shownColumns.insert(shownColumns.end(), n, columns[k]);
    }
    AddLine(CharacterLine(shown, std::move(shownColumns), line_));
    return true;
  }

  // A program tag is stored as plain bytes: no switch or tab inside.
  if (text.starts_with(kProgramLinePrefix)) {
    size_t end = text.find(']');
    if (end == std::string::npos) end = text.size();
    for (size_t k = 0; k < end; ++k) {
      auto b = static_cast<uint8_t>(text[k]);
      if (MarkCodes::IsMark(b) || b == kTabByte)
        return Fail(columns[k], "a program tag cannot hold emphasis or a tab");
    }
  }
  if (text.starts_with(kProgramLinePrefix))
    NoteMarkupMeaning(columns.front(), /*programLine=*/true);
  for (size_t k = 0; k < text.size(); ++k)
    if (static_cast<uint8_t>(text[k]) == kPageBreakMark && !layout[k])
      NoteMarkupMeaning(columns[k], /*programLine=*/false);
  BookLine line;
  line.text = std::move(text);
  line.columns = std::move(columns);
  AddLine(std::move(line));
  return true;
}

void MarkupReader::NoteMarkupMeaning(int column, bool programLine) {
  if (meaningCount_++ > 0) return;
  meaningLine_ = line_;
  meaningColumn_ = column;
  meaningIsProgram_ = programLine;
}

bool MarkupReader::HeaderText(const std::vector<SourceChar>& chars, size_t from,
                              size_t max, const char* what, std::string* out,
                              std::string* utf8) {
  out->clear();
  // A book that keeps its characters keeps them here too, `max` counting
  // characters; the header's own field holds as much of their code page
  // 437 form as fits.
  const bool keep = book_->utf8 && utf8 != nullptr;
  if (keep) utf8->clear();
  for (size_t i = from; i < chars.size(); ++i) {
    // A carriage return here is a line end of a source that uses no line
    // feeds: taken as a character it would swallow the lines after it.
    if (chars[i].code == '\r')
      return Fail(chars[i].column, "a carriage return inside a line");
    std::string bytes;
    if (keep) {
      // Kept as written, so nothing is replaced: the form is for readers
      // of the header alone.
      AppendUtf8(chars[i].code, utf8);
      if (uint8_t b; typography_.cp437().ToByte(chars[i].code, &b))
        bytes.push_back(static_cast<char>(b));
      else
        bytes = typography_.PlainForm(chars[i].code);
    } else if (!typography_.AppendCp437(chars[i], line_, &bytes)) {
      // Header strings are code page 437 in every other book.
      return false;
    }
    if (keep ? CharacterCount(*utf8) > max : out->size() + bytes.size() > max)
      return Fail(chars[i].column, std::string(what) + " longer than " +
                                       std::to_string(max) + " characters");
    *out += bytes;
  }
  if (out->size() > max) out->resize(max);
  return true;
}

bool MarkupReader::Number(const std::vector<SourceChar>& chars, size_t from,
                          const char* name, int max, uint8_t* out) {
  // Blanks and tabs around the number are no part of it (an editor may
  // leave one).
  auto blank = [&](size_t i) {
    return chars[i].code == ' ' || chars[i].code == '\t';
  };
  size_t end = chars.size();
  while (end > from && blank(end - 1))
    --end;
  while (from < end && blank(from))
    ++from;
  int column = from < chars.size()
                   ? chars[from].column
                   : (chars.empty() ? 1 : chars.back().column + 1);
  long value = 0;
  bool ok = from < end;
  for (size_t i = from; i < end && ok; ++i) {
    char32_t d = chars[i].code;
    ok = d >= '0' && d <= '9';
    value = std::min(value * 10 + long(d - '0'), 100000L);
  }
  if (!ok || value > max)
    return Fail(column,
                std::string(ok ? "number out of range" : "not a number") +
                    ": ." + name + " takes 0 to " + std::to_string(max));
  *out = static_cast<uint8_t>(value);
  return true;
}

bool MarkupReader::Directive(const std::vector<SourceChar>& chars) {
  size_t nameEnd = 1;
  while (nameEnd < chars.size() && chars[nameEnd].code != ' ')
    ++nameEnd;
  std::string name;
  for (size_t i = 1; i < nameEnd; ++i)
    AppendUtf8(chars[i].code, &name);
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
    book_->titleSet = true;
    return HeaderText(chars, arg, H::kTitleMax, "title", &book_->title,
                      &book_->titleUtf8);
  }
  if (name == "margin")
    return Number(chars, arg, "margin", kMaxLeftMargin, &book_->margin);
  if (name == "colours")
    return Number(chars, arg, "colours", kMaxColourScheme, &book_->colours);
  if (name == "menu-style")
    return Number(chars, arg, "menu-style", kMaxMenuStyle, &book_->menuStyle);
  if (name == "banner") {
    if (book_->banner.size() == H::kMaxBannerLines)
      return Fail(1, "more than " + std::to_string(H::kMaxBannerLines) +
                         " banner lines");
    book_->banner.emplace_back();
    book_->bannerUtf8.resize(book_->banner.size());
    return HeaderText(chars, arg, H::kBannerLineMax, "banner line",
                      &book_->banner.back(), &book_->bannerUtf8.back());
  }
  if (name == "info") {
    // The source's info lines replace those of the command line.
    if (!infoRead_) {
      book_->info.clear();
      book_->infoUtf8.clear();
    }
    infoRead_ = true;
    if (book_->info.size() == H::kMaxInfoLines)
      return Fail(
          1, "more than " + std::to_string(H::kMaxInfoLines) + " info lines");
    book_->info.emplace_back();
    book_->infoUtf8.resize(book_->info.size());
    return HeaderText(chars, arg, H::kInfoLineMax, "info line",
                      &book_->info.back(), &book_->infoUtf8.back());
  }
  if (name == "output") {
    std::string value;
    for (size_t i = arg; i < chars.size(); ++i)
      AppendUtf8(chars[i].code, &value);
    // As for the numbers, blanks around the word are no part of it.
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    if (int rights = OutputRightsForWord(value); rights >= 0) {
      book_->output = static_cast<uint8_t>(rights);
      return true;
    }
    return Fail(arg < chars.size() ? chars[arg].column : 1,
                ".output takes " + std::string(kOutputRightsList));
  }
  // The next line continues the one before after a soft break, as a line
  // quire-bind made by wrapping does (--dump writes it so).
  if (name == "continues") {
    continuesNext_ = true;
    return true;
  }
  if (name == "section") {
    if (pendingSection_)
      return Fail(1, "section \"" + book_->sections[*pendingSection_].title +
                         "\" has no lines");
    if (book_->sections.size() == H::kMaxSections)
      return Fail(1,
                  "more than " + std::to_string(H::kMaxSections) + " sections");
    book_->sections.emplace_back();
    book_->sections.back().sourceLine = line_;
    pendingSection_ = book_->sections.size() - 1;
    return HeaderText(chars, arg, H::kSectionTitleMax, "section title",
                      &book_->sections.back().title,
                      &book_->sections.back().titleUtf8);
  }
  return Fail(1, "unknown directive \"." + name +
                     "\" (a text line starting with a dot is written with "
                     "two)");
}

void MarkupReader::Finish() {
  if (pendingSection_) {
    line_ = book_->sections[*pendingSection_].sourceLine;
    Fail(1, "section \"" + book_->sections[*pendingSection_].title +
                "\" has no lines");
  }
  if (sayMarkup_ && meaningCount_ > 0) {
    const int more = meaningCount_ - 1;
    diag_->Warning(
        meaningLine_, meaningColumn_,
        std::string(meaningIsProgram_
                        ? "read as markup, this line is a program line"
                        : "read as markup, \"~\" is a page break") +
            (more == 0   ? ""
             : more == 1 ? " (and 1 more page break or program line)"
                         : " (and " + std::to_string(more) +
                               " more page breaks or program lines)") +
            "; write \\~ for a tilde and \\[X for the characters, bind "
            "with --plain to take every line as written, or with --markup "
            "to say markup is meant");
  }
  typography_.ReportReplacements();
}

}  // namespace

bool IsKnownDirective(std::string_view line) {
  if (!line.starts_with('.')) return false;
  line.remove_prefix(1);
  std::string_view name = line.substr(0, line.find(' '));
  for (std::string_view known : kDirectiveNames)
    if (name == known) return true;
  return false;
}

bool ReadMarkupSource(const std::string& file, std::string_view text,
                      const SourceOptions& options, BookSource* book,
                      SourceDiagnostics* diag) {
  *book = BookSource();
  book->file = file;
  ApplySourceSettings(options, book);  // the directives below win
  const int before = diag->errorCount();
  MarkupReader reader(options, book, diag);
  if (!options.cp437 && NeedsUnicode(text, reader.typography().cp437())) {
    book->utf8 = true;
    reader.typography().KeepAsWritten(&book->unicode);
  }
  ForEachSourceLine(text, [&](int number, std::string_view line) {
    reader.ReadLine(number, line);
  });
  reader.Finish();
  FinishBookSource(options, /*defaultWrap=*/0, book, diag);
  return diag->errorCount() == before;
}

}  // namespace quire
