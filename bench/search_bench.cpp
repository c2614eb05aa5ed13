// One global search for a word that is not in the book, over a full book
// (16,800 lines filling the 64,512-byte text block, phrase coded), next to
// the same search done with memmem over the book's lines already decoded
// and upper-cased in memory: the floor for a search that must decode every
// line. The search runs through F on a headless console, prompt, scope
// question, progress figures and failure notice included.
//
//   build/bench/search_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "screen/keyboard.h"
#include "search/text_search.h"
#include "viewer/manuscript_image.h"
#include "viewer/viewer.h"

namespace {

using quire::ManuscriptHeader;
using quire::ManuscriptImage;
using quire::PackedText;

constexpr int kLines = ManuscriptHeader::kMaxLines;  // 16,800
constexpr const char* kMissing = "QUAGMIRE";

// Fills both blocks: every line phrase coded, about a third of its bytes
// phrase codes, the rest letters and blanks, the lines sharing the text
// block out evenly so that it ends up full.
std::unique_ptr<ManuscriptImage> FullBook() {
  std::vector<uint8_t> bytes(ManuscriptImage::kSize, 0);
  auto put_word = [&](size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  bytes[ManuscriptHeader::kTitleOffset] = 10;
  std::memcpy(&bytes[ManuscriptHeader::kTitleOffset + 1], "Bench book", 10);
  bytes[ManuscriptHeader::kMenuStyleOffset] = 1;
  bytes[ManuscriptHeader::kPhraseCodedOffset] = 1;
  put_word(ManuscriptHeader::kLineIndexOffset, kLines);
  put_word(ManuscriptHeader::kReserved2Offset, kLines);

  std::mt19937 rng(1);
  const char* letters = "etaoinshrdlcumwfgypbvk ";
  const size_t content = PackedText::kSize - kLines;  // minus terminators
  size_t pos = 0;
  for (int n = 1; n <= kLines; ++n) {
    put_word(ManuscriptHeader::kLineIndexOffset + 2 * n,
             static_cast<uint16_t>(pos));
    const size_t end = content * n / kLines + (n - 1);
    while (pos < end) {
      const uint8_t b =
          rng() % 3 == 0
              ? static_cast<uint8_t>(127 + rng() % 128)
              : static_cast<uint8_t>(letters[rng() % std::strlen(letters)]);
      bytes[ManuscriptHeader::kSize + pos++] = b;
    }
    bytes[ManuscriptHeader::kSize + pos++] = PackedText::kLineEnd;
  }
  auto image = std::make_unique<ManuscriptImage>();
  image->TakeBytes(bytes.data(), bytes.size());
  return image;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  auto image = FullBook();
  quire::HeadlessConsole console(25);
  quire::Viewer viewer(console, *image);
  if (!viewer.StartViewer()) return 1;

  // The same text, decoded and upper-cased once, line by line.
  std::vector<std::string> lines;
  size_t decoded_bytes = 0;
  for (int n = 1; n <= kLines; ++n) {
    lines.push_back(quire::Keyboard::UpperCaseText(
        viewer.decoder().GetLineText(static_cast<uint16_t>(n), false)));
    decoded_bytes += lines.back().size();
  }
  const size_t m = std::strlen(kMissing);

  double best_memmem = 1e9;
  int hits = 0;
  for (int r = 0; r < rounds; ++r) {
    hits = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& line : lines)
      if (memmem(line.data(), line.size(), kMissing, m) != nullptr) ++hits;
    auto t1 = std::chrono::steady_clock::now();
    best_memmem = std::min(best_memmem, Seconds(t1 - t0));
  }
  if (hits != 0) {
    std::fprintf(stderr, "search_bench: \"%s\" occurs in the book\n", kMissing);
    return 1;
  }

  double best_search = 1e9;
  for (int r = 0; r < rounds; ++r) {
    console.QueueText("quagmire");
    console.QueueKeys({quire::PlainKey(quire::keys::kEnter),
                       quire::PlainKey(quire::keys::kEnter)});
    const long paused = console.paused_ms();
    auto t0 = std::chrono::steady_clock::now();
    viewer.search().FindText(false);
    auto t1 = std::chrono::steady_clock::now();
    if (console.paused_ms() == paused) {
      std::fprintf(stderr, "search_bench: the search did not fail\n");
      return 1;
    }
    best_search = std::min(best_search, Seconds(t1 - t0));
  }

  std::printf("book: %d lines, %zu stored bytes, %zu decoded characters\n",
              kLines, static_cast<size_t>(PackedText::kSize), decoded_bytes);
  std::printf("memmem over the decoded lines:  %8.1f us\n", best_memmem * 1e6);
  std::printf("global search (F, decoding):    %8.1f us\n", best_search * 1e6);
  std::printf("ratio: %.2fx (goal: within 3x)\n", best_search / best_memmem);
  return 0;
}
