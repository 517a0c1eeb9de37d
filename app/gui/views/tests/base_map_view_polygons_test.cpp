// The polygon commands of the base map view: designing a contour by area from a picked polygon,
// and showing the intersection of two polygons over the picture.
#include "app/gui/views/tests/base_view_fixture.h"

#include <QDialog>

#include "edkit/input_aids/make_area_polygon_dlg.h"
#include "layerstore/prim_kind.h"
#include "shapecore/polygon_forming.h"

namespace view_test {
namespace base_map_view_polygons_test {

constexpr int kClass = 1, kPolygonType = 1;

class PolygonCommandsTest : public BaseViewTest {
protected:
  void SetUp() override {
    BaseViewTest::SetUp();
    second_ = doc_->GetLayer(kProjectCadastreLid, true);
    ASSERT_TRUE(second_);
    view_->SetViewWindow({0, 0, 400, 300});
  }
  // A formed rectangle in the layer (clear of the diagonals when it stays in the left wedge, x
  // below 60 and y between 100 and 200): its Info.
  int Formed(TLayer& layer, TUPoint corner, double width, double height, bool form = true) {
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    const int info = shell_test::PlacePolygon(layer, corner, width, height, kClass, kPolygonType);
    EXPECT_NE(0, info);
    if (form) {
      EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
    }
    layer.ApplyRedaction();
    doc_->Map.UpdateExtent(true);
    Settle();
    return info;
  }
  THilightPrimInfo Polygon(int info) const { return THilightPrimInfo(layer_->LID, prim_kind::Polygon, info); }
  int Coloured(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }
  TLayer* second_ = nullptr;
};

TEST_F(PolygonCommandsTest, DesigningByAreaHighlightsThePickedFormedPolygonWhileTheAidRunsAndClearsItAfter) {
  const int formed = Formed(*layer_, {10, 100}, 40, 40);
  struct Case {
    const char* name;
    TUPoint click;
    bool aid;
  } cases[] = {
      {"inside the formed polygon", {30, 120}, true},
      {"outside every polygon", {30, 190}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool aidShown = false;
    ClickAt(c.click);
    if (c.aid)
      Then([&] {
        auto* aid = dynamic_cast<TIA_MakeAreaPolygonDlg*>(QApplication::activeModalWidget());
        if (!aid) return false;
        aidShown = true;
        EXPECT_TRUE(view_->Selection().IsSelected(Polygon(formed)));
        EXPECT_EQ(1, view_->Selection().Count());
        aid->reject();
        return true;
      });
    Run([&] { view_->ProjectPolygonByArea(); });
    EXPECT_EQ(c.aid, aidShown);
    EXPECT_TRUE(view_->Selection().Empty());
  }
}

TEST_F(PolygonCommandsTest, DesigningByAreaPassesOverAnUnformedPolygon) {
  const int unformed = Formed(*layer_, {10, 100}, 40, 40, false);
  ClickAt({30, 120});
  Run([&] { view_->ProjectPolygonByArea(); });
  EXPECT_FALSE(view_->Selection().IsSelected(Polygon(unformed)));
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST_F(PolygonCommandsTest, AMetreSquareIntersectionIsDrawnWith25MetresAroundItAndBroughtIntoView) {
  const int a = Formed(*layer_, {10, 100}, 21, 21);
  const int b = Formed(*second_, {30, 120}, 21, 21);
  const QRgb red = qRgb(255, 0, 0);
  // Shown already: the view stays; the intersection is drawn in the colour over the square.
  const TUWindow whole = view_->ViewWindow();
  const int before = Coloured(Picture(), red);
  view_->ShowPolygonIntersection(layer_->LID, a, second_->LID, b, 0x0000FF);
  ExpectWindow(whole, view_->ViewWindow());
  const QImage drawn = Picture();
  EXPECT_GT(Coloured(drawn, red), before);
  EXPECT_EQ(red, drawn.pixel(Device({30.5, 120})));
  // Elsewhere: the square with 25 m on each side comes into view.
  view_->SetViewWindow({200, 0, 400, 150});
  view_->ShowPolygonIntersection(layer_->LID, a, second_->LID, b, 0x0000FF);
  ExpectShown({5, 95, 56, 146}, view_->ViewWindow());
  EXPECT_EQ(red, Picture().pixel(Device({30.5, 120})));
  // The drawing stays until the next redraw.
  view_->RedrawPanel();
  Settle();
  EXPECT_NE(red, Picture().pixel(Device({30.5, 120})));
}

TEST_F(PolygonCommandsTest, PolygonsThatDoNotMeetDrawNothingAndMoveNothing) {
  const int a = Formed(*layer_, {10, 100}, 20, 20);
  const int b = Formed(*second_, {10, 160}, 20, 20);
  view_->SetViewWindow({200, 0, 400, 150});
  const TUWindow shown = view_->ViewWindow();
  const QImage before = Picture();
  const bool hadNext = view_->HasViewHistory(false);
  struct Case {
    const char* name;
    int lid1, info1, lid2, info2;
  } cases[] = {
      {"apart", layer_->LID, a, second_->LID, b},
      {"a polygon that is gone", layer_->LID, a, second_->LID, 9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->ShowPolygonIntersection(c.lid1, c.info1, c.lid2, c.info2, 0x0000FF);
    ExpectWindow(shown, view_->ViewWindow());
    EXPECT_EQ(before, Picture());
    EXPECT_EQ(hadNext, view_->HasViewHistory(false));
  }
}

}  // namespace base_map_view_polygons_test
}  // namespace view_test
