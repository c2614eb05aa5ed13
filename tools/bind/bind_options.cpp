// SPDX-License-Identifier: MIT
#include "bind/bind_options.h"

#include <getopt.h>

#include <cstdlib>
#include <string_view>

#include "bind/cp437_text.h"
#include "bind/source_settings.h"
#include "book/header_limits.h"
#include "book/manuscript_image.h"
#include "licence_notice.h"

#ifndef QUIRE_VERSION
#define QUIRE_VERSION "0"
#endif

namespace quire {

namespace {

using H = ManuscriptHeader;

// The kinds of value an option takes.
enum class Value {
  None,          // a switch
  File,          // a file name
  Number,        // a whole number min..max
  Columns,       // optional: 0, or a width min..max
  Text,          // UTF-8 text of at most max characters as the book holds it
  BookOrRights,  // -o: a file name; --output: that or none|print|file|both
};

// What the parse has gathered beyond the request: what the cross-checks
// after the options need.
struct Parse {
  BindRequest* r = nullptr;
  std::string rightsWord;  // --output's none, print, file or both
  std::string kindWord;    // the first of --markup, --plain, --markdown
  std::string secondKindWord;
  std::string dumpBook;  // --dump's book
  bool dump = false, check = false, help = false, version = false;
  bool settingGiven = false, wrapGiven = false;
};

// One option's value once its kind and range are checked: `text` as given
// (null for an option without one), `number` for Number and Columns.
struct Given {
  const char* text;
  int number;
  bool longForm;  // written --name, not -x
};

// One option. `help` is its line in --help; "%r" there stands for its
// range, a '\n' goes on in the help column.
struct OptionRow {
  const char* name;
  char letter;  // the short form, or 0
  Value value;
  int min, max;           // Number, Columns: the range; Text: max characters
  const char* valueName;  // in --help: --name=VALUE
  const char* help;
  bool (*take)(Parse& p, const Given& v, std::string* mistake);
};

bool SourceKindOption(Parse& p, SourceKind kind, const char* word) {
  if (p.kindWord.empty()) {
    p.kindWord = word;
    p.r->kind = kind;
  } else if (p.kindWord != word && p.secondKindWord.empty()) {
    p.secondKindWord = word;
  }
  return true;
}

constexpr const char* kOutputValues =
    " (--output=none, print, file or both says what the reader may do; any "
    "other value names the book)";

constexpr OptionRow kOptions[] = {
    {"output", 'o', Value::BookOrRights, 0, 0, "BOOK",
     "the executable to write (replaced only on success)",
     [](Parse& p, const Given& v, std::string* mistake) {
       // --output names what the reader may do with the text when its value
       // says none, print, file or both; otherwise it is the book.
       if (int rights = OutputRightsForWord(v.text);
           v.longForm && rights >= 0) {
         p.r->options.output = rights;
         p.rightsWord = v.text;
         p.settingGiven = true;
         return true;
       }
       const std::string_view name = v.text;
       if (name == "-") {
         *mistake = "-o -: a book is an executable file; name one";
         return false;
       }
       // A second name is refused rather than taking the place of the
       // first: a mistyped --output=prnt would otherwise bind elsewhere.
       if (!p.r->book.empty() && p.r->book != name) {
         *mistake =
             "two books given: " + p.r->book + ", " + v.text + kOutputValues;
         return false;
       }
       p.r->book = v.text;
       return true;
     }},
    {"markup", 0, Value::None, 0, 0, nullptr,
     "the source is markup: directives, tags, \"~\" page breaks",
     [](Parse& p, const Given&, std::string*) {
       return SourceKindOption(p, SourceKind::Markup, "--markup");
     }},
    {"plain", 0, Value::None, 0, 0, nullptr,
     "the source is plain text, every line as written",
     [](Parse& p, const Given&, std::string*) {
       return SourceKindOption(p, SourceKind::Plain, "--plain");
     }},
    {"markdown", 0, Value::None, 0, 0, nullptr, "the source is Markdown",
     [](Parse& p, const Given&, std::string*) {
       return SourceKindOption(p, SourceKind::Markdown, "--markdown");
     }},
    {"wrap", 0, Value::Columns, SourceOptions::kMinWrap,
     SourceOptions::kMaxWrap, "COLS",
     "reflow lines wider than COLS (%r) columns; no\n"
     "COLS: the screen's 80 minus the margin; 0: never\n"
     "(plain text wraps so unless told otherwise)",
     [](Parse& p, const Given& v, std::string*) {
       p.wrapGiven = true;
       p.r->options.wrap = v.number;
       return true;
     }},
    {"strict", 0, Value::None, 0, 0, nullptr,
     "refuse characters code page 437 lacks instead of\nreplacing them",
     [](Parse& p, const Given&, std::string*) {
       p.r->options.strict = true;
       return true;
     }},
    {"cp437", 0, Value::None, 0, 0, nullptr,
     "replace what code page 437 lacks, as for code page\n437 printers "
     "and files, rather than keep it",
     [](Parse& p, const Given&, std::string*) {
       p.r->options.cp437 = true;
       return true;
     }},
    {"check", 0, Value::None, 0, 0, nullptr,
     "read and report the source, write nothing",
     [](Parse& p, const Given&, std::string*) {
       p.check = true;
       return true;
     }},
    {"section-level", 0, Value::Number, 1, 6, "N",
     "Markdown: headings of level %r start sections\n"
     "(default: the two highest levels used)",
     [](Parse& p, const Given& v, std::string*) {
       p.r->options.sectionLevel = v.number;
       p.settingGiven = true;
       return true;
     }},
    {"margin", 0, Value::Number, 0, kMaxLeftMargin, "N",
     "blank columns before every line (%r; Markdown: 2)",
     [](Parse& p, const Given& v, std::string*) {
       p.r->options.margin = v.number;
       p.settingGiven = true;
       return true;
     }},
    {"title", 0, Value::Text, 0, H::kTitleMax, "TEXT",
     "the book's title (at most %r characters)",
     [](Parse& p, const Given& v, std::string*) {
       p.r->options.titleGiven = true;
       p.r->options.title = v.text;
       p.settingGiven = true;
       return true;
     }},
    {"colours", 0, Value::Number, 0, kMaxColourScheme, "N",
     "the book's colour scheme (%r)",
     [](Parse& p, const Given& v, std::string*) {
       p.r->options.colours = v.number;
       p.settingGiven = true;
       return true;
     }},
    {"menu-style", 0, Value::Number, 0, kMaxMenuStyle, "N",
     "the section menu's colours and strips (%r)",
     [](Parse& p, const Given& v, std::string*) {
       p.r->options.menuStyle = v.number;
       p.settingGiven = true;
       return true;
     }},
    {"info", 0, Value::Text, 0, H::kInfoLineMax, "TEXT",
     "a line of the information box (up to 10 times)\n"
     "(in a markup source a directive of the same name\n"
     "wins over these six)",
     [](Parse& p, const Given& v, std::string* mistake) {
       if (p.r->options.info.size() == static_cast<size_t>(H::kMaxInfoLines)) {
         *mistake = "--info may be given at most " +
                    std::to_string(H::kMaxInfoLines) + " times";
         return false;
       }
       p.r->options.info.push_back(v.text);
       p.settingGiven = true;
       return true;
     }},
    {"viewer", 0, Value::File, 0, 0, "VIEWER", "the viewer to copy",
     [](Parse& p, const Given& v, std::string*) {
       p.r->viewer = v.text;
       return true;
     }},
    {"map", 0, Value::File, 0, 0, "FILE",
     "write which book line each source line became\n(- for standard "
     "output)",
     [](Parse& p, const Given& v, std::string*) {
       p.r->map = v.text;
       return true;
     }},
    {"dump", 0, Value::File, 0, 0, "BOOK", "print BOOK's book as source",
     [](Parse& p, const Given& v, std::string*) {
       p.dump = true;
       p.dumpBook = v.text;
       return true;
     }},
    {"help", 'h', Value::None, 0, 0, nullptr, "show this help",
     [](Parse& p, const Given&, std::string*) {
       p.help = true;
       return true;
     }},
    {"version", 0, Value::None, 0, 0, nullptr,
     "show the version and the licence",
     [](Parse& p, const Given&, std::string*) {
       p.version = true;
       return true;
     }},
};
constexpr int kOptionCount = static_cast<int>(std::size(kOptions));

// getopt_long's code for row k: its letter, or a code past every byte.
int CodeOf(int k) {
  return kOptions[k].letter != 0 ? kOptions[k].letter : 256 + k;
}

int RowOfCode(int code) {
  for (int k = 0; k < kOptionCount; ++k)
    if (CodeOf(k) == code) return k;
  return -1;
}

std::string Range(const OptionRow& row) {
  return std::to_string(row.min) + " to " + std::to_string(row.max);
}

// What the option's value must be, as messages say it.
std::string WhatItTakes(const OptionRow& row, bool longForm) {
  switch (row.value) {
    case Value::None:
      return "no value";
    case Value::File:
      return "a file name";
    case Value::Number:
      return "a number, " + Range(row);
    case Value::Columns:
      return "0 (no wrapping) or " + Range(row) + " columns";
    case Value::Text:
      return "UTF-8 text of at most " + std::to_string(row.max) + " characters";
    case Value::BookOrRights:
      return longForm ? "a file name, or " + std::string(kOutputRightsList)
                      : "a file name";
  }
  return "";
}

// The value of a Number or Columns option when it is a whole number in
// its range.
bool ReadNumber(const OptionRow& row, const char* text, int* out) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (*text < '0' || *text > '9' || *end != '\0') return false;
  const bool inRange =
      (n >= row.min && n <= row.max) || (row.value == Value::Columns && n == 0);
  if (!inRange) return false;
  *out = static_cast<int>(n);
  return true;
}

// What is wrong with `text` as the value of --NAME, a field of `max`
// characters as the book holds them, or "" when nothing is.
std::string FieldMistake(const std::string& name, const std::string& text,
                         size_t max) {
  const std::string mistake = "--" + name + " takes UTF-8 text of at most " +
                              std::to_string(max) + " characters";
  std::vector<SourceChar> chars;
  int bad;
  if (!DecodeUtf8(text, &chars, &bad)) return mistake;
  if (SettingText(text).size() <= max) return "";
  // Replacements may make a text that fits too long.
  if (chars.size() <= max)
    return mistake +
           " (a character code page 437 lacks counts as its plain "
           "form: U+2014 as --, U+2122 as (TM))";
  return mistake;
}

// Checks the value of row `k` by its kind and range and hands it to the
// row. `longForm`: the option was written --name, not -x.
bool TakeOption(Parse& p, int k, const char* text, bool longForm,
                std::string* mistake) {
  const OptionRow& row = kOptions[k];
  const std::string name =
      longForm ? std::string("--") + row.name : std::string("-") + row.letter;
  Given v{text, 0, longForm};
  switch (row.value) {
    case Value::None:
      break;
    case Value::File:
    case Value::BookOrRights:
      if (*text == '\0') {
        *mistake = name + " needs " + WhatItTakes(row, longForm);
        return false;
      }
      break;
    case Value::Columns:
      if (!text) {
        v.number = SourceOptions::kWrapScreen;
        break;
      }
      [[fallthrough]];
    case Value::Number:
      if (*text == '\0') {
        *mistake = name + " needs " + WhatItTakes(row, longForm);
        return false;
      }
      if (!ReadNumber(row, text, &v.number)) {
        std::string range = row.value == Value::Columns
                                ? WhatItTakes(row, longForm)
                                : Range(row);
        *mistake = name + " takes " + range + ", not " + text;
        return false;
      }
      break;
    case Value::Text:
      if (std::string m = FieldMistake(row.name, text, row.max); !m.empty()) {
        *mistake = m;
        return false;
      }
      break;
  }
  return row.take(p, v, mistake);
}

// The long options that begin with `word` ("--m"), for a word getopt
// found ambiguous.
std::vector<std::string> LongOptionsStartingWith(std::string_view word) {
  std::vector<std::string> names;
  if (!word.starts_with("--")) return names;
  word.remove_prefix(2);
  word = word.substr(0, word.find('='));
  for (const OptionRow& row : kOptions)
    if (std::string_view(row.name).starts_with(word))
      names.push_back(std::string("--") + row.name);
  return names;
}

// The cross-checks between options and operands, once all are read.
bool CheckTogether(const Parse& p, const std::vector<std::string>& args,
                   const std::vector<std::string>& operands,
                   std::string* mistake) {
  BindRequest& r = *p.r;
  if (p.help || p.version) return true;
  if (p.dump) {
    if (!operands.empty() || !r.viewer.empty() || !p.kindWord.empty() ||
        p.check || p.wrapGiven || p.settingGiven || r.options.strict ||
        !r.book.empty() || !r.map.empty()) {
      *mistake = "--dump takes only the book";
      return false;
    }
    r.action = BindAction::Dump;
    r.book = p.dumpBook;
    return true;
  }
  if (operands.size() > 1) {
    // "--wrap 30" leaves the width as a word of its own.
    std::string hint;
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "--wrap" && !args[i + 1].empty() &&
          args[i + 1].find_first_not_of("0123456789") == std::string::npos)
        hint = " (a width goes with the option: --wrap=" + args[i + 1] + ")";
    *mistake =
        "more than one source: " + operands[0] + ", " + operands[1] + hint;
    return false;
  }
  if (!p.secondKindWord.empty()) {
    *mistake = p.kindWord + " and " + p.secondKindWord +
               ": a source is one or the other";
    return false;
  }
  if (operands.empty()) {
    *mistake = "no source given";
    return false;
  }
  r.source = operands[0];
  if (p.check) {
    if (!r.book.empty()) {
      *mistake = "--check writes no book; drop -o";
      return false;
    }
    r.action = BindAction::Check;
    return true;
  }
  if (r.book.empty()) {
    *mistake = p.rightsWord.empty()
                   ? "no book given (-o BOOK)"
                   : "no book given (-o BOOK); --output=" + p.rightsWord +
                         " says what the reader may do with the text";
    return false;
  }
  r.action = BindAction::Bind;
  return true;
}

}  // namespace

