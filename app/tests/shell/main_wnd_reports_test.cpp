// The commands that lend the map to dialogs, through the program's own dialogs: the report-form
// sketches and card run again after a pick, the export's and the print's windows picked, and the
// Word templates listed with their pick loops, over a map view whose picks the test gives; the
// import over the program's map views; the benchmark card through its own dialog. The apartment
// sketch's failure and the card's later and failing requests for the map, which the card's own
// dialog does not make, keep scripted Word dialogs; the redaction commands with and without undo.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/application/program_windows.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/document/map_reports.h"
#include "app/core/export/export_run.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/export/export_dlg.h"
#include "app/gui/import/import_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/gui/reports/print/map_print_dlg.h"
#include "app/gui/reports/print/rep_karnet_dlg.h"
#include "app/gui/reports/print/tests/card_report.h"
#include "app/gui/reports/print/tests/showings.h"
#include "app/gui/reports/print/tras_card_dlg.h"
#include "app/gui/reports/word/report_form.h"
#include "app/gui/reports/word/skica_dialog.h"
#include "app/gui/reports/word/trgo_dialog.h"
#include "app/gui/reports/word/word_templates.h"
#include "app/gui/views/map_view_wnd.h"
#include "formkit/better_group_box.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_tx.h"
#include "main_wnd_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/texts.h"

namespace main_wnd_reports_test {

namespace fs = std::filesystem;

using shell_test::FakeMapView;
using shell_test::MainWindowTest;
using shell_test::ScriptedDialog;

TEST(WordDialogTest, EachDialogTypeHasItsDialog) {
  const std::pair<int, WordDialog> cases[] = {
      {0, WordDialog::kSkica},   {1, WordDialog::kSkica}, {2, WordDialog::kTrgo},
      {3, WordDialog::kImotReg}, {4, WordDialog::kTrasK}, {5, WordDialog::kRepK},
      {6, WordDialog::kApart},   {7, WordDialog::kSkica}, {-1, WordDialog::kSkica},
  };
  for (const auto& [type, dialog] : cases) EXPECT_EQ(WordDialogOf(type), dialog) << "DialogType " << type;
}

// The Visible and Selectable flags of every layer, two per layer in list order.
std::vector<bool> Flags(const TMap& map) {
  std::vector<bool> flags;
  for (int i = 0; i < map.Layers->Count(); ++i) {
    flags.push_back(map.Layers->Item(i)->Visible != 0);
    flags.push_back(map.Layers->Item(i)->Selectable != 0);
  }
  return flags;
}

// Only the layer of that LID shown and selectable.
std::vector<bool> OnlyLayer(const TMap& map, int lid) {
  std::vector<bool> flags;
  for (int i = 0; i < map.Layers->Count(); ++i) flags.insert(flags.end(), 2, map.Layers->Item(i)->LID == lid);
  return flags;
}

// The stored form of the map's current named filter.
std::string StoredFilter(const CMapDocument& map) {
  db::Table table(db::Database::open(map.Path), TMap::kFilterTable);
  table.open();
  if (!table.locate({"Name"}, {db::Value(map.Map.Get_FilterName())})) return "";
  return table.field(1).value().rawText();
}

// Scripted Word dialogs: the apartment sketch's run that throws, and the benchmark card's results
// and the objects it made.
class MainWindowReportsTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
    windows_.Register(Windows::kWordTemplates, std::function<std::vector<WordTemplate>(CMapDocument&)>(
                                                   [this](CMapDocument&) { return templates_; }));
    windows_.Register(
        Windows::kWordReport,
        std::function<std::unique_ptr<ReportDialog>(QWidget*, WordDialog, int, CMapDocument&)>(
            [this](QWidget*, WordDialog, int index, CMapDocument&) { return Make(templates_.at(index).name); }));
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  std::unique_ptr<ReportDialog> Make(const std::string& name) {
    ++made_;
    last_ = std::make_shared<shell_test::DialogJournal>();
    auto dialog = std::make_unique<ScriptedDialog>(scripts_[name], alive_, last_);
    scripts_[name].clear();
    dialog->onRun = [this, name] {
      if (onRun_[name]) onRun_[name]();
    };
    return dialog;
  }
  // The view the map opened with.
  FakeMapView& View() {
    if (views_.empty()) window_->OpenNewMapView();
    return *views_.front();
  }
  // Chooses the Word template of that name from the submenu, as the user does after opening "Документи".
  void ChooseTemplate(const std::string& name) {
    emit Child<QMenu>("mnuReports")->aboutToShow();
    for (QAction* item : Child<QMenu>("miRepsWord")->actions())
      if (item->text().toStdString() == name) return item->trigger();
    ADD_FAILURE() << name << " is not listed";
  }

  std::map<std::string, std::deque<int>> scripts_;
  std::map<std::string, std::function<void()>> onRun_;
  std::vector<WordTemplate> templates_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::shared_ptr<shell_test::DialogJournal> last_;  // of the dialog made last
  int made_ = 0;
};

