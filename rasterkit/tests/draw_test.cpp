// Drawing bitmaps on a QImage device, checked pixel by pixel against the bitmap's own colours:
// every depth at odd widths, stretched and not, windows reaching left of and below the image,
// file-backed bitmaps drawn in bands with their progress, and the device bitmap of the pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "bitmap_fixture.h"

namespace draw_test {

using namespace raster_test;

const QRgb kUntouched = qRgb(1, 2, 3);

QImage Device(int width, int height) {
  QImage device(width, height, QImage::Format_RGB32);
  device.fill(kUntouched);
  return device;
}

QRgb Colour(DIBitmap_cl& bitmap, std::uint32_t row, std::uint32_t column) {
  const RGBQUAD c = bitmap.GetPixelClr(bitmap.GetPixel(row, column));
  return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

std::unique_ptr<DIBitmap_cl> Patterned(std::uint8_t bits, std::uint32_t width, std::uint32_t height) {
  auto bitmap = InMemory(bits, width, height);
  for (std::uint32_t r = 0; r < height; ++r)
    for (std::uint32_t c = 0; c < width; ++c) bitmap->SetPixel(r, c, Pattern(bits, r, c));
  return bitmap;
}

// Device pixel (x, y) of a window (srcX, srcY) drawn at (dstX, dstY) magnified `scale` times
// shows bitmap pixel (srcY + rows from the rectangle's bottom / scale, srcX + columns / scale).
void ExpectMagnified(const QImage& device, DIBitmap_cl& bitmap, int srcX, int srcY, int srcWidth, int srcHeight,
                     int dstX, int dstY, int scale) {
  const int bottom = dstY + srcHeight * scale;
  for (int y = 0; y < device.height(); ++y)
    for (int x = 0; x < device.width(); ++x) {
      const int column = x < dstX ? -1 : srcX + (x - dstX) / scale;
      const int row = y >= bottom ? -1 : srcY + (bottom - 1 - y) / scale;
      const bool inside = x >= dstX && x < dstX + srcWidth * scale && y >= dstY && y < bottom && column >= 0 &&
                          row >= 0 && column < int(bitmap.DIBwidth()) && row < int(bitmap.DIBheight());
      const QRgb want = inside ? Colour(bitmap, std::uint32_t(row), std::uint32_t(column)) : kUntouched;
      ASSERT_EQ(device.pixel(x, y), want) << "device " << x << "," << y;
    }
}

TEST(DrawTest, EveryDepthPixelForPixelAndMagnified) {
  struct Case {
    std::uint8_t bits;
    std::uint32_t width, height;
    int scale;
  };
  // Widths that leave padding at the row's end and share bytes between pixels.
  for (const Case& k : {Case{1, 13, 5, 1}, Case{4, 7, 4, 1}, Case{8, 5, 3, 1}, Case{24, 3, 4, 1}, Case{1, 9, 3, 3},
                        Case{4, 5, 3, 2}, Case{8, 7, 2, 2}, Case{24, 5, 3, 3}}) {
    SCOPED_TRACE(testing::Message() << int(k.bits) << " bits, scale " << k.scale);
    auto bitmap = Patterned(k.bits, k.width, k.height);
    QImage device = Device(int(k.width) * k.scale + 4, int(k.height) * k.scale + 3);
    {
      QPainter dc(&device);
      bitmap->DIBdraw(&dc, 0, 0, k.width, k.height, 2, 1, int(k.width) * k.scale, int(k.height) * k.scale);
    }
    ExpectMagnified(device, *bitmap, 0, 0, int(k.width), int(k.height), 2, 1, k.scale);
    // An inner window, corner off the origin.
    QImage inner = Device(2 * k.scale, 2 * k.scale);
    {
      QPainter dc(&inner);
      bitmap->DIBdraw(&dc, 1, 1, 2, 2, 0, 0, 2 * k.scale, 2 * k.scale);
    }
    ExpectMagnified(inner, *bitmap, 1, 1, 2, 2, 0, 0, k.scale);
  }
}

TEST(DrawTest, WorldWindowReachingPastTheImageDrawsTheVisiblePart) {
  for (const bool onFile : {false, true}) {
    SCOPED_TRACE(onFile ? "file-backed, in bands" : "in memory, one stretch");
    TempFolder folder;
    auto memory = Patterned(8, 10, 10);
    std::unique_ptr<DIBitmap_cl> file;
    if (onFile)
      file = std::make_unique<DIBitmap_cl>(*memory, NxString(folder.File("a.bmp").c_str()), DIB_ON_FILE, nullptr, 0, 0,
                                           0, 0);
    DIBitmap_cl& bitmap = onFile ? *file : *memory;
    // The view from (-5, -5) to (15, 15): pixel window (-5, -5, 20, 20), drawn twice as large.
    QImage device = Device(40, 40);
    {
      QPainter dc(&device);
      bitmap.DIBdraw(&dc, TUWindow{-5, -5, 15, 15}, 0, 0, 40, 40);
    }
    ExpectMagnified(device, *memory, -5, -5, 20, 20, 0, 0, 2);
    // Wholly beside the image: nothing is drawn, nothing fails.
    QImage beside = Device(8, 8);
    {
      QPainter dc(&beside);
      bitmap.DIBdraw(&dc, TUWindow{-30, 0, -20, 10}, 0, 0, 8, 8);
    }
    ExpectMagnified(beside, *memory, -30, 0, 10, 10, 0, 0, 1);
  }
}

TEST(DrawTest, WorldWindowOfAPlacedBitmap) {
  auto placed = Placed(24, 100, 100, 1000, 2000, 2);
  auto model = Patterned(24, 100, 100);
  placed->CopyFrom(*model, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
  QImage device = Device(100, 100);
  {
    QPainter dc(&device);
    placed->DIBdraw(&dc, TUWindow{1000, 2000, 1200, 2200}, 0, 0, 100, 100);
  }
  ExpectMagnified(device, *model, 0, 0, 100, 100, 0, 0, 1);
}

TEST(DrawTest, FileBackedBitmapInBandsMatchesOneStretchAndReportsEachBand) {
  TempFolder folder;
  auto memory = Patterned(8, 1000, 1000);
  DIBitmap_cl file(*memory, NxString(folder.File("big.bmp").c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  ProgressLog host;
  file.SetSystemPrms(&host);
  QImage banded = Device(300, 500), whole = Device(300, 500);
  {
    QPainter dc(&banded);
    file.DIBdraw(&dc, 0, 0, 1000, 1000, 0, 0, 300, 500);
  }
  {
    QPainter dc(&whole);
    memory->DIBdraw(&dc, 0, 0, 1000, 1000, 0, 0, 300, 500);
  }
  // 16 bands of 64 rows, the last of 40; 32 device rows each, the last the 20 rows at the top.
  std::vector<int> expected;
  for (int i = 1; i <= 16; ++i) expected.push_back(int(i * (100.0f / 16)));
  expected.push_back(100);
  EXPECT_EQ(host.percents, expected);
  EXPECT_EQ(host.starts, 1);
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(banded.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
  EXPECT_NE(whole.pixel(0, 0), kUntouched);
  EXPECT_NE(whole.pixel(299, 499), kUntouched);
  // A narrower window: each band is read row by row, and still reports nothing of its own.
  {
    QPainter dc(&banded);
    file.DIBdraw(&dc, 100, 0, 800, 1000, 0, 0, 300, 500);
  }
  {
    QPainter dc(&whole);
    memory->DIBdraw(&dc, 100, 0, 800, 1000, 0, 0, 300, 500);
  }
  EXPECT_EQ(host.starts, 2);
  EXPECT_EQ(banded, whole);
}

TEST(DrawTest, DeviceBitmapOfThePixelsAndTheHeaderBlock) {
  auto bitmap = Patterned(8, 200, 100);
  const QImage image = bitmap->CreateDIBhandle();
  ASSERT_EQ(image.size(), QSize(200, 100));
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 200; x += 3) ASSERT_EQ(image.pixel(x, y), Colour(*bitmap, 99 - y, x)) << x << "," << y;
  EXPECT_EQ(Failure([] { InMemory(8, 300, 300)->CreateDIBhandle(); }),
            std::make_pair(7, std::string("CreateDIBhandle")));
  EXPECT_EQ(Failure([] { Described(8, 10, 10)->CreateDIBhandle(); }),
            std::make_pair(6, std::string("CreateDIBhandle")));
  TempFolder folder;
  DIBitmap_cl file(*bitmap, NxString(folder.File("f.bmp").c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  EXPECT_TRUE(file.CreateDIBhandle().isNull());

  const std::vector<std::uint8_t> block = bitmap->GetDIBbmi();
  ASSERT_EQ(block.size(), 40u + 4 * 256);
  EXPECT_EQ(std::memcmp(block.data(), &bitmap->GetDIBbmih(), 40), 0);
  EXPECT_EQ(std::memcmp(block.data() + 40, bitmap->GetDIBpalette(), 4 * 256), 0);
  EXPECT_EQ(InMemory(24, 1, 1)->GetDIBbmi().size(), 40u);
}

}  // namespace draw_test
