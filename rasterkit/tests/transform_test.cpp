// Resampling through plane transformations: exact vectors (identity, 2x stretch with and without
// smoothing, quarter turn, a general affine matrix sampled independently), placement of pixel sizes
// other than 1, background values, fitted transformations and their errors, file-backed sources and
// results, the smoothed sample itself, and a tolerance check against QImage::transformed.
#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>

#include <cmath>
#include <numbers>

#include "bitmap_fixture.h"
#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"

namespace transform_test {

using namespace raster_test;

std::unique_ptr<DIBitmap_cl> Patterned(std::uint8_t bits, std::uint32_t width, std::uint32_t height, double originX = 0,
                                       double originY = 0, double pixelSize = 1) {
  auto bitmap = Placed(bits, width, height, originX, originY, pixelSize);
  for (std::uint32_t r = 0; r < height; ++r)
    for (std::uint32_t c = 0; c < width; ++c) bitmap->SetPixel(r, c, Pattern(bits, r, c));
  return bitmap;
}

PlanePnt_stArr Points(std::initializer_list<PlanePnt_st> points) {
  PlanePnt_stArr list;
  for (const PlanePnt_st& p : points) list.Add(p);
  return list;
}

// The matrix (x, y) -> (x a + y c + e, x b + y d + f).
TrMatrix33_cl Matrix(double a, double b, double c, double d, double e, double f) {
  TrMatrix33_cl m;
  m(0, 0) = a, m(0, 1) = b, m(1, 0) = c, m(1, 1) = d, m(2, 0) = e, m(2, 1) = f;
  return m;
}

const std::uint8_t kDepths[] = {1, 4, 8, 24};

TEST(TransformTest, IdentityAndQuarterTurnAreExactAtEveryDepth) {
  for (const std::uint8_t bits : kDepths) {
    SCOPED_TRACE(testing::Message() << int(bits) << " bits");
    auto source = Patterned(bits, 13, 6);
    TrMatrix33_cl identity;
    std::unique_ptr<DIBitmap_cl> result;
    source->TransfDIB(identity, result, NxString(), nullptr, 0, 1, 1);
    ASSERT_EQ(result->DIBwidth(), 13u);
    ASSERT_EQ(result->DIBheight(), 6u);
    for (std::uint32_t r = 0; r < 6; ++r)
      for (std::uint32_t c = 0; c < 13; ++c) ASSERT_TRUE(SamePixel(result->GetPixel(r, c), Pattern(bits, r, c), bits));
    // A scale of 0 or below is 1.
    for (const double scale : {0.0, -2.0}) {
      TrMatrix33_cl again;
      source->TransfDIB(again, result, NxString(), nullptr, 0, scale, scale);
      EXPECT_EQ(result->DIBwidth(), 13u);
    }
    // A quarter turn counter-clockwise about (0, 0): pixel (r, c) shows source (5 - c, r).
    source->RotateDIB(std::numbers::pi / 2, result, NxString(), nullptr, 0, 1, 1);
    ASSERT_EQ(result->DIBwidth(), 6u);
    ASSERT_EQ(result->DIBheight(), 13u);
    const TUWindow placed = result->GetDIBwind();
    EXPECT_NEAR(placed.XMin, -6, 1e-9);
    EXPECT_NEAR(placed.YMin, 0, 1e-9);
    for (std::uint32_t r = 0; r < 13; ++r)
      for (std::uint32_t c = 0; c < 6; ++c)
        ASSERT_TRUE(SamePixel(result->GetPixel(r, c), Pattern(bits, 5 - c, r), bits)) << r << "," << c;
  }
}

TEST(TransformTest, StretchTwiceRepeatsPixelsAndSmoothingTakesTheNextOne) {
  for (const std::uint8_t bits : kDepths) {
    SCOPED_TRACE(testing::Message() << int(bits) << " bits");
    auto source = Patterned(bits, 5, 3);
    std::unique_ptr<DIBitmap_cl> plain, smooth;
    source->StretchDIB(10, 6, plain, NxString(), 0);
    source->StretchDIB(10, 6, smooth, NxString(), 1);
    ASSERT_EQ(plain->DIBwidth(), 10u);
    ASSERT_EQ(plain->DIBheight(), 6u);
    const Pixel_un black = source->ClosestClr(nullptr, RGBQUAD{0, 0, 0, 0});
    for (std::uint32_t r = 0; r < 6; ++r)
      for (std::uint32_t c = 0; c < 10; ++c) {
        ASSERT_TRUE(SamePixel(plain->GetPixel(r, c), Pattern(bits, r / 2, c / 2), bits)) << r << "," << c;
        // At 0.25 of a pixel the pixel itself, at 0.75 the next one; past the edge the background.
        const std::uint32_t sr = r / 2 + r % 2, sc = c / 2 + c % 2;
        const Pixel_un want = sr < 3 && sc < 5 ? Pattern(bits, sr, sc) : black;
        if (bits == 24 || (sr < 3 && sc < 5)) {
          ASSERT_TRUE(SamePixel(smooth->GetPixel(r, c), want, bits)) << r << "," << c;
        } else {
          const RGBQUAD colour = smooth->GetPixelClr(smooth->GetPixel(r, c));
          ASSERT_EQ(colour.rgbRed + colour.rgbGreen + colour.rgbBlue, 0) << r << "," << c;
        }
      }
  }
}

TEST(TransformTest, GeneralAffineMatrixAgainstAnIndependentInverse) {
  // Rotation, unequal scales, shear and a shift, over a placed source with pixels of 0.5.
  const double a = 0.9, b = 0.45, c = -0.3, d = 1.2, e = 250, f = -40;
  for (const std::uint8_t bits : {std::uint8_t(8), std::uint8_t(24), std::uint8_t(4)}) {
    SCOPED_TRACE(testing::Message() << int(bits) << " bits");
    auto source = Patterned(bits, 37, 23, 100, 200, 0.5);
    const RGBQUAD background{10, 200, 30, 0};
    std::unique_ptr<DIBitmap_cl> result;
    source->TransfDIB(Matrix(a, b, c, d, e, f), source->GetDIBwind(), result, 0, 0.4, 0.4, NxString(), &background);
    ASSERT_TRUE(result);
    double ox, oy, psx, psy, ww, wh;
    result->GetDIBprms(ox, oy, psx, psy, ww, wh);
    EXPECT_DOUBLE_EQ(psx, 0.4);
    const double det = a * d - b * c;
    const Pixel_un backgroundValue = result->GetPixel(0, 0);  // a corner of the box lies outside
    const RGBQUAD shown = result->GetPixelClr(backgroundValue);
    EXPECT_EQ(Distance(shown, background),
              NearestDistance(background, source->GetDIBpalette(), source->GetDIBnumColors()));
    int inside = 0;
    for (std::uint32_t r = 0; r < result->DIBheight(); ++r)
      for (std::uint32_t k = 0; k < result->DIBwidth(); ++k) {
        const double x = ox + (k + 0.5) * psx - e, y = oy + (r + 0.5) * psy - f;
        const double sx = (x * d - y * c) / det, sy = (y * a - x * b) / det;  // the inverse, by hand
        const double column = (sx - 100) / 0.5, row = (sy - 200) / 0.5;
        // A point on a pixel's edge may go either way in floating point.
        if (std::fabs(column - std::round(column)) < 1e-9 || std::fabs(row - std::round(row)) < 1e-9) continue;
        const bool in = column >= 0 && row >= 0 && column < 37 && row < 23;
        inside += in;
        const Pixel_un want = in ? Pattern(bits, std::uint32_t(row), std::uint32_t(column)) : backgroundValue;
        ASSERT_TRUE(SamePixel(result->GetPixel(r, k), want, bits)) << r << "," << k;
      }
    EXPECT_GT(inside, 37 * 23);  // the source is covered, at a smaller pixel
  }
}

TEST(TransformTest, FittedTransformationsAndTheirErrors) {
  auto source = Patterned(24, 20, 10);
  const PlanePnt_stArr from = Points({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  // A similarity: a quarter turn and a shift, fitted exactly by both.
  const PlanePnt_stArr to = Points({{100, 50}, {100, 70}, {90, 70}, {90, 50}});
  std::unique_ptr<DIBitmap_cl> fitted, direct;
  TrMatrix33_cl turn;
  turn.NXMU_Rotate(std::numbers::pi / 2, true);
  turn.NXMU_Translate(100, 50, false);
  source->TransfDIB(turn, direct, NxString(), nullptr, 0, 1, 1);
  for (const bool helmert : {false, true}) {
    SCOPED_TRACE(helmert ? "Helmert" : "affine");
    const auto run = [&](const PlanePnt_stArr& s, const PlanePnt_stArr& t, const TUWindow& window) {
      if (helmert)
        source->TransfHelmertDIB(s, t, window, fitted, NxString(), nullptr, 0, 1, 1);
      else
        source->TransfAphineDIB(s, t, window, fitted, NxString(), nullptr, 0, 1, 1);
    };
    // No window: the control points span the area.
    run(from, to, TUWindow{0, 0, 0, 0});
    ASSERT_TRUE(fitted);
    ASSERT_EQ(fitted->DIBwidth(), direct->DIBwidth());
    ASSERT_EQ(fitted->DIBheight(), direct->DIBheight());
    EXPECT_NEAR(fitted->GetDIBwind().XMin, 90, 1e-6);
    for (std::uint32_t r = 0; r < direct->DIBheight(); ++r)
      for (std::uint32_t c = 0; c < direct->DIBwidth(); ++c)
        ASSERT_TRUE(SamePixel(fitted->GetPixel(r, c), direct->GetPixel(r, c), 24)) << r << "," << c;
    // Half the source through a window.
    run(from, to, TUWindow{0, 0, 10, 10});
    EXPECT_EQ(fitted->DIBheight(), 10u);
    const std::string name = helmert ? "TransfHelmertDIB" : "TransfAphineDIB";
    const PlanePnt_stArr two = Points({{0, 0}, {1, 0}}), four = Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(Failure([&] { run(two, two, TUWindow{}); }), std::make_pair(12, name));
    EXPECT_EQ(Failure([&] { run(Points({{0, 0}, {1, 0}, {1, 1}}), four, TUWindow{}); }), std::make_pair(12, name));
    EXPECT_FALSE(fitted);
    // Control points on one line fit no transformation.
    const PlanePnt_stArr point = Points({{1, 1}, {1, 1}, {1, 1}});
    EXPECT_THROW(run(point, Points({{0, 0}, {1, 0}, {1, 1}}), TUWindow{}), Exception);
    EXPECT_FALSE(fitted);
  }
  // An area thinner than half a pixel, and a stretch to no size, make no bitmap.
  std::unique_ptr<DIBitmap_cl> thin;
  EXPECT_EQ(Failure([&] {
              source->TransfDIB(TrMatrix33_cl(), TUWindow{0, 0, 0.2, 5}, thin, 0, 1, 1, NxString(), nullptr);
            }),
            std::make_pair(5, std::string("MakeTransf")));
  EXPECT_EQ(Failure([&] { source->StretchDIB(0, 5, thin, NxString(), 0); }).first, 5);
  EXPECT_FALSE(thin);
  // A singular matrix cannot be inverted.
  std::unique_ptr<DIBitmap_cl> result;
  EXPECT_THROW(source->TransfDIB(Matrix(1, 1, 2, 2, 0, 0), source->GetDIBwind(), result, 0, 1, 1, NxString(), nullptr),
               Exception);
  EXPECT_FALSE(result);
}

TEST(TransformTest, FileBackedSourceAndResultMatchTheInMemoryOnes) {
  TempFolder folder;
  auto memory = Patterned(8, 300, 120);  // rows of 300 bytes: bands of about 200 rows
  DIBitmap_cl file(*memory, NxString(folder.File("src.bmp").c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  ProgressLog log;
  file.SetSystemPrms(&log);
  for (const std::uint8_t smooth : {std::uint8_t(0), std::uint8_t(1)}) {
    SCOPED_TRACE(smooth ? "smoothed" : "nearest");
    std::unique_ptr<DIBitmap_cl> fromMemory, fromFile;
    memory->RotateDIB(0.5, fromMemory, NxString(), nullptr, smooth, 1, 1);
    const std::string name = folder.File(smooth ? "s.bmp" : "n.bmp");
    file.RotateDIB(0.5, fromFile, NxString(name.c_str()), nullptr, smooth, 1, 1);
    ASSERT_TRUE(fromFile && fromFile->IsFileBacked());
    EXPECT_FALSE(file.HasBandBuffer());
    // One channel for the whole operation, not one for each window read.
    EXPECT_EQ(log.starts, smooth + 1);
    ASSERT_FALSE(log.percents.empty());
    EXPECT_TRUE(std::is_sorted(log.percents.begin(), log.percents.end()));
    log.percents.clear();
    fromFile.reset();
    DIBitmap_cl reread(NxString(name.c_str()), DIB_LOADED, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(reread.DIBwidth(), fromMemory->DIBwidth());
    ASSERT_EQ(std::memcmp(reread.GetDIBdataRef(), fromMemory->GetDIBdataRef(), reread.GetDIBbmih().biSizeImage), 0);
    EXPECT_NEAR(reread.GetDIBwind().XMin, fromMemory->GetDIBwind().XMin, 1e-9);  // the side file
  }
  // A stop leaves no result file; the source's own file is never a result.
  StopHost host;
  memory->SetSystemPrms(&host);
  std::unique_ptr<DIBitmap_cl> result;
  EXPECT_THROW(memory->RotateDIB(0.5, result, NxString(folder.File("x.bmp").c_str()), nullptr, 0, 1, 1), EUserBreak);
  EXPECT_FALSE(std::filesystem::exists(folder.File("x.bmp")));
  EXPECT_EQ(
      Failure([&] { file.RotateDIB(0.5, result, NxString(folder.File("src.bmp").c_str()), nullptr, 0, 1, 1); }).first,
      5);
  EXPECT_TRUE(std::filesystem::exists(folder.File("src.bmp")));
}

TEST(TransformTest, SmoothedSampleOfOnePixelAndOfFour) {
  // Entries 5 and 9 share a colour: a mapped value would come back as 5.
  std::vector<RGBQUAD> palette = DIBitmap_cl::BasePalette(8);
  palette[5] = palette[9] = {0, 0, 200, 0};
  auto model = Patterned(8, 4, 4);
  DIBitmap_st d;
  d.width = d.height = 4;
  d.bitCount = 8;
  d.colourCount = 256;
  d.palette = palette.data();
  d.pixels = model->GetDIBdataRef();
  DIBitmap_cl bitmap(d);
  bitmap.SetPixel(1, 1, Pixel_un::FromIndex(9));
  const LogPalette_cl logical(256, palette.data());
  const HPALETTE handle = &logical;
  const RGBQUAD none{0, 0, 0, 0};
  const Pixel_un background = Pixel_un::FromIndex(0);
  EXPECT_EQ(bitmap.AproxPixel(handle, 1.2, 1.1, background, none).Index(), 9);
  EXPECT_EQ(bitmap.AproxPixel(handle, 0.8, 0.9, background, none).Index(), 9);  // the next row and column
  // The centre: the mean of the pixel, its right neighbour, the one above and above right.
  const RGBQUAD p[4] = {bitmap.GetPixelClr(bitmap.GetPixel(1, 1)), bitmap.GetPixelClr(bitmap.GetPixel(1, 2)),
                        bitmap.GetPixelClr(bitmap.GetPixel(2, 1)), bitmap.GetPixelClr(bitmap.GetPixel(2, 2))};
  const RGBQUAD mean{std::uint8_t((p[0].rgbBlue + p[1].rgbBlue + p[2].rgbBlue + p[3].rgbBlue) >> 2),
                     std::uint8_t((p[0].rgbGreen + p[1].rgbGreen + p[2].rgbGreen + p[3].rgbGreen) >> 2),
                     std::uint8_t((p[0].rgbRed + p[1].rgbRed + p[2].rgbRed + p[3].rgbRed) >> 2), 0};
  EXPECT_EQ(bitmap.AproxPixel(handle, 1.5, 1.5, background, none).Index(), logical.Nearest(mean));
  // Outside the bitmap, the background; between -1 and 0 the first row.
  EXPECT_EQ(bitmap.AproxPixel(handle, 4.2, 1.0, Pixel_un::FromIndex(77), none).Index(), 77);
  EXPECT_EQ(bitmap.AproxPixel(handle, -0.5, 1.1, background, none).Index(), bitmap.GetPixel(0, 1).Index());
}

TEST(TransformTest, NearQImageTransformedOnAPhotoLikeImage) {
  // Smooth gradients with a little texture, as a scanned map is.
  const int w = 160, h = 120;
  QImage photo(w, h, QImage::Format_RGB888);
  auto source = InMemory(24, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto red = std::uint8_t(128 + 100 * std::sin(x * 0.05) + (x * y % 7));
      const auto green = std::uint8_t(128 + 100 * std::cos(y * 0.04));
      const auto blue = std::uint8_t((x + 2 * y) % 256 / 2 + 60);
      photo.setPixel(x, y, qRgb(red, green, blue));
      source->SetPixel(std::uint32_t(h - 1 - y), std::uint32_t(x), Pixel_un{{blue, green, red}});
    }
  // World y runs up and image y down: the image's transformation is the world's between two flips.
  const double a = 0.8, b = 0.5, c = -0.45, d = 0.9, e = 30, f = 12;
  const QTransform world(a, b, c, d, e, f), flip(1, 0, 0, -1, 0, h);
  const QTransform imageTransform = flip * world * flip;
  const QImage theirs = photo.transformed(imageTransform, Qt::FastTransformation);
  const QTransform placed = QImage::trueMatrix(imageTransform, w, h);
  std::unique_ptr<DIBitmap_cl> ours;
  source->TransfDIB(Matrix(a, b, c, d, e, f), source->GetDIBwind(), ours, 0, 1, 1, NxString(), nullptr);
  ASSERT_TRUE(ours);
  double ox, oy, psx, psy, ww, wh;
  ours->GetDIBprms(ox, oy, psx, psy, ww, wh);
  const QTransform back = world.inverted();
  int compared = 0, near = 0;
  for (std::uint32_t r = 0; r < ours->DIBheight(); ++r)
    for (std::uint32_t k = 0; k < ours->DIBwidth(); ++k) {
      const QPointF sourceWorld = back.map(QPointF(ox + k + 0.5, oy + r + 0.5));
      if (sourceWorld.x() < 1 || sourceWorld.y() < 1 || sourceWorld.x() > w - 1 || sourceWorld.y() > h - 1) continue;
      const QPointF at = placed.map(QPointF(sourceWorld.x(), h - sourceWorld.y()));
      const QPoint pixel(int(std::floor(at.x())), int(std::floor(at.y())));
      if (!theirs.rect().contains(pixel)) continue;
      const QRgb q = theirs.pixel(pixel);
      const Pixel_un p = ours->GetPixel(r, k);
      ++compared;
      near += std::abs(qBlue(q) - p.bytes[0]) <= 24 && std::abs(qGreen(q) - p.bytes[1]) <= 24 &&
              std::abs(qRed(q) - p.bytes[2]) <= 24;
    }
  EXPECT_GT(compared, w * h / 2);
  EXPECT_GE(near, compared * 97 / 100);
}

}  // namespace transform_test
