// SPDX-License-Identifier: MIT
#include "viewer/command_line.h"

#include <cstdint>

#include "licence_notice.h"
#include "viewer/colours.h"

#ifndef QUIRE_VERSION
#define QUIRE_VERSION "0"
#endif

namespace quire {

ViewerCommand ReadCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return ViewerCommand::Run;
  if (args[0] == "--help" || args[0] == "-h") return ViewerCommand::Help;
  if (args[0] == "--version") return ViewerCommand::Version;
  // The same test the viewer makes when it applies the colour.
  uint8_t scheme = 0;
  if (args.size() == 1 && !ParseColourArgument(args[0], &scheme))
    return ViewerCommand::BadColour;
  return ViewerCommand::Run;
}

std::string UsageText() {
  return "usage: quire [COLOUR]\n"
         "\n"
         "Shows the book bound into this executable. COLOUR is a colour\n"
         "scheme for this run, 0 to 18, in place of the book's own.\n"
         "When standard output is not a terminal, the book's text is\n"
         "written to it instead, where the book allows its text to be\n"
         "copied.\n"
         "\n"
         "keys:\n"
         "  Down Up PgDn PgUp Home End   move through the book\n"
         "  Left Right Tab Shift-Tab     move sideways\n"
         "  F, R (or Enter)              find a text, find it again\n"
         "  M or F10, Esc                the section menu\n"
         "  I                            the book's information\n"
         "  T, P                         send to a file, print (if allowed)\n"
         "  X                            run a program line on screen\n"
         "  Alt-C                        the next colour scheme\n"
         "  Q                            quit\n"
         "\n"
         "options:\n"
         "  -h, --help   show this help\n"
         "  --version    show the version\n"
         "\n"
         "More in the manual page: man quire\n";
}

std::string VersionText() {
  return std::string("quire ") + QUIRE_VERSION + "\n" + kLicenceNotice;
}

}  // namespace quire
