// The band buffer: the planner's numbers, band changes, writes that must reach the file (also when
// the buffer is dropped without being cleared) and files cut short under a band.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "bitmap_fixture.h"

using namespace raster_test;

TEST(BandBufferTest, PlannerNumbers) {
  struct Case {
    std::uint8_t bits;
    std::uint32_t width, height, budgetIn;
    std::uint32_t budgetOut, bands, rowsPerBand, lastBandRows;
  };
  // 8 bits with 256 colours leave 65535 - (1064 + 304) bytes; 24 bits leave 65535 - 344.
  for (const Case& c : {Case{8, 1000, 1000, 0, 64167, 16, 64, 40}, Case{24, 21729, 10, 0, 65191, 10, 1, 1},
                        Case{24, 100, 50, 100000, 15000, 1, 50, 50}, Case{24, 10000, 10000, 0, 65191, 5000, 2, 2},
                        Case{24, 20000, 20000, 0, 65191, 20000, 1, 1}, Case{1, 64, 3, 0, 24, 1, 3, 3}}) {
    auto b = Described(c.bits, c.width, c.height);
    std::uint32_t budget = c.budgetIn;
    std::vector<DIBpartsSizes_st> bands;
    b->FitToMemPartsSizes(0, 0, 0, budget, bands);
    SCOPED_TRACE(c.width);
    EXPECT_EQ(budget, c.budgetOut);
    ASSERT_EQ(bands.size(), c.bands);
    const std::uint32_t stride = b->RowBytes();
    EXPECT_EQ(bands[0].firstRow, 0u);
    EXPECT_EQ(bands[0].lastRow, c.rowsPerBand - 1);
    EXPECT_EQ(bands[0].byteCount, c.rowsPerBand * stride);
    EXPECT_EQ(bands.back().lastRow, c.height - 1);
    EXPECT_EQ(bands.back().byteCount, c.lastBandRows * stride);
  }
  auto tooWide = Described(24, 21730, 2);
  std::uint32_t budget = 0;
  std::vector<DIBpartsSizes_st> bands;
  EXPECT_EQ(Failure([&] { tooWide->FitToMemPartsSizes(0, 0, 0, budget, bands); }),
            std::make_pair(13, std::string("FitToMemoryPartsSizes")));
  auto b = Described(8, 100, 100);
  budget = 0;
  b->FitToMemPartsSizes(30, 10, 20, budget, bands);  // a window of rows from 30
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].firstRow, 30u);
  EXPECT_EQ(bands[0].lastRow, 49u);
  EXPECT_EQ(bands[0].byteCount, 20u * 12);
}

TEST(BandBufferTest, RowsInOrderLoadEachBandOnceAndRowsBecomeBandRows) {
  TempFolder folder;
  auto b = OnFile(24, 10, 10, folder.File("b.bmp"));
  EXPECT_EQ(Failure([&] {
              std::uint32_t row = 0;
              b->ActualizeBuffer(row, false);
            }),
            std::make_pair(17, std::string("ActualizeBuffer")));
  std::uint32_t budget = 344 + 3 * 32;  // three rows of 32 bytes a band
  b->InitBuffer(budget);
  ASSERT_EQ(b->Bands().size(), 4u);
  for (std::uint32_t r = 0; r < 10; ++r) {
    std::uint32_t row = r;
    b->ActualizeBuffer(row, false);
    EXPECT_EQ(row, r % 3);
  }
  std::uint32_t past = 10;
  EXPECT_EQ(Failure([&] { b->ActualizeBuffer(past, false); }).first, 15);
}

TEST(BandBufferTest, WrittenBandReachesTheFileWhenTheBitmapIsFreedUncleared) {
  TempFolder folder;
  const std::string name = folder.File("flush.bmp");
  {
    auto b = OnFile(8, 16, 16, name);
    std::uint32_t budget = 1368 + 4 * 16;
    b->InitBuffer(budget);
    for (std::uint32_t r = 0; r < 16; ++r) b->SetPixel(r, r, Pixel_un::FromIndex(static_cast<std::uint8_t>(r + 1)));
  }  // freed with the last band still in the buffer
  std::ifstream in(name, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 1078u + 256);
  for (std::uint32_t r = 0; r < 16; ++r) EXPECT_EQ(bytes[1078 + r * 16 + r], static_cast<char>(r + 1)) << r;
}

TEST(BandBufferTest, FileCutShortUnderABand) {
  TempFolder folder;
  const std::string name = folder.File("cut.bmp");
  auto b = OnFile(8, 8, 8, name);
  for (std::uint32_t r = 0; r < 8; ++r)
    b->SetDIBpixels(Pixel_un::FromIndex(static_cast<std::uint8_t>(10 + r)), 0, r, 0, 1, 0);
  // Cut in the middle of the last band (rows 4 to 7): rows 4 and 5 stay in the file.
  ASSERT_EQ(::truncate(name.c_str(), 1078 + 6 * 8), 0);
  std::uint32_t budget = 1368 + 4 * 8;
  b->InitBuffer(budget);
  std::vector<std::uint8_t> row(8);
  // Reading a row past the end is an error, not zeros.
  EXPECT_EQ(Failure([&] { b->GetRow(7, 0, 8, 8, row.data()); }), std::make_pair(3, std::string("GetFileRow8")));
  b->GetRow(5, 0, 8, 8, row.data());
  EXPECT_EQ(row[3], 15);
  // Writing row 7 keeps rows 4 and 5 that the file still holds; only what lay past its end is zero.
  b->SetPixel(7, 0, Pixel_un::FromIndex(99));
  b->ClearBuffer();
  EXPECT_EQ(b->GetPixel(4, 2).Index(), 14);
  EXPECT_EQ(b->GetPixel(5, 2).Index(), 15);
  EXPECT_EQ(b->GetPixel(6, 2).Index(), 0);
  EXPECT_EQ(b->GetPixel(7, 0).Index(), 99);
}