// The main window over the windows the program registers, its map views included.
class ProgramReportsTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    program_ = std::make_unique<ProgramWindows>(windows_, *manager_, config_.get());
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    if (manager_->IsDocumentOpen()) manager_->CloseDocument(true);
    dropPendingAnswers();
    window_.reset();
    program_.reset();
    MainWindowTest::TearDown();
  }
  // The map views open, in the order they were made.
  std::vector<TMapViewWnd*> MapViews() const {
    std::vector<TMapViewWnd*> views;
    for (CDocViewBase* view : manager_->Views)
      if (auto* map = dynamic_cast<TMapViewWnd*>(view)) views.push_back(map);
    return views;
  }

  std::unique_ptr<ProgramWindows> program_;
};

// True when the outer window holds the whole of the inner one.
bool Holds(const TUWindow& outer, const TUWindow& inner) {
  return outer.XMin <= inner.XMin && outer.YMin <= inner.YMin && outer.XMax >= inner.XMax && outer.YMax >= inner.YMax;
}
// True when the view shows the whole of the window.
bool Shows(const TMapViewWnd& view, const TUWindow& window) {
  const std::optional<TUWindow> shown = view.ShownWindow();
  return shown && Holds(*shown, window);
}

// The program's report-form dialogs over fake map views whose picks the test gives: each run of a
// dialog is answered with the next choice, its "Избор..." or its close button, and recorded.
class ReportFormsTest : public ProgramReportsTest {
protected:
  enum Choice { kClose, kChoose };

  void SetUp() override {
    ProgramReportsTest::SetUp();
    RegisterMapViews();
    QObject::connect(&user_, &QTimer::timeout, [this] { Answer(); });
    user_.start(5);
  }
  void Answer() {
    auto* dialog = ActiveModal<TSDReportForm>();
    if (!dialog) return;
    // A dialog is told by its pointer while it lives: a new one may take a released one's address.
    auto known = std::find(made_.begin(), made_.end(), dialog);
    if (known == made_.end()) known = made_.emplace(made_.end(), dialog);
    runs_.push_back(static_cast<std::size_t>(known - made_.begin()));
    if (onRun_) onRun_(*dialog);
    const Choice choice = choices_.empty() ? kClose : choices_.front();
    if (!choices_.empty()) choices_.pop_front();
    if (auto* word = dynamic_cast<TWordReportForm*>(dialog))
      return QTest::mouseClick(choice == kChoose ? &word->PickButton() : &word->CloseButton(), Qt::LeftButton);
    const bool card = dynamic_cast<TRepKarnetDlg*>(dialog) != nullptr;
    const char* button = choice == kChoose ? (card ? "SelectGSBtn" : "BPolyChoose") : (card ? "CloseBtn" : "BClose");
    auto* pressed = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(pressed, nullptr) << button;
    QTest::mouseClick(pressed, Qt::LeftButton);
  }
  // The runs of the dialog made as that one so far.
  int Runs(std::size_t dialog) const { return static_cast<int>(std::count(runs_.begin(), runs_.end(), dialog)); }
  // The dialogs that still exist.
  int Alive() const {
    return static_cast<int>(std::count_if(made_.begin(), made_.end(), [](const QPointer<QDialog>& d) { return d; }));
  }
  // The dialog that ran last, by the order it was made in.
  std::size_t Last() const { return runs_.empty() ? SIZE_MAX : runs_.back(); }
  FakeMapView& View() {
    if (views_.empty()) window_->OpenNewMapView();
    return *views_.front();
  }

  QTimer user_;
  std::deque<Choice> choices_;
  std::function<void(TSDReportForm&)> onRun_;  // sees each run before it is answered
  std::vector<std::size_t> runs_;              // the dialog of each run
  std::vector<QPointer<QDialog>> made_;
};

