// The vector transformation as the user meets it in the application map view: "Векторна
// трансформация" takes control points clicked on the panel, each with its new coordinates, marks
// them, and "Край" moves the current layer or only its selected primitives.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <map>

#include "app/views/base_map_view_comps.h"
#include "app/views/vect_transform_pts_tool.h"
#include "edkit/transform/fix_coord_dlg.h"
#include "edkit/transform/rt_params_dlg.h"
#include "edkit/transform/vector_transform.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "viewkit/input_locator.h"
#include "map_view_fixture.h"

namespace {

using map_view_test::kMapSize;

constexpr double kShift = 5;
constexpr int kScriptMs = 20000;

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
    ClickAt(at);
    OnDialog<TFixCoordDlg>([at, given](TFixCoordDlg& d) {
      if (!given) {
        QTest::mouseClick(d.bnCancel, Qt::LeftButton);
        return;
      }
      // The dialog's X is the northing, its Y the easting.
      d.edGeoX->setText(QString::number(at.y + kShift));
      d.edGeoY->setText(QString::number(at.x + kShift));
      QTest::mouseClick(d.bnOK, Qt::LeftButton);
    });
  }
  void End() {
    Then([this] {
      if (!Waiting()) return false;
      view_->Comps().Item("miIPTEnd")->trigger();
      return true;
    });
  }
  void Play() {
    QElapsedTimer clock;
    clock.start();
    while (!StepsDone() && clock.elapsed() < kScriptMs) QTest::qWait(5);
    EXPECT_TRUE(StepsDone()) << "the script did not run through";
    Settle();
  }
  // Pixels of the square up and left of the point, away from the cross lines of the cursor.
  QImage Beside(TUPoint at) { return Picture().copy(QRect(Device(at) - QPoint(5, 5), QSize(4, 4))); }
};

TEST_F(VectTransformToolTest, TheEndMovesTheLayerOrOnlyTheSelectedPrimitivesOfTheCurrentLayer) {
  const std::map<int, TUPoint> before = FirstVertices();
  ASSERT_GE(before.size(), 2u);
  const int chosen = before.begin()->first, other = std::next(before.begin())->first;
  enum class Select { Nothing, OneChain } ;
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
    view_->Selection().Clear();
    if (c.select == Select::OneChain) {
      view_->Selection().Add(THilightPrimInfo(kCadastreLid, prim_kind::Chain, chosen), selection_color::kHighlight, true);
      // An entry of another layer whose Info is also a chain of the current layer.
      view_->Selection().Add(THilightPrimInfo(kDrawingsLid, prim_kind::Chain, other), selection_color::kHighlight, true);
    }
    view_->AcListUpdate();
    for (const TUPoint p : {TUPoint{150, 150}, TUPoint{850, 150}, TUPoint{150, 850}}) ControlPoint(p);
    End();
    OnDialog<TRTParamsDlg>([&c](TRTParamsDlg& d) {
      if (c.select == Select::OneChain) {
        EXPECT_TRUE(d.cbOnlySelected->isVisible());
        d.cbOnlySelected->setChecked(true);
      }
      QTest::mouseClick(c.confirmed ? d.bnOK : d.bnCancel, Qt::LeftButton);
    });
    view_->Action("acVectorTransform")->trigger();
    Play();
    EXPECT_FALSE(Tool().Locator().Started) << "the end stops the tool";
    EXPECT_NE(Map().Map.Drawer, nullptr) << "the drawer link comes back";
    EXPECT_EQ(Tool().Transformation().OldPoints.Count(), c.pointsLeft);
    const std::map<int, TUPoint> after = FirstVertices();
    auto moved = [&](int info) {
      return after.at(info).x == start.at(info).x + kShift && after.at(info).y == start.at(info).y + kShift;
    };
    EXPECT_EQ(moved(chosen), c.chosenMoves);
    EXPECT_EQ(moved(other), c.otherMoves);
    if (!c.chosenMoves) EXPECT_EQ(after.at(chosen).x, start.at(chosen).x) << "not moved at all";
  }
}

TEST_F(VectTransformToolTest, PointsAreMarkedAPointWithoutNewCoordinatesIsNotEnteredAndGivingUpRemovesTheMarks) {
  const TUPoint first{150, 150}, refused{450, 450};
  const QImage clean = Beside(first);
  ControlPoint(first);
  Then([&] {
    EXPECT_EQ(Tool().Transformation().OldPoints.Count(), 1);
    EXPECT_NE(Beside(first), clean) << "the control point is marked";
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

}  // namespace
