// Fills of pixel windows (whole, from a corner to the edges, clipped, through an operation, with a
// colour outside the palette) and the uniform-block test on edge windows.
#include <gtest/gtest.h>

#include "bitmap_fixture.h"

using namespace raster_test;

// The first two numbers of the fill are column and row, the next two width and height, while
// GetPixel takes the row first. A width and height of 0 run the window from its corner to the
// right and bottom edges, so the first fill covers the whole image.
TEST(FillTest, WindowsRunToTheEdgesAndAreCut) {
  TempFolder folder;
  for (const bool onFile : {false, true}) {
    auto b = onFile ? OnFile(4, 20, 20, folder.File("fill.bmp")) : InMemory(4, 20, 20);
    b->SetDIBpixels(Pixel_un::FromIndex(1), 0, 0, 0, 0, 0);
    b->SetDIBpixels(Pixel_un::FromIndex(2), 10, 10, 0, 0, 0);
    // Column 17 plus width 9 would reach 26 in a 20-wide image, so three columns remain, 17 to 19,
    // on rows 1 and 2.
    b->SetDIBpixels(Pixel_un::FromIndex(3), 17, 1, 9, 2, 0);  // cut at the right edge
    for (std::uint32_t r = 0; r < 20; ++r)
      for (std::uint32_t c = 0; c < 20; ++c) {
        const int want = (r >= 1 && r <= 2 && c >= 17) ? 3 : (r >= 10 && c >= 10) ? 2 : 1;
        ASSERT_EQ(b->GetPixel(r, c).Index(), want) << onFile << " " << r << "," << c;
      }
  }
}

TEST(FillTest, ColourFormPaintsTheNearestPaletteEntry) {
  auto b = InMemory(8, 4, 4);
  // RGBQUAD lists blue first, so this is red 250 with 3 of blue and green. It is 9 + 9 + 1 = 19 in
  // squared distance from the palette's (251, 0, 0).
  b->SetDIBpixels(RGBQUAD{3, 3, 250, 0}, 0, 0, 0, 0, 0);  // nearly pure red
  EXPECT_EQ(b->GetPixelClr(b->GetPixel(2, 2)), (RGBQUAD{0, 0, 251, 0}));
  auto rgb = InMemory(24, 4, 4);
  // At 24 bits there is no palette to match against, so the colour is stored as given.
  rgb->SetDIBpixels(RGBQUAD{3, 4, 250, 0}, 1, 1, 2, 2, 0);
  EXPECT_TRUE(SamePixel(rgb->GetPixel(2, 2), Pixel_un{{3, 4, 250}}, 24));
  // Through an operation: OR of blue onto the red just painted.
  rgb->SetDIBpixels(RGBQUAD{200, 0, 0, 0}, 1, 1, 1, 1, 1);
  // The operation works on each channel: 200 | 3 is 203 in blue, while green and red are ORed with
  // 0.
  EXPECT_TRUE(SamePixel(rgb->GetPixel(1, 1), Pixel_un{{203, 4, 250}}, 24));
  EXPECT_TRUE(SamePixel(rgb->GetPixel(2, 2), Pixel_un{{3, 4, 250}}, 24));
}

TEST(FillTest, Failures) {
  auto b = InMemory(8, 5, 5);
  // Column 5 is the first one past a 5-wide image; a start outside is refused, not cut.
  EXPECT_EQ(Failure([&] { b->SetDIBpixels(Pixel_un::FromIndex(1), 5, 0, 1, 1, 0); }),
            std::make_pair(8, std::string("CheckSizes")));
  auto info = Described(8, 5, 5);
  EXPECT_EQ(Failure([&] { info->SetDIBpixels(RGBQUAD{}, 0, 0, 0, 0, 0); }),
            std::make_pair(6, std::string("SetDIBpixels")));
  EXPECT_EQ(Failure([&] { info->SetDIBpixels(Pixel_un{}, 0, 0, 0, 0, 0); }).first, 6);
}

TEST(FillTest, UniformBlocks) {
  auto b = InMemory(24, 10, 10);
  b->SetDIBpixels(Pixel_un{{1, 2, 3}}, 0, 0, 0, 0, 0);
  b->SetPixel(9, 9, Pixel_un{{1, 2, 4}});
  struct Case {
    std::uint32_t x, y, size;
    int result;
  };
  // The odd pixel at (9, 9) decides the results. Size 9 from the corner stops at 8 and is uniform,
  // size 10 takes the pixel in and is not. A start at 10 lies outside and gives -1, and the block
  // {6, 7, 4}, which would reach row 10, still gives 0.
  for (const Case& c : {Case{10, 0, 1, -1}, Case{0, 10, 4, -1}, Case{9, 9, 1, 1}, Case{6, 7, 4, 0}, Case{0, 0, 4, 1},
                        Case{6, 6, 4, 0}, Case{0, 0, 10, 0}, Case{0, 0, 9, 1}, Case{3, 3, 0, 0}}) {
    Pixel_un v{{0, 0, 0}};
    EXPECT_EQ(b->IsHomogenPart(c.x, c.y, c.size, v), c.result) << c.x << "," << c.y << " " << c.size;
    // The one-pixel block is the odd pixel itself, with the value {1, 2, 4}, so it is left out
    // here and checked below.
    if (c.result == 1 && c.size > 1) {
      EXPECT_TRUE(SamePixel(v, Pixel_un{{1, 2, 3}}, 24));
    }
  }
  Pixel_un corner{{0, 0, 0}};
  EXPECT_EQ(b->IsHomogenPart(9, 9, 1, corner), 1);
  EXPECT_EQ(corner.bytes[2], 4);
  // Palette depths compare the index only.
  auto four = InMemory(4, 8, 8);
  four->SetDIBpixels(Pixel_un{{5, 9, 9}}, 0, 0, 0, 0, 0);
  Pixel_un v{{0, 0, 0}};
  EXPECT_EQ(four->IsHomogenPart(1, 1, 7, v), 1);
  EXPECT_EQ(v.Index(), 5);
}
