// SPDX-License-Identifier: MIT
// Damages a bound book as no binder would (each 3 bytes of input set one
// byte of the two blocks: a 16-bit place, mostly in the header, and its
// value) and dumps it. The dump must always bind again, whatever the
// damage: values no source can say are dumped the way the viewer takes
// them.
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
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"
#include "book/classic_image.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr char kBook[] =
    ".title Damaged\n.margin 2\n.banner b\n.info i\n.section One\n"
    "first <b>bold</b> line ~ with a break\n[X:prog]a program\n"
    "-C-screen only\n\x1b[31mred\x1b[m cells\n\\~ characters\n"
    ".section Two\nsecond\tsection\n";

bool Bind(const std::string& source, quire::ManuscriptImage* image,
          std::string* err) {
  quire::BookSource book;
  quire::SourceDiagnostics diag("dump.txt");
  bool ok = quire::ReadMarkupSource("dump.txt", source, {}, &book, &diag);
  *err = diag.Text();
  return ok && quire::BuildBook(book, image, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<quire::ManuscriptImage> base = [] {
    auto image = std::make_unique<quire::ManuscriptImage>();
    std::string err;
    Check(Bind(kBook, image.get(), &err));
    return image;
  }();
  std::vector<uint8_t> bytes(quire::ManuscriptImage::kSize);
  std::memcpy(bytes.data(), base.get(), bytes.size());
  // The header's settings and counts sit below 160, the lines' text from
  // 36,946 on: most places land there.
  for (size_t i = 0; i + 3 <= size; i += 3) {
    size_t place = data[i] | data[i + 1] << 8;
    if (place & 0x8000)
      place = quire::ManuscriptHeader::kSize + (place & 0x1FF);
    else if (place & 0x4000)
      place = quire::ManuscriptHeader::kLineIndexOffset + (place & 0x3F);
    else
      place &= 0x1FF;
    if (place < bytes.size()) bytes[place] = data[i + 2];
  }
  auto damaged = std::make_unique<quire::ManuscriptImage>();
  damaged->TakeBytes(bytes.data(), bytes.size());
  std::vector<std::string> warnings;
  std::string dumped =
      quire::DumpBook(quire::ClassicImage(*damaged), &warnings);
  auto again = std::make_unique<quire::ManuscriptImage>();
  std::string err;
  Check(Bind(dumped, again.get(), &err));
  return 0;
}
