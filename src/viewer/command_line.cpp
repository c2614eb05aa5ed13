// SPDX-License-Identifier: MIT
#include "viewer/command_line.h"

#include <cstdint>
#include <cstring>

#include "licence_notice.h"
#include "viewer/colours.h"
#include "viewer/key_table.h"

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
  std::string text =
      "usage: quire [COLOUR]\n"
      "\n"
      "Shows the book bound into this executable. COLOUR is a colour\n"
      "scheme for this run, 0 to 18, in place of the book's own.\n"
      "When standard output is not a terminal, the book's text is\n"
      "written to it instead, where the book allows its text to be\n"
      "copied.\n"
      "\n";
  text += "keys:\n";
  // The same list as the help window's: the key table's.
  text += KeyHelpText();
  text +=
      "\n"
      "options:\n"
      "  -h, --help   show this help\n"
      "  --version    show the version\n"
      "\n"
      "environment:\n"
      "  QUIRE_SECURE=1   turn off X, T and P (programs, files, printing)\n"
      "\n"
      "More in the manual page: man quire\n";
  return text;
}

bool SecureModeAsked(const char* value) {
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

std::string VersionText() {
  return std::string("quire ") + QUIRE_VERSION + "\n" + kLicenceNotice;
}

}  // namespace quire
