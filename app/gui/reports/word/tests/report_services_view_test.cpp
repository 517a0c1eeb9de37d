// The report services as the map-interaction services of the editing dialogs: the canvas, the
// bundles and the locator menus of the active map view, and none without a view.
#include <QAction>
#include <QMenu>
#include <QPainter>

#include "app/gui/reports/word/map_reports.h"
#include "app/gui/reports/word/report_services.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/tests/base_view_fixture.h"
#include "viewkit/panel_wst.h"

namespace report_services_view_test {

// Checks which canvas, bundles and menus the report services give the editing dialogs. Setup calls
// fill the public Panel, Bundles and PopupMenu fields, which the tests compare with the view's and
// document's own objects. Two tests build their own services; the paint test uses the instance
// reached through the document's reports, since a repaint finds its OnPaint there.
class ReportServicesViewTest : public view_test::BaseViewTest {};

TEST_F(ReportServicesViewTest, TheServicesWorkOnTheActiveMapViewAndItsMenus) {
  CSDReportServicesImp services(*doc_, *manager_);
  services.SetupPanel();
  EXPECT_EQ(services.Panel, view_->Panel);
  services.SetupBundles();
  EXPECT_EQ(services.Bundles, doc_->DisplayBundles.get());
  services.SetupPopupMenu();
  EXPECT_EQ(services.PopupMenu, view_->EndMenu());

  QAction* end = view_->Comps().Item("miIPTEnd");
  QAction* cancel = view_->Comps().Item("miIPTCancel");
  ASSERT_TRUE(end && cancel);
  // Order matters, because one services object runs through the cases: mode 5 is expected to keep
  // the visibility left by the case before, so both items stay shown after 2, but only the cancel
  // item after 0.
  struct Case {
    char mode;
    bool endShown, cancelShown;
  } cases[] = {{0, false, true}, {1, true, false}, {2, true, true},
               {5, true, true},  {0, false, true}, {5, false, true}};
  for (const Case& c : cases) {
    // Also replaces the end menu that SetupPopupMenu chose above.
    services.SetupPopupMenuMode(c.mode);
    EXPECT_EQ(services.PopupMenu, view_->InputPointsMenu());
    EXPECT_EQ(end->isVisible(), c.endShown) << int(c.mode);
    EXPECT_EQ(cancel->isVisible(), c.cancelShown) << int(c.mode);
  }
}

TEST_F(ReportServicesViewTest, WithoutAMapViewThereIsNothingToWorkOn) {
  CSDReportServicesImp services(*doc_, *manager_);
  manager_->RemoveView(view_.get());
  services.SetupPanel();
  services.SetupPopupMenuMode(1);
  EXPECT_EQ(services.Panel, nullptr);
  EXPECT_EQ(services.PopupMenu, nullptr);
  TUWindow window{};
  EXPECT_FALSE(services.SelectWindow(window, "прозорец"));
  // Undoes the removal above, so the fixture is torn down with its view registered again.
  manager_->AddView(view_.get());
}

TEST_F(ReportServicesViewTest, EveryPaintOfTheMapViewEndsWithTheReportsEcho) {
  doc_->Reports = std::make_unique<CMapReports>(*doc_, *manager_);
  CSDReportServicesImp& services = *doc_->Reports->Services();
  view_->RedrawPanel();
  EXPECT_EQ(services.Panel, nullptr) << "without an echo a paint does not ask for a view";

  int echoes = 0;
  services.OnPaint = [&](TPanelWst* panel, TBundles* bundles) {
    ++echoes;
    EXPECT_EQ(panel, view_->Panel);
    EXPECT_EQ(bundles, doc_->DisplayBundles.get());
    // Drawn over the map, on the picture the paint fills.
    panel->BmpCache().GetDC()->fillRect(QRect(0, 0, 4, 4), Qt::red);
    panel->BmpCache().ReleaseDC();
  };
  view_->RedrawPanel();
  EXPECT_EQ(echoes, 1);
  // Pixel (1, 1) lies inside the 4 x 4 square, so red here means the map did not paint over the
  // echo.
  EXPECT_EQ(Picture().pixel(1, 1), QColor(Qt::red).rgb());
  view_->RedrawPanel();
  EXPECT_EQ(echoes, 2) << "each paint draws the echo again";
  // OnPaint captures echoes by reference; dropping the reports here keeps a later paint from
  // reaching a dead local.
  doc_->Reports.reset();
}

}  // namespace report_services_view_test
