// Copying windows between bitmaps: the uncovered part of a window at a source's edge, copies across
// depths and palettes, a given relation table, a copy through an operation and copies between
// memory and file-backed bitmaps with and without a band buffer.
#include <gtest/gtest.h>

#include "bitmap_fixture.h"

using namespace raster_test;

TEST(CopyFromTest, WindowPastTheSourcesRightEdgeGetsTheFillColour) {
  auto source = InMemory(8, 100, 20);
  for (std::uint32_t r = 0; r < 20; ++r)
    for (std::uint32_t c = 0; c < 100; ++c) source->SetPixel(r, c, Pixel_un::FromIndex(static_cast<std::uint8_t>(c)));
  auto target = InMemory(8, 50, 50);
  const RGBQUAD white{255, 255, 255, 0};
  target->CopyFrom(*source, nullptr, &white, 95, 0, 10, 10, 20, 30, 0);
  for (std::uint32_t r = 0; r < 50; ++r)
    for (std::uint32_t c = 0; c < 50; ++c) {
      const bool inRows = r >= 30 && r < 40;
      const int want = inRows && c >= 20 && c < 25 ? 95 + (c - 20) : inRows && c >= 25 && c < 30 ? 255 : 0;
      ASSERT_EQ(target->GetPixel(r, c).Index(), want) << r << "," << c;
    }
}

TEST(CopyFromTest, AcrossDepthsAndPalettes) {
  auto rgb = InMemory(24, 3, 1);
  rgb->SetPixel(0, 0, Pixel_un{{0, 0, 250}});      // nearly red
  rgb->SetPixel(0, 1, Pixel_un{{128, 128, 128}});  // grey
  rgb->SetPixel(0, 2, Pixel_un{{255, 255, 254}});  // nearly white
  auto eight = InMemory(8, 3, 1);
  eight->CopyFrom(*rgb, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(eight->GetPixel(0, 0).Index(), 246);
  EXPECT_EQ(eight->GetPixel(0, 1).Index(), 124);
  EXPECT_EQ(eight->GetPixel(0, 2).Index(), 255);
  auto back = InMemory(24, 3, 1);
  back->CopyFrom(*eight, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(SamePixel(back->GetPixel(0, 0), Pixel_un{{0, 0, 251}}, 24));
  // 4 bits onto 8: each of the 16 colours goes to the nearest of the 256.
  auto four = InMemory(4, 2, 1);
  four->SetPixel(0, 0, Pixel_un::FromIndex(6));  // white
  four->SetPixel(0, 1, Pixel_un::FromIndex(7));  // grey 128
  eight->CopyFrom(*four, nullptr, nullptr, 0, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(eight->GetPixel(0, 1).Index(), 255);
  EXPECT_EQ(eight->GetPixel(0, 2).Index(), 124);
}

TEST(CopyFromTest, GivenRelationTableMapsIndicesOfTheSamePalette) {
  auto source = InMemory(4, 4, 2);
  for (std::uint32_t c = 0; c < 4; ++c) source->SetPixel(1, c, Pixel_un::FromIndex(static_cast<std::uint8_t>(c)));
  std::uint16_t relation[16];
  for (std::uint16_t i = 0; i < 16; ++i) relation[i] = static_cast<std::uint16_t>(15 - i);
  auto target = InMemory(4, 4, 2);
  target->CopyFrom(*source, relation, nullptr, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(target->GetPixel(1, 0).Index(), 15);
  EXPECT_EQ(target->GetPixel(1, 3).Index(), 12);
  // Whole width, same layout, no table: a block copy; through an operation it is row work.
  auto plain = InMemory(4, 4, 2);
  plain->CopyFrom(*source, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(plain->GetPixel(1, 2).Index(), 2);
  plain->SetDIBpixels(Pixel_un::FromIndex(6), 0, 0, 0, 0, 0);       // white
  plain->CopyFrom(*source, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 2);  // AND with the source
  EXPECT_EQ(plain->GetPixel(1, 1).Index(), 1);
  EXPECT_EQ(plain->GetPixel(0, 1).Index(), 0);
}

TEST(CopyFromTest, BetweenMemoryAndFilesAlike) {
  TempFolder folder;
  auto model = InMemory(24, 9, 7);
  for (std::uint32_t r = 0; r < 7; ++r)
    for (std::uint32_t c = 0; c < 9; ++c) model->SetPixel(r, c, Pattern(24, r, c));
  for (const bool bands : {false, true}) {
    auto file = OnFile(24, 9, 7, folder.File(bands ? "b.bmp" : "d.bmp"));
    if (bands) {
      std::uint32_t budget = file->DIBheaderSize() + 2 * file->RowBytes();
      file->InitBuffer(budget);
    }
    file->CopyFrom(*model, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
    auto memory = InMemory(24, 9, 7);
    memory->CopyFrom(*file, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(std::memcmp(memory->GetDIBdataRef(), model->GetDIBdataRef(), model->GetDIBbmih().biSizeImage), 0)
        << bands;
    DIBitmap_cl loaded(*file, NxString(), DIB_LOADED, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(std::memcmp(loaded.GetDIBdataRef(), model->GetDIBdataRef(), model->GetDIBbmih().biSizeImage), 0) << bands;
  }
}
