// The vector transformation as the user meets it in the application map view: "Векторна
// трансформация" takes control points clicked on the panel, each with its new coordinates, marks
// them, and "Край" moves the current layer or only its selected primitives.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/vect_transform_pts_tool.h"
#include "edkit/transform/fix_coord_dlg.h"
#include "edkit/transform/rt_params_dlg.h"
#include "edkit/transform/vector_transform.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "map_view_fixture.h"
#include "viewkit/input_locator.h"

namespace vect_transform_tool_test {

using map_view_test::kMapSize;

constexpr double kShift = 5;

class VectTransformToolTest : public map_view_test::MapViewTest {
protected:
  void TearDown() override {
    if (Tool().Locator().Started) Tool().Locator().Stop();
    MapViewTest::TearDown();
  }
  CVectTransformPtsTool& Tool() { return view_->VectTransformTool(); }
  // The first vertex of every chain of the current layer by its Info.
  std::map<int, TUPoint> FirstVertices() {
    std::map<int, TUPoint> vertices;
    TPrimitiveCH* ch = Map().CurrentLayer->Get_CH();
    TFind find;
    for (bool hit = find.FindFirst(ch, {-10 * kMapSize, -10 * kMapSize, 10 * kMapSize, 10 * kMapSize}, 0, nullptr); hit;
         hit = find.FindNext())
      vertices[ch->Get_Info()] = ch->Get_Points(0);
    return vertices;
  }
  // A control point clicked and given its new coordinates, shifted, or the dialog cancelled.
  void ControlPoint(TUPoint at, bool given = true) {
    // Queued: the click opens a modal dialog, which the next step answers.
    Then([this, at] {
      if (!Waiting()) return false;
      QTimer::singleShot(0, view_, [this, at] {
        const QPoint device = Device(at);
        QTest::mouseMove(&Panel(), device + QPoint(1, 1));
        QTest::mouseMove(&Panel(), device);
        QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, device);
      });
      return true;
    });
    OnDialog<TFixCoordDlg>([this, at, given](TFixCoordDlg& d) {
      if (!given) {
        QTest::mouseClick(d.bnCancel, Qt::LeftButton);
        return;
      }
      // Shifted from the point the click gave; the dialog's X is the northing, its Y the easting.
      const TUPoint clicked = World(Device(at));
      d.edGeoX->setText(QString::number(clicked.y + kShift, 'f', 6));
      d.edGeoY->setText(QString::number(clicked.x + kShift, 'f', 6));
      QTest::mouseClick(d.bnOK, Qt::LeftButton);
    });
  }
  void End() {
    Then([this] {
      if (!Waiting()) return false;
      QTimer::singleShot(0, view_, [this] { view_->Comps().Item("miIPTEnd")->trigger(); });
      return true;
    });
  }
  void Play() {
    EXPECT_TRUE(Until([this] { return StepsDone(); })) << "the script did not run through";
    Settle();
  }
  // Pixels of the square up and left of the point, away from the cross lines of the cursor.
  QImage Beside(TUPoint at) { return Picture().copy(QRect(Device(at) - QPoint(5, 5), QSize(4, 4))); }
};

