// SPDX-License-Identifier: MIT
#include "output/book_text.h"

#include <errno.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "book/book_image.h"
#include "book/line_decoder.h"
#include "output/output_range.h"
#include "output/send_to_file.h"
#include "platform/cp437.h"
#include "search/searchable_line.h"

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

// A line's text, OutputLineText's, as a line of UTF-8 text.
std::string Utf8Line(std::string text, bool utf8Text) {
  if (!utf8Text) text = Cp437ToUtf8(text);
  text.push_back('\n');
  return text;
}

}  // namespace

std::string PlainTextLine(const std::string& line, bool cellLine,
                          bool utf8Text) {
  return Utf8Line(OutputLineText(line, /*emphasisMarks=*/false, cellLine),
                  utf8Text);
}

std::string JoinedSourceLine(const LineDecoder& decoder, LineNumber* n) {
  const BookImage& image = decoder.image();
  std::string line;
  decoder.GetLineText(*n, /*keepMarks=*/true, &line);
  const bool cells = IsCellLine(decoder, *n);
  const bool utf8 = image.coding() == TextCoding::Utf8;
  const TextCoding coding = utf8 ? TextCoding::Utf8 : TextCoding::Cp437;
  std::string text = OutputLineText(line, /*emphasisMarks=*/false, cells);
  // The lines quire-bind made by wrapping this one are joined back on as
  // a search joins them: without their indent and mark, after one blank
  // where the wrapping dropped the blanks at the break. A line of another
  // kind (a cell line after a text line, a screen-only one) is its own.
  while (*n < image.lineCount() && image.ContinuesLine(*n + 1) &&
         IsCellLine(decoder, *n + 1) == cells) {
    decoder.GetLineText(*n + 1, /*keepMarks=*/true, &line);
    if (ScreenOnlyLine(decoder, *n + 1, line)) break;
    ++*n;
    const std::string piece =
        OutputLineText(line, /*emphasisMarks=*/false, cells);
    bool verbatim = false;
    const size_t skip = ContinuationTextStart(piece, &verbatim, coding);
    if (!verbatim) text.push_back(' ');
    text.append(piece, skip, std::string::npos);
  }
  return Utf8Line(std::move(text), utf8);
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
  for (LineNumber n = 1; n <= count; ++n) {
    decoder.GetLineText(n, /*keepMarks=*/true, &line);
    if (ScreenOnlyLine(decoder, n, line)) continue;
    buffer += JoinedSourceLine(decoder, &n);
    if (buffer.size() >= kBufferBytes) {
      BookTextResult r = flush(&buffer);
      if (r != BookTextResult::Written) return r;
    }
  }
  return flush(&buffer);
}

}  // namespace quire
