// Scales through the device's physical resolution, and the choice of a sketch's scale.
#include "viewkit/scales.h"

#include <gtest/gtest.h>

#include <QImage>

#include "utils/assertion.h"

namespace scales_test {

// 0.1 mm per pixel on both axes: at 1:1000 one pixel is 0.1 m of world.
QImage Device(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(10000);
  image.setDotsPerMeterY(10000);
  return image;
}

TEST(Scales, WorldAndDeviceSizesAreInverse) {
  const QImage device = Device(1000, 800);
  double ww = 0, wh = 0;
  Scales::CalcWorldSizes(&device, 1000, 800, 1000, ww, wh);
  EXPECT_DOUBLE_EQ(ww, 100);
  EXPECT_DOUBLE_EQ(wh, 80);
  int dw = 0, dh = 0;
  Scales::CalcDeviceSizes(&device, dw, dh, 1000, 100, 80);
  EXPECT_EQ(dw, 1000);
  EXPECT_EQ(dh, 800);
  Scales::CalcDeviceSizes(&device, dw, dh, 2000, 0.05, 0.15);  // 0.25 px and 0.75 px
  EXPECT_EQ(dw, 0);
  EXPECT_EQ(dh, 1);
  EXPECT_THROW(Scales::CalcWorldSizes(&device, 1, 1, 0, ww, wh), EAssertionFailed);
  EXPECT_THROW(Scales::CalcWorldSizes(nullptr, 1, 1, 1, ww, wh), EAssertionFailed);
}

TEST(Scales, ScaleAtWhichTheWorldJustFits) {
  const QImage device = Device(1000, 500);
  struct Case {
    double worldWidth, worldHeight, scale;
  } cases[] = {
      {100, 50, 1000},   // exact fit
      {200, 50, 2000},   // too wide: the width decides
      {100, 100, 2000},  // too high: the height decides
  };
  for (const Case& c : cases) {
    double scale = 0;
    Scales::CalcScale(&device, 1000, 500, scale, c.worldWidth, c.worldHeight);
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.worldWidth << "x" << c.worldHeight;
  }
  double scale = 0;
  EXPECT_THROW(Scales::CalcScale(&device, 1000, 0, scale, 1, 1), EAssertionFailed);
}

TEST(Scales, SketchPicksTheFirstFittingScale) {
  const QImage device = Device(1000, 1000);
  const int scales[] = {500, 1000, 2000};
  // Margin 10: the inner 900 pixels hold 45, 90 and 180 m at the three scales.
  struct Case {
    double size;
    int position;
    double shownSize;  // the whole 1000 pixels at the chosen scale
  } cases[] = {{40, 1, 50}, {45, 1, 50}, {60, 2, 100}, {150, 3, 200}, {181, 0, 181}};
  for (const Case& c : cases) {
    TUWindow w{4700000, 8500000, 4700000 + c.size, 8500000 + c.size / 2};
    const double cx = (w.XMin + w.XMax) / 2, cy = (w.YMin + w.YMax) / 2;
    EXPECT_EQ(Scales::CalcSkicaTransformation(&device, TDRect{0, 0, 1000, 1000}, 10, w, scales, 3), c.position);
    EXPECT_DOUBLE_EQ(w.XMax - w.XMin, c.shownSize);
    if (c.position == 0) {
      EXPECT_DOUBLE_EQ(w.YMax - w.YMin, c.size / 2);  // unchanged
    } else {
      EXPECT_DOUBLE_EQ(w.YMax - w.YMin, c.shownSize);
      EXPECT_DOUBLE_EQ((w.XMin + w.XMax) / 2, cx);
      EXPECT_DOUBLE_EQ((w.YMin + w.YMax) / 2, cy);
    }
  }
  TUWindow w{0, 0, 1, 1};
  EXPECT_THROW(Scales::CalcSkicaTransformation(&device, TDRect{0, 0, 10, 10}, 100, w, scales, 3), EAssertionFailed);
  EXPECT_THROW(Scales::CalcSkicaTransformation(&device, TDRect{0, 0, 10, 10}, 0, w, scales, 0), EAssertionFailed);
}

}  // namespace scales_test
