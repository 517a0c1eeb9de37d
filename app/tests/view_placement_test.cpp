// Where the graphic view stands, with the program's real windows at both screen sizes: a map opened
// with "Отвори..." shows whole in the middle of its view, as "Цяла карта" shows it; a DXF import
// leaves the view on the whole drawing it made; a register window opened beside the view leaves
// it maximised.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/document/map_document.h"
#include "app/gui/shell/maps_manage_dlg.h"
#include "app/gui/views/map_view_wnd.h"
#include "drawlink/dxf_import_dlg.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "screen_sizes_fixture.h"
#include "viewkit/panel_wst.h"

namespace view_placement_test {

namespace fs = std::filesystem;

class ViewPlacement : public program_test::AtScreenSize {
protected:
  // The known map of the parcels, closed.
  std::string ParcelsMap() {
    const std::string folder = OpenParcelsMap();
    Act("acCloseMap")->trigger();
    EXPECT_EQ(manager_->Document, nullptr);
    return folder;
  }

  // The map view once it has drawn what it shows.
  TMapViewWnd* DrawnView() {
    widget_test::RunUntilQuiet();
    return dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
  }

  static QMdiSubWindow* Frame(QWidget* view) { return qobject_cast<QMdiSubWindow*>(view->parentWidget()); }
};

// The windows are the same to a tenth of a pixel of the view.
void ExpectSameWindow(const TUWindow& got, const TUWindow& wanted, double pixel) {
  EXPECT_NEAR(got.XMin, wanted.XMin, pixel / 10);
  EXPECT_NEAR(got.YMin, wanted.YMin, pixel / 10);
  EXPECT_NEAR(got.XMax, wanted.XMax, pixel / 10);
  EXPECT_NEAR(got.YMax, wanted.YMax, pixel / 10);
}

TEST_P(ViewPlacement, AMapOpenedFromTheListShowsWholeInTheMiddleAsTheWholeMapCommandShowsIt) {
  ParcelsMap();
  whenModal<TMapsManageDlg>([](TMapsManageDlg* dialog) {
    auto* grid = dialog->findChild<QTableWidget*>("MapsGrid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
    QTest::mouseClick(dialog->findChild<QPushButton*>("OpenBtn"), Qt::LeftButton);
  });
  Act("acOpenMap")->trigger();
  ASSERT_NE(manager_->Document, nullptr);
  TMapViewWnd* view = DrawnView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Frame(view)->isMaximized());
  const TUWindow shown = view->ViewWindow();
  const TUWindow extent = manager_->Document->Map.Get_Extent();
  const QRect panel = view->Panel->Get_ClientRect();
  const double pixel = (shown.XMax - shown.XMin) / panel.width();
  // The map's middle in the view's middle, the whole map inside the view and touching two edges.
  EXPECT_NEAR((shown.XMin + shown.XMax) / 2, (extent.XMin + extent.XMax) / 2, pixel);
  EXPECT_NEAR((shown.YMin + shown.YMax) / 2, (extent.YMin + extent.YMax) / 2, pixel);
  EXPECT_LE(shown.XMin, extent.XMin);
  EXPECT_LE(shown.YMin, extent.YMin);
  EXPECT_GE(shown.XMax, extent.XMax);
  EXPECT_GE(shown.YMax, extent.YMax);
  view->Action("acWholeMap")->trigger();
  ExpectSameWindow(DrawnView()->ViewWindow(), shown, pixel);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_P(ViewPlacement, ARegisterSheetOpenedBesideTheViewLeavesItMaximised) {
  window_->OpenMap(ParcelsMap());
  TMapViewWnd* view = DrawnView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Frame(view)->isMaximized());
  Act("acNewSDView")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Frame(view)->isMaximized());
  // The register window stands over the view, whole and active.
  QMdiArea* area = Frame(view)->mdiArea();
  const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(stacked.size(), 2);
  QMdiSubWindow* sheets = stacked.back();
  EXPECT_EQ(sheets->windowTitle(), "Семантични данни");
  EXPECT_EQ(area->activeSubWindow(), sheets);
  EXPECT_TRUE(sheets->isVisible());
  EXPECT_TRUE(area->viewport()->rect().contains(sheets->geometry())) << "within the area";
  // Back to the view: maximised still.
  view->Activate();
  QApplication::processEvents();
  EXPECT_TRUE(Frame(view)->isMaximized());
  EXPECT_EQ(area->activeSubWindow(), Frame(view));
  // A second graphic view comes up maximised, as the one the user works in.
  Act("acNewMapView")->trigger();
  QApplication::processEvents();
  QMdiSubWindow* second = area->activeSubWindow();
  ASSERT_NE(second, Frame(view));
  EXPECT_TRUE(second->isMaximized());
}

TEST_P(ViewPlacement, ADxfImportLeavesTheViewOnTheWholeDrawing) {
  window_->OpenMap(ParcelsMap());
  ASSERT_NE(DrawnView(), nullptr);
  // Far from the parcels: 300 x 40 m.
  const fs::path file = dir_ / "far.dxf";
  {
    std::ofstream out(file, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n"
           "0\nLINE\n8\nL\n10\n9000\n20\n6000\n30\n0\n11\n9300\n21\n6000\n31\n0\n"
           "0\nLINE\n8\nL\n10\n9000\n20\n6040\n30\n0\n11\n9300\n21\n6040\n31\n0\n"
           "0\nENDSEC\n0\nEOF\n";
  }
  whenModal<drawlink::TImportDXFDlg>([&](drawlink::TImportDXFDlg* dialog) {
    dialog->edFile->setText(QString::fromStdString(file.string()));
    QTest::keyClick(dialog->edFile, Qt::Key_Return);
    QTest::mouseClick(dialog->btnImpExp, Qt::LeftButton);
    QTest::mouseClick(dialog->btnEnd, Qt::LeftButton);
  });
  Act("acDXFImport")->trigger();
  TMapViewWnd* view = DrawnView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Frame(view)->isMaximized());
  const TUWindow shown = view->ViewWindow();
  const double pixel = (shown.XMax - shown.XMin) / view->Panel->Get_ClientRect().width();
  // The drawing's middle in the view's middle, the drawing whole and filling the view's width.
  EXPECT_NEAR((shown.XMin + shown.XMax) / 2, 9150, pixel);
  EXPECT_NEAR((shown.YMin + shown.YMax) / 2, 6020, pixel);
  EXPECT_NEAR(shown.XMax - shown.XMin, 300, pixel);
  EXPECT_GE(shown.YMax - shown.YMin, 40);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewPlacement, ::testing::ValuesIn(program_test::kScreens), program_test::ScreenName);

}  // namespace view_placement_test
