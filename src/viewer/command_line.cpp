// SPDX-License-Identifier: MIT
#include "viewer/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "licence_notice.h"
#include "viewer/colours.h"
#include "viewer/key_table.h"

#ifndef QUIRE_VERSION
#define QUIRE_VERSION "0"
#endif

namespace quire {

namespace {

constexpr int kVersionOption = 1000;

constexpr struct option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersionOption},
    {"section", required_argument, nullptr, 's'},
    {nullptr, 0, nullptr, 0},
};

constexpr std::string_view kUsageRest =
    " [OPTION]... [+LINE | +G | +/PATTERN] [COLOUR]\n"
    "\n"
    "Shows the book bound into this executable. COLOUR is a colour\n"
    "scheme for this run, 0 to 18, in place of the book's own.\n"
    "When standard output is not a terminal, the book's text is\n"
    "written to it instead, where the book allows its text to be\n"
    "copied. Options may also stand in the QUIRE environment variable;\n"
    "the command line's own come after them.\n"
    "\n"
    "options:\n"
    "  +LINE              open at line LINE\n"
    "  +G                 open at the end\n"
    "  +/PATTERN          open at the first line that matches PATTERN\n"
    "  -s, --section=NAME open at the first section whose title starts\n"
    "                     with NAME\n"
    "  -h, --help         show this help\n"
    "  --version          show the version and the licence\n"
    "\n"
    "keys:\n";

// The leading '-' keeps the words in their places (code 1 for each), the
// ':' reports a missing argument apart from an unknown option.
constexpr char kShortOptions[] = "-:hs:";

bool AllDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

// Every book carries this code: the texts are put together by one small
// function, not by chains of strings at each place.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts)
    text.append(part);
  return text;
}

bool Refuse(ViewerRequest* request,
            std::initializer_list<std::string_view> parts) {
  request->command = ViewerCommand::Refused;
  request->message = Joined(parts);
  return false;
}

// A word for a shell: as it is where that is safe, else in single quotes.
std::string ShellWord(std::string_view word) {
  bool plain = !word.empty();
  for (char c : word)
    plain = plain && (std::isalnum(static_cast<unsigned char>(c)) ||
                      std::strchr("+-./_,:=@%", c) != nullptr);
  if (plain) return std::string(word);
  std::string quoted(1, '\'');
  for (char c : word)
    quoted.append(c == '\'' ? "'\\''" : std::string_view(&c, 1));
  quoted.push_back('\'');
  return quoted;
}

