// The report-form sketch and card as the user reaches them: the main window's "Документи" actions
// open the dialogs of the registry, the pick on the map view brings the dialog back with the
// object, and the print leaves its PDF.
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/document/map_reports.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/sd_geosets.h"
#include "app/gui/reports/print/print_forms.h"
#include "app/gui/reports/print/rep_karnet_dlg.h"
#include "app/gui/reports/print/rep_skica_dlg.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "app/gui/reports/word/word_reports.h"
#include "app/tests/shell/main_wnd_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/prim_kind.h"
#include "platform/report/tests/pdf_readback.h"
#include "platform/report/windows/report_printing.h"
#include "shapecore/polygon_forming.h"

namespace print_forms_main_window_test {

// Takes the sketch and card forms from a menu action to a PDF, with the test answering for the map
// view and the printer. An action opens a dialog, whose choose button asks the view for an object;
// AnswerPick supplies one, and the dialog comes back to print it. Each showing needs its own
// whenModal handler, set before the step that brings the dialog up. Prints go to the one file
// pdf_, and the printer set-up found at the start is put back at the end.
class PrintFormsMainWindowTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The test's own folder is known only now: two tests printing into one file would race.
    pdf_ = dir_ / "print.pdf";
    RegisterMapViews();
    RegisterWordReports(windows_, *manager_);
    RegisterPrintForms(windows_);
    // Points the printer at pdf_ and returns true to let the print go on, so no printer has to be
    // chosen. The lambda holds this, so TearDown must restore the earlier set-up while the fixture
    // still exists.
    previous_ = qrep::SetPrinterSetup([this](QWidget*, QPrinter& printer, bool) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf_.string()));
      printer.setResolution(600);
      return true;
    });
    window_->show();
  }
  void TearDown() override {
    qrep::SetPrinterSetup(previous_);
    window_.reset();
    manager_->Document.reset();
    SetMapReportsMaker({});
    MainWindowTest::TearDown();
  }
  CMapDocument& CadastreMap() {
    CMapDocument& map = NewMap("Село", 1234);
    // EXPECT and not ASSERT, because a fatal check returns without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_TRUE(map.GetLayer(kCadastreLid, true));
    EXPECT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
    return map;
  }
  // The pick the map view was asked for, answered as its report tool does.
  void AnswerPick(CMapDocument& map, int kind, int info) {
    // A fatal failure here leaves only this function; the calling test goes on and then fails when
    // its wait for the dialog runs out.
    ASSERT_FALSE(views_.empty());
    ASSERT_TRUE(views_.front()->picked);
    // The object is stored before the callback runs, so that the returning dialog finds it in the
    // services.
    map.Reports->Services()->SetLastPrimitive(kind, info);
    views_.front()->picked();
  }
  std::filesystem::path pdf_;
  qrep::PrinterSetup previous_;
};

TEST_F(PrintFormsMainWindowTest, TheSketchActionOpensTheDialogThatPrintsThePropertyPickedOnTheMap) {
  CMapDocument& map = CadastreMap();
  const int info = reports_test::LandProperty(map);

  bool asked = false;
  // Set ahead of the trigger, since the modal dialog keeps control inside it until a button ends
  // the showing. No property is picked yet, so printing must be disabled.
  whenModal<TRepSkicaDlg>([&](TRepSkicaDlg* dialog) {
    asked = true;
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Изготвяне на скица");
    EXPECT_FALSE(dialog->BPrint->isEnabled());
    dialog->BPolyChoose->click();
  });
  Act("acRepSkicaImot")->trigger();
  ASSERT_TRUE(asked);
  ASSERT_FALSE(views_.empty());
  // The second number tells the polygons apart: 2 is asked for a property here, 1 for a building
  // in the next test.
  EXPECT_EQ(views_.front()->asked.back(), std::pair(prim_kind::Polygon, 2));
  EXPECT_EQ(views_.front()->prompts.back(), "[Скица на поземлен имот]Посочете имот");

  bool shown = false;
  whenModal<TRepSkicaDlg>([&](TRepSkicaDlg* dialog) {
    shown = true;
    EXPECT_EQ(dialog->edImotNomer->text().toStdString(), "502.123");
    dialog->BPrint->click();
    // Closing ends the modal loop, without which the wait below could not return.
    dialog->BClose->click();
  });
  AnswerPick(map, prim_kind::Polygon, info);
  // The dialog may come back only once events are processed, so the wait runs the event loop, for
  // five seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(pdf_test::ReadInfo(pdf_).pages, 1);
  const auto words = pdf_test::ReadWords(pdf_);
  // The number that the dialog shows as 502.123 is printed in parts, 502. and 123., each a word of
  // its own with a closing dot.
  for (const char* text : {"НА ПОЗЕМЛЕН ИМОТ:", "1234.", "502.", "123."})
    EXPECT_TRUE(pdf_test::Find(words, 0, text).found) << text << ": " << pdf_test::PageText(words, 0);
}

TEST_F(PrintFormsMainWindowTest, TheBuildingSketchAndTheCardActionsAskForTheirOwnPicks) {
  CMapDocument& map = CadastreMap();
  // This pick is left unanswered; the card's action further down makes its own request on the same
  // view.
  whenModal<TRepSkicaDlg>([](TRepSkicaDlg* dialog) { dialog->BPolyChoose->click(); });
  Act("acRepSkicaSgrada")->trigger();
  ASSERT_FALSE(views_.empty());
  EXPECT_EQ(views_.front()->asked.back(), std::pair(prim_kind::Polygon, 1));
  EXPECT_EQ(views_.front()->prompts.back(), "[Скица на сграда]Посочете сграда");

  TLayer& layer = *map.CurrentLayer;
  // The point is placed between BeginRedaction and ApplyRedaction, in a window of 1e7 each way
  // that holds (1500, 2500).
  layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  const int point = shell_test::PlacePoint(layer, {1500, 2500}, 1, 100);
  layer.ApplyRedaction();
  TSDGeosetData row;
  row.nomer = "Т-5";
  // The info number from PlacePoint ties the register row to the point, which is how a pick of the
  // point leads the dialog to the number Т-5.
  map.RegisterOf<CSDCadaster>(kCadastreLid)->Geosets().AddGeoset(row, point);
  whenModal<TRepKarnetDlg>([](TRepKarnetDlg* dialog) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Изготвяне на реперен карнет");
    dialog->SelectGSBtn->click();
  });
  Act("acRepRepKarnet")->trigger();
  EXPECT_EQ(views_.front()->asked.back(), std::pair(prim_kind::GeoPoint, 0));
  EXPECT_EQ(views_.front()->prompts.back(), "[Реперен карнет]Посочете геодезична точка");
  bool shown = false;
  whenModal<TRepKarnetDlg>([&](TRepKarnetDlg* dialog) {
    shown = true;
    EXPECT_EQ(dialog->edPointNumber->text().toStdString(), "Т-5");
    dialog->PrintBtn->click();
    dialog->CloseBtn->click();
  });
  AnswerPick(map, prim_kind::GeoPoint, point);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
  EXPECT_TRUE(pdf_test::Find(pdf_test::ReadWords(pdf_), 0, "Т-5").found);
}

}  // namespace print_forms_main_window_test
