// The map print as the program offers it: "Карта..." of the main window's "Документи" opens the
// one print dialog of the run, which asks the map view for its window and keeps it for the next
// print.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include "app/core/document/layer_kind_table.h"
#include "app/gui/reports/print/map_print_dlg.h"
#include "app/gui/reports/print/map_print_windows.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/tests/shell/main_wnd_fixture.h"
#include "formkit/tests/progress_stop.h"
#include "layerstore/layer.h"
#include "showings.h"

namespace map_print_main_window_test {

// Drives the map print through the main window's menu actions and reads the results from the
// dialog's fields and the clipboard. SetUp hooks the map views, the reports maker and the print
// into the window. A test then makes a map, triggers acPrintMap and works the dialog through a
// list of handlers, one for each time it shows; they must be in place before the trigger, because
// the dialog runs inside it. One test follows a picked window into the dialog and on to the next
// print, the other stops a print while the map is being drawn.
class MapPrintMainWindowTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
    // The maker holds this and reads manager_, so it must not outlive the fixture; TearDown puts
    // an empty one in its place.
    SetMapReportsMaker([this](CMapDocument& document) -> std::unique_ptr<IMapReports> {
      return std::make_unique<CMapReports>(document, *manager_);
    });
    RegisterMapPrint(windows_);
  }
  void TearDown() override {
    window_.reset();
    manager_->Document.reset();
    SetMapReportsMaker({});
    MainWindowTest::TearDown();
  }
};

TEST_F(MapPrintMainWindowTest, TheDocumentsMapItemPrintsTheWindowPickedOnTheMapViewAndKeepsIt) {
  CMapDocument& map = NewMap("Село", 1234);
  ASSERT_TRUE(map.GetLayer(kCadastreLid, true));
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  Act("acNewMapView")->trigger();
  ASSERT_EQ(views_.size(), 1u);
  // The view answers the pick with this window. Its first and third numbers come back in the Y
  // fields and its fourth in edXMax, so the dialog shows 100, 160 and 230 there.
  views_[0]->windows = {TUWindow{100, 200, 160, 230}};
  // Emptied first, so that the SVG found later must come from this print.
  QApplication::clipboard()->clear();
  TMapPrintDlg* first = nullptr;
  {
    // One trigger gives two showings: the select button sends the user to the map, and the dialog
    // returns with the coordinates filled in.
    print_test::Showings<TMapPrintDlg> showings({[&](TMapPrintDlg& d) {
                                                   first = &d;
                                                   EXPECT_EQ(d.parentWidget(), window_.get());
                                                   d.edScale->setText("1000");
                                                   d.bnSelectRegion->click();
                                                 },
                                                 [](TMapPrintDlg& d) {
                                                   EXPECT_EQ(d.edYMin->text() + " " + d.edXMax->text(),
                                                             "100.000 230.000");
                                                   d.cbDest->setCurrentIndex(TMapPrintDlg::kClipboard);
                                                   d.bnOK->click();
                                                 }});
    Act("acPrintMap")->trigger();
    EXPECT_TRUE(showings.Done());
  }
  EXPECT_EQ(views_[0]->prompts.back(), "[Печат на карта]Посочете прозорец за печат");
  ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
  // The front message is read only when the check fails, which is when the list has one.
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  // Nothing is entered this time: the window and the destination must still stand from the print
  // before.
  print_test::Showings<TMapPrintDlg> again({[&](TMapPrintDlg& d) {
    EXPECT_EQ(&d, first) << "one dialog for the run";
    EXPECT_EQ(d.edYMax->text(), "160.000");
    EXPECT_EQ(d.cbDest->currentIndex(), TMapPrintDlg::kClipboard);
    d.bnCancel->click();
  }});
  Act("acPrintMap")->trigger();
  EXPECT_TRUE(again.Done());
}

TEST_F(MapPrintMainWindowTest, AStopOfThePrintStartedFromTheMenuKeepsTheDialogAndTheClipboard) {
  CMapDocument& map = NewMap("Село", 1234);
  TLayer* layer = map.GetLayer(kCadastreLid, true);
  ASSERT_TRUE(layer);
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  layer->BeginRedaction(TLayer::WindToQuad({-1000, -1000, 1000, 1000}), "");
  shell_test::PlaceLine(*layer, {10, 10}, {40, 90});
  layer->ApplyRedaction();
  map.Map.UpdateExtent(true);
  // A known text shows whether the stopped print wrote anything to the clipboard.
  QApplication::clipboard()->setText("преди");
  // The stop is tied to the drawing step by its title. Its stopped flag, checked below, proves
  // that the print got that far, as an earlier failure would also leave the clipboard alone.
  StopAtStep stop("Изчертаване на картата...");
  bool stayed = false;
  print_test::Showings<TMapPrintDlg> showings({[&](TMapPrintDlg& d) {
    d.edScale->setText("1000");
    for (auto [edit, text] : {std::pair{d.edXMin, "0"}, {d.edYMin, "0"}, {d.edXMax, "50"}, {d.edYMax, "100"}})
      edit->setText(text);
    d.cbDest->setCurrentIndex(TMapPrintDlg::kClipboard);
    d.bnOK->click();
    // Read between the two clicks: click() returns after the work of OK is done, and Cancel would
    // hide the dialog in either case.
    stayed = d.isVisible();
    d.bnCancel->click();
  }});
  Act("acPrintMap")->trigger();
  EXPECT_TRUE(showings.Done());
  EXPECT_TRUE(stop.stopped);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(QApplication::clipboard()->text(), "преди");
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

}  // namespace map_print_main_window_test
