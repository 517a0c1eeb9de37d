// The assignment and places sheets' pick of a property on a real map view, with the regulation layer
// current as it is while the regulation window is open: the view comes forward with the pick
// running, the property clicked on the cadastre layer fills the number boxes without adding it and
// the regulation window comes forward; a polygon of another layer changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "app/core/document/map_theme_filter.h"
#include "app/core/mapops/theme_filter.h"
#include "app/gui/semantic/regulation/reg_imot_list_sheet.h"
#include "app/gui/semantic/tests/regulation_window_fixture.h"
#include "app/gui/views/map_view_windows.h"
#include "app/gui/views/map_view_wnd.h"
#include "app/gui/views/semantic_data_tools.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/map.h"
#include "platform/db/query.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace regulation_imot_pick_test {

using semwin_test::RegulationWindowTest;
using Wnd = TRegulaciaSDV;

class RegImotPickTest : public RegulationWindowTest {
protected:
  void SetUp() override {
    RegulationWindowTest::SetUp();
    SetThemeFilterMaker([this](CMapDocument& document, bool marking) {
      return std::make_unique<CThemeFilter>(document, manager_.get(), marking);
    });
    RegisterMapViewWindows(windows_, *manager_, config_.get());
    MakePlan();
    // Over the first parcel, on another cadastral layer, with the Info of a property of the cadastre.
    other = Draw(kProjectCadastreLid, {{5, 2, 20, 16}}).at(0);
    ASSERT_TRUE(map->SetCurrentLayer(kRegulationLid, true));
    map->Map.UpdateExtent(true);
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window = OpenRegulation();
    ASSERT_NE(window, nullptr);
    window->show();
  }
  void TearDown() override {
    if (view_ && view_->Panel->Locator) view_->Panel->Locator->Stop();
    RegulationWindowTest::TearDown();
    SetThemeFilterMaker({});
  }
  static void Settle() { widget_test::RunUntilQuiet(); }
  // Clicks the world point on the view's panel, as the user points.
  void ClickAt(TUPoint world) {
    TDPoint d{};
    view_->Panel->Primitives().WorldToDevicePnts(&world, 1, &d);
    const QPoint at(d.X, d.Y);
    QTest::mouseMove(view_->Panel, at + QPoint(1, 1));
    QTest::mouseMove(view_->Panel, at);
    QTest::mouseClick(view_->Panel, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }
  // The view the pick made: the only map view of the documents.
  TMapViewWnd* MapView() const {
    for (CDocViewBase* view : manager_->Views)
      if (auto* mapView = dynamic_cast<TMapViewWnd*>(view)) return mapView;
    return nullptr;
  }
  static QStringList Boxes(const TRegImotListSheet& sheet) {
    return {sheet.edEKNM->text(), sheet.edRaion->text(), sheet.edImot->text(), sheet.edSgrada->text(),
            sheet.edAp->text()};
  }
  static QStringList Properties(const TRegImotListSheet& sheet) {
    QStringList texts;
    db::Query* q = sheet.Query();
    if (!q) return texts;
    const TDataSetModel* model = sheet.gridResults->Model();
    for (int r = 0; r < model->rowCount(); ++r)
      texts << model->data(model->index(r, q->fieldByName("cad_id").position())).toString();
    return texts;
  }

  int other = 0;
  Wnd* window = nullptr;
  TMapViewWnd* view_ = nullptr;
};

TEST_F(RegImotPickTest, ThePickedPropertyFillsTheNumberAndTheWindowComesForward) {
  std::int32_t named = 0;
  ASSERT_TRUE(Cadaster().Imoti().FindImotByGrId(other, named)) << "the other layer's polygon could be mistaken";
  struct Case {
    const char* name;
    Wnd::Sheet sheet;
    std::function<void(Wnd&, std::int32_t)> show;
  };
  const Case cases[] = {
      {"assignment", Wnd::kOtrSheet, [](Wnd& w, std::int32_t c) { w.ShowOtrejdania(c); }},
      {"places", Wnd::kPMSheet, [](Wnd& w, std::int32_t c) { w.ShowPriMesta(c); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show(*window, contours[0]);
    auto* sheet = dynamic_cast<TRegImotListSheet*>(window->SheetForm(c.sheet));
    ASSERT_NE(sheet, nullptr);
    const QStringList before = Boxes(*sheet);

    messages_.clear();
    QTest::mouseClick(sheet->PointButton, Qt::LeftButton);
    view_ = MapView();
    ASSERT_NE(view_, nullptr) << "the pick opens a map view";
    ASSERT_TRUE(view_->CadImotTool().Locator().Started) << "the view's pick is running";
    EXPECT_TRUE(view_->IsActive()) << "the view to point on comes forward";
    // Only the other cadastral layer has a polygon there.
    ClickAt({23, 17});
    EXPECT_EQ(Boxes(*sheet), before) << "a polygon of another layer changes nothing";
    EXPECT_FALSE(window->IsActive());

    QTest::mouseClick(sheet->PointButton, Qt::LeftButton);
    ASSERT_TRUE(view_->CadImotTool().Locator().Started);
    ClickAt({15, 10});
    EXPECT_EQ(Boxes(*sheet), (QStringList{"68134", "1", "1", "0", "0"}));
    EXPECT_TRUE(sheet->AddButton->isEnabled());
    EXPECT_TRUE(Properties(*sheet).isEmpty()) << "picking does not add";
    EXPECT_TRUE(window->IsActive()) << "the window comes forward";
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    EXPECT_EQ(map->CurrentLID(), kRegulationLid) << "the regulation layer stays current";
  }
}

}  // namespace regulation_imot_pick_test
