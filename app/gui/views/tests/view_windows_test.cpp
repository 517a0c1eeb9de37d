// The arithmetic of the map view's windows, as tables.
#include "app/gui/views/view_windows.h"

#include <gtest/gtest.h>

namespace vw = view_windows;

namespace view_windows_test {

// Compares windows edge by edge, with a tolerance of a few units in the last place, because the
// factors such as 0.85 are not exact in binary. The tables below hold a named input and its
// expected window or decision, so a new rule usually needs only a new row. The zoom and fit rows
// call the function under test while the table is being built, whereas the primitive and
// highlighting rows call it inside the loop.
void ExpectWindow(const TUWindow& expected, const TUWindow& actual) {
  EXPECT_DOUBLE_EQ(expected.XMin, actual.XMin);
  EXPECT_DOUBLE_EQ(expected.YMin, actual.YMin);
  EXPECT_DOUBLE_EQ(expected.XMax, actual.XMax);
  EXPECT_DOUBLE_EQ(expected.YMax, actual.YMax);
}

TEST(ViewWindows, ZoomingPanningAndCentring) {
  const TUWindow view{0, 0, 400, 300};
  // Zooming recentres on the point: half of 400 by 300 is 200 by 150, and around (100, 100) that
  // is 0..200 by 25..175. The wheel instead keeps the point where it is in the view: with 0.85 the
  // left edge becomes 100 - 100 * 0.85 = 15 and the right one 100 + 300 * 0.85 = 355. Fitting only
  // ever grows a window: 400 by 100 in a square view needs a height of 400, so 150 is added below
  // and above.
  struct Case {
    const char* what;
    TUWindow got;
    TUWindow expected;
  } cases[] = {
      {"zoom in at a point", vw::ZoomedAt(view, {100, 100}, vw::kZoomInFactor), {0, 25, 200, 175}},
      {"zoom in twice", vw::ZoomedAt(vw::ZoomedAt(view, {100, 100}, 0.5), {100, 100}, 0.5), {50, 62.5, 150, 137.5}},
      {"zoom out", vw::ZoomedAt(view, {200, 150}, vw::kZoomOutFactor), {-200, -150, 600, 450}},
      {"wheel up keeps the point's side",
       vw::ScaledAbout(view, {100, 100}, vw::kWheelUpFactor),
       {15, 15, 100 + 300 * 0.85, 100 + 200 * 0.85}},
      {"wheel down", vw::ScaledAbout(view, {0, 0}, vw::kWheelDownFactor), {0, 0, 460, 345}},
      {"pan", vw::Shifted(view, -50, 20), {-50, 20, 350, 320}},
      {"centred, size kept", vw::CentredOn(view, {10, 20}), {-190, -130, 210, 170}},
      {"redaction widened by a twentieth of its half-sizes",
       vw::RedactionView({0, 0, 200, 100}),
       {-5, -2.5, 205, 102.5}},
      {"whole-layer redaction", vw::WholeLayerRedaction({0, 0, 100, 50}), {-10, -10, 110, 60}},
      {"intersection of a metre square", vw::IntersectionView({0, 0, 1, 1}), {-25, -25, 26, 26}},
      {"large intersection", vw::IntersectionView({0, 0, 10, 100}), {-8, -80, 18, 180}},
      {"a wide map in a tall view grows up and down alike",
       vw::FittedAround({0, 0, 400, 100}, 200, 200),
       {0, -150, 400, 250}},
      {"a tall map in a wide view grows left and right alike",
       vw::FittedAround({10, 0, 20, 40}, 300, 200),
       {-15, 0, 45, 40}},
      {"the view's own shape stays", vw::FittedAround(view, 800, 600), view},
      {"a view without size keeps the window", vw::FittedAround(view, 0, 600), view},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectWindow(c.expected, c.got);
  }
}

TEST(ViewWindows, SurveyorsAxesSwapNorthingAndEasting) {
  // The first argument is the northing and lands in y, the second is the easting and lands in x.
  const TUPoint p = vw::FromSurveyors(20, 10);
  EXPECT_EQ(10, p.x);
  EXPECT_EQ(20, p.y);
}

TEST(ViewWindows, APrimitiveGetsItsMarginsAndAPointAWindowThatCanBeShown) {
  // A margin is 0.8 of the side it belongs to: 10 by 20 gets 8 and 16. A small margin takes over
  // the larger one, but when both are small each stays, as in the 1 by 1 row. A point has no side
  // to derive a margin from and gets a fixed window of 10 by 10.
  struct Case {
    const char* what;
    TUWindow primitive;
    TUWindow expected;
  } cases[] = {
      // Margins 0.8 and 8: the small one takes the large one.
      {"1 m by 10 m", {100, 100, 101, 110}, {92, 92, 109, 118}},
      {"10 m by 1 m", {0, 0, 10, 1}, {-8, -8, 18, 9}},
      {"both large", {0, 0, 10, 20}, {-8, -16, 18, 36}},
      {"both small", {0, 0, 1, 1}, {-0.8, -0.8, 1.8, 1.8}},
      {"a point", {5, 5, 5, 5}, {0, 0, 10, 10}},
      {"a vertical line with margins kept", {5, 0, 5, 10}, {-3, -8, 13, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TUWindow got = vw::PrimitiveView(c.primitive);
    ExpectWindow(c.expected, got);
    // Zero width or height would leave no scale to draw at, which is what the point and the
    // vertical line check.
    EXPECT_GT(vw::Width(got), 0);
    EXPECT_GT(vw::Height(got), 0);
  }
}

TEST(ViewWindows, WhenHighlightingMovesTheView) {
  // A twentieth of this view is 50. The comparison is strict, so the primitive from 10 to 60,
  // exactly 50 wide, does not move the view, and a primitive partly outside counts as hidden.
  const TUWindow view{0, 0, 1000, 1000};
  struct Case {
    int mode;
    TUWindow primitive;
    bool moves;
  } cases[] = {
      {vw::kShowAlways, {10, 10, 500, 500}, true},
      {vw::kShowAndHighlight, {10, 10, 500, 500}, true},
      {vw::kNeverShow, {2000, 2000, 2001, 2001}, false},
      {vw::kShowWhenHidden, {10, 10, 500, 500}, false},
      {vw::kShowWhenHidden, {900, 900, 1100, 1100}, true},
      {vw::kShowWhenHidden, {10, 10, 20, 20}, true},    // inside, both under a twentieth
      {vw::kShowWhenHidden, {10, 10, 20, 100}, false},  // inside, only the width under it
      {vw::kShowWhenHidden, {10, 10, 60, 20}, false},   // a width of exactly a twentieth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.primitive.XMin);
    EXPECT_EQ(c.moves, vw::MovesTo(c.mode, c.primitive, view));
  }
}

}  // namespace view_windows_test
