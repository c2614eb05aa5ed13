// SPDX-License-Identifier: MIT
// libxml2's HTML parser, loaded at the first HTML a source holds rather
// than at start: plain text, markup and most Markdown have none, and
// resolving libxml2 (and the Unicode libraries it brings) at start was a
// large share of binding a small text.
#ifndef QUIRE_BIND_HTML_LIBRARY_H_
#define QUIRE_BIND_HTML_LIBRARY_H_

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <string>

namespace quire {

/// The parser's entry points the HTML reader uses, typed as the headers
/// declare them.
struct HtmlLibrary {
  decltype(&::htmlCreateMemoryParserCtxt) create_memory_parser_ctxt;
  decltype(&::xmlSwitchEncoding) switch_encoding;
  decltype(&::htmlCtxtUseOptions) ctxt_use_options;
  decltype(&::htmlParseDocument) parse_document;
  decltype(&::xmlFreeDoc) free_doc;
  decltype(&::htmlFreeParserCtxt) free_parser_ctxt;
};

/// The library, loaded at the first call and kept for the process; nullptr
/// with the reason in `*err` when it cannot be loaded.
const HtmlLibrary* Html(std::string* err);

}  // namespace quire

#endif  // QUIRE_BIND_HTML_LIBRARY_H_
