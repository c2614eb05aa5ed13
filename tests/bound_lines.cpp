// SPDX-License-Identifier: MIT
#include "bound_lines.h"

#include "bind/book_builder.h"
#include "bind/phrase_coder.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"

namespace quire {

// Reads source under the fixed name notes.txt, then encodes the lines in order with one coder made
// for the viewer's table. Whatever *messages held is replaced, and messages must not be null.
std::vector<std::string> BoundPlainLines(const std::string& source,
                                         std::string* messages) {
  SourceDiagnostics diag("notes.txt");
  BookSource read;
  ReadPlainSource("notes.txt", source, {}, &read, &diag);
  *messages = diag.Text();
  PhraseCoder coder = PhraseCoder::ForViewerTable();
  std::vector<std::string> lines;
  for (const BookLine& line : read.lines)
    lines.push_back(EncodeLine(line, coder));
  return lines;
}

}  // namespace quire
