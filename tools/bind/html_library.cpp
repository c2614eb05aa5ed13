// SPDX-License-Identifier: MIT
#include "bind/html_library.h"

#include <dlfcn.h>

#include <memory>

#include "platform/shared_library.h"

namespace quire {

namespace {

// Opens libxml2 at run time and fills a table of function pointers from it, so that callers reach
// the parser through the table. The table is handed out only when every entry was bound; a failure
// at any step yields nullptr.
constexpr const char* kLibrary = "the HTML parser";
constexpr const char* kSoname = "libxml2.so.2";

std::unique_ptr<HtmlLibrary> Load(std::string* err) {
  void* handle = OpenSharedLibrary(kSoname, kLibrary, err);
  if (handle == nullptr) return nullptr;
  auto lib = std::make_unique<HtmlLibrary>();
  const bool ok =
      BindEntry(handle, kLibrary, "htmlCreateMemoryParserCtxt",
                &lib->create_memory_parser_ctxt, err) &&
      BindEntry(handle, kLibrary, "xmlSwitchEncoding", &lib->switch_encoding,
                err) &&
      BindEntry(handle, kLibrary, "htmlCtxtUseOptions", &lib->ctxt_use_options,
                err) &&
      BindEntry(handle, kLibrary, "htmlParseDocument", &lib->parse_document,
                err) &&
      BindEntry(handle, kLibrary, "xmlFreeDoc", &lib->free_doc, err) &&
      BindEntry(handle, kLibrary, "htmlFreeParserCtxt", &lib->free_parser_ctxt,
                err);
  if (!ok) {
    // Closed only on failure: a filled table points into the library, which therefore stays open.
    dlclose(handle);
    return nullptr;
  }
  return lib;
}

}  // namespace

const HtmlLibrary* Html(std::string* err) {
  // Load runs once, so a failure is not tried again.
  static const std::unique_ptr<HtmlLibrary> loaded = Load(err);
  return loaded.get();
}

}  // namespace quire
