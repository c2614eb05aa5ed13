// SPDX-License-Identifier: MIT
#include "bind/html_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bind/html_library.h"

namespace quire {

namespace {

// Turns HTML into Start, End and Text calls on a sink through libxml2's SAX interface. ReadHtml
// first escapes the refused tags, then runs the parser, whose callbacks find the sink in the
// context's _private field and pass names on in lower case. The sink is borrowed and hears
// everything before ReadHtml returns. HtmlAttribute and IsHtmlBlockName compare names exactly, so
// they count on that lower case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// GitHub's tag filter: "<" of these tags written as "&lt;", so that they
// show as text.
std::string FilterTags(std::string_view html) {
  static constexpr const char* kRefused[] = {
      "title", "textarea", "xmp", "iframe", "noembed", "noframes", "plaintext"};
  std::string out;
  out.reserve(html.size());
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      // Steps over the slash of an end tag: from i = 0 the name starts at 1 in "<title>" and at 2
      // in "</title>".
      size_t at = i + 1 + (i + 1 < html.size() && html[i + 1] == '/');
      for (const char* name : kRefused) {
        size_t n = std::strlen(name);
        if (at + n > html.size() || Lower(html.substr(at, n)) != name) continue;
        // The name must end here, so "<titles>" is left alone; the end of the input counts as '>',
        // so a cut-off "<title" is escaped too.
        char after = at + n < html.size() ? html[at + n] : '>';
        if (after == '>' || after == '/' ||
            std::isspace(static_cast<unsigned char>(after))) {
          out += "&lt;";
          // Skips the push_back that would add the "<" again; the rest of the tag is then copied
          // as plain characters.
          goto next;
        }
      }
    }
    out.push_back(html[i]);
  next:;
  }
  return out;
}

HtmlSink* SinkOf(void* context) {
  auto* ctxt = static_cast<htmlParserCtxtPtr>(context);
  return static_cast<HtmlSink*>(ctxt->_private);
}

void OnStart(void* context, const xmlChar* name, const xmlChar** attrs) {
  HtmlAttributes list;
  // libxml2 passes names and values in turn, ended by a null name; the array is null for a tag
  // without attributes, and a value is null when none was written.
  for (; attrs && attrs[0]; attrs += 2)
    list.emplace_back(Lower(reinterpret_cast<const char*>(attrs[0])),
                      attrs[1] ? reinterpret_cast<const char*>(attrs[1]) : "");
  SinkOf(context)->Start(Lower(reinterpret_cast<const char*>(name)), list);
}

void OnEnd(void* context, const xmlChar* name) {
  SinkOf(context)->End(Lower(reinterpret_cast<const char*>(name)));
}

void OnText(void* context, const xmlChar* text, int length) {
  SinkOf(context)->Text(
      std::string_view(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(std::max(length, 0))));
}

}  // namespace

void ReadHtml(std::string_view html, HtmlSink* sink) {
  std::string filtered = FilterTags(html);
  if (filtered.empty()) return;
  std::string err;
  const HtmlLibrary* lib = Html(&err);
  if (lib == nullptr) {
    // An installation without the parser: no book is written rather than
    // one that lost the HTML's text (the book file is unnamed until done).
    std::fprintf(stderr, "quire-bind: %s\n", err.c_str());
    std::exit(1);
  }
  htmlParserCtxtPtr ctxt = lib->create_memory_parser_ctxt(
      filtered.data(),
      static_cast<int>(std::min<size_t>(filtered.size(), 1 << 30)));
  if (!ctxt) return;
  // The source is UTF-8 (checked before); HTML's own default would be
  // Latin-1.
  lib->switch_encoding(ctxt, XML_CHAR_ENCODING_UTF8);
  htmlSAXHandler sax;
  // An event whose handler stays null is dropped, comments among them, and no tree is built.
  std::memset(&sax, 0, sizeof sax);
  sax.startElement = OnStart;
  sax.endElement = OnEnd;
  sax.characters = OnText;
  sax.ignorableWhitespace = OnText;
  // No cdataBlock: the contents of script and style are not text.
  std::memcpy(ctxt->sax, &sax, sizeof sax);
  // The callbacks receive userData as their context, and SinkOf casts it back to the parser
  // context.
  ctxt->userData = ctxt;
  ctxt->_private = sink;
  // NOIMPLIED keeps the parser from adding html and body tags that the source lacks.
  lib->ctxt_use_options(ctxt, HTML_PARSE_NOIMPLIED | HTML_PARSE_NOERROR |
                                  HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  lib->parse_document(ctxt);
  // Freeing the parser context does not free its document, so that goes first.
  if (ctxt->myDoc) lib->free_doc(ctxt->myDoc);
  lib->free_parser_ctxt(ctxt);
}

std::string HtmlAttribute(const HtmlAttributes& attrs, std::string_view name) {
  // With a repeated name the first one wins.
  for (const auto& [key, value] : attrs)
    if (key == name) return value;
  return {};
}

bool IsHtmlBlockName(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {
      "address",    "article", "aside",  "blockquote", "center", "dd",
      "details",    "dialog",  "div",    "dl",         "dt",     "fieldset",
      "figcaption", "figure",  "footer", "form",       "h1",     "h2",
      "h3",         "h4",      "h5",     "h6",         "header", "hr",
      "li",         "main",    "nav",    "ol",         "p",      "pre",
      "section",    "summary", "table",  "tbody",      "thead",  "tfoot",
      "tr",         "ul",      "caption"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) !=
         std::end(kBlocks);
}

}  // namespace quire