TEST_F(ReportFormsTest, ASketchRunsAgainOnlyAfterThePickHasEndedAndNeverForAReleasedDialog) {
  NewMap();
  FakeMapView& view = View();

  // Two picks, then the dialog closes: it is kept between them and released at the end.
  choices_ = {kChoose, kChoose, kClose};
  Act("acRepSkicaImot")->trigger();
  const std::size_t dialog = Last();
  ASSERT_EQ(Runs(dialog), 1);
  EXPECT_EQ(view.asked.back(), std::pair(prim_kind::Polygon, 2));
  EXPECT_EQ(view.prompts.back(), "[Скица на поземлен имот]Посочете имот");
  ASSERT_TRUE(view.picked);
  view.picked();
  EXPECT_EQ(Runs(dialog), 1) << "not inside the tool's input";
  widget_test::RunUntilQuiet();
  EXPECT_EQ(Runs(dialog), 2);
  view.picked();
  widget_test::RunUntilQuiet();
  EXPECT_EQ(Runs(dialog), 3);
  EXPECT_EQ(Alive(), 0) << "the third run closed it";
  EXPECT_EQ(made_.size(), 1u) << "one dialog for every run";

  // The user runs the action again while a pick is pending and the dialog closes: the late pick
  // of the released dialog does nothing, also when a new one has been made meanwhile.
  choices_ = {kChoose, kClose};
  Act("acRepSkicaImot")->trigger();
  const std::function<void()> stale = view.picked;
  Act("acRepSkicaImot")->trigger();
  EXPECT_EQ(Alive(), 0);
  const std::size_t runs = runs_.size();
  stale();
  widget_test::RunUntilQuiet();
  EXPECT_EQ(made_.size(), 2u);
  EXPECT_EQ(runs_.size(), runs) << "the stale pick made and ran nothing";
  choices_ = {kChoose, kClose};
  Act("acRepSkicaImot")->trigger();
  const std::size_t waiting = Last();
  stale();
  widget_test::RunUntilQuiet();
  EXPECT_EQ(Runs(waiting), 1) << "the new dialog waits for its own pick";
  view.picked();
  widget_test::RunUntilQuiet();
  EXPECT_EQ(Runs(waiting), 2);
  EXPECT_EQ(Alive(), 0);

  // The building sketch's close asks for nothing; its "Избор..." asks for a building.
  const auto asked = view.asked.size();
  choices_ = {kClose};
  Act("acRepSkicaSgrada")->trigger();
  EXPECT_EQ(view.asked.size(), asked);
  EXPECT_EQ(Alive(), 0);
  choices_ = {kChoose};
  Act("acRepSkicaSgrada")->trigger();
  EXPECT_EQ(view.asked.back(), std::pair(prim_kind::Polygon, 1));
  EXPECT_EQ(view.prompts.back(), "[Скица на сграда]Посочете сграда");
  choices_ = {kChoose};
  Act("acRepRepKarnet")->trigger();
  EXPECT_NE(dynamic_cast<TRepKarnetDlg*>(made_.at(Last()).data()), nullptr);
  EXPECT_EQ(view.asked.back(), std::pair(prim_kind::GeoPoint, 0));
  EXPECT_EQ(view.prompts.back(), "[Реперен карнет]Посочете геодезична точка");
  EXPECT_EQ(Alive(), 2) << "both wait for their picks";
  Act("acCloseMap")->trigger();
  EXPECT_EQ(Alive(), 0) << "they go with the map they were made for";
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

TEST_F(ReportFormsTest, ExportAndPrintPickTheirWindowsOnTheMapView) {
  NewMap();
  // The export dialog of the program: what it offers for a CAD4 file, and the window picked with
  // "Прозорец" and its button, after which it shows again; then "Отказ".
  struct Seen {
    bool selectedOffered = false, picked = false;
    TUWindow window{};
  };
  const auto exportWindow = [this] {
    auto seen = std::make_shared<Seen>();
    print_test::Showings<TExportDlg> showings({[seen](TExportDlg& d) {
                                                 EXPECT_EQ(d.Kind().kind, ExportKind::CAD4);
                                                 seen->selectedOffered = !d.rbExportSelected->isHidden();
                                                 QTest::mouseClick(d.rbExportWindow, Qt::LeftButton);
                                                 QTest::mouseClick(d.bnSelectWindow, Qt::LeftButton);
                                               },
                                               [seen](TExportDlg& d) {
                                                 seen->picked = d.WindowPicked();
                                                 seen->window = d.Window();
                                                 QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
                                               }});
    Act("acExport")->trigger();
    EXPECT_TRUE(showings.Done());
    return seen;
  };
  // No view open: one is made for the export; an empty selection gets no chains nor the choice
  // of the marked objects.
  ASSERT_TRUE(views_.empty());
  const auto first = exportWindow();
  ASSERT_EQ(views_.size(), 1u);
  FakeMapView& view = *views_[0];
  EXPECT_FALSE(first->selectedOffered) << "the view's selection is empty";
  EXPECT_EQ(view.chainsAdded, 0);
  EXPECT_FALSE(first->picked) << "the user gave no window";
  EXPECT_EQ(view.prompts.back(), "[Експорт]Посочете прозорец за експорт");
  view.selection.Add(THilightPrimInfo(kCadastreLid, prim_kind::Polygon, 5), selection_color::kHighlight, true);
  view.windows = {TUWindow{1, 2, 3, 4}};
  const auto second = exportWindow();
  EXPECT_TRUE(second->selectedOffered) << "the dialog has the view's selection";
  EXPECT_EQ(view.chainsAdded, 1) << "the selection's polygons carry their chains";
  EXPECT_TRUE(second->picked);
  EXPECT_EQ(second->window.XMax, 3);
  EXPECT_EQ(views_.size(), 1u) << "the open view serves";

  // The print dialog of the program at 1:1000: the window picked, then in size mode a sheet of
  // 200 by 100 mm placed from the origin the user points at, and a placing given up. The dialog
  // shows X across and Y up: its Y fields hold the map's X.
  view.windows = {TUWindow{10, 20, 30, 40}};
  view.origin = TUPoint{1000, 2000};
  const auto corners = [](TMapPrintDlg& d) {
    return (d.edYMin->text() + " " + d.edXMin->text() + " " + d.edYMax->text() + " " + d.edXMax->text()).toStdString();
  };
  std::vector<std::string> shown;
  {
    print_test::Showings<TMapPrintDlg> showings({[](TMapPrintDlg& d) {
                                                   d.edScale->setText("1000");
                                                   QTest::mouseClick(d.bnSelectRegion, Qt::LeftButton);
                                                 },
                                                 [&](TMapPrintDlg& d) {
                                                   shown.push_back(corners(d));
                                                   d.gbSize->setFocus();
                                                   QTest::keyClick(d.gbSize, Qt::Key_Space);
                                                   ASSERT_TRUE(d.gbSize->Checked());
                                                   d.edWidth->setText("200");
                                                   d.edHeight->setText("100");
                                                   QTest::mouseClick(d.btnSelRegSize, Qt::LeftButton);
                                                 },
                                                 [&](TMapPrintDlg& d) {
                                                   shown.push_back(corners(d));
                                                   view.origin.reset();
                                                   QTest::mouseClick(d.btnSelRegSize, Qt::LeftButton);
                                                 },
                                                 [&](TMapPrintDlg& d) {
                                                   shown.push_back(corners(d));
                                                   QTest::mouseClick(d.bnCancel, Qt::LeftButton);
                                                 }});
    Act("acPrintMap")->trigger();
    EXPECT_TRUE(showings.Done());
  }
  EXPECT_EQ(view.fixedSize, std::pair(200.0, 100.0)) << "the ground size of the sheet";
  EXPECT_EQ(shown, std::vector<std::string>({"10.000 20.000 30.000 40.000", "1000.000 2000.000 1200.000 2100.000",
                                             "1000.000 2000.000 1200.000 2100.000"}))
      << "the window picked, the sheet placed, and kept when a placing is given up";
  const std::vector<std::string> prompts(view.prompts.end() - 3, view.prompts.end());
  EXPECT_EQ(prompts, std::vector<std::string>({"[Печат на карта]Посочете прозорец за печат",
                                               "[Печат на карта]Посочете начална точка на прозорец",
                                               "[Печат на карта]Посочете начална точка на прозорец"}));
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// "Импорт..." and "Нова карта от файл..." with the program's import dialog: a cancelled import
// changes nothing; a run into the map shows the whole map, in a new view when none is open and in
// the open one after the user has zoomed into a corner.
TEST_F(ProgramReportsTest, AnImportShowsTheWholeMapInANewViewWhenNoneIsOpen) {
  const std::string path = NewMap().Path;
  const std::string file = (dir_ / "import.cad").string();
  cad4_contour_map::Write(file, 3);
  std::vector<bool> newMapModes;
  // The user answers the import dialog: "Въвеждане" with the file, or "Отказ".
  const auto import = [&](const char* action, bool confirm) {
    int errorLists = 0;
    if (confirm) {
      whenModal<TImportErrorsDlg>([&errorLists](TImportErrorsDlg* errors) {
        ++errorLists;
        QTest::mouseClick(errors->bnClose, Qt::LeftButton);
      });
    }
    whenModal<TImportDlg>([&, confirm](TImportDlg* dialog) {
      newMapModes.push_back(dialog->NewMap);
      if (!confirm) return QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
      dialog->edFile->setText(QString::fromStdString(file));
      QTest::mouseClick(dialog->ImportBtn, Qt::LeftButton);
    });
    window_->UpdateActions();
    Act(action)->trigger();
    widget_test::RunUntilQuiet();
    dropPendingAnswers();
    return errorLists;
  };
  const TUWindow empty = manager_->Document->Map.Get_Extent();
  import("acImport", false);
  EXPECT_TRUE(manager_->Views.empty()) << "a cancelled import changes nothing";
  EXPECT_TRUE(Holds(manager_->Document->Map.Get_Extent(), empty) && Holds(empty, manager_->Document->Map.Get_Extent()))
      << "nothing was read";

  EXPECT_EQ(import("acImport", true), 1) << testing::PrintToString(messages_);
  ASSERT_EQ(MapViews().size(), 1u);
  const TUWindow imported{cad4_contour_map::Left(0), cad4_contour_map::Bottom(0),
                          cad4_contour_map::Left(2) + cad4_contour_map::kSide,
                          cad4_contour_map::Bottom(0) + cad4_contour_map::kSide};
  EXPECT_TRUE(Holds(manager_->Document->Map.Get_Extent(), imported)) << "the squares were read";
  EXPECT_TRUE(Shows(*MapViews()[0], imported)) << "the new view shows what was imported";

  // Zoomed into the first square's corner, the user imports again: the map's one view shows it all.
  MapViews()[0]->ShowWhole({imported.XMin, imported.YMin, imported.XMin + 2, imported.YMin + 2});
  widget_test::RunUntilQuiet();
  ASSERT_FALSE(Shows(*MapViews()[0], imported));
  EXPECT_EQ(import("acImport", true), 1);
  ASSERT_EQ(MapViews().size(), 1u) << "no second view";
  EXPECT_TRUE(Shows(*MapViews()[0], imported));

  import("acImportNewMap", false);
  EXPECT_EQ(newMapModes, std::vector<bool>({false, false, false, true}));
  ASSERT_TRUE(manager_->IsDocumentOpen()) << "a cancelled new map leaves the map open";
  EXPECT_EQ(manager_->Document->Path, path);
}

// The Word templates built beside the program, one of another layer among them, and an old-format
// template that cannot be converted without the office program.
class WordReportsTest : public ReportFormsTest {
protected:
  void SetUp() override {
    ReportFormsTest::SetUp();
    const fs::path folder = config_->WordTemplatesPath;
    fs::create_directories(folder);
    for (const char* name : {"skica", "trgo", "tras", "reg_kontur"})
      for (const char* ext : {".cfg", ".docx"})
        fs::copy_file(ExecutableFolder() / "Templates" / (std::string(name) + ext), folder / (std::string(name) + ext));
    fs::copy_file(ExecutableFolder() / "Templates" / "skica.cfg", folder / "стар.cfg");
    std::ofstream(folder / "стар.doc") << "an old template";
    office_ = CWordTemplatesMan::SetOfficeProgram("no-office-here");
  }
  void TearDown() override {
    CWordTemplatesMan::SetOfficeProgram(office_);
    ReportFormsTest::TearDown();
  }
  // Chooses the Word template of that name from the submenu, as the user does after opening "Документи".
  void ChooseTemplate(const std::string& name) {
    QAction* item = WordItem(name);
    ASSERT_NE(item, nullptr) << name << " is not listed";
    item->trigger();
  }
  std::string office_;
};

TEST_F(WordReportsTest, WordReportsPickUntilTheDialogIsDoneAndListOnlyTheirLayersTemplates) {
  CMapDocument& map = NewMap("Село", 1234);
  emit Child<QMenu>("mnuReports")->aboutToShow();
  std::vector<std::string> listed;
  std::vector<bool> enabled;
  for (QAction* item : Child<QMenu>("miRepsWord")->actions()) {
    listed.push_back(item->text().toStdString());
    enabled.push_back(item->isEnabled());
  }
  const std::string problem =
      "Шаблонът стар.doc не е преобразуван в DOCX: програмата LibreOffice (no-office-here) не е намерена";
  EXPECT_EQ(listed, std::vector<std::string>({"Скица на имот", "Трасировъчен карнет",
                                              "Скица на точки от работна геодезична основа", problem}))
      << "the regulation's contour sketch is not offered on the cadastre";
  // A template the catalogue could not take is named, and cannot be chosen.
  EXPECT_EQ(enabled, std::vector<bool>({true, true, true, false}));
  const std::size_t made = made_.size();
  Child<QMenu>("miRepsWord")->actions().back()->trigger();
  EXPECT_EQ(made_.size(), made);
  emit Child<QMenu>("mnuReports")->aboutToShow();
  EXPECT_EQ(Child<QMenu>("miRepsWord")->actions().size(), 4) << "refilled, not appended";

  // A formed property and a polygon without chains.
  const int pgType = 2;
  ASSERT_TRUE(map.BeginRedaction({-100, -100, 1000, 1000}));
  const int unformed = shell_test::PlacePolygon(*map.CurrentLayer, {0, 0}, 10, 10, 1, pgType);
  const int formed = shell_test::PlacePolygon(*map.CurrentLayer, {50, 50}, 10, 10, 1, pgType);
  ASSERT_EQ(0, PG_Forming(map.CurrentLayer->Get_PG(), formed));
  ASSERT_TRUE(map.ApplyRedaction());
  TSDImotCommonData number;
  number.eknm = 1234;
  number.identm = 502;
  number.identi = 123;
  map.RegisterOf<CSDCadaster>(kCadastreLid)->Imoti().AddImot(number, formed);

  // An empty spot, the unformed polygon, the property: the dialog shows again after each pick.
  FakeMapView& view = View();
  choices_ = {kChoose, kChoose, kChoose, kClose};
  view.primitives = {std::nullopt, unformed, formed};
  std::vector<std::string> shown;
  onRun_ = [&shown](TSDReportForm& dialog) {
    shown.push_back(dynamic_cast<TRepWordSkicaDlg&>(dialog).edImotNomer->text().toStdString());
  };
  messages_.clear();
  ChooseTemplate("Скица на имот");
  EXPECT_EQ(shown, std::vector<std::string>({"", "", "", "502.123"})) << "only the formed property is taken";
  EXPECT_EQ(std::count(messages_.begin(), messages_.end(), "Избраният имот е неформиран контур."), 1);
  EXPECT_EQ(messages_.size(), 1u) << "an empty spot shows the dialog again without a message";
  EXPECT_EQ(view.asked.back(), std::pair(prim_kind::Polygon, pgType));
  EXPECT_EQ(view.prompts.back(), "Посочете имот");
  EXPECT_EQ(Alive(), 0) << "released after its loop";

  // A window given lets the sheet print; none given forgets the last one.
  choices_ = {kChoose, kChoose, kClose};
  view.windows = {TUWindow{1, 2, 3, 4}, std::nullopt};
  std::vector<bool> printable;
  onRun_ = [&printable](TSDReportForm& dialog) {
    EXPECT_NE(dynamic_cast<TRepWordTRGODlg*>(&dialog), nullptr);
    printable.push_back(static_cast<TWordReportForm&>(dialog).PrintButton().isEnabled());
  };
  ChooseTemplate("Скица на точки от работна геодезична основа");
  EXPECT_EQ(printable, std::vector<bool>({false, true, false}));
  EXPECT_EQ(view.prompts.back(), "Посочете прозорец");

  const int redrawn = view.redrawn;
  bool card = false;
  onRun_ = [&card](TSDReportForm& dialog) { card = dynamic_cast<TRepWordTrasKDlg*>(&dialog) != nullptr; };
  ChooseTemplate("Трасировъчен карнет");
  EXPECT_TRUE(card) << "the staking card's own dialog";
  EXPECT_EQ(view.redrawn, redrawn + (view.IsActive() ? 1 : 0));
  onRun_ = nullptr;
}

TEST_F(MainWindowReportsTest, TheApartmentSketchShowsOnlyTheCurrentLayerAlsoWhenItFails) {
  CMapDocument& map = NewMap();
  ASSERT_NE(map.GetLayer(kRegulationLid, true), nullptr);
  map.Map.GetLayerItem(kRegulationLid)->Visible = map.Map.GetLayerItem(kRegulationLid)->Selectable = 1;
  map.Map.GetLayerItem(kCadastreLid)->Visible = 0;  // the filter hides the current layer
  const std::vector<bool> before = Flags(map.Map);
  templates_ = {{"Апартамент", "", 6, 0, {kCadastreLid}}};
  std::vector<bool> during;
  bool fail = false;
  onRun_["Апартамент"] = [&] {
    during = Flags(map.Map);
    if (fail) throw std::runtime_error("Шаблонът липсва");
  };
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the dialog fails" : "the dialog ends");
    fail = failing;
    messages_.clear();
    ChooseTemplate("Апартамент");
    EXPECT_EQ(during, OnlyLayer(map.Map, kCadastreLid));
    EXPECT_EQ(Flags(map.Map), before);
    EXPECT_EQ(Said("Шаблонът липсва"), failing);
  }
}

// The benchmark card's layer, none before the card made it.
TLayer* CardLayerOf(CMapDocument& map) {
  TLayerItem* item = map.Map.GetLayerItem(kDrawingsLid);
  return item ? item->Layer() : nullptr;
}

// The map as the user left it: the user's current layer, no redaction, nothing saved for the card.
void ExpectUsersMapOf(CMapDocument& map, const TMainWnd& window, const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(map.CurrentLID(), kCadastreLid);
  EXPECT_FALSE(map.CurrentLayer->Get_InRedaction());
  EXPECT_EQ(window.SavedLID, -1);
}

class BenchmarkCardTest : public MainWindowReportsTest {
protected:
  void SetUp() override {
    MainWindowReportsTest::SetUp();
    map_ = &NewMap();
    View();
    // The card's own layer lists it too, while the card works there.
    templates_ = {{"Карнет", "", 5, 0, {kCadastreLid, kDrawingsLid}}};
    stored_ = StoredFilter(*map_);
  }
  void Card(int result) {
    if (window_->RepKarnetWordDlg) {
      static_cast<ScriptedDialog*>(window_->RepKarnetWordDlg.get())->Push(result);
    } else {
      scripts_["Карнет"] = {result};
    }
    ChooseTemplate("Карнет");
  }
  TLayer* CardLayer() const { return CardLayerOf(*map_); }
  void ExpectUsersMap(const char* when) { ExpectUsersMapOf(*map_, *window_, when); }

  CMapDocument* map_ = nullptr;
  std::vector<bool> before_;
  std::string stored_;
};

// The program's benchmark card from "Документи", over the map views of the test: the point it is
// generated at is given as the pick leaves it (the picks are driven on a real view elsewhere).
class CardDialogTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
    RegisterCardReport(windows_, *manager_, *config_);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    map_ = &NewMap("Село", 1234);
    if (views_.empty()) window_->OpenNewMapView();
    TLayer& cadastre = *map_->GetLayer(kCadastreLid, true);
    ASSERT_TRUE(map_->SetCurrentLayer(kCadastreLid, true));
    cadastre.BeginRedaction(TLayer::WindToQuad({-1e5, -1e5, 1e5, 1e5}), "");
    point_ = shell_test::PlacePoint(cadastre, {200, 150}, 2, 550);
    cadastre.ApplyRedaction();
    TSDGeosetData row;
    row.nomer = "77";
    map_->RegisterOf<CSDCadaster>(kCadastreLid)->Geosets().AddGeoset(row, point_);
    map_->Map.UpdateExtent(true);
    stored_ = StoredFilter(*map_);
  }
  void TearDown() override {
    dropPendingAnswers();
    window_.reset();
    manager_->Document.reset();
    SetMapReportsMaker({});
    MainWindowTest::TearDown();
  }
  // Runs the card from the menu, acted on as the user does once it is up.
  void Card(const std::function<void(TRepWordRepKDlg&)>& act) {
    QAction* card = WordItem("Реперен карнет");
    ASSERT_NE(card, nullptr);
    bool shown = false;
    whenModal<TRepWordRepKDlg>([&](TRepWordRepKDlg* dialog) {
      shown = true;
      act(*dialog);
    });
    card->trigger();
    EXPECT_TRUE(shown);
  }
  // The card generated at the point: the first request for the map.
  void Generate() {
    Card([this](TRepWordRepKDlg& dialog) {
      dialog.GeosetLayer = map_->GetLayer(kCadastreLid, false);
      dialog.GeosetInfo = point_;
      dialog.GeosetPos = {200, 150};
      dialog.ebGSNomer->setText("РТ 77");
      dialog.edScale->setText("500");
      dialog.btnGenerate->setEnabled(true);
      dialog.btnGenerate->click();
      made_ = dialog.MadeObjects();
      // A card not drawn leaves its dialog up: closed, so that the test fails instead of waiting.
      if (!dialog.Generated) {
        ADD_FAILURE() << "the card was not generated: " << testing::PrintToString(messages_);
        dialog.CloseBtn->click();
      }
    });
  }
  TLayer* CardLayer() const { return CardLayerOf(*map_); }
  void ExpectUsersMap(const char* when) { ExpectUsersMapOf(*map_, *window_, when); }

  CMapDocument* map_ = nullptr;
  int point_ = 0;
  std::string stored_;
  std::vector<MadeObject> made_;
};

