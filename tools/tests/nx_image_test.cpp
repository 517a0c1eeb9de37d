// Rasters and images: bitmaps stretched into device boxes pixel for pixel, with their rows and
// colour tables decoded the right way up, the aspect rule of embedded images, and the refusals.
#include "tools/nx_image_x.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "raster_probe.h"
#include "tools/dib.h"
#include "tools/nx_raster.h"
#include "tools/status_codes.h"

namespace tools {
namespace nx_image_test {

using test::Canvas;
using test::InkBounds;
using test::IsColor;

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

TBitmapInfoHeader Header(int width, int height, int bits) {
  TBitmapInfoHeader h{};
  h.Size = sizeof h;
  h.Width = width;
  h.Height = height;
  h.Planes = 1;
  h.BitCount = static_cast<std::uint16_t>(bits);
  return h;
}

// A 24-bit bitmap file, every pixel `rgb`.
Bytes BitmapFile(int width, int height, QRgb rgb) {
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  Bytes file(14 + 40 + row * height, 0);
  file[0] = 'B', file[1] = 'M';
  Put32(file, 2, static_cast<std::uint32_t>(file.size()));
  Put32(file, 10, 54);
  const TBitmapInfoHeader h = Header(width, height, 24);
  std::memcpy(file.data() + 14, &h, sizeof h);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = file.data() + 54 + row * y + 3 * x;
      p[0] = static_cast<std::uint8_t>(qBlue(rgb)), p[1] = static_cast<std::uint8_t>(qGreen(rgb)),
      p[2] = static_cast<std::uint8_t>(qRed(rgb));
    }
  return file;
}

constexpr QRgb kRed = qRgb(255, 0, 0);

TEST(NxImageX, BitmapKeepsItsAspectUnlessStretched) {
  struct Case {
    int flags;
    QRect expected;  // 300 x 150 pixels into a 20 x 20 mm box at (110, 110)
  };
  const Case cases[] = {
      {0x000, QRect(110, 110, 200, 100)},
      {0x200, QRect(110, 110, 200, 200)},
      {0x066, QRect(110 - 100, 110 - 100, 200, 100)},  // the corner moves by the box before fitting
  };
  const Bytes file = BitmapFile(300, 150, kRed);
  for (const Case& c : cases) {
    QImage image = Canvas(400, 400);
    const QPoint at(110, 110);
    {
      QPainter dc(&image);
      EXPECT_EQ(NxImageX().DrawDIB(&dc, 20, 20, &at, 0, c.flags, file.data(), file.size()), kOk);
    }
    EXPECT_EQ(InkBounds(image), c.expected) << c.flags;
  }
}

TEST(NxImageX, RefusesWhatItCannotDraw) {
  const Bytes file = BitmapFile(4, 4, kRed);
  Bytes notBitmap = file;
  notBitmap[0] = 'X';
  Bytes truncated(file.begin(), file.end() - 5);
  Bytes claiming = file;  // the header of a 4 by 4 file claims 30000 by 30000 pixels
  const TBitmapInfoHeader huge = Header(30000, 30000, 24);
  std::memcpy(claiming.data() + 14, &huge, sizeof huge);
  EXPECT_TRUE(DecodeBitmapFile(claiming.data(), claiming.size()).isNull());
  QImage image = Canvas(50, 50);
  QPainter dc(&image);
  NxImageX tool;
  const QPoint at(5, 5);
  EXPECT_EQ(tool.DrawDIB(&dc, 2, 2, &at, 0.1, 0, file.data(), file.size()), kNotSupported);
  EXPECT_EQ(tool.DrawDIB(&dc, 2, 2, &at, 0, 0, notBitmap.data(), notBitmap.size()), kBadArguments);
  EXPECT_EQ(tool.DrawDIB(&dc, 2, 2, &at, 0, 0, truncated.data(), truncated.size()), kBadArguments);
  EXPECT_EQ(tool.DrawDIB(&dc, 2, 2, &at, 0, 0, claiming.data(), claiming.size()), kBadArguments);
  EXPECT_EQ(tool.DrawDIB(&dc, 0, 2, &at, 0, 0, file.data(), file.size()), kBadArguments);
  EXPECT_EQ(tool.DrawDIB(&dc, 2, 2, nullptr, 0, 0, file.data(), file.size()), kBadArguments);
  EXPECT_EQ(tool.DrawOLEObject(&dc, 2, 2, &at, 0.5, 0, static_cast<int>(file.size()), file.data()), kNotSupported);
  EXPECT_EQ(tool.DrawOLEObject(&dc, 2, 2, &at, 0, 0, 0, nullptr), kBadArguments);
  EXPECT_EQ(tool.DrawHPD(&dc, 2, 2, &at, 0, 0, static_cast<int>(file.size()), file.data(), 0, nullptr), kOk);
  dc.end();
  EXPECT_EQ(test::InkCount(image, image.rect()), 0);
}

TEST(NxImageX, ExtentIsTheAlignedBoxRotatedAboutThePoint) {
  QImage image = Canvas(10, 10);
  QPainter dc(&image);
  NxImageX tool;
  const QPoint at(100, 100);
  QPoint out[5];
  EXPECT_EQ(tool.CalculateImageXExtentPoints(&dc, 3, 2, &at, 0, 0xCC, out), kOk);
  EXPECT_EQ(out[0], QPoint(70, 80));
  EXPECT_EQ(out[2], QPoint(100, 100));
  EXPECT_EQ(out[4], out[0]);
  EXPECT_EQ(tool.CalculateImageXExtentPoints(&dc, 3, 2, &at, 3.14159265358979 / 2, 0xCC, out), kOk);
  EXPECT_EQ(out[0], QPoint(100 - 20, 100 + 30)) << "a quarter turn counter-clockwise";
  EXPECT_EQ(out[2], at);
  EXPECT_EQ(tool.CalculateImageXExtentPoints(&dc, 0.5, 2, &at, 0, 0, out), kBadArguments);
  for (const QPoint& p : out) EXPECT_EQ(p, at);
}

TEST(NxRaster, PalettedBitsAreDecodedTheRightWayUp) {
  // A 2 x 2 bitmap of four palette colours; rows from the bottom unless the height is negative.
  const TRgbQuad palette[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 255, 255, 0}};
  const std::uint8_t bits[8] = {0, 1, 0, 0, 2, 3, 0, 0};  // first stored row: indexes 0 1
  struct Case {
    int height;
    QRgb topLeft, topRight, bottomLeft, bottomRight;
  };
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0);
  for (const Case& c : {Case{2, blue, yellow, red, green}, Case{-2, red, green, blue, yellow}}) {
    TBitmapInfoHeader header = Header(2, c.height, 8);
    header.ClrUsed = 4;
    QImage image = Canvas(60, 60);
    {
      QPainter dc(&image);
      EXPECT_EQ(NxRaster().DrawBits(&dc, QRect(10, 10, 40, 40), &header, bits, palette), kOk);
    }
    EXPECT_TRUE(IsColor(image, 15, 15, c.topLeft)) << c.height;
    EXPECT_TRUE(IsColor(image, 45, 15, c.topRight)) << c.height;
    EXPECT_TRUE(IsColor(image, 15, 45, c.bottomLeft)) << c.height;
    EXPECT_TRUE(IsColor(image, 45, 45, c.bottomRight)) << c.height;
    EXPECT_EQ(InkBounds(image), QRect(10, 10, 40, 40));
  }
}