bool ParseBindCommand(const std::vector<std::string>& args,
                      BindRequest* request, std::string* mistake) {
  *request = BindRequest();
  std::vector<option> longOptions;
  std::string shortOptions = ":";  // ':' reports a missing value apart
  for (int k = 0; k < kOptionCount; ++k) {
    const OptionRow& row = kOptions[k];
    const int has = row.value == Value::None      ? no_argument
                    : row.value == Value::Columns ? optional_argument
                                                  : required_argument;
    longOptions.push_back({row.name, has, nullptr, CodeOf(k)});
    if (row.letter != 0) {
      shortOptions += row.letter;
      if (has == required_argument) shortOptions += ':';
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long wants a writable argv; it may reorder it.
  std::vector<std::string> words{"quire-bind"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Parse p;
  p.r = request;
  optind = 0;  // a fresh scan, also for a second call in one process
  opterr = 0;
  for (;;) {
    int longIndex = -1;  // set when a long option is taken
    int c = getopt_long(argc, argv.data(), shortOptions.c_str(),
                        longOptions.data(), &longIndex);
    if (c == -1) break;
    if (c == ':' || c == '?') {
      // getopt names the option in optopt: its code, a short letter, or 0
      // for a long option it does not know; the word it stopped at is the
      // option as written.
      const std::string word =
          optind > 0 && optind <= argc ? argv[optind - 1] : "";
      const int k = RowOfCode(optopt);
      const bool longForm = word.starts_with("--");
      const std::string name = word.substr(0, word.find('='));
      if (c == ':' && k >= 0) {
        *mistake = (longForm ? name : std::string("-") + kOptions[k].letter) +
                   " needs " + WhatItTakes(kOptions[k], longForm);
      } else if (k >= 0 && longForm) {
        *mistake = name + " takes no value";
      } else if (std::vector<std::string> names = LongOptionsStartingWith(word);
                 longForm && names.size() > 1) {
        *mistake = name + " could be any of";
        for (size_t i = 0; i < names.size(); ++i)
          *mistake += (i == 0 ? " " : ", ") + names[i];
      } else {
        *mistake = "unknown option " +
                   (longForm || optopt == 0
                        ? name
                        : std::string("-") + static_cast<char>(optopt));
      }
      return false;
    }
    const int k = RowOfCode(c);
    if (k < 0 || !TakeOption(p, k, optarg, longIndex >= 0, mistake)) {
      if (k < 0) *mistake = "unknown option";
      return false;
    }
  }
  std::vector<std::string> operands(argv.begin() + optind, argv.end() - 1);
  if (p.help) request->action = BindAction::Help;
  if (p.version) request->action = BindAction::Version;
  return CheckTogether(p, args, operands, mistake);
}

std::string BindUsageText() {
  std::string text =
      "usage: quire-bind [--markup|--plain|--markdown] [OPTIONS] SOURCE -o "
      "BOOK\n"
      "                  [--viewer VIEWER]\n"
      "       quire-bind [--markup|--plain|--markdown] [OPTIONS] --check "
      "SOURCE\n"
      "       quire-bind --dump BOOK\n"
      "\n"
      "Binds the text SOURCE (- for standard input) into BOOK, a copy of the\n"
      "quire viewer that shows it. The viewer is the one installed with\n"
      "quire-bind unless --viewer names another. --dump prints the book of\n"
      "BOOK back as source; binding that source again gives the same book.\n"
      "\n"
      "options:\n";
  constexpr size_t kHelpColumn = 21;
  const std::string indent(kHelpColumn, ' ');
  for (const OptionRow& row : kOptions) {
    std::string left = "  ";
    if (row.letter != 0) left += std::string("-") + row.letter + ", ";
    left += std::string("--") + row.name;
    if (row.value == Value::Columns)
      left += std::string("[=") + row.valueName + "]";
    else if (row.value != Value::None)
      left += std::string("=") + row.valueName;
    std::string help = row.help;
    if (size_t at = help.find("%r"); at != std::string::npos)
      help.replace(at, 2,
                   row.value == Value::Text ? std::to_string(row.max)
                                            : std::to_string(row.min) + ".." +
                                                  std::to_string(row.max));
    text += left;
    if (left.size() + 1 < kHelpColumn)
      text += std::string(kHelpColumn - left.size(), ' ');
    else
      text += "\n" + indent;
    for (char ch : help) {
      text += ch;
      if (ch == '\n') text += indent;
    }
    text += '\n';
    if (row.value == Value::BookOrRights)
      text += "  --output=none|print|file|both\n" + indent +
              "what the reader may send to the printer or a file\n";
  }
  text +=
      "\n"
      "Without --markup, --plain or --markdown the source chooses: .md and\n"
      ".markdown are Markdown, a source whose first line that is not blank\n"
      "is a directive (.title, .section, ...) is markup, anything else is\n"
      "plain text, every line as written.\n"
      "\n"
      "The source is UTF-8 text; its format is described in quire's README\n"
      "and in quire-bind(1).\n";
  return text;
}

std::string BindVersionText() {
  return std::string("quire-bind ") + QUIRE_VERSION + "\n" + kLicenceNotice;
}

}  // namespace quire