TEST_F(CardDialogTest, TheCardKeepsWhatItFoundAtItsRequestAndRestoresItAtItsClose) {
  // Opened and closed before anything is generated: nothing changes but the card's layer being there.
  const std::vector<bool> flags = Flags(map_->Map);
  Card([](TRepWordRepKDlg& dialog) { dialog.CloseBtn->click(); });
  EXPECT_FALSE(window_->RepKarnetWordDlg);
  ASSERT_NE(CardLayer(), nullptr) << "made without asking";
  ExpectUsersMap("opened and closed");
  const std::vector<bool> before = Flags(map_->Map);
  std::vector<bool> fetched = flags;
  for (int i = 0; i < map_->Map.Layers->Count(); ++i)
    if (map_->Map.Layers->Item(i)->LID == kDrawingsLid) fetched[2 * i] = fetched[2 * i + 1] = true;
  EXPECT_EQ(before, fetched) << "only the card's layer, made, is shown";
  EXPECT_EQ(StoredFilter(*map_), stored_);
  TLayer& card = *CardLayer();
  const int chains = card.Get_CH()->GetPrimitivesCount();

  // Generated: the card's layer alone, current and in redaction, the user's layer and flags saved.
  Generate();
  ASSERT_TRUE(window_->RepKarnetWordDlg);
  ASSERT_FALSE(made_.empty());
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(map_->CurrentLID(), kDrawingsLid);
  EXPECT_TRUE(map_->CurrentLayer->Get_InRedaction());
  EXPECT_EQ(Flags(map_->Map), OnlyLayer(map_->Map, kDrawingsLid));
  EXPECT_EQ(map_->Map.GetLayerItem(kDrawingsLid)->GetPrimitiveByType(prim_kind::Label)->Visible, 1);
  EXPECT_EQ(window_->SavedLID, kCadastreLid);
  EXPECT_EQ(window_->SavedLayerFlags, before);
  const std::string cardFilter = StoredFilter(*map_);
  EXPECT_NE(cardFilter, stored_) << "the filter is stored with the card's flags";
  EXPECT_FALSE(window_->close()) << "the card holds the program";
  EXPECT_EQ(messages_, std::vector<std::string>{"Първо трябва да затворите реперния карнет"});

  // Hidden and shown again: what the first request saved is kept, and so is its redaction.
  Card([](TRepWordRepKDlg& dialog) {
    EXPECT_TRUE(dialog.Generated);
    dialog.btnHide->click();
  });
  EXPECT_TRUE(window_->RepKarnetWordDlg);
  EXPECT_EQ(window_->SavedLID, kCadastreLid);
  EXPECT_EQ(window_->SavedLayerFlags, before);
  ASSERT_TRUE(card.Get_InRedaction());

  // The user's own line on the card, committed, outlives it.
  shell_test::PlaceLine(card, {190, 140}, {210, 160});
  ASSERT_TRUE(map_->ApplyAndContinueRedaction());

  // Closed with the user's consent: the user's map again, the card's objects gone, the filter stored anew.
  messages_.clear();
  answers_ = {MessageBoxes::IDYES};
  Card([](TRepWordRepKDlg& dialog) { dialog.CloseBtn->click(); });
  EXPECT_EQ(messages_, std::vector<std::string>{"Сигурнен ли сте, че искате да затворите карнета ?"});
  EXPECT_FALSE(window_->RepKarnetWordDlg);
  ExpectUsersMap("closed");
  EXPECT_EQ(Flags(map_->Map), before);
  ASSERT_EQ(CardLayer(), &card);
  for (const MadeObject& object : made_)
    EXPECT_FALSE(card.Get_Prim(object.kind)->FindRecord(object.info)) << object.kind << " " << object.info;
  EXPECT_EQ(card.Get_CH()->GetPrimitivesCount(), chains + 1) << "the user's line stays";
  EXPECT_NE(StoredFilter(*map_), cardFilter);
  EXPECT_TRUE(window_->SavedLayerFlags.empty());
}