// The book a file would make: its name without folders and last
// extension, in small letters ("README.md" gives "readme").
std::string BookNameFor(std::string_view file) {
  std::string_view name = file.substr(file.find_last_of('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string book;
  for (char c : name)
    book.push_back(
        static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return book.empty() ? "book" : book;
}

// Reads one list of words into `request`; `where` names the list in
// messages ("" for the command line, " (in QUIRE)" for the variable).
// Returns false once the request is Refused.
bool ReadWords(const std::vector<std::string>& words,
               const std::string& program, const char* where,
               ViewerRequest* request) {
  // No words ask for nothing: then the option parser, whose code nothing
  // else at start-up shares, is not even brought into memory.
  if (words.empty()) return true;
  const std::string see = " (see " + program + " --help)";
  const std::string_view me = program;
  // getopt_long takes char*, but with "-" leading its options it reads the
  // words in their order and moves none of them, so the words themselves
  // are handed over.
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& w : words)
    argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;

  bool have_colour = false, have_start = false;
  optind = 0;  // start afresh, whatever read words before
  opterr = 0;  // the messages are ours
  for (int c; (c = getopt_long(argc, argv.data(), kShortOptions, kOptions,
                               nullptr)) != -1;) {
    // The word of an unknown option or one without its value: a long one
    // as written (without what follows "="), a short one as its letter.
    std::string bad;
    if (optind > 1 && optind <= argc) bad = argv[optind - 1];
    if (bad.starts_with("--")) {
      bad.resize(std::min(bad.size(), bad.find('=')));
    } else if (optopt > 0) {
      bad = {'-', static_cast<char>(optopt)};
    }
    if (c == 'h' || c == kVersionOption) {
      if (request->command == ViewerCommand::Run)
        request->command =
            c == 'h' ? ViewerCommand::Help : ViewerCommand::Version;
      continue;
    }
    if (c == ':')
      return Refuse(request, {me, ": ", bad, where, ": needs a value", see});
    if (c == '?')
      return Refuse(request, {me, ": ", bad, where, ": not an option", see});
    const std::string_view word = c == 1 || c == 's' ? optarg : "";
    const bool start_word =
        c == 's' || (c == 1 && word.size() > 1 && word[0] == '+');
    if (start_word) {
      // Only one start, whichever way it is asked for.
      if (have_start)
        return Refuse(request,
                      {me, ": ", c == 's' ? "-s" : word, where,
                       ": one start (+N, +G, +/PATTERN, -s NAME) at most"});
      have_start = true;
      const std::string_view rest = word.substr(c == 's' ? 0 : 1);
      if (c == 's') {
        request->start = StartAt::kSection;
        request->text = rest;
      } else if (rest == "G") {
        request->start = StartAt::kEnd;
      } else if (rest[0] == '/') {
        request->start = StartAt::kPattern;
        request->text = rest.substr(1);
      } else if (AllDigits(rest) && rest.size() <= 9) {
        // At most nine digits: no overflow, and no std::stoul, which would
        // bring its exceptions into every book.
        uint32_t line = 0;
        for (char d : rest)
          line = line * 10 + static_cast<uint32_t>(d - '0');
        request->start = StartAt::kLine;
        request->line = line;
      } else {
        return Refuse(request, {me, ": ", word, where,
                                ": not a start (+LINE, +G or +/PATTERN)"});
      }
    } else if (c == 1 && AllDigits(word)) {
      uint8_t scheme = 0;
      if (have_colour)
        return Refuse(request,
                      {me, ": ", word, where, ": one colour at most", see});
      if (!ParseColourArgument(std::string(word), &scheme)) {
        // "Valid colours 0..18" without the line ends around it.
        const std::string valid = BadColourMessage();
        const size_t from = valid.find_first_not_of('\n');
        return Refuse(request,
                      {me, ": ", word, where, ": ",
                       std::string_view(valid).substr(
                           from, valid.find_last_not_of('\n') - from + 1)});
      }
      have_colour = true;
      request->colour = word;
    } else if (c == 1) {
      return Refuse(request,
                    {me, ": ", word, where,
                     ": a book shows only its own text; to read a "
                     "file, bind it: quire-bind ",
                     ShellWord(word), " -o ", ShellWord(BookNameFor(word))});
    }
  }
  return true;
}

}  // namespace

ViewerRequest ReadCommandLine(const std::vector<std::string>& env_words,
                              const std::vector<std::string>& args,
                              const std::string& program) {
  // The variable's words first; the command line's own override them, so
  // the two are read apart (a colour in each is no conflict).
  ViewerRequest from_env;
  if (!ReadWords(env_words, program, " (in QUIRE)", &from_env)) return from_env;
  ViewerRequest request;
  if (!ReadWords(args, program, "", &request)) return request;
  if (request.command == ViewerCommand::Run) request.command = from_env.command;
  if (request.colour.empty()) request.colour = from_env.colour;
  if (request.start == StartAt::kKept) {
    request.start = from_env.start;
    request.line = from_env.line;
    request.text = from_env.text;
  }
  return request;
}

std::vector<std::string> SplitOptionWords(const char* value) {
  std::vector<std::string> words;
  if (value == nullptr) return words;
  std::string word;
  for (const char* p = value;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return words;
}

std::string ProgramName(const char* argv0) {
  if (argv0 == nullptr) return "quire";
  const char* slash = std::strrchr(argv0, '/');
  const std::string name = slash != nullptr ? slash + 1 : argv0;
  return name.empty() ? "quire" : name;
}

std::string UsageText(const std::string& program, bool manual_installed) {
  std::string text = Joined({"usage: ", program, kUsageRest});
  // The same list as the help window's: the key table's.
  text += KeyHelpText();
  if (manual_installed) text += "\nMore in the manual page: man quire\n";
  return text;
}

bool SecureModeAsked(const char* value) {
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

std::string VersionText() {
  return std::string("quire ") + QUIRE_VERSION + "\n" + kLicenceNotice;
}

}  // namespace quire
