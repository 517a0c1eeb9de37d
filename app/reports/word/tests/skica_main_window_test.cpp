// The property sketch as a new user meets it: the Word reports of the main window's "Документи"
// list the sketch built beside the program, its dialog finds a property by number and "Печат"
// leaves a document with the property's data in the reports folder.
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "app/reports/word/map_reports.h"
#include "app/reports/word/skica_dialog.h"
#include "app/reports/word/trgo_dialog.h"
#include "app/semantic/sd_cadaster.h"
#include "app/shell/document/layer_kind_table.h"
#include "app/shell/tests/main_wnd_fixture.h"
#include "app/views/layer_semantic.h"
#include "formkit/tests/message_box_answer.h"
#include "platform/docx/tests/independent_reader.h"
#include "shapecore/polygon_forming.h"

namespace {

namespace fs = std::filesystem;

// Runs the Word reports from the main window's menu down to the finished document. SetUp registers
// the map views and reports, fills a template folder and replaces the hook that opens a finished
// document, so opened_ collects paths. Each test makes a cadastre layer current, prepares a
// handler for the modal dialog, and only then triggers the menu item. The sketch test follows one
// property from a formed polygon to the lines of the printed document; the other checks the
// dialog's state before anything is printed.
class SkicaMainWindowTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
    RegisterWordReports(windows_, *manager_);
    fs::create_directories(config_->WordTemplatesPath);
    // Settings and document go in as pairs, because the catalogue skips a .cfg that has no .docx
    // of the same base name.
    for (const char* file : {"skica.cfg", "skica.docx", "trgo.cfg", "trgo.docx"})
      fs::copy_file(ExecutableFolder() / "Templates" / file, fs::path(config_->WordTemplatesPath) / file);
    config_->ReportsPath = (dir_ / "reports").string() + "/";
    previousOpen_ = TWordReportForm::SetOpenDocument([this](const fs::path& file) { opened_.push_back(file); });
  }
  void TearDown() override {
    // The hook lambda captures this fixture, so the previous hook goes back before the fixture is
    // destroyed.
    TWordReportForm::SetOpenDocument(previousOpen_);
    window_.reset();
    manager_->Document.reset();
    SetMapReportsMaker({});
    MainWindowTest::TearDown();
  }
  std::vector<fs::path> opened_;
  TWordReportForm::OpenDocument previousOpen_;
};

TEST_F(SkicaMainWindowTest, TheSketchOfTheDocumentsMenuFindsThePropertyAndLeavesItsDocumentInReports) {
  CMapDocument& map = NewMap("Село", 1234);
  ASSERT_TRUE(map.GetLayer(kCadastreLid, true));
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  TLayer& layer = *map.CurrentLayer;
  layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  const int info = shell_test::PlacePolygon(layer, {1000, 2000}, 40, 30, 1, 2);
  ASSERT_EQ(0, PG_Forming(layer.Get_PG(), info));
  layer.ApplyRedaction();
  map.Map.UpdateExtent(true);
  TSDImotCommonData number;
  number.eknm = 1234;
  number.identm = 502;
  number.identi = 123;
  // Ties number 502.123 to the formed polygon's Info; the dialog below searches for this number.
  CadastreOf(map, kCadastreLid)->Imoti().AddImot(number, info);

  QAction* sketch = WordItem("Скица на имот");
  ASSERT_NE(sketch, nullptr);
  bool shown = false;
  // The handler is set before trigger(), since it has to act while the dialog is open; shown
  // proves that it ran.
  whenModal<TRepWordSkicaDlg>([&](TRepWordSkicaDlg* dialog) {
    shown = true;
    dialog->edImotNomer->setText("502.123");
    dialog->FindButton->click();
    dialog->PrintButton().click();
    dialog->CloseButton().click();
  });
  sketch->trigger();
  ASSERT_TRUE(shown);
  // The streamed front() is evaluated only when the expectation fails, so an empty list is not
  // read.
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  ASSERT_EQ(opened_.size(), 1u);
  // ReportsPath ends in "/", so its parent_path() is the reports folder itself; without the slash
  // it would be the folder above.
  EXPECT_EQ(opened_[0].parent_path(), fs::path(config_->ReportsPath).parent_path());
  const auto lines = runReader(DOCX_DUMP_SCRIPT, opened_[0]);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "P:СКИЦА №   на поземлен имот 502.123");
  // EKATTE 1234 is printed padded to five digits, 01234.
  EXPECT_EQ(lines[2], "P:Село, община  , област  , ЕКАТТЕ 01234");
}

// The geodetic base sheet opens for its DialogType, and waits for a window before it prints.
TEST_F(SkicaMainWindowTest, TheGeodeticBaseSheetOfTheDocumentsMenuOpensItsDialogWaitingForAWindow) {
  CMapDocument& map = NewMap("Село", 1234);
  ASSERT_TRUE(map.GetLayer(kCadastreLid, true));
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  QAction* sheet = WordItem("Скица на точки от работна геодезична основа");
  ASSERT_NE(sheet, nullptr);
  bool shown = false;
  whenModal<TRepWordTRGODlg>([&](TRepWordTRGODlg* dialog) {
    shown = true;
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Скица на точки от работна геодезична основа");
    EXPECT_FALSE(dialog->PrintButton().isEnabled());
    EXPECT_EQ(dialog->CloseButton().text().toStdString(), "Затвори");
    dialog->CloseButton().click();
  });
  sheet->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