TEST_F(BenchmarkCardTest, ALaterRequestKeepsTheOpenRedactionWithTheUsersEdits) {
  Card(7);
  Card(ReportDialog::kWantsMap);
  ASSERT_TRUE(CardLayer() && CardLayer()->Get_InRedaction());
  TLayer& card = *CardLayer();
  shell_test::PlaceLine(card, {10, 10}, {20, 20});
  const int lines = card.Get_CH()->GetPrimitivesCount();
  ASSERT_GT(lines, 0);
  auto expectRedactionKept = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(map_->CurrentLID(), kDrawingsLid);
    EXPECT_TRUE(card.Get_InRedaction());
    EXPECT_EQ(card.Get_CH()->GetPrimitivesCount(), lines) << "the uncommitted line stays";
    EXPECT_EQ(window_->SavedLID, kCadastreLid);
  };

  messages_.clear();
  Card(ReportDialog::kWantsMap);
  expectRedactionKept("later request");
  EXPECT_FALSE(Said("Грешка при започване на редакция в слоя"));
  EXPECT_EQ(Flags(map_->Map), OnlyLayer(map_->Map, kDrawingsLid));

  // A later request that fails undoes only its own steps: the redaction was not its own.
  const std::shared_ptr<db::Database> database = db::Database::open(map_->Path);
  db::Query(database, "CREATE TRIGGER locked BEFORE UPDATE ON FT BEGIN SELECT RAISE(ABORT, 'FT е заключена'); END")
      .exec();
  messages_.clear();
  Card(ReportDialog::kWantsMap);
  EXPECT_TRUE(Said("FT е заключена"));
  expectRedactionKept("later request failed");
  db::Query(database, "DROP TRIGGER locked").exec();

  // Committed by the user, the line outlives the card.
  ASSERT_TRUE(map_->ApplyAndContinueRedaction());
  Card(0);
  EXPECT_FALSE(window_->RepKarnetWordDlg);
  ExpectUsersMap("closed");
  EXPECT_EQ(card.Get_CH()->GetPrimitivesCount(), lines);
}

