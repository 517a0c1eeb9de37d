// "Карта > Импорт..." of a CAD4 file into a map whose graphic view and "Семантични данни" window are
// open, driven through the main window with the program's real windows: the map it leaves is the
// one an import with no view open leaves, the views keep the picture they had while the run goes
// and the map is shown as it is once the run ends, and a stop with the progress window's button at
// any moment of the run leaves the map as it was; an import, a new map from a file or a batch import
// pressed while the view draws. The export and the print of the map keep the open
// view's picture the same way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/gui/export/export_dlg.h"
#include "app/gui/import/import_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/gui/import/packet_import_dlg.h"
#include "app/gui/import/tests/import_driver.h"
#include "app/gui/reports/print/map_print_dlg.h"
#include "app/gui/shell/map_props_dlg.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "app/tests/shell/map_document_fixture.h"
#include "app/tests/shell/when_shown.h"
#include "formkit/progress_mngr_form.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/progress_stop.h"
#include "layerstore/layer.h"
#include "print_window.h"
#include "program_fixture.h"
#include "viewkit/panel_wst.h"

namespace import_views_test {

using program_test::ProgramTest;

constexpr int kParcels = 30;

// The rows of the cadastre layer and its register, without the layer record (its extent and the
// time of its last write are the map's own).
import_test::Tables Content(CMapDocument& document) {
  auto tables = import_test::Snapshot(document, {kCadastreLid});
  tables.erase("L0/LR");
  return tables;
}

// The pixels of a picture that are not white.
int Inked(const QImage& picture) {
  int inked = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) inked += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return inked;
}

// What one run showed: the progress steps (values of the gauge), the draws of the views open when
// it began, whether their pictures stayed, and the last line of its errors list.
struct Seen {
  int steps = 0;
  int drawsDuring = 0;
  bool picturesKept = true;
  bool stopped = false;
  std::string shareAtStop;  // the gauge's text when the stop was pressed
  std::string lastError;
};

class ImportWithViews : public ProgramTest {
protected:
  void SetUp() override {
    ProgramTest::SetUp();
    window_->resize(1366, 768);
    window_->show();
    file_ = (dir_ / "parcels.cad").string();
    cad4_contour_map::Write(file_, kParcels);
  }

  // A new map of the file's settlement with an empty cadastre layer, open in the main window: with
  // the map view it opens with and the register window of the cadastre, the map view active, or
  // with no view.
  CMapDocument& FreshMap(bool views) {
    CMapDocument& made = NewMap("Карта " + std::to_string(++made_), cad4_contour_map::kEkatte);
    EXPECT_TRUE(made.GetLayer(kCadastreLid, true));
    const std::string folder = made.Path;
    EXPECT_TRUE(manager_->CloseDocument(true));
    EXPECT_TRUE(window_->OpenMap(folder));
    CMapDocument& map = *manager_->Document;
    EXPECT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
    if (views) {
      Act("acNewSDView")->trigger();
      for (CDocViewBase* view : manager_->Views)
        if (view->ViewKind == CDocViewBase::kMapView) view->Activate();
    } else {
      for (CDocViewBase* view : std::vector<CDocViewBase*>(manager_->Views)) view->Close();
    }
    QApplication::processEvents();
    return map;
  }

  std::vector<TBaseMapViewWnd*> MapViews() const {
    std::vector<TBaseMapViewWnd*> views;
    for (CDocViewBase* view : manager_->Views)
      if (auto* map = dynamic_cast<TBaseMapViewWnd*>(view)) views.push_back(map);
    return views;
  }

  // "Карта > Импорт..." of the file, stopped at that progress step (0: not stopped) with the
  // progress window's button.
  Seen Import(int stopAt) {
    Seen seen;
    ImportDriver driver(file_);
    // The map views open now, their draws counted and their pictures kept to compare.
    const std::vector<TBaseMapViewWnd*> views = MapViews();
    std::vector<QImage> pictures;
    for (TBaseMapViewWnd* view : views) {
      pictures.push_back(view->Panel->BmpCache().Image().copy());
      view->Panel->OnDraw = [&seen, draw = view->Panel->OnDraw](TPrimitives& drawer, const TUWindow* window) {
        ++seen.drawsDuring;
        draw(drawer, window);
      };
    }
    driver.onProgress = [&](TMProgressMngr& progress) {
      QObject::connect(progress.gaugeProgress, &QProgressBar::valueChanged, &driver,
                       [&, window = &progress](int value) {
                         if (value <= 0 || seen.stopped) return;
                         ++seen.steps;
                         for (std::size_t i = 0; i < views.size(); ++i)
                           seen.picturesKept = seen.picturesKept && views[i]->Panel->BmpCache().Image() == pictures[i];
                         if (seen.steps != stopAt) return;
                         seen.stopped = true;
                         seen.shareAtStop = window->gaugeProgress->text().toStdString();
                         StopWithTheButton(*window);
                       });
    };
    driver.onErrors = [&](TImportErrorsDlg& errors) {
      const auto& lines = errors.Lists.GraphErrors;
      if (lines.Count() > 0) seen.lastError = lines[lines.Count() - 1].text;
    };
    Act("acImport")->trigger();
    QApplication::processEvents();
    return seen;
  }

