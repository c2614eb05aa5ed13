#include "bind/bind_command.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "bind/book_builder.h"
#include "bind/book_dump.h"
#include "bind/book_file.h"
#include "bind/book_source.h"
#include "bind/markdown_reader.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"
#include "bind/source_settings.h"
#include "bind/viewer_path.h"
#include "book/manuscript_image.h"

#ifndef QUIRE_VERSION
#define QUIRE_VERSION "0"
#endif

namespace quire {

namespace {

constexpr char kUsage[] =
    "usage: quire-bind [--plain|--markdown] [OPTIONS] SOURCE -o BOOK\n"
    "                  [--viewer VIEWER]\n"
    "       quire-bind [--plain|--markdown] [OPTIONS] --check SOURCE\n"
    "       quire-bind --dump BOOK\n"
    "\n"
    "Binds the text SOURCE (- for standard input) into BOOK, a copy of the\n"
    "quire viewer that shows it. The viewer is the one installed with\n"
    "quire-bind unless --viewer names another. --dump prints the book of\n"
    "BOOK back as source; binding that source again gives the same book.\n"
    "\n"
    "options:\n"
    "  -o, --output=BOOK  the executable to write (replaced only on success)\n"
    "  --plain            the source is plain text, every line as written\n"
    "  --wrap[=COLS]      reflow lines wider than COLS (20..255) columns; no\n"
    "                     COLS: the screen's 80 minus the margin; 0: never\n"
    "                     (plain text wraps so unless told otherwise)\n"
    "  --strict           refuse characters code page 437 lacks instead of\n"
    "                     replacing them\n"
    "  --check            read and report the source, write nothing\n"
    "  --markdown         the source is Markdown (so is any .md or .markdown)\n"
    "  --section-level=N  Markdown: headings of level 1..N start sections\n"
    "                     (default: the two highest levels used)\n"
    "  --margin=N         blank columns before every line (0..80; Markdown: "
    "2)\n"
    "  --title=TEXT       the book's title (at most 30 characters)\n"
    "  --colours=N        the book's colour scheme (0..18)\n"
    "  --menu-style=N     the section menu's colours and strips (0..50)\n"
    "  --output=none|print|file|both\n"
    "                     what the reader may send to the printer or a file\n"
    "  --info=TEXT        a line of the information box (up to 10 times)\n"
    "                     (in a markup source a directive of the same name\n"
    "                     wins over these six)\n"
    "  --viewer=VIEWER    the viewer to copy\n"
    "  --dump=BOOK        print BOOK's book as source\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "The source is UTF-8 text; its format is described in quire's README\n"
    "and in quire-bind(1).\n";

// The name standard input goes by in messages and as a default title.
constexpr char kStdinName[] = "stdin";

int Fail(std::ostream& err, const std::string& message) {
  err << "quire-bind: " << message << "\n";
  return 1;
}

int Usage(std::ostream& err, const std::string& message) {
  err << "quire-bind: " << message << "\n"
      << "Try 'quire-bind --help'.\n";
  return 2;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string exe, why;
  size_t offset;
  if (!ReadWholeFile(path, &exe, &why) ||
      !FindBookBlocks(exe, path, &offset, &why))
    return Fail(err, why);
  auto image = std::make_unique<ManuscriptImage>();
  image->TakeBytes(reinterpret_cast<const uint8_t*>(exe.data() + offset),
                   ManuscriptImage::kSize);
  std::vector<std::string> warnings =
      HeaderWarnings(reinterpret_cast<const uint8_t*>(exe.data() + offset));
  std::string source = DumpBook(*image, &warnings);
  for (const std::string& w : warnings)
    err << "quire-bind: " << path << ": warning: " << w << "\n";
  out << source;
  out.flush();
  if (!out) return Fail(err, "cannot write the dump");
  return 0;
}

// True when both paths name one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

struct BindRequest {
  std::string source, book, viewer;
  bool plain = false, markdown = false, check = false;
  SourceOptions options;
};

int Bind(const BindRequest& r, std::ostream& err) {
  if (!r.check && r.source != "-" && SameFile(r.source, r.book))
    return Fail(err, r.book + ": the book would replace its own source");
  std::string text, why;
  if (!ReadWholeFile(r.source, &text, &why)) return Fail(err, why);
  const std::string name = r.source == "-" ? kStdinName : r.source;
  SourceDiagnostics diag(name);
  SourceReader read = r.plain                              ? ReadPlainSource
                      : r.markdown || IsMarkdownName(name) ? ReadMarkdownSource
                                                           : ReadMarkupSource;
  if (read != ReadMarkdownSource && r.options.sectionLevel > 0)
    return Usage(err, "--section-level is for Markdown sources");
  BookSource source;
  bool ok = read(name, text, r.options, &source, &diag);
  diag.Write(err);
  if (!ok) return 1;
  auto image = std::make_unique<ManuscriptImage>();
  if (!BuildBook(source, image.get(), &why)) return Fail(err, why);
  if (r.check) return 0;

  std::string exe;
  size_t offset;
  if (!ReadWholeFile(r.viewer, &exe, &why) ||
      !FindBookBlocks(exe, r.viewer, &offset, &why))
    return Fail(err, why);
  std::memcpy(exe.data() + offset, image.get(), ManuscriptImage::kSize);
  if (!WriteExecutable(r.book, exe, &why)) return Fail(err, why);
  return 0;
}

// Long options without a short form.
enum : int {
  kViewerOption = 256,
  kDumpOption,
  kPlainOption,
  kStrictOption,
  kWrapOption,
  kCheckOption,
  kVersionOption,
  kMarkdownOption,
  kSectionLevelOption,
  kMarginOption,
  kTitleOption,
  kColoursOption,
  kMenuStyleOption,
  kInfoOption,
};

// The value of --NAME=N when it is a number 0..max.
bool SmallNumber(const char* text, int max, int* out) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (*text < '0' || *text > '9' || *end != '\0' || n > max) return false;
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

constexpr const char* kOutputValues =
    " (--output=none, print, file or both says what the reader may do; any "
    "other value names the book)";

// The output rights that --output names, or -1 for a book's file name.
int OutputRights(const std::string& value) {
  static constexpr const char* kValues[] = {"none", "print", "file", "both"};
  for (int v = 0; v < 4; ++v)
    if (value == kValues[v]) return v;
  return -1;
}

}  // namespace

int RunBindCommand(const std::vector<std::string>& args,
                   const std::string& selfPath, std::ostream& out,
                   std::ostream& err) {
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'},
      {"viewer", required_argument, nullptr, kViewerOption},
      {"dump", required_argument, nullptr, kDumpOption},
      {"plain", no_argument, nullptr, kPlainOption},
      {"strict", no_argument, nullptr, kStrictOption},
      {"wrap", optional_argument, nullptr, kWrapOption},
      {"check", no_argument, nullptr, kCheckOption},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersionOption},
      {"markdown", no_argument, nullptr, kMarkdownOption},
      {"section-level", required_argument, nullptr, kSectionLevelOption},
      {"margin", required_argument, nullptr, kMarginOption},
      {"title", required_argument, nullptr, kTitleOption},
      {"colours", required_argument, nullptr, kColoursOption},
      {"menu-style", required_argument, nullptr, kMenuStyleOption},
      {"info", required_argument, nullptr, kInfoOption},
      {nullptr, 0, nullptr, 0},
  };
  // getopt_long wants a writable argv; it may reorder it.
  std::vector<std::string> words{"quire-bind"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  BindRequest r;
  std::string dump;
  std::string rightsWord;  // --output's none, print, file or both
  bool dumping = false, wrapGiven = false, settingGiven = false;
  optind = 0;  // a fresh scan, also for a second call in one process
  opterr = 0;
  for (;;) {
    int longIndex = -1;  // set for the long options only
    int c = getopt_long(argc, argv.data(), ":o:h", kOptions, &longIndex);
    if (c == -1) break;
    // The option word a mistake is about.
    const std::string word =
        optopt > 0 && optopt < 256
            ? std::string("-") + static_cast<char>(optopt)
            : std::string(optind > 0 && optind <= argc ? argv[optind - 1] : "");
    switch (c) {
      case 'o':
        // --output names what the reader may do with the text when its
        // value says none, print, file or both; otherwise it is the book.
        if (longIndex >= 0 && OutputRights(optarg) >= 0) {
          r.options.output = OutputRights(optarg);
          rightsWord = optarg;
          settingGiven = true;
          break;
        }
        if (std::string_view(optarg) == "-")
          return Usage(err, "-o -: a book is an executable file; name one");
        if (*optarg == '\0') return Usage(err, "-o needs a file name");
        // A second name is refused rather than taking the place of the
        // first: a mistyped --output=prnt would otherwise bind elsewhere.
        if (!r.book.empty() && r.book != optarg)
          return Usage(err, "two books given: " + r.book + ", " + optarg +
                                kOutputValues);
        r.book = optarg;
        break;
      case kViewerOption:
        r.viewer = optarg;
        break;
      case kDumpOption:
        dump = optarg;
        dumping = true;
        break;
      case kPlainOption:
        r.plain = true;
        break;
      case kStrictOption:
        r.options.strict = true;
        break;
      case kCheckOption:
        r.check = true;
        break;
      case kMarkdownOption:
        r.markdown = true;
        break;
      case kSectionLevelOption:
        if (!SmallNumber(optarg, 6, &r.options.sectionLevel) ||
            r.options.sectionLevel < 1)
          return Usage(
              err, std::string("--section-level takes 1 to 6, not ") + optarg);
        settingGiven = true;
        break;
      case kMarginOption:
        if (!SmallNumber(optarg, 80, &r.options.margin))
          return Usage(err,
                       std::string("--margin takes 0 to 80, not ") + optarg);
        settingGiven = true;
        break;
      case kColoursOption:
        if (!SmallNumber(optarg, 18, &r.options.colours))
          return Usage(err,
                       std::string("--colours takes 0 to 18, not ") + optarg);
        settingGiven = true;
        break;
      case kMenuStyleOption:
        if (!SmallNumber(optarg, 50, &r.options.menuStyle))
          return Usage(
              err, std::string("--menu-style takes 0 to 50, not ") + optarg);
        settingGiven = true;
        break;
      case kTitleOption: {
        std::string mistake =
            FieldMistake("title", optarg, ManuscriptHeader::kTitleMax);
        if (!mistake.empty()) return Usage(err, mistake);
        r.options.titleGiven = true;
        r.options.title = optarg;
        settingGiven = true;
        break;
      }
      case kInfoOption: {
        std::string mistake =
            FieldMistake("info", optarg, ManuscriptHeader::kInfoLineMax);
        if (!mistake.empty()) return Usage(err, mistake);
        if (r.options.info.size() ==
            static_cast<size_t>(ManuscriptHeader::kMaxInfoLines))
          return Usage(err, "--info may be given at most 10 times");
        r.options.info.push_back(optarg);
        settingGiven = true;
        break;
      }
      case kWrapOption: {
        wrapGiven = true;
        if (!optarg) {
          r.options.wrap = SourceOptions::kWrapScreen;
          break;
        }
        char* end = nullptr;
        long cols = std::strtol(optarg, &end, 10);
        if (*optarg == '\0' || *end != '\0' ||
            (cols != 0 && (cols < SourceOptions::kMinWrap ||
                           cols > SourceOptions::kMaxWrap)))
          return Usage(err, std::string("--wrap takes 0 (no wrapping) or 20 "
                                        "to 255 columns, not ") +
                                optarg);
        r.options.wrap = static_cast<int>(cols);
        break;
      }
      case 'h':
        out << kUsage;
        return 0;
      case kVersionOption:
        out << "quire-bind " << QUIRE_VERSION << "\n";
        return 0;
      case ':': {
        std::string name = word.substr(0, word.find('='));
        return Usage(err, name + " needs a file name");
      }
      default:
        return Usage(err, "unknown option " + word);
    }
  }
  std::vector<std::string> operands(argv.begin() + optind, argv.end() - 1);
  if (dumping) {
    if (!operands.empty() || !r.book.empty() || !r.viewer.empty() || r.plain ||
        r.markdown || r.check || wrapGiven || settingGiven || r.options.strict)
      return Usage(err, "--dump takes only the book");
    return Dump(dump, out, err);
  }
  if (operands.size() > 1) {
    // "--wrap 30" leaves the width as a word of its own.
    std::string hint;
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "--wrap" && !args[i + 1].empty() &&
          args[i + 1].find_first_not_of("0123456789") == std::string::npos)
        hint = " (a width goes with the option: --wrap=" + args[i + 1] + ")";
    return Usage(err, "more than one source: " + operands[0] + ", " +
                          operands[1] + hint);
  }
  if (r.plain && r.markdown)
    return Usage(err, "--plain and --markdown: a source is one or the other");
  if (operands.empty()) return Usage(err, "no source given");
  r.source = operands[0];
  if (r.check) {
    if (!r.book.empty()) return Usage(err, "--check writes no book; drop -o");
    return Bind(r, err);
  }
  if (r.book.empty())
    return Usage(err, rightsWord.empty()
                          ? "no book given (-o BOOK)"
                          : "no book given (-o BOOK); --output=" + rightsWord +
                                " says what the reader may do with the text");
  std::string& viewer = r.viewer;
  if (viewer.empty()) viewer = DefaultViewerPath(selfPath);
  return Bind(r, err);
}

}  // namespace quire