TEST_F(VectTransformToolTest, TheEndMovesTheLayerOrOnlyTheSelectedPrimitivesOfTheCurrentLayer) {
  // The transformation writes the moved chains anew: they are followed by their first vertices.
  auto starts = [this] {
    std::set<std::pair<double, double>> s;
    for (const auto& [info, p] : FirstVertices()) s.emplace(p.x, p.y);
    return s;
  };
  // The fit of the control points leaves rounding: a vertex counts as at a place within a millimetre.
  auto near = [](const std::set<std::pair<double, double>>& s, double x, double y) {
    return std::any_of(s.begin(), s.end(),
                       [&](const auto& p) { return std::abs(p.first - x) < 1e-3 && std::abs(p.second - y) < 1e-3; });
  };
  enum class Select { Nothing, OneChain };
  struct Case {
    const char* name;
    Select select;
    bool confirmed;  // the transformation dialog ended with OK
    bool chosenMoves, otherMoves;
    int pointsLeft;
  } cases[] = {
      {"no selection: the whole layer", Select::Nothing, true, true, true, 0},
      {"a selection: its primitives of the current layer only", Select::OneChain, true, true, false, 0},
      {"the dialog cancelled: nothing moves, the points stay", Select::Nothing, false, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<int, TUPoint> start = FirstVertices();
    ASSERT_GE(start.size(), 4u);
    // The grid's first two lines start at one corner: two lines whose starts are their own.
    const auto [chosen, chosenAt] = *std::next(start.begin(), 2);
    const auto [other, otherAt] = *std::next(start.begin(), 3);
    view_->Selection().Clear();
    if (c.select == Select::OneChain) {
      view_->Selection().Add(THilightPrimInfo(kCadastreLid, prim_kind::Chain, chosen), selection_color::kHighlight,
                             true);
      // An entry of another layer whose Info is also a chain of the current layer.
      view_->Selection().Add(THilightPrimInfo(kDrawingsLid, prim_kind::Chain, other), selection_color::kHighlight,
                             true);
    }
    view_->AcListUpdate();
    for (const TUPoint p : {TUPoint{150, 150}, TUPoint{850, 150}, TUPoint{150, 850}}) ControlPoint(p);
    End();
    OnDialog<TRTParamsDlg>([&c](TRTParamsDlg& d) {
      if (c.select == Select::OneChain) d.cbOnlySelected->setChecked(true);
      QTest::mouseClick(c.confirmed ? d.bnOK : d.bnCancel, Qt::LeftButton);
    });
    view_->Action("acVectorTransform")->trigger();
    Play();
    EXPECT_FALSE(Tool().Locator().Started) << "the end stops the tool";
    EXPECT_NE(Map().Map.Drawer, nullptr) << "the drawer link comes back";
    EXPECT_EQ(Tool().Transformation().OldPoints.Count(), c.pointsLeft);
    const auto after = starts();
    EXPECT_EQ(near(after, chosenAt.x + kShift, chosenAt.y + kShift), c.chosenMoves);
    EXPECT_EQ(near(after, chosenAt.x, chosenAt.y), !c.chosenMoves);
    EXPECT_EQ(near(after, otherAt.x + kShift, otherAt.y + kShift), c.otherMoves);
    EXPECT_EQ(near(after, otherAt.x, otherAt.y), !c.otherMoves);
  }
}

// The transformation lets events through after each primitive it moves: the view keeps its picture
// meanwhile (the map's drawer is away for the transformation's time) and shows the moved layer after.
TEST_F(VectTransformToolTest, TheViewDrawsTheMovedLayerOnlyAfterTheTransformation) {
  int whileMoving = 0;
  const TPanelWst::TWstDrawEvent draw = Panel().OnDraw;
  Panel().OnDraw = [&, draw](TPrimitives& drawer, const TUWindow* window) {
    if (!Map().Map.Drawer) ++whileMoving;
    draw(drawer, window);
  };
  const QImage before = Picture();
  view_->AcListUpdate();
  for (const TUPoint p : {TUPoint{150, 150}, TUPoint{850, 150}, TUPoint{150, 850}}) ControlPoint(p);
  End();
  OnDialog<TRTParamsDlg>([](TRTParamsDlg& d) { QTest::mouseClick(d.bnOK, Qt::LeftButton); });
  view_->Action("acVectorTransform")->trigger();
  Play();
  Panel().OnDraw = draw;
  EXPECT_EQ(whileMoving, 0) << "no drawing while the primitives move";
  const QImage shown = Picture();
  EXPECT_NE(shown, before) << "the moved layer is shown";
  Panel().Redraw();
  EXPECT_EQ(Picture(), shown) << "as the map now is";
}

TEST_F(VectTransformToolTest, PointsAreMarkedAPointWithoutNewCoordinatesIsNotEnteredAndGivingUpRemovesTheMarks) {
  const TUPoint first{150, 150}, refused{450, 450};
  const QImage clean = Beside(first);
  ControlPoint(first);
  Then([&] {
    EXPECT_EQ(Tool().Transformation().OldPoints.Count(), 1);
    EXPECT_EQ(Tool().Locator().Hint(), QString::fromUtf8(CVectTransformPtsTool::kPointsPrompt).arg(1));
    EXPECT_TRUE(view_->Comps().Item("miIPTEnd")->isVisible());
    EXPECT_TRUE(view_->Comps().Item("miIPTCancel")->isVisible());
    return true;
  });
  ControlPoint(refused, false);
  Then([&] {
    EXPECT_EQ(Tool().Transformation().OldPoints.Count(), 1) << "no new coordinates: no point";
    EXPECT_EQ(Tool().Locator().NCount(), 1u);
    return true;
  });
  Key(Qt::Key_Escape);
  const std::map<int, TUPoint> before = FirstVertices();
  view_->Action("acVectorTransform")->trigger();
  EXPECT_EQ(Panel().Locator, &Tool().Locator()) << "the tool runs on the view's panel";
  EXPECT_EQ(Tool().Locator().Hint(), QString::fromUtf8(CVectTransformPtsTool::kPrompt));
  Play();
  EXPECT_FALSE(Tool().Locator().Started);
  EXPECT_EQ(Tool().Transformation().OldPoints.Count(), 0);
  EXPECT_EQ(Beside(first), clean) << "the marks are gone";
  EXPECT_EQ(FirstVertices().at(before.begin()->first).x, before.begin()->second.x);
}

}  // namespace vect_transform_tool_test
