// SPDX-License-Identifier: MIT
// Binds arbitrary source text, as markup or (first byte odd) as plain
// text, with or without wrapping. Whatever a reader accepts must bind,
// dump without warnings, and the dump (markup with escapes) must bind
// again to the same two blocks, byte for byte; whatever it refuses must be
// refused with a placed message. With the mode's top bit set the rest
// stands for itself repeated (see long_input.h): lines of any length.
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
#include "bind/markup_reader.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"
#include "book/classic_image.h"
#include "long_input.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Bind(const std::string& source, quire::SourceReader reader,
          const quire::SourceOptions& options, quire::ManuscriptImage* image,
          std::string* err) {
  quire::BookSource book;
  quire::SourceDiagnostics diag("fuzz.txt");
  bool ok = reader("fuzz.txt", source, options, &book, &diag);
  *err = diag.Text();
  return ok && quire::BuildBook(book, image, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader and the wrapping.
  const uint8_t mode = data[0];
  std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (mode & 0x80) source = Repeated(source);
  quire::SourceReader reader =
      mode & 1 ? quire::ReadPlainSource : quire::ReadMarkupSource;
  quire::SourceOptions options;
  if (mode & 2) options.wrap = 20 + ((mode & 0x7F) >> 2);
  auto first = std::make_unique<quire::ManuscriptImage>();
  std::string err;
  if (!Bind(source, reader, options, first.get(), &err)) {
    Check(err.starts_with("quire-bind: fuzz.txt:") ||
          err.starts_with("fuzz.txt:"));
    return 0;
  }
  std::vector<std::string> warnings;
  std::string dumped = quire::DumpBook(quire::ClassicImage(*first), &warnings);
  Check(warnings.empty());
  auto second = std::make_unique<quire::ManuscriptImage>();
  Check(Bind(dumped, quire::ReadMarkupSource, {}, second.get(), &err));
  Check(std::memcmp(first.get(), second.get(), quire::ManuscriptImage::kSize) ==
        0);
  Check(quire::DumpBook(quire::ClassicImage(*second), &warnings) == dumped);
  return 0;
}
