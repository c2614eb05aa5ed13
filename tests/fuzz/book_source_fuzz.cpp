// Binds arbitrary source text. Whatever the reader accepts must bind, dump
// and bind again to the same two blocks, byte for byte, and dump without
// warnings; whatever it refuses must be refused with a placed message.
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
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Bind(const std::string& source, quire::ManuscriptImage* image,
          std::string* err) {
  quire::BookSource book;
  quire::SourceDiagnostics diag("fuzz.txt");
  bool ok = quire::ReadMarkupSource("fuzz.txt", source, {}, &book, &diag);
  *err = diag.Text();
  return ok && quire::BuildBook(book, image, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string source(reinterpret_cast<const char*>(data), size);
  auto first = std::make_unique<quire::ManuscriptImage>();
  std::string err;
  if (!Bind(source, first.get(), &err)) {
    Check(err.starts_with("quire-bind: fuzz.txt:") ||
          err.starts_with("fuzz.txt:"));
    return 0;
  }
  std::vector<std::string> warnings;
  std::string dumped = quire::DumpBook(*first, &warnings);
  Check(warnings.empty());
  auto second = std::make_unique<quire::ManuscriptImage>();
  Check(Bind(dumped, second.get(), &err));
  Check(std::memcmp(first.get(), second.get(),
                    quire::ManuscriptImage::kSize) == 0);
  Check(quire::DumpBook(*second, &warnings) == dumped);
  return 0;
}
