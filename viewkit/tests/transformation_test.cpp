// World-to-device transformation: the aspect fit, the worked example of a 100 × 50 device, halves
// rounding to even, resizing without a window, the errors 8197 and 8198, and the scale of a device.
#include "viewkit/transformation.h"

#include <gtest/gtest.h>

#include <QImage>
#include <climits>

#include "error_code.h"
#include "utils/assertion.h"
#include "utils/exception.h"
#include "viewkit/viewkit_errors.h"

namespace transformation_test {

using viewkit_test::CodeOf;

// Checks TTransformation by setting a world window and a device rectangle, converting points or
// windows, and comparing the results with figures that can be worked out by hand. ToDevice
// converts a single point and needs a transformation that is already set. Many cases use one world
// unit per pixel, where the column is x less the window's left edge and the row counts down from
// the bottom pixel. The errors are compared by their codes, and the last test takes its pixel
// density from a QImage.
TDPoint ToDevice(const TTransformation& t, double x, double y) {
  const TUPoint p{x, y};
  TDPoint d{};
  t.WorldToDevicePnts(&p, 1, &d);
  return d;
}

TEST(Transformation, UnsetTransformationRefusesEveryConversion) {
  TTransformation t;
  EXPECT_FALSE(t.Get_IsSetTransformation());
  TUPoint w{};
  TDPoint d{};
  TDRect r{};
  TUWindow win{};
  using ViewkitErrors::kTransformationNotSet;
  EXPECT_EQ(CodeOf([&] { t.WorldToDevicePnts(&w, 1, &d); }), kTransformationNotSet);
  EXPECT_EQ(CodeOf([&] { t.DeviceToWorldPnts(&d, 1, &w); }), kTransformationNotSet);
  EXPECT_EQ(CodeOf([&] { t.WorldToDeviceWind(win, r); }), kTransformationNotSet);
  EXPECT_EQ(CodeOf([&] { t.DeviceToWorldWind(r, win); }), kTransformationNotSet);
  // The rectangle is valid, but a null window takes its scale from an earlier setting, and there
  // is none.
  EXPECT_EQ(CodeOf([&] { t.SetTransformation(nullptr, TDRect{0, 0, 10, 10}); }), kTransformationNotSet);
}

TEST(Transformation, SizesThatAreNotPositiveAreRefusedAndChangeNothing) {
  TTransformation t;
  const TUWindow good{0, 0, 100, 100};
  t.SetTransformation(&good, TDRect{0, 0, 100, 100});
  // The cases are zero width, zero height and reversed x in the window, then zero width and
  // reversed height in the rectangle.
  struct Case {
    TUWindow w;
    TDRect r;
  } cases[] = {
      {{0, 0, 0, 10}, {0, 0, 10, 10}},   {{0, 10, 10, 10}, {0, 0, 10, 10}}, {{5, 0, 0, 10}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 10, 10}, {0, 10, 10, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf([&] { t.SetTransformation(&c.w, c.r); }), ViewkitErrors::kBadTransformationSize);
    const TDPoint p = ToDevice(t, 50, 50);
    EXPECT_EQ(p.X, 50);
    // Row 99 - 50 = 49 under the first setting, which shows that the refused one stored nothing.
    EXPECT_EQ(p.Y, 49);
    EXPECT_EQ(t.Get_DeviceRect().Right, 100);
  }
}

TEST(Transformation, HundredByFiftyDevice) {
  TTransformation t;
  const TUWindow w{1000, 2000, 1100, 2050};
  t.SetTransformation(&w, TDRect{0, 0, 100, 50});
  EXPECT_TRUE(t.Get_IsSetTransformation());
  EXPECT_EQ(ToDevice(t, 1000, 2000).X, 0);
  EXPECT_EQ(ToDevice(t, 1000, 2000).Y, 49);
  EXPECT_EQ(ToDevice(t, 1100, 2050).X, 100);
  // The upper edge lies 50 rows above row 49, which is row -1, just outside the device. Right and
  // bottom edges are exclusive in the same way, so x = 1100 gives column 100.
  EXPECT_EQ(ToDevice(t, 1100, 2050).Y, -1);
  TDRect r{};
  // The window conversion adds 1 to both rows, so -1 and 49 become Top 0 and Bottom 50.
  t.WorldToDeviceWind(w, r);
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Top, 0);
  EXPECT_EQ(r.Right, 100);
  EXPECT_EQ(r.Bottom, 50);
  TUWindow back{};
  t.DeviceToWorldWind(r, back);
  EXPECT_DOUBLE_EQ(back.XMin, 1000);
  EXPECT_DOUBLE_EQ(back.YMin, 2000);
  EXPECT_DOUBLE_EQ(back.XMax, 1100);
  EXPECT_DOUBLE_EQ(back.YMax, 2050);
  const TDRect device = t.Get_DeviceRect();
  EXPECT_EQ(device.Top, 0);
  EXPECT_EQ(device.Bottom, 50);
}

