// SPDX-License-Identifier: MIT
// How well phrase coding packs English prose that the phrase table was not
// chosen on: binds the licence texts under /usr/share/common-licenses and
// prints packed bytes / raw bytes for each and overall (raw = the text's
// bytes with one byte per line end, as the text block stores line ends),
// next to gzip -9 of the same file for reference.
//   build/bench/compression_bench [FILE...]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bind/book_builder.h"
#include "bind/book_source.h"
#include "bind/markup_reader.h"
#include "bind/phrase_coder.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"

namespace {

long GzipSize(const std::string& path) {
  std::string command = "gzip -9 -c '" + path + "' | wc -c";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  long size = -1;
  if (std::fscanf(p, "%ld", &size) != 1) size = -1;
  pclose(p);
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.push_back(argv[i]);
  if (files.empty())
    for (const char* name : {"GPL-3", "GFDL-1.3", "Apache-2.0", "MPL-2.0"})
      files.push_back(std::string("/usr/share/common-licenses/") + name);

  quire::PhraseCoder coder = quire::PhraseCoder::ForViewerTable();
  size_t totalRaw = 0, totalPacked = 0;
  long totalGzip = 0;
  std::printf("%-40s %8s %8s %6s %8s %6s\n", "file", "raw", "packed", "ratio",
              "gzip -9", "ratio");
  int status = 0;
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "compression_bench: cannot read %s\n", path.c_str());
      status = 1;
      continue;
    }
    // As a source: a line that starts with a dot gets a second one, as
    // the source format asks, and counts as it was.
    std::string source, line;
    size_t raw = 0;
    while (std::getline(in, line)) {
      raw += line.size() + 1;
      if (!line.empty() && line[0] == '.') source += '.';
      source += line + "\n";
    }
    quire::BookSource book;
    quire::SourceDiagnostics diag(path);
    if (!quire::ReadMarkupSource(path, source, {}, &book, &diag)) {
      std::fprintf(stderr, "compression_bench: %s", diag.Text().c_str());
      status = 1;
      continue;
    }
    size_t packed = 0;
    for (const quire::BookLine& l : book.lines)
      packed += quire::EncodeLine(l, coder).size() + 1;
    long gz = GzipSize(path);
    std::printf("%-40s %8zu %8zu %6.3f %8ld %6.3f\n", path.c_str(), raw,
                packed, double(packed) / raw, gz, double(gz) / raw);
    totalRaw += raw;
    totalPacked += packed;
    totalGzip += gz;
  }
  if (totalRaw > 0)
    std::printf("%-40s %8zu %8zu %6.3f %8ld %6.3f\n", "overall", totalRaw,
                totalPacked, double(totalPacked) / totalRaw, totalGzip,
                double(totalGzip) / totalRaw);
  return status;
}
