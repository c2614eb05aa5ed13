// SPDX-License-Identifier: MIT
#include "full_book.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "bind/book_builder.h"
#include "bind/book_file.h"
#include "bind/book_source.h"
#include "bind/plain_reader.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

namespace {

using quire::ManuscriptImage;

bool Bind(const std::vector<std::string>& lines, size_t count,
          ManuscriptImage* image) {
  std::string source;
  for (size_t i = 0; i < count; ++i)
    source += lines[i] + "\n";
  return BindPlainText(source, image);
}

}  // namespace

bool BindPlainText(const std::string& source, ManuscriptImage* image) {
  // Plain text, every line as written and none wrapped: the book holds
  // exactly the source lines that the memmem figure scans.
  quire::SourceOptions options;
  options.wrap = 0;
  quire::BookSource book;
  quire::SourceDiagnostics diag("bench");
  std::string err;
  return quire::ReadPlainSource("bench", source, options, &book, &diag) &&
         quire::BuildBook(book, image, &err);
}

// The licence texts, each file once (GPL is a link to GPL-3).
std::vector<std::string> LicenceTexts() {
  std::vector<std::string> files;
  std::set<std::pair<dev_t, ino_t>> seen;
  std::error_code ec;
  for (const auto& e :
       std::filesystem::directory_iterator("/usr/share/common-licenses", ec)) {
    struct stat st;
    if (stat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (seen.insert({st.st_dev, st.st_ino}).second)
      files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool BindFullBook(const std::vector<std::string>& files, ManuscriptImage* image,
                  std::string* plain, size_t* count, std::string* why) {
  // Every line that binds on its own (a character outside code page 437
  // does not), in the order of the files.
  std::vector<std::string> lines;
  for (const std::string& f : files) {
    std::string text;
    if (!quire::ReadWholeFile(f, &text, why)) return false;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      at = end + 1;
      if (Bind({line}, 1, image)) lines.push_back(line);
    }
  }
  // The most lines that fit: the text block full.
  size_t lo = 0, hi = std::min<size_t>(lines.size(), ManuscriptImage::kSize);
  if (Bind(lines, hi, image)) {
    *why = std::to_string(lines.size()) +
           " lines do not fill the book; give more text";
    return false;
  }
  while (lo + 1 < hi) {
    size_t mid = (lo + hi) / 2;
    (Bind(lines, mid, image) ? lo : hi) = mid;
  }
  *count = lo;
  Bind(lines, lo, image);
  plain->clear();
  for (size_t i = 0; i < lo; ++i)
    *plain += lines[i] + "\n";
  return true;
}