TEST(Transformation, AspectFitGrowsRightOrUp) {
  struct Case {
    TUWindow w;
    TDRect r;
    double ratio;
    TUWindow shown;
  } cases[] = {
      {{0, 0, 10, 10}, {0, 0, 200, 100}, 1.0, {0, 0, 20, 10}},   // square onto 2:1: twice as wide
      {{0, 0, 40, 10}, {0, 0, 200, 100}, 1.0, {0, 0, 40, 20}},   // too wide: grows upwards
      {{5, 5, 15, 15}, {10, 20, 110, 70}, 0.5, {5, 5, 15, 15}},  // 2:1 device × 0.5 = square
      {{0, 0, 10, 10}, {0, 0, 100, 100}, 2.0, {0, 0, 20, 10}},
  };
  for (const Case& c : cases) {
    TTransformation t;
    // Must come before SetTransformation, which reads the ratio while fitting. In the last case a
    // square device times 2.0 counts as 2:1, so the width grows from 10 to 20.
    t.Set_PixelAspectRatio(c.ratio);
    t.SetTransformation(&c.w, c.r);
    const TUWindow got = t.Get_WorldWind();
    EXPECT_DOUBLE_EQ(got.XMin, c.shown.XMin);
    EXPECT_DOUBLE_EQ(got.YMin, c.shown.YMin);
    EXPECT_DOUBLE_EQ(got.XMax, c.shown.XMax);
    EXPECT_DOUBLE_EQ(got.YMax, c.shown.YMax);
  }
  TTransformation t;
  EXPECT_THROW(t.Set_PixelAspectRatio(0), EAssertionFailed);
}