TEST_F(BenchmarkCardTest, AnErrorWhileTheMapIsPreparedUndoesWhatWasDone) {
  messages_.clear();
  // During a redaction the card does not start.
  ASSERT_TRUE(map_->BeginRedaction({0, 0, 100, 100}));
  Card(ReportDialog::kWantsMap);
  EXPECT_TRUE(Said("Моля първо завършете текущите редакции"));
  EXPECT_FALSE(window_->RepKarnetWordDlg);
  ASSERT_TRUE(map_->CancelRedaction());

  // Another workstation edits the card's layer: its redaction cannot begin after the filter was stored.
  Card(7);
  ASSERT_NE(CardLayer(), nullptr);
  before_ = Flags(map_->Map);
  {
    TLayer other(CardLayer()->Get_Path(), 0);
    other.BeginRedaction({INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}, "");
    messages_.clear();
    Card(ReportDialog::kWantsMap);
    other.CancelRedaction();
  }
  EXPECT_TRUE(Said("Грешка при започване на редакция в слоя"));
  ExpectUsersMap("begin refused");
  EXPECT_EQ(Flags(map_->Map), before_);
  EXPECT_EQ(StoredFilter(*map_), stored_) << "the filter as it was stored";
  EXPECT_TRUE(window_->RepKarnetWordDlg) << "the card stays open";

  // The filter cannot be stored: an error box, and the map as before.
  db::Query(db::Database::open(map_->Path),
            "CREATE TRIGGER locked BEFORE UPDATE ON FT BEGIN SELECT RAISE(ABORT, 'FT е заключена'); END")
      .exec();
  messages_.clear();
  Card(ReportDialog::kWantsMap);
  EXPECT_TRUE(Said("FT е заключена"));
  ExpectUsersMap("filter not stored");
  EXPECT_EQ(Flags(map_->Map), before_);

  // Closed after the errors: nothing to restore.
  Card(0);
  EXPECT_FALSE(window_->RepKarnetWordDlg);
  ExpectUsersMap("closed");
}