  // Lines enough in the cadastre layer that the view's paint lets events through on its way.
  static void LinesToDraw(CMapDocument& map) { shell_test::PlaceLinesToDraw(*map.GetLayer(kCadastreLid, true)); }

  // Presses among the events the map view's paint lets through: posted twice, past the events the
  // paint's start lets through; a post that comes outside a paint is dropped and the next paint
  // tried. False when no paint took it.
  bool PressWhileTheViewDraws(QWidget* dialog, const std::function<void()>& press) {
    TBaseMapViewWnd* view = MapViews().front();
    auto ran = std::make_shared<bool>(false);
    const auto once = [ran, press, view] {
      if (*ran || !view->Panel->Drawing()) return;
      *ran = true;
      press();
    };
    for (int paint = 0; paint < 50 && !*ran; ++paint) {
      QMetaObject::invokeMethod(
          dialog, [dialog, once] { QMetaObject::invokeMethod(dialog, once, Qt::QueuedConnection); },
          Qt::QueuedConnection);
      view->Panel->Redraw();
      QApplication::processEvents();
    }
    return *ran;
  }

  std::string file_;
  int made_ = 0;
};

TEST_F(ImportWithViews, TheMapIsTheOneAnImportWithNoViewLeavesAndTheViewsShowItOnceTheRunEnds) {
  FreshMap(false);
  const Seen alone = Import(0);
  const import_test::Tables expected = Content(*manager_->Document);
  ASSERT_EQ(import_test::One(manager_->Document->RegisterOf(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI"),
            std::to_string(kParcels));

  FreshMap(true);
  const std::vector<TBaseMapViewWnd*> before = MapViews();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(manager_->Views.size(), 2u) << "the map view and the register window";
  const QPointer<QWidget> gone(before.front());
  const Seen run = Import(0);
  EXPECT_EQ(run.steps, alone.steps);
  EXPECT_EQ(run.drawsDuring, 0) << "no view draws the map while the import writes it";
  EXPECT_TRUE(run.picturesKept);
  EXPECT_EQ(Content(*manager_->Document), expected);
  // The map was opened again: the views of the map as it was are gone, and the same windows open
  // again show the map as it is.
  EXPECT_TRUE(gone.isNull());
  const std::vector<TBaseMapViewWnd*> after = MapViews();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(manager_->Views.size(), 2u) << "the map view and the register window";
  EXPECT_FALSE(after.front()->Panel->Held());
  EXPECT_FALSE(after.front()->Panel->BmpCache().Invalid());
  EXPECT_GT(Inked(after.front()->Panel->BmpCache().Image()), 0) << "the parcels are drawn";
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// "Въвеждане" pressed among the events a view lets through while it draws (it draws again once the
// import dialog is up): the whole run, and its reopening of the map, come while the view is still
// in its paint. The map is opened again all the same, with a view that draws it, and the user is not
// told to close and open it.
TEST_F(ImportWithViews, AnImportWhileTheViewDrawsReopensTheMapWithItsView) {
  CMapDocument& map = FreshMap(true);
  LinesToDraw(map);
  ASSERT_EQ(MapViews().size(), 1u);
  const QPointer<QWidget> drawing(MapViews().front());
  bool pressedWhileDrawing = false, ran = false;
  whenModal<TImportDlg>([&](TImportDlg* dialog) {
    dialog->edFile->setText(QString::fromStdString(file_));
    ran = pressedWhileDrawing = PressWhileTheViewDraws(dialog, [dialog] {
      whenModal<TImportErrorsDlg>([](TImportErrorsDlg* errors) { errors->accept(); });
      dialog->ImportBtn->click();
    });
    if (!ran) dialog->reject();
  });
  Act("acImport")->trigger();
  widget_test::RunUntilQuiet();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(pressedWhileDrawing);
  for (const ShownBox& box : boxes_)
    EXPECT_EQ(box.text.find("трябва да се затвори и отвори отново"), std::string::npos);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  ASSERT_TRUE(manager_->IsDocumentOpen());
  EXPECT_EQ(
      import_test::One(manager_->Document->RegisterOf<CSDBase>(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI"),
      std::to_string(kParcels));
  EXPECT_TRUE(drawing.isNull()) << "the view of the map as it was is gone once its paint unwound";
  const std::vector<TBaseMapViewWnd*> views = MapViews();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_FALSE(views.front()->Panel->Held());
  EXPECT_FALSE(views.front()->Panel->BmpCache().Invalid());
  EXPECT_GT(Inked(views.front()->Panel->BmpCache().Image()), 0) << "the map is drawn";
}

// "Нова карта от файл..." with "Въвеждане" pressed while the map's view draws: the map is closed all
// the same, its view going once the paint unwound, and the file fills the new map made from it.
TEST_F(ImportWithViews, ANewMapFromAFileWhileTheViewDrawsClosesTheMapAndMakesTheNewOne) {
  CMapDocument& map = FreshMap(true);
  const std::string old = map.Path;
  LinesToDraw(map);
  ASSERT_EQ(MapViews().size(), 1u);
  const QPointer<QWidget> drawing(MapViews().front());
  bool pressedWhileDrawing = false;
  shell_test::WhenShown<TMapPropsDlg> attributes(
      [](TMapPropsDlg& props) { QTest::keyClick(props.findChild<QLineEdit*>("edMapDescr"), Qt::Key_Return); });
  whenModal<TImportDlg>([&](TImportDlg* dialog) {
    dialog->edFile->setText(QString::fromStdString(file_));
    pressedWhileDrawing = PressWhileTheViewDraws(dialog, [dialog] {
      whenModal<TImportErrorsDlg>([](TImportErrorsDlg* errors) { errors->accept(); });
      dialog->ImportBtn->click();
    });
    if (!pressedWhileDrawing) dialog->CancelBtn->click();
  });
  Act("acImportNewMap")->trigger();
  widget_test::RunUntilQuiet();
  ASSERT_TRUE(pressedWhileDrawing);
  EXPECT_TRUE(attributes.done) << "the new map's attributes were asked";
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  for (const ShownBox& box : boxes_)
    EXPECT_EQ(box.text.find("трябва да се затвори и отвори отново"), std::string::npos);
  EXPECT_TRUE(drawing.isNull()) << "the view of the map closed is gone once its paint unwound";
  ASSERT_TRUE(manager_->IsDocumentOpen());
  EXPECT_NE(manager_->Document->Path, old);
  EXPECT_EQ(
      import_test::One(manager_->Document->RegisterOf<CSDBase>(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI"),
      std::to_string(kParcels));
}

// "Пакетен импорт..." with "Въвеждане" pressed among the events the map's view lets through while it
// draws: the whole batch comes while the view is still in its paint. The batch closes the map all the
// same, its view going once the paint unwound, and every file gets its map, closed again; then the
// user's map is open again with the windows the user had open.
TEST_F(ImportWithViews, ABatchImportWhileTheViewDrawsClosesTheMapImportsEveryFileAndOpensTheMapAgain) {
  CMapDocument& map = FreshMap(true);
  LinesToDraw(map);
  const std::string folder = map.Path;
  const std::filesystem::path batch = dir_ / "batch";
  std::filesystem::create_directories(batch);
  for (const char* name : {"a.cad", "b.cad"}) cad4_contour_map::Write((batch / name).string(), kParcels);
  ASSERT_EQ(MapViews().size(), 1u);
  const QPointer<QWidget> drawing(MapViews().front());
  bool pressedWhileDrawing = false;
  whenModal<TPacketImportDlg>([&](TPacketImportDlg* dialog) {
    dialog->edPath->setText(QString::fromStdString(batch.string()));
    pressedWhileDrawing = PressWhileTheViewDraws(dialog, [dialog] { dialog->ImportBtn->click(); });
    if (!pressedWhileDrawing) dialog->CancelBtn->click();
  });
  Act("acBatchImport")->trigger();
  widget_test::RunUntilQuiet();
  ASSERT_TRUE(pressedWhileDrawing);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back().text, "2 файлове импортирани успешно при пакетният импорт.");
  EXPECT_TRUE(drawing.isNull()) << "the view of the map closed is gone once its paint unwound";
  ASSERT_TRUE(manager_->IsDocumentOpen());
  EXPECT_EQ(manager_->Document->Path, folder);
  std::vector<int> kinds;
  for (CDocViewBase* view : manager_->Views) kinds.push_back(view->ViewKind);
  EXPECT_EQ(kinds, (std::vector<int>{CDocViewBase::kMapView, CDocViewBase::kCadastreView}));
  int imported = 0;
  for (const auto& entry : std::filesystem::directory_iterator(config_->MapsRootPath)) {
    if (!std::filesystem::exists(entry.path() / "Import.log")) continue;
    ++imported;
    ASSERT_TRUE(window_->OpenMap(entry.path().string() + "/"));
    EXPECT_EQ(
        import_test::One(manager_->Document->RegisterOf<CSDBase>(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI"),
        std::to_string(kParcels));
    EXPECT_TRUE(manager_->CloseDocument(true));
  }
  EXPECT_EQ(imported, 2);
}

// Calls the hook at every step of the gauge of every progress window shown while it lives.
class ProgressSteps : public QObject {
public:
  explicit ProgressSteps(std::function<void()> atStep) : atStep_(std::move(atStep)) { qApp->installEventFilter(this); }
  ~ProgressSteps() override { qApp->removeEventFilter(this); }
  int steps = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* progress = dynamic_cast<TMProgressMngr*>(watched); progress && event->type() == QEvent::Show)
      connect(progress->gaugeProgress, &QProgressBar::valueChanged, this, [this](int value) {
        if (value <= 0) return;
        ++steps;
        atStep_();
      });
    return false;
  }

private:
  std::function<void()> atStep_;
};

// The export and the print read the map and let the events through as they go: the map view keeps
// its picture, draws nothing even when asked, and draws once after the run for what it was asked.
TEST_F(ImportWithViews, AnExportAndAPrintKeepTheViewsPictureAndItDrawsOnceAfter) {
  FreshMap(false);
  Import(0);
  ASSERT_EQ(MapViews().size(), 1u) << "the view the import opens";
  TBaseMapViewWnd& view = *MapViews().front();
  const std::string exported = (dir_ / "износ.cad").string();
  const struct {
    const char* run;
    const char* action;
    // The driver of the run's dialog, alive while the run goes.
    std::function<std::shared_ptr<void>()> drive;
  } cases[] = {
      {"the CAD4 export", "acExport",
       [&] {
         return std::make_shared<shell_test::WhenShown<TExportDlg>>([&](TExportDlg& dialog) {
           dialog.cbType->setCurrentIndex(0);
           dialog.edFile->setText(QString::fromStdString(exported));
           dialog.ExportBtn->click();
         });
       }},
      {"the print to the clipboard", "acPrintMap",
       [&] {
         return std::make_shared<shell_test::WhenShown<TMapPrintDlg>>([&](TMapPrintDlg& dialog) {
           program_test::TypeCornerPrintWindow(dialog);
           dialog.cbDest->setCurrentIndex(TMapPrintDlg::kClipboard);
           dialog.bnOK->click();
         });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    const QImage picture = view.Panel->BmpCache().Image().copy();
    int draws = 0;
    const auto draw = view.Panel->OnDraw;
    view.Panel->OnDraw = [&](TPrimitives& drawer, const TUWindow* window) {
      ++draws;
      draw(drawer, window);
    };
    bool held = true, kept = true;
    ProgressSteps steps([&] {
      held = held && view.Panel->Held();
      // What another window or a posted edit asks of the views while the run goes.
      manager_->UpdateMapViews();
      view.RedrawPanel();
      kept = kept && draws == 0 && view.Panel->BmpCache().Image() == picture;
    });
    const shell_test::WhenShown<TImportErrorsDlg> errors([](TImportErrorsDlg& list) { list.bnClose->click(); });
    const std::shared_ptr<void> dialog = c.drive();
    Act(c.action)->trigger();
    QApplication::processEvents();
    EXPECT_GT(steps.steps, 0) << "the run showed its progress";
    EXPECT_TRUE(held);
    EXPECT_TRUE(kept) << "the view drew while the run went";
    EXPECT_EQ(draws, 1) << "once for all it was asked";
    EXPECT_FALSE(view.Panel->Held());
    view.Panel->OnDraw = draw;
  }
  EXPECT_TRUE(std::filesystem::exists(exported));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ImportWithViews, AStopAtAnyMomentOfTheRunLeavesTheMapAsItWas) {
  FreshMap(true);
  const int steps = Import(0).steps;
  ASSERT_GT(steps, 10);
  for (const int stopAt : {1, steps / 3, steps / 2, steps - 1}) {
    SCOPED_TRACE(stopAt);
    CMapDocument& map = FreshMap(true);
    const std::string folder = map.Path;
    const import_test::Tables before = Content(map);
    const Seen run = Import(stopAt);
    EXPECT_TRUE(run.stopped);
    EXPECT_NE(run.shareAtStop.find('%'), std::string::npos) << "the progress window shows its share";
    EXPECT_EQ(run.drawsDuring, 0);
    EXPECT_TRUE(run.picturesKept);
    EXPECT_EQ(run.lastError, "Импортът е прекъснат от потребителя.");
    ASSERT_TRUE(manager_->Document);
    EXPECT_EQ(manager_->Document->Path, folder);
    EXPECT_EQ(Content(*manager_->Document), before);
    ASSERT_EQ(MapViews().size(), 1u);
    EXPECT_FALSE(MapViews().front()->Panel->Held()) << "the view the map opens with draws";
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace import_views_test
