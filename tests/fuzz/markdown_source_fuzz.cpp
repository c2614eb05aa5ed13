// SPDX-License-Identifier: MIT
// Binds arbitrary Markdown. Whatever the Markdown reader accepts and fits
// in a book must dump to a quire source that binds again to the same two
// blocks, byte for byte, without warnings; whatever it refuses must be
// refused with a placed message. Inputs may stand for long ones (see
// long_input.h): nesting of any depth and lines of any length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bind/book_builder.h"
#include "bind/book_dump.h"
#include "bind/book_source.h"
#include "bind/markdown_reader.h"
#include "bind/markup_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"
#include "book/classic_image.h"
#include "long_input.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string markdown = SourceOf(data, size);
  quire::BookSource book;
  quire::SourceDiagnostics diag("fuzz.md");
  // The first byte picks a narrow width now and then, to reach wrapping.
  quire::SourceOptions options;
  if (size > 0 && data[0] < 0x20) options.wrap = 20 + data[0];
  if (!quire::ReadMarkdownSource("fuzz.md", markdown, options, &book, &diag)) {
    Check(diag.Text().starts_with("quire-bind: fuzz.md:"));
    return 0;
  }
  auto first = std::make_unique<quire::ManuscriptImage>();
  std::string err;
  if (!quire::BuildBook(book, first.get(), &err)) {
    Check(err.starts_with("fuzz.md:"));
    return 0;
  }
  std::vector<std::string> warnings;
  std::string dumped = quire::DumpBook(quire::ClassicImage(*first), &warnings);
  Check(warnings.empty());
  quire::BookSource again;
  quire::SourceDiagnostics diag2("dump.txt");
  Check(quire::ReadMarkupSource("dump.txt", dumped, {}, &again, &diag2));
  auto second = std::make_unique<quire::ManuscriptImage>();
  Check(quire::BuildBook(again, second.get(), &err));
  Check(std::memcmp(first.get(), second.get(), quire::ManuscriptImage::kSize) ==
        0);
  return 0;
}