TEST_F(MainWindowReportsTest, RedactionsWithoutUndoBeginOnlyWhenTheyCanAndEndWritingWithUndoAgain) {
  CMapDocument& map = NewMap();
  View();
  TLayer& layer = *map.CurrentLayer;
  struct Step {
    const char* what;
    const char* action;
    bool inRedaction;
    int directWrite;
    const char* said;  // a part of what the user is told, or none
  };
  const char* kept = "промените, записани директно в базата данни, остават";
  const Step steps[] = {
      {"no undo, the begin refused", "acWorldRedactNoUndo", false, 0, "Грешка при започване на редакция в слоя"},
      {"no undo", "acWorldRedactNoUndo", true, 1, nullptr},
      {"saved: it goes on without undo", "acSaveRedaction", true, 1, nullptr},
      {"cancelled: what was written stays", "acCancelRedaction", false, 0, kept},
      {"an ordinary redaction", "acWorldRedaction", true, 0, nullptr},
      {"cancelled with undo", "acCancelRedaction", false, 0, nullptr},
      {"no undo again", "acWorldRedactNoUndo", true, 1, nullptr},
      {"ended", "acEndRedaction", false, 0, nullptr},
  };
  std::unique_ptr<TLayer> other = std::make_unique<TLayer>(layer.Get_Path(), 0);
  other->BeginRedaction({INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}, "");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    messages_.clear();
    answers_ = {MessageBoxes::IDYES};
    window_->UpdateActions();
    Act(s.action)->trigger();
    if (other) {
      other->CancelRedaction();
      other.reset();
    }
    EXPECT_EQ(layer.Get_InRedaction(), s.inRedaction);
    EXPECT_EQ(layer.DirectWrite, s.directWrite);
    if (s.said) {
      EXPECT_TRUE(Said(s.said));
    } else {
      EXPECT_FALSE(Said(kept));
    }
  }
  // The user answers No: nothing begins.
  answers_ = {MessageBoxes::IDNO};
  Act("acWorldRedactNoUndo")->trigger();
  EXPECT_FALSE(layer.Get_InRedaction());
  EXPECT_EQ(layer.DirectWrite, 0);
}

}  // namespace main_wnd_reports_test
