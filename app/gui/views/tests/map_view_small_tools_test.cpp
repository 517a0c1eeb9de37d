// The smaller tools of the application map view as the user meets them: the parallel-line input,
// the visible points of a geodetic point, the semantic data of a primitive, the pick of a
// property, and a request of an input aid to point at the map.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "app/application/app_map_document.h"
#include "app/core/semantic/cadastre/cadastre_windows.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/gs_vis_pnts_tool.h"
#include "app/gui/views/input_auxiliaries_tools.h"
#include "app/gui/views/new_primitive_tool.h"
#include "app/gui/views/parallel_line_input.h"
#include "app/gui/views/semantic_data_tools.h"
#include "edkit/dialogs/parallel_line_dlg.h"
#include "edkit/input_aids/base_point_dlgs.h"
#include "edkit/point_lists/geoset_vis_points_dlg.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "map_view_fixture.h"
#include "shapecore/polygon_forming.h"
#include "utils/tests/scripted_prompts.h"
#include "viewkit/input_locator.h"

namespace map_view_small_tools_test {

using map_view_test::kMapSize;

constexpr int kNetworkPoint = 2, kClass = 1, kPolygonType = 1;
constexpr QRgb kYellow = 0xFFFFFF00;

// Point editors made and reused, and properties shown.
class FakeCadastreWindows : public ScriptedUserPrompts<CadastreWindows> {
public:
  bool EnterImot(CSDCadaster&, const CadastrePrimitive&) override { return false; }
  bool EnterGeoset(CSDCadaster&, const CadastrePrimitive&, int) override { return false; }
  QWidget* GeosetEditor(CSDCadaster&, const CadastrePrimitive&, int, QWidget* current) override {
    ++editors;
    if (current) {
      ++reused;
      return current;
    }
    return new QWidget;
  }
  void ShowImot(CSDCadaster&, std::int32_t) override { ++shown; }
  QToolBar* CadastreToolbar(CSDCadaster&) override { return nullptr; }
  std::optional<int> ShowFloorsSheet(CSDCadaster&) override { return std::nullopt; }
  void RunNewSgradaWizard(CSDCadaster&) override {}
  int editors = 0, reused = 0, shown = 0;
};

class MapViewSmallToolsTest : public map_view_test::MapViewTest {
protected:
  void SetUp() override {
    MapViewTest::SetUp();
    TLayer& layer = *Map().CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    polygon_ = shell_test::PlacePolygon(layer, {420, 420}, 60, 60, kClass, kPolygonType);
    ASSERT_EQ(0, PG_Forming(layer.Get_PG(), polygon_));
    point_ = shell_test::PlacePoint(layer, kPointAt, kNetworkPoint, 10);
    layer.ApplyRedaction();
    Settle();
  }
  void TearDown() override {
    if (Panel().Locator) Panel().Locator->Stop();
    MapViewTest::TearDown();
  }
  void Redaction() {
    ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
    view_->AcListUpdate();
  }
  void Click(TUPoint world) {
    const QPoint at = Device(world);
    QTest::mouseMove(&Panel(), at + QPoint(1, 1));
    QTest::mouseMove(&Panel(), at);
    QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }
  // Yellow pixels along the vertical line at x between the heights.
  int YellowAlong(double x, double from, double to) {
    const QImage picture = Picture();
    const QPoint top = Device({x, to}), bottom = Device({x, from});
    int n = 0;
    for (int y = top.y(); y <= bottom.y(); ++y)
      for (int dx = -1; dx <= 1; ++dx) n += picture.pixel(top.x() + dx, y) == kYellow;
    return n;
  }
  static constexpr TUPoint kPointAt{453, 450};
  int polygon_ = 0, point_ = 0;
};

TEST_F(MapViewSmallToolsTest, AParallelLineStartsFromAPickedChainThatStaysHighlightedUntilTheStop) {
  Redaction();
  CParallelLineInput& tool = view_->ParallelLineTool();
  view_->Action("acParalelLine")->trigger();
  EXPECT_EQ(Panel().Locator, &tool.Locator());
  EXPECT_EQ(tool.Locator().Hint(), QString::fromUtf8(CParallelLineInput::kPrompt));
  const int chain = VerticalAt(300);
  ASSERT_NE(chain, 0);
  struct Case {
    const char* name;
    TUPoint at;
    bool highlighted;
  } cases[] = {{"on the chain", {301, 650}, false}, {"on empty map: the chain stays chosen", {350, 650}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(c.at);
    ASSERT_NE(tool.Window(), nullptr);
    EXPECT_TRUE(tool.Window()->isVisible());
    EXPECT_EQ(tool.BaseInfo(), chain);
    EXPECT_NE(tool.Window()->SourceChain, nullptr);
    // The first pick's highlight goes with the redraw that showing the window brings; a click on
    // empty map draws the chosen line highlighted again.
    if (c.highlighted) {
      EXPECT_GT(YellowAlong(300, 150, 850), 100) << "the base line is highlighted";
    }
  }
  QTest::keyClick(&Panel(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(tool.Window(), nullptr);
  EXPECT_EQ(tool.BaseLayer(), nullptr);
  EXPECT_EQ(YellowAlong(300, 150, 850), 0) << "drawn plain again";
}

TEST_F(MapViewSmallToolsTest, TheVisiblePointsDialogRunsOnlyForAPickedGeodeticPoint) {
  Redaction();
  struct Case {
    const char* name;
    bool pick;
  } cases[] = {{"a point picked", true}, {"given up", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int dialogs = 0;
    bool ownDialog = false;
    if (c.pick) {
      ClickAt(kPointAt);
      OnDialog<TGeosetVisPointsDlg>([&](TGeosetVisPointsDlg& d) {
        ++dialogs;
        ownDialog = view_->GSVisPntsTool().Dialog() == &d;
        QTest::mouseClick(d.btnClose, Qt::LeftButton);
      });
    } else {
      ClickAt({350, 650});  // nothing there: the pick goes on
      Key(Qt::Key_Escape);
    }
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto* d = dynamic_cast<TGeosetVisPointsDlg*>(QApplication::activeModalWidget())) {
        ++dialogs;
        d->reject();
      }
    });
    if (!c.pick) watch.start(5);
    Run([this] { view_->Action("acGSVisPnts")->trigger(); });
    EXPECT_EQ(dialogs, c.pick ? 1 : 0);
    EXPECT_EQ(ownDialog, c.pick);
    EXPECT_FALSE(view_->GSVisPntsTool().Locator().Started);
    EXPECT_EQ(view_->GSVisPntsTool().Dialog(), nullptr) << "made and freed by the start";
  }
}

TEST_F(MapViewSmallToolsTest, TheSemanticDataToolPrefersANearGeodeticPointAndReusesItsForm) {
  FakeCadastreWindows windows;
  auto* program = dynamic_cast<_CAppMapDocument*>(&Map());
  ASSERT_NE(program, nullptr);
  program->SetCadastreWindows(&windows);
  CPrimSemanticDataTool& tool = view_->SemanticDataTool();
  view_->Action("acSemanticData")->trigger();
  EXPECT_EQ(tool.Locator().Hint(), QString::fromUtf8(CPrimSemanticDataTool::kPrompt));
  // On the point, whose extent holds a metre round it; the polygon's marker stands 3 m away.
  const TUPoint at = kPointAt;
  TPrimitiveItem* points = Map().Map.GetLayerItem(kCadastreLid)->GetPrimitiveByType(prim_kind::GeoPoint);
  struct Case {
    const char* name;
    bool pointsVisible;
    bool form;
    int editors, reused;
  } cases[] = {
      {"the point wins over the polygon", true, true, 1, 0},
      {"again: the form is reused", true, true, 2, 1},
      {"points hidden: the polygon is taken and the form goes", false, false, 2, 1},
      {"a new form after that", true, true, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    points->Visible = c.pointsVisible ? 1 : 0;
    Click(at);
    EXPECT_EQ(tool.EditorForm() != nullptr, c.form);
    EXPECT_EQ(windows.editors, c.editors);
    EXPECT_EQ(windows.reused, c.reused);
    if (tool.EditorForm()) {
      EXPECT_TRUE(tool.EditorForm()->isVisible());
    }
  }
  EXPECT_TRUE(tool.Locator().Started) << "it goes on taking points";
  QTest::keyClick(&Panel(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(tool.EditorForm(), nullptr);
  program->SetCadastreWindows(nullptr);
}

TEST_F(MapViewSmallToolsTest, ThePropertyPickTakesOnePointAndRefusesALayerThatIsNotCadastral) {
  ASSERT_TRUE(Map().GetLayer(kDrawingsLid, true));
  struct Case {
    const char* name;
    int lid;      // current
    int pickLid;  // the cadastre named to the pick, -1 for the current layer
    TUPoint at;
    int picked;  // 0: the closure is not called
    const char* refused;
  } cases[] = {
      {"empty map", kCadastreLid, -1, {350, 650}, 0, nullptr},
      {"the property polygon", kCadastreLid, -1, {450, 450}, -1, nullptr},
      {"a layer that is not cadastral", kDrawingsLid, -1, {450, 450}, 0, CInputCadImotTool::kNotCadastre},
      {"the cadastre named, another layer current", kDrawingsLid, kCadastreLid, {450, 450}, -1, nullptr},
      {"a cadastre named that is not loaded",
       kCadastreLid,
       kOldCadastreLid,
       {450, 450},
       0,
       CInputCadImotTool::kCadastreNotLoaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Map().SetCurrentLayer(c.lid, true));
    messages_.clear();
    int picked = 0;
    view_->InputCadImot([&picked](int info) { picked = info; }, c.pickLid);
    EXPECT_EQ(view_->CadImotTool().Locator().Hint(), QString::fromUtf8(CInputCadImotTool::kPrompt));
    Click(c.at);
    EXPECT_EQ(picked, c.picked < 0 ? polygon_ : 0);
    EXPECT_FALSE(view_->CadImotTool().Locator().Started) << "one point in every case";
    EXPECT_EQ(messages_, c.refused ? std::vector<std::string>{c.refused} : std::vector<std::string>{});
  }
  ASSERT_TRUE(Map().SetCurrentLayer(kCadastreLid, true));
}

TEST_F(MapViewSmallToolsTest, TheOffsetAidAsksForItsReferencePointOnThePanel) {
  Redaction();
  view_->Action("acNewChain")->trigger();
  ASSERT_NE(Panel().Locator, nullptr);
  const TUPoint base{250, 650};
  bool asked = false;
  OnDialog<TIA_OffsetCoordDlg>([](TIA_OffsetCoordDlg& d) { QTest::mouseClick(d.SelectPointBtn, Qt::LeftButton); });
  Then([&] {
    if (!Panel().Locator || Panel().Locator->Hint() != QString::fromUtf8(CInputAuxiliariesTools::kReferencePoint))
      return false;
    asked = true;
    EXPECT_FALSE(view_->Comps().Item("miIPTEnd")->isVisible());
    EXPECT_TRUE(view_->Comps().Item("miIPTCancel")->isVisible());
    return true;
  });
  ClickAt(base);
  OnDialog<TIA_OffsetCoordDlg>([&](TIA_OffsetCoordDlg& d) {
    EXPECT_NEAR(d.BasePoint().x, base.x, 3);
    EXPECT_NEAR(d.BasePoint().y, base.y, 3);
    QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
  });
  Run([this] { view_->Comps().Item("miIPTLocateCoordOffset")->trigger(); });
  EXPECT_TRUE(asked);
  EXPECT_TRUE(view_->Comps().Item("miIPTEnd")->isVisible()) << "given back after the request";
  EXPECT_FALSE(view_->Comps().Item("miIPTCancel")->isVisible());
  EXPECT_EQ(Panel().Locator, &view_->NewPrimitiveTool().Locator()) << "the tool's input goes on";
}

}  // namespace map_view_small_tools_test