TEST(NxRaster, BitmapIsStretchedWithoutSmoothing) {
  QImage bitmap(2, 1, QImage::Format_RGB32);
  bitmap.setPixel(0, 0, qRgb(0, 0, 0));
  bitmap.setPixel(1, 0, qRgb(0, 0, 255));
  QImage image = Canvas(100, 50);
  {
    QPainter dc(&image);
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    EXPECT_EQ(NxRaster().DrawBmp(&dc, QRect(0, 0, 100, 50), &bitmap), kOk);
    EXPECT_TRUE(dc.testRenderHint(QPainter::SmoothPixmapTransform)) << "the painter's hint is restored";
  }
  for (int x = 0; x < 100; ++x) EXPECT_TRUE(IsColor(image, x, 25, x < 50 ? qRgb(0, 0, 0) : qRgb(0, 0, 255))) << x;
}

TEST(NxRaster, EmptyAndMissingBitmaps) {
  QImage image = Canvas(20, 20);
  QPainter dc(&image);
  NxRaster raster;
  const QImage empty;
  const TBitmapInfoHeader zeroWidth = Header(0, 5, 24);
  TBitmapInfoHeader compressed = Header(2, 2, 24);
  compressed.Compression = 1;
  const std::uint8_t bits[16] = {};
  EXPECT_EQ(raster.DrawBmp(&dc, QRect(0, 0, 5, 5), nullptr), kBadArguments);
  EXPECT_EQ(raster.DrawBmp(&dc, QRect(0, 0, 5, 5), &empty), kOk);
  EXPECT_EQ(raster.DrawBits(&dc, QRect(0, 0, 5, 5), &zeroWidth, bits, nullptr), kOk);
  EXPECT_EQ(raster.DrawBits(&dc, QRect(0, 0, 5, 5), &compressed, bits, nullptr), kDeviceFailure);
  EXPECT_EQ(raster.DrawBits(&dc, QRect(0, 0, 5, 5), nullptr, bits, nullptr), kBadArguments);
}

}  // namespace nx_image_test
}  // namespace tools
