// SPDX-License-Identifier: MIT
#include "book/manuscript_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bind/book_file.h"
#include "book/classic_image.h"
#include "book/line_decoder.h"

namespace quire {
namespace {

using H = ManuscriptHeader;

std::unique_ptr<ManuscriptImage> Filled(uint8_t byte) {
  auto image = std::make_unique<ManuscriptImage>();
  std::memset(image.get(), byte, sizeof *image);
  return image;
}

// The offsets as the layout gives them, written as plain numbers so that a
// wrong constant shows.
TEST(ManuscriptImageTest, FieldsSitAtTheirOffsets) {
  auto image = Filled(0);
  uint8_t* b = image->header.bytes;
  b[1] = 12;                                     // leftMargin
  b[2] = 7;                                      // colourScheme
  b[3] = 2, b[4] = 'T', b[5] = 'i';              // title
  b[34] = 2;                                     // bannerLineCount
  b[35 + 41] = 1, b[35 + 41 + 1] = 'B';          // banner line 2
  b[158] = 9;                                    // menuStyle
  b[159] = 56;                                   // sectionCount
  b[160 + 41 * 55] = 1, b[161 + 41 * 55] = 'S';  // section title 56
  b[2470] = 0x10, b[2471] = 0x27;                // lineCount 10000
  b[2470 + 2 * 16800] = 0x34, b[2471 + 2 * 16800] = 0x12;
  b[36072] = 140;                                        // sectionStartCount
  b[36073 + 2 * 139] = 0x21, b[36074 + 2 * 139] = 0x03;  // start 140
  b[36353] = 1;                                          // phraseCoded
  b[36354] = 10;                                         // infoLineCount
  b[36355 + 59 * 9] = 1, b[36356 + 59 * 9] = 'I';        // info line 10
  b[36945] = 2;                                          // outputRights
  const H& h = image->header;
  EXPECT_EQ(h.leftMargin(), 12);
  EXPECT_EQ(h.colourScheme(), 7);
  EXPECT_EQ(h.title(), "Ti");
  EXPECT_EQ(h.bannerLineCount(), 2);
  EXPECT_EQ(h.bannerLine(2), "B");
  EXPECT_EQ(h.menuStyle(), 9);
  EXPECT_EQ(h.sectionCount(), 56);
  EXPECT_EQ(h.sectionTitle(56), "S");
  EXPECT_EQ(h.lineCount(), 10000);
  EXPECT_EQ(h.lineIndex(16800), 0x1234);
  EXPECT_EQ(h.sectionStartCount(), 140);
  EXPECT_EQ(h.sectionStart(140), 0x0321);
  EXPECT_EQ(h.phraseCoded(), 1);
  EXPECT_EQ(h.infoLineCount(), 10);
  EXPECT_EQ(h.infoLine(10), "I");
  EXPECT_FALSE(h.printingAllowed());
  EXPECT_TRUE(h.fileOutputAllowed());
  // Outside the fields: nothing.
  EXPECT_EQ(h.sectionTitle(57), "");
  EXPECT_EQ(h.bannerLine(0), "");
  EXPECT_EQ(h.sectionStart(141), 0);
  EXPECT_EQ(h.lineIndex(16801), PackedText::kSize);
}

TEST(ManuscriptImageTest, ClampBoundsCountsAndStringLengths) {
  auto image = Filled(0xFF);
  image->Clamp();
  const H& h = image->header;
  EXPECT_EQ(h.lineCount(), H::kMaxLines);
  EXPECT_EQ(h.sectionCount(), 56);
  EXPECT_EQ(h.sectionStartCount(), 140);
  EXPECT_EQ(h.bannerLineCount(), 3);
  EXPECT_EQ(h.infoLineCount(), 10);
  EXPECT_EQ(h.Byte(H::kTitleOffset), 30);
  EXPECT_EQ(h.title().size(), 30u);
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(h.Byte(H::kBannerLinesOffset + 41 * (k - 1)), 40);
  EXPECT_EQ(h.Byte(H::kSectionTitlesOffset + 41 * 55), 40);
  EXPECT_EQ(h.Byte(H::kInfoLinesOffset + 59 * 9), 58);

  auto empty = Filled(0);
  empty->Clamp();
  EXPECT_EQ(empty->header.lineCount(), 1);
}

// Only the slots in use are touched: the filler of the others stays.
TEST(ManuscriptImageTest, ClampLeavesAValidImageAlone) {
  auto image = Filled(H::kFiller);
  image->header.SetWord(H::kLineIndexOffset, 3);
  image->header.SetByte(H::kSectionCountOffset, 1);
  image->header.setSectionTitle(1, "Intro");
  image->header.SetByte(H::kSectionStartCountOffset, 1);
  image->header.SetByte(H::kBannerLineCountOffset, 0);
  image->header.SetByte(H::kInfoLineCountOffset, 0);
  image->header.SetString(H::kTitleOffset, H::kTitleMax, "A book");
  auto copy = std::make_unique<ManuscriptImage>();
  std::memcpy(copy.get(), image.get(), sizeof *image);
  copy->Clamp();
  EXPECT_EQ(std::memcmp(copy.get(), image.get(), sizeof *image), 0);
}

TEST(ManuscriptImageTest, TakeBytesPadsShortInput) {
  auto image = Filled(0x55);
  const uint8_t three[] = {1, 2, 3};
  image->TakeBytes(three, sizeof three);
  EXPECT_EQ(image->header.leftMargin(), 2);
  EXPECT_EQ(image->text.bytes[PackedText::kSize - 1], 0);
  EXPECT_EQ(image->header.lineCount(), 1);
}

TEST(ManuscriptImageTest, SetSectionTitleCutsToItsField) {
  auto image = Filled(H::kFiller);
  image->header.setSectionTitle(3, std::string(50, 'x'));
  EXPECT_EQ(image->header.sectionTitle(3), std::string(40, 'x'));
  // Its neighbour's slot is untouched.
  EXPECT_EQ(image->header.Byte(H::kSectionTitlesOffset + 41 * 3), H::kFiller);
}

// The executable carries the marker exactly once (quire-bind refuses
// anything else); the debug information must not hold a second copy.
TEST(ManuscriptImageTest, ExecutableHoldsTheMarkerOnceAndAnUnboundBook) {
  std::string exe, err;
  // A test program built with the sanitizers is larger than any book.
  ASSERT_TRUE(ReadWholeFile("/proc/self/exe", &exe, &err, size_t{1} << 30))
      << err;
  size_t offset;
  ASSERT_TRUE(FindBookBlocks(exe, "self", &offset, &err)) << err;

  // Read where it lies, the book is the file's bytes after the marker.
  ManuscriptImage& image = ManuscriptImage::Embedded();
  image.Clamp();  // a valid book: unchanged
  EXPECT_EQ(std::memcmp(&image, exe.data() + offset, sizeof image), 0);
  EXPECT_EQ(image.header.lineCount(), 1);
  EXPECT_NE(
      LineDecoder(ClassicImage(image)).GetLineText(1, true).find("No book"),
      std::string::npos);
}

}  // namespace
}  // namespace quire