TEST(Transformation, HalvesRoundToEven) {
  TTransformation t;
  const TUWindow w{0, 0, 100, 100};
  t.SetTransformation(&w, TDRect{0, 0, 100, 100});  // one world unit per pixel
  struct Case {
    double x;
    int X;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
  // The left edge and the origin are 0 and the step is 1, so x reaches the rounding unchanged.
  for (const Case& c : cases) EXPECT_EQ(ToDevice(t, c.x, 50).X, c.X) << c.x;
  // y: row = 99 - y, so y = 0.5 gives 98.5, which rounds to the even 98.
  EXPECT_EQ(ToDevice(t, 0, 0.5).Y, 98);
  // 99 - 1.5 = 97.5 also rounds to 98, so two neighbouring halves share one row.
  EXPECT_EQ(ToDevice(t, 0, 1.5).Y, 98);
}

TEST(Transformation, FarPointsSaturateInsteadOfOverflowing) {
  TTransformation t;
  const TUWindow w{0, 0, 1, 1};
  t.SetTransformation(&w, TDRect{0, 0, 1000, 1000});
  // A pixel covers 0.001 world units, so 1e12 lies about 1e15 pixels away, far beyond 32 bits.
  EXPECT_EQ(ToDevice(t, 1e12, 0).X, INT_MAX);
  EXPECT_EQ(ToDevice(t, -1e12, 0).X, INT_MIN);
  EXPECT_EQ(ToDevice(t, 0, -1e12).Y, INT_MAX);
}

TEST(Transformation, DeviceRoundTripOnTheNationalGrid) {
  TTransformation t;
  const TUWindow w{4700000, 8500000, 4700500, 8500250};
  t.SetTransformation(&w, TDRect{3, 7, 1003, 507});
  // One pixel is 0.5 world units and the origin is at pixel (3, 506). Pixel (500, 250) becomes
  // (4700248.5, 8500128) and returns exactly; (-40, 900) shows that points outside the rectangle
  // convert too.
  for (const TDPoint d : {TDPoint{3, 506}, TDPoint{500, 250}, TDPoint{1002, 7}, TDPoint{-40, 900}}) {
    TUPoint world{};
    t.DeviceToWorldPnts(&d, 1, &world);
    TDPoint again{};
    t.WorldToDevicePnts(&world, 1, &again);
    EXPECT_EQ(again.X, d.X);
    EXPECT_EQ(again.Y, d.Y);
  }
}

TEST(Transformation, ResizeWithoutWindowKeepsScaleAndPixels) {
  TTransformation t;
  const TUWindow w{100, 200, 200, 300};
  t.SetTransformation(&w, TDRect{0, 0, 100, 100});
  const TDPoint before = ToDevice(t, 150, 250);
  // The old step of 1 is applied to the new rectangle, so the window becomes 100 to 300 by 200 to
  // 300 and the point stays at pixel (50, 49).
  t.SetTransformation(nullptr, TDRect{0, 0, 200, 100});
  const TUWindow shown = t.Get_WorldWind();
  EXPECT_DOUBLE_EQ(shown.XMax - shown.XMin, 200);
  EXPECT_DOUBLE_EQ(shown.YMax - shown.YMin, 100);
  const TDPoint after = ToDevice(t, 150, 250);
  EXPECT_EQ(after.X, before.X);
  EXPECT_EQ(after.Y, before.Y);
  // The window derived from a rectangle of zero width has zero width itself, so the size check
  // refuses it.
  EXPECT_EQ(CodeOf([&] { t.SetTransformation(nullptr, TDRect{0, 0, 0, 100}); }), ViewkitErrors::kBadTransformationSize);
}

TEST(Transformation, ScaleOfADevice) {
  QImage image(1000, 500, QImage::Format_RGB32);
  image.setDotsPerMeterX(10000);  // 0.1 mm per pixel
  image.setDotsPerMeterY(10000);
  TTransformation t;
  const TUWindow w{0, 0, 100, 50};  // 0.1 m of world per pixel
  t.SetTransformation(&w, TDRect{0, 0, 1000, 500});
  // The image is 500 pixels and 50 mm high, 10 pixels per mm; 0.1 m is 100 mm of world per pixel,
  // and 100 × 10 = 1000.
  EXPECT_DOUBLE_EQ(t.Get_Scale(image), 1000.0);
  EXPECT_DOUBLE_EQ(Transformation::Get_PixelAspectRatio(image), 1.0);
  image.setDotsPerMeterY(20000);
  // This free function only reads the device; the ratio stored in t stays 1.0, so the fitted
  // window does not change.
  EXPECT_DOUBLE_EQ(Transformation::Get_PixelAspectRatio(image), 2.0);
  EXPECT_DOUBLE_EQ(t.Get_Scale(image), 2000.0);  // the same world on pixels half as high
  image.setDotsPerMeterY(100000000);             // no physical height to speak of
  // 500 pixels at this density are 0.005 mm, which rounds to 0 and would otherwise be a divisor.
  ASSERT_EQ(image.heightMM(), 0);
  EXPECT_DOUBLE_EQ(t.Get_Scale(image), 1.0);
}

}  // namespace transformation_test
