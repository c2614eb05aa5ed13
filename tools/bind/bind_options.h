// SPDX-License-Identifier: MIT
// quire-bind's command line read into a request: one table of options
// (bind_options.cpp) that knows each option's value, its kind and range,
// gives the parser, every message about a value and the --help text.
// Nothing here reads a file; RunBindCommand runs the request.
#ifndef QUIRE_BIND_BIND_OPTIONS_H_
#define QUIRE_BIND_BIND_OPTIONS_H_

#include <string>
#include <vector>

#include "bind/reader_choice.h"
#include "bind/source_reader.h"

namespace quire {

/// What the command line asks for.
enum class BindAction {
  Bind,     // SOURCE -o BOOK
  Check,    // --check SOURCE: read and report, write nothing
  Dump,     // --dump BOOK
  Help,     // --help
  Version,  // --version
};

struct BindRequest {
  BindAction action = BindAction::Bind;
  std::string source;  // "-" for standard input
  std::string book;    // the executable to write (Bind), or to dump (Dump)
  std::string viewer;  // --viewer; empty for the one installed beside us
  /// --map: where to write which book line each source line became ("-":
  /// standard output); empty for no map.
  std::string map;
  SourceKind kind = SourceKind::FromSource;
  SourceOptions options;
};

/// Reads `args` (without the program name) into `*request`. A mistake of
/// usage gives false with the message in `*mistake` (without the program's
/// name), naming the option and what its value must be.
bool ParseBindCommand(const std::vector<std::string>& args,
                      BindRequest* request, std::string* mistake);

/// The --help text.
std::string BindUsageText();

/// The --version text.
std::string BindVersionText();

}  // namespace quire

#endif  // QUIRE_BIND_BIND_OPTIONS_H_
