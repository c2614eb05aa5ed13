// SPDX-License-Identifier: MIT
#include "output/book_text.h"

#include <errno.h>
#include <unistd.h>

#include <cstdint>

#include "book/book_image.h"
#include "book/line_decoder.h"
#include "output/output_range.h"
#include "output/send_to_file.h"
#include "platform/cp437.h"

namespace quire {

namespace {

constexpr size_t kBufferBytes = 16 * 1024;

// Writes all of `bytes`, going on after a signal and after a short write.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string PlainTextLine(const std::string& line, bool cellLine,
                          bool utf8Text) {
  std::string text = OutputLineText(line, /*emphasisMarks=*/false, cellLine);
  if (!utf8Text) text = Cp437ToUtf8(text);
  text.push_back('\n');
  return text;
}

BookTextResult WriteBookText(const BookImage& image, const LineDecoder& decoder,
                             int fd) {
  auto flush = [fd](std::string* buffer) {
    bool ok = WriteAll(fd, *buffer);
    buffer->clear();
    if (ok) return BookTextResult::Written;
    return errno == EPIPE ? BookTextResult::ReaderGone : BookTextResult::Failed;
  };
  std::string buffer, line;
  buffer.reserve(kBufferBytes + 1024);
  const LineNumber count = image.lineCount();
  for (uint32_t n = 1; n <= count; ++n) {
    LineNumber number = static_cast<LineNumber>(n);
    decoder.GetLineText(number, /*keepMarks=*/true, &line);
    if (ScreenOnlyLine(decoder, number, line)) continue;
    const bool cells = IsCellLine(decoder, number);
    buffer += PlainTextLine(line, cells,
                            !cells && image.coding() == TextCoding::Utf8);
    if (buffer.size() >= kBufferBytes) {
      BookTextResult r = flush(&buffer);
      if (r != BookTextResult::Written) return r;
    }
  }
  return flush(&buffer);
}

}  // namespace quire
