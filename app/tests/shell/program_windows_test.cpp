// The shell's registry as the program fills it: every window slot has the program's opener, every
// command of the main window reaches its window, the commands that hand their work to a window of
// another library (layer chooser, filters, groups, the register window, the cadastre's toolbar) are
// driven through that window, and the layer repair works from the maps dialog on a layer that a
// killed session left locked.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "app/application/main_actions.h"
#include "app/application/main_wnd.h"
#include "app/application/program_windows.h"
#include "app/core/base/config/config.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/gui/import/import_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/gui/reports/print/map_outside_dlg.h"
#include "app/gui/reports/print/map_print_dlg.h"
#include "app/gui/reports/print/spravki_dlg.h"
#include "app/gui/shell/map_info_dlg.h"
#include "app/gui/shell/map_props_dlg.h"
#include "app/gui/shell/maps_manage_dlg.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "app/gui/views/choose_layer_dlg.h"
#include "app/gui/views/map_view_wnd.h"
#include "edkit/dialogs/dlg_groups.h"
#include "edkit/dialogs/filters_dlg.h"
#include "edkit/dialogs/filters_edit_dlg.h"
#include "edkit/repair/fix_layer_dlg.h"
#include "edkit/repair/layer_bin_file.h"
#include "formkit/better_group_box.h"
#include "formkit/save_rep_form.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/layer.h"
#include "main_wnd_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "raw_table_sql.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace program_windows_test {

namespace fs = std::filesystem;

// The names of the slots that shell_windows.h declares, read from the header itself so that a slot
// added there is walked too.
std::set<std::string> DeclaredSlots() {
  std::ifstream header(TRV_SHELL_WINDOWS_HEADER);
  EXPECT_TRUE(header) << TRV_SHELL_WINDOWS_HEADER;
  std::stringstream text;
  text << header.rdbuf();
  const std::string source = text.str();
  const std::regex slot(R"((?:WindowSlot<[^;]*?>|CommandSlot)\s+k[A-Za-z]+\{\s*"([^"]+)\"\s*\})");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), slot); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1].str());
  return names;
}

// Clicks the row of the maps dialog that names the map.
void ClickMapRow(TMapsManageDlg& maps, const QString& map) {
  auto* list = maps.findChild<QTableWidget*>("MapsGrid");
  ASSERT_NE(list, nullptr);
  for (int row = 0; row < list->rowCount(); ++row)
    if (QTableWidgetItem* name = list->item(row, MapsViewSettings::kNameColumn); name && name->text() == map)
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(name).center());
}

class ProgramWindowsTest : public shell_test::ProgramMainWindowTest {};

TEST_F(ProgramWindowsTest, EverySlotOfTheRegistryHasTheProgramsOpener) {
  const std::set<std::string> declared = DeclaredSlots();
  ASSERT_GT(declared.size(), 20u) << "the slots are read from the header";
  const std::vector<std::string> names = windows_.Names();
  const std::set<std::string> registered(names.begin(), names.end());
  for (const std::string& name : declared) EXPECT_TRUE(registered.count(name)) << name << " has no opener";
  for (const std::string& name : registered) EXPECT_TRUE(declared.count(name)) << name << " is no slot";
}

TEST_F(ProgramWindowsTest, NoCommandOfTheMainWindowSaysItsWindowIsNotIncluded) {
  NewMap();
  window_->show();
  // Every dialog a command shows is cancelled as soon as it is up, and a pick on the map view that
  // a command waits for is given up, as the user does with Escape.
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();
      return;
    }
    for (CDocViewBase* view : manager_->Views)
      if (auto* mapView = dynamic_cast<TBaseMapViewWnd*>(view); mapView && mapView->Panel && mapView->Panel->Locator)
        mapView->Panel->Locator->Stop();
  });
  canceller.start(5);
  // The commands that end the map or the program come last.
  const std::set<std::string> last = {"acCloseMap", "acNewMap", "acOpenMap", "acExitApp"};
  std::vector<std::string> order;
  for (const MainActionInfo& info : MainActions())
    if (!last.count(std::string(info.name))) order.emplace_back(info.name);
  for (const char* name : {"acCloseMap", "acNewMap", "acOpenMap", "acExitApp"}) order.emplace_back(name);
  for (const std::string& name : order) {
    SCOPED_TRACE(name);
    messages_.clear();
    answers_.clear();
    window_->UpdateActions();
    QAction* action = Act(name.c_str());
    if (!action->isEnabled()) continue;
    action->trigger();
    // Windows that ask for their file once they are placed do so at the next events.
    QCoreApplication::processEvents();
    for (const std::string& m : messages_) EXPECT_EQ(m.find("още не е включен"), std::string::npos) << m;
  }
}

// "Изтриване на слой...": the program's layer chooser offers the open layers but the current one
// under the command's warning, and the layer chosen goes after the question, which No answers too.
TEST_F(ProgramWindowsTest, ClearingALayerAsksInTheLayerChooserAndKeepsTheCurrentOne) {
  CMapDocument& map = NewMap();
  ASSERT_NE(map.GetLayer(kRegulationLid, true), nullptr);
  const std::string regulation = map.Map.GetLayerItem(kRegulationLid)->Path;
  ASSERT_TRUE(fs::exists(regulation));
  // Chooses the layer in the chooser (the first offered when none is given) and confirms it.
  const auto choose = [this](std::optional<int> lid) {
    auto seen = std::make_shared<std::pair<std::string, std::vector<int>>>();
    whenModal<TChooseLayerDlg>([seen, lid](TChooseLayerDlg* chooser) {
      seen->first = chooser->lbCaption->text().toStdString();
      for (int i = 0; i < chooser->cbLayers->count(); ++i)
        seen->second.push_back(chooser->cbLayers->itemData(i).toInt());
      if (lid) chooser->cbLayers->setCurrentIndex(chooser->cbLayers->findData(*lid));
      QTest::mouseClick(chooser->bnOK, Qt::LeftButton);
    });
    window_->UpdateActions();
    Act("acClearLayer")->trigger();
    return seen;
  };
  answers_ = {MessageBoxes::IDNO};
  const auto first = choose(kRegulationLid);
  EXPECT_EQ(first->first,
            "Внимание! Тази команда унищожава безвъзвратно всички данни от слоя! Изберете слой за изтриване:");
  EXPECT_EQ(std::count(first->second.begin(), first->second.end(), map.CurrentLID()), 0)
      << "the current layer is not offered";
  EXPECT_EQ(std::count(first->second.begin(), first->second.end(), kRegulationLid), 1);
  EXPECT_TRUE(Said(std::string("Потвърдете изтриването на целият слой ") +
                   LayerKindTable[GetLayerKindIndex(kRegulationLid)].name));
  EXPECT_TRUE(fs::exists(regulation)) << "No keeps the layer";

  answers_ = {MessageBoxes::IDYES};
  choose(kRegulationLid);
  EXPECT_FALSE(fs::exists(regulation));
  // The map refuses the current layer whoever asks for it.
  messages_.clear();
  try {
    map.ClearLayer(map.CurrentLID());
    ADD_FAILURE() << "the current layer was cleared";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Не може да изчистите текущият слой.");
  }
}

// "Настройки на филтъра..." and "Филтри...": the program's filter editor and filter list; a user
// who hides every layer gets the current one back while its redaction runs, and one who deletes
// every named filter is left with the first listed layer current and no filter to choose.
TEST_F(ProgramWindowsTest, FilterCommandsKeepTheCurrentLayerVisibleAndSurviveTheLastFilter) {
  CMapDocument& map = NewMap();
  ASSERT_TRUE(map.BeginRedaction({0, 0, 100, 100}));
  bool edited = false;
  whenModal<TFiltersEditDlg>([&edited](TFiltersEditDlg* editor) {
    QTest::mouseClick(editor->sbLayers[TFiltersEditDlg::kAllHidden - 1], Qt::LeftButton);
    edited = true;
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  });
  window_->UpdateActions();
  Act("acFilterSettings")->trigger();
  ASSERT_TRUE(edited);
  EXPECT_TRUE(Said("Текущият слой не може да се скрива, докато има редакция."));
  EXPECT_EQ(map.Map.GetLayer(map.CurrentLayer)->Visible, 1);
  ASSERT_TRUE(map.CancelRedaction());

  std::vector<std::string> names;
  map.Map.Get_FiltersList(names);
  ASSERT_FALSE(names.empty()) << "a new map has its filter";
  whenModal<TFiltersDlg>([this](TFiltersDlg* list) {
    // Row 0 is the current arrangement; each named filter below it goes after its question.
    for (int named = list->lbxFilters->count() - 1; named > 0; --named) {
      list->lbxFilters->setCurrentRow(1);
      answers_ = {MessageBoxes::IDYES};
      QTest::mouseClick(list->btnDelete, Qt::LeftButton);
    }
    QTest::mouseClick(list->btnOK, Qt::LeftButton);
  });
  window_->UpdateActions();
  Act("acFiltersManage")->trigger();
  names.clear();
  map.Map.Get_FiltersList(names);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(Said(TFiltersDlg::kDeleteQuestion));
  EXPECT_EQ(map.ActiveFilter, "");
  EXPECT_FALSE(Child<QComboBox>("cbFiltersList")->isEnabled());
  EXPECT_EQ(map.CurrentLID(), Child<QComboBox>("cbLayersList")->itemData(0).toInt());
}

// The cadastre's own toolbar, as the program's cadastre forms give it: in the frame right after the
// current layer's toolbar while a cadastre layer is current, held by a long operation, and at home
// in its form for a layer without semantic data and once the map is closed.
TEST_F(ProgramWindowsTest, TheCadastreToolbarFollowsTheCurrentLayerAndGoesHomeWithTheMap) {
  window_->show();
  window_->resize(1600, 600);
  CMapDocument& map = NewMap();
  ASSERT_EQ(map.CurrentLID(), kCadastreLid);
  const QPointer<QToolBar> cadastre = window_->SDToolbar;
  ASSERT_NE(cadastre, nullptr) << "the document was given the cadastre's windows";
  EXPECT_EQ(cadastre->parentWidget(), window_.get());
  EXPECT_EQ(window_->toolBarArea(cadastre), Qt::TopToolBarArea);
  auto* layerBar = Child<QToolBar>("TBCurrentLayer");
  widget_test::RunUntilQuiet();
  EXPECT_EQ(cadastre->y(), layerBar->y());
  EXPECT_GT(cadastre->x(), layerBar->x());
  EXPECT_LT(cadastre->x(), Child<QToolBar>("TBFilters")->x());

  window_->EnableControls(false);
  EXPECT_FALSE(cadastre->isEnabled()) << "a long operation holds it too";
  window_->EnableControls(true);
  EXPECT_TRUE(cadastre->isEnabled());

  // The drawings layer has no semantic data, hence no toolbar: the cadastre's goes home.
  ASSERT_NE(map.GetLayer(kDrawingsLid, true), nullptr);
  TLayerItem* drawings = map.Map.GetLayerItem(kDrawingsLid);
  ASSERT_NE(drawings, nullptr);
  drawings->Visible = drawings->Selectable = 1;
  window_->SelectActiveFilter(false);
  ASSERT_TRUE(window_->SelectLayer(kDrawingsLid));
  EXPECT_EQ(window_->SDToolbar, nullptr);
  EXPECT_NE(cadastre->parentWidget(), window_.get());
  const QPointer<QWidget> form = cadastre->parentWidget();
  ASSERT_NE(form, nullptr) << "the toolbar is not lost";
  ASSERT_TRUE(window_->SelectLayer(kCadastreLid));
  EXPECT_EQ(cadastre->parentWidget(), window_.get());

  // The frame does not keep it past the map: it is at home, or gone with the map's forms.
  window_->Action("acCloseMap")->trigger();
  EXPECT_TRUE(window_->findChildren<QToolBar*>().count(cadastre.data()) == 0);
  if (cadastre) {
    EXPECT_EQ(cadastre->parentWidget(), form.data());
  }
}

// "Семантични данни": the program's register window of the current layer opens once however often it
// is asked for, and nothing opens, and nothing is said, for a layer without semantic data.
TEST_F(ProgramWindowsTest, TheSemanticViewOpensOnceAndNotForALayerWithoutOne) {
  CMapDocument& map = NewMap();
  window_->UpdateActions();
  Act("acNewSDView")->trigger();
  ASSERT_EQ(manager_->Views.size(), 1u);
  CDocViewBase* registers = manager_->Views.front();
  EXPECT_EQ(registers->ViewKind, CDocViewBase::kCadastreView);
  EXPECT_TRUE(registers->Initialised);
  Act("acNewSDView")->trigger();
  ASSERT_EQ(manager_->Views.size(), 1u) << "the one window is not placed twice";
  EXPECT_EQ(manager_->Views.front(), registers);
  EXPECT_EQ(Child<QToolBar>("TBViews")->actions().size(), 1);

  // The drawings layer has no semantic data: nothing opens, and nobody is told anything.
  ASSERT_TRUE(map.SetCurrentLayer(kDrawingsLid, true));
  widget_test::RunUntilQuiet();
  const std::size_t views = manager_->Views.size();  // the cadastre's window may go with its layer
  messages_.clear();
  window_->UpdateActions();
  Act("acNewSDView")->trigger();
  widget_test::RunUntilQuiet();
  EXPECT_EQ(manager_->Views.size(), views);
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// "Нова карта от файл...": the program's import dialog makes the map from the file's header with a
// zone proposed, since the map is made with its zone (here the last known map's, the file's window
// lying in none), and shows the run's error window, which says no stop after a whole run.
TEST_F(ProgramWindowsTest, ANewMapFromAFileIsProposedAZoneAndEndsWithTheRunsErrorWindow) {
  NewMap("Стара", 1111);
  config_->Maps.back()->Zona = 9;
  const std::string file = (dir_ / "new.cad").string();
  cad4_contour_map::Write(file, 3);
  QString zone;
  bool errorsShown = false, stopSaid = true;
  whenModal<TImportErrorsDlg>([&](TImportErrorsDlg* errors) {
    errorsShown = true;
    stopSaid = errors->lbStopped->isVisible();
    QTest::mouseClick(errors->bnClose, Qt::LeftButton);
  });
  whenModal<TMapPropsDlg>([&zone](TMapPropsDlg* props) {
    zone = props->findChild<QLineEdit*>("edZona")->text();
    QTest::mouseClick(props->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  whenModal<TImportDlg>([&file](TImportDlg* import) {
    import->edFile->setText(QString::fromStdString(file));
    QTest::mouseClick(import->ImportBtn, Qt::LeftButton);
  });
  window_->UpdateActions();
  Act("acImportNewMap")->trigger();
  EXPECT_EQ(zone.toStdString(), "9");
  EXPECT_TRUE(errorsShown);
  EXPECT_FALSE(stopSaid);
  ASSERT_NE(manager_->Document, nullptr);
  EXPECT_EQ(manager_->Document->Name, "Карта");
  EXPECT_EQ(manager_->Document->Zona, 9);
}

// "Справки" > "Печат" > "Запис": the register report's file dialog opens in the reports folder,
// made when it is not there yet.
TEST_F(ProgramWindowsTest, TheRegisterReportsFileDialogOpensInTheReportsFolder) {
  NewMap();
  config_->ReportsPath = (dir_ / "Справки").string() + "/";
  QString opened;
  whenModal<QFileDialog>([&opened](QFileDialog* files) {
    opened = files->directory().absolutePath();
    files->reject();
  });
  whenModal<TfrmSaveRep>([](TfrmSaveRep* saver) {
    QTest::mouseClick(saver->Save_SB, Qt::LeftButton);
    saver->reject();
  });
  whenModal<TSpravkiDlg>([](TSpravkiDlg* queries) {
    queries->cbEkatte->click();
    QTest::mouseClick(queries->btnPrint, Qt::LeftButton);
    QTest::mouseClick(queries->btnExit, Qt::LeftButton);
  });
  window_->UpdateActions();
  Act("acSpravki")->trigger();
  EXPECT_EQ(opened.toStdString(), (dir_ / "Справки").string());
  EXPECT_TRUE(fs::is_directory(dir_ / "Справки"));
}

// "Документи" > "Карта...": the picture's file dialog and those of the outside texts' "Съхрани" and
// "Зареди" open in the reports folder, as the register reports' save does.
TEST_F(ProgramWindowsTest, TheMapPrintsFileDialogsOpenInTheReportsFolder) {
  NewMap();
  config_->ReportsPath = (dir_ / "Справки").string() + "/";
  std::vector<std::string> opened;
  const auto seeFolderAndCancel = [&opened] {
    whenModal<QFileDialog>([&opened](QFileDialog* files) {
      opened.push_back(files->objectName().toStdString() + ": " + files->directory().absolutePath().toStdString());
      files->reject();
    });
  };
  whenModal<TMapPrintDlg>([&](TMapPrintDlg* print) {
    whenModal<TMapOutsideDlg>([&](TMapOutsideDlg* texts) {
      seeFolderAndCancel();
      QTest::mouseClick(texts->bnSave, Qt::LeftButton);
      seeFolderAndCancel();
      QTest::mouseClick(texts->bnLoad, Qt::LeftButton);
      texts->reject();
    });
    // Switched on, the decoration's texts are asked for.
    print->grpOutsideMap->setFocus();
    QTest::keyClick(print->grpOutsideMap, Qt::Key_Space);
    print->edScale->setText("1000");
    for (auto [edit, text] :
         {std::pair{print->edXMin, "0"}, {print->edYMin, "0"}, {print->edXMax, "50"}, {print->edYMax, "100"}})
      edit->setText(text);
    print->cbDest->setCurrentIndex(TMapPrintDlg::kFile);
    seeFolderAndCancel();
    QTest::mouseClick(print->bnOK, Qt::LeftButton);
    // A cancelled save keeps the form.
    QTest::mouseClick(print->bnCancel, Qt::LeftButton);
  });
  window_->UpdateActions();
  Act("acPrintMap")->trigger();
  const std::string reports = (dir_ / "Справки").string();
  EXPECT_EQ(opened, (std::vector<std::string>{"dlgSave: " + reports, "dlgLoad: " + reports, "SaveDlg: " + reports}));
}

// A map view made while a long operation holds the main window's controls (its gauge shown, as
// while a paint or a run lets the events through) waits as the views open before it do: its
// commands do nothing until the operation ends, then they work in every view.
TEST_F(ProgramWindowsTest, AViewMadeWhileTheControlsAreHeldWaitsAsTheOthersDo) {
  NewMap();
  window_->show();
  window_->UpdateActions();
  Act("acNewMapView")->trigger();
  auto* before = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
  ASSERT_NE(before, nullptr);
  TProgressMngrBase* gauge = window_->GetProgress();
  gauge->Show();
  EXPECT_FALSE(Act("acNewMapView")->isEnabled());
  // Made by the frame, as the floor schemes and the reports make a view they need.
  auto* made = dynamic_cast<TMapViewWnd*>(window_->OpenNewMapView());
  ASSERT_NE(made, nullptr);
  QCoreApplication::processEvents();
  // Whether the view's "Прозорец" starts its pick on the map, given up with Escape as soon as it
  // waits.
  const auto zoomStarts = [](TMapViewWnd& view) {
    bool started = false;
    QTimer giveUp;
    QObject::connect(&giveUp, &QTimer::timeout, [&view, &started] {
      if (view.Panel->LocatorCount == 0) return;
      started = true;
      QTest::keyClick(view.Panel, Qt::Key_Escape);
    });
    giveUp.start(0);
    view.Action("acZoomWindow")->trigger();
    QCoreApplication::processEvents();
    return started;
  };
  EXPECT_FALSE(zoomStarts(*before));
  EXPECT_FALSE(zoomStarts(*made)) << "the view made waits too";
  gauge->Hide();
  EXPECT_TRUE(zoomStarts(*before));
  EXPECT_TRUE(zoomStarts(*made));
}

// "Групиране на обекти...": the program's groups dialog, left with OK or with "made the default".
enum class GroupsAnswer { kOK, kDefault };
constexpr const char* kDefaultQuestion =
    "Сигурен ли сте, че искате да направите текущото групиране подразбиращо се за нови обекти?";

class GroupsTest : public ProgramWindowsTest {
protected:
  void Group(GroupsAnswer answer) {
    bool shown = false;
    whenModal<TDlgGroups>([answer, &shown](TDlgGroups* groups) {
      shown = true;
      if (answer == GroupsAnswer::kDefault) QTest::mouseClick(groups->bnSetDefault, Qt::LeftButton);
      // A refused default leaves the dialog open, as OK closes it.
      if (groups->isVisible()) QTest::mouseClick(groups->bnOK, Qt::LeftButton);
    });
    window_->UpdateActions();
    Act("acGroupUO")->trigger();
    EXPECT_TRUE(shown);
  }
  // The user-object templates of the layer kind, beside the program.
  fs::path KindFolder() const { return shell_test::MapDocumentTest::program_ / "UO" / LayerKindTable[0].folder; }
};

TEST_F(GroupsTest, TheGroupingMadeDefaultBecomesTheTemplateOfItsKind) {
  CMapDocument& map = NewMap();
  const fs::path kindTemplate = KindFolder() / "tables.sqlite";
  ASSERT_TRUE(fs::exists(kindTemplate));
  // The user renames a class of the layer, then makes the grouping the default.
  db::Query(map.CurrentLayer->Get_Database(),
            "UPDATE UO SET Name = 'Нов клас' WHERE rowid = (SELECT MIN(rowid) FROM UO)")
      .exec();
  const auto before = fs::last_write_time(kindTemplate);
  Group(GroupsAnswer::kOK);
  EXPECT_EQ(fs::last_write_time(kindTemplate), before) << "OK copies nothing";
  answers_ = {MessageBoxes::IDNO};
  Group(GroupsAnswer::kDefault);
  EXPECT_EQ(fs::last_write_time(kindTemplate), before) << "a default refused copies nothing";
  answers_ = {MessageBoxes::IDYES};
  Group(GroupsAnswer::kDefault);
  auto templates = db::Database::open(KindFolder().string());
  db::Query names(templates, "SELECT Name FROM UO WHERE Name = 'Нов клас'");
  names.open();
  EXPECT_EQ(names.recordCount(), 1);
}

TEST_F(GroupsTest, AGroupingThatCannotBeWrittenLeavesTheTemplatesAsTheyWere) {
  CMapDocument& map = NewMap();
  db::Query(map.CurrentLayer->Get_Database(),
            "UPDATE UO SET Name = 'Нов клас' WHERE rowid = (SELECT MIN(rowid) FROM UO)")
      .exec();
  const fs::path kindFolder = KindFolder();
  auto newClasses = [&] {
    db::Query names(db::Database::open(kindFolder.string()), "SELECT Name FROM UO WHERE Name = 'Нов клас'");
    names.open();
    return names.recordCount();
  };
  // Another workstation holds the templates: the copy cannot be written and nothing of it stays.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((kindFolder / "tables.sqlite").c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  db::Database::setBusyTimeout(50);
  answers_ = {MessageBoxes::IDYES};
  Group(GroupsAnswer::kDefault);
  db::Database::setBusyTimeout(10000);
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_TRUE(Said("Грешка при копиране на таблицата UO от '" + std::string(map.CurrentLayer->Get_Path()) + "' в '" +
                   (kindFolder / "").string() + "'"))
      << (messages_.empty() ? "" : messages_.back());
  EXPECT_EQ(newClasses(), 0);

  messages_.clear();
  answers_ = {MessageBoxes::IDYES};
  Group(GroupsAnswer::kDefault);
  EXPECT_EQ(messages_, std::vector<std::string>{kDefaultQuestion}) << "only the dialog's question";
  EXPECT_EQ(newClasses(), 1);
}

// A workstation that opened the cadastre layer, began a redaction over the area and added a line,
// and was killed: its reservation and working rows stay in the layer folder. Its record names
// another computer: this workstation's own left sessions end at the next open of the layer.
void KilledSession(const std::string& folder, const TUWindow& area) {
  db::Database::open(folder)->disconnect();
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 1;
    try {
      auto* layer = new TLayer(folder.c_str(), 0);  // never closed: the process dies
      layer->BeginRedaction(TLayer::WindToQuad(area), "");
      shell_test::PlaceLine(*layer, {area.XMin + 1, area.YMin + 1}, {area.XMax - 1, area.YMax - 1});
      code = 0;
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session was left behind";
  constexpr int kClientsOffset = 792, kClientSize = 34, kComputerSize = 17;
  const std::vector<TLayerClient> clients = TLayerBinFile(folder, TLayerBinFile::kRead).Clients();
  ASSERT_EQ(1u, clients.size());
  std::fstream file(TLayerBinFile::FileName(folder), std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(kClientsOffset + kClientSize * clients[0].slot);
  const std::string computer("other-station");
  file.write(computer.c_str(), static_cast<std::streamsize>(computer.size()));
  file.write(std::string(kComputerSize - computer.size(), '\0').data(),
             static_cast<std::streamsize>(kComputerSize - computer.size()));
  ASSERT_TRUE(file.good());
}

TEST_F(ProgramWindowsTest, ALayerLockedByAKilledSessionIsRepairedFromTheMapsDialog) {
  CMapDocument& map = NewMap("Поправка", 44238);
  const std::string path = map.Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  KilledSession(path + "000/", {100, 100, 300, 300});

  // Before the repair the area stays reserved for the dead session.
  ASSERT_TRUE(window_->OpenMap(path));
  EXPECT_FALSE(manager_->Document->BeginRedaction({150, 150, 250, 250}));
  ASSERT_TRUE(manager_->CloseDocument(true));
  messages_.clear();

  // "Отвори..." > "За избраната карта..." > "Поправка на БД..." > all clients > "Поправка".
  int listedBefore = -1, listedAfter = -1;
  bool repaired = false;
  whenModal<TMapsManageDlg>([&](TMapsManageDlg* maps) {
    ClickMapRow(*maps, "Поправка");
    whenModal<TMapInfoDlg>([&](TMapInfoDlg* info) {
      whenModal<TFixLayerDlg>([&](TFixLayerDlg* fix) {
        listedBefore = fix->LayerClients->count();
        answers_ = {MessageBoxes::IDYES};
        QTest::mouseClick(fix->RepairAll, Qt::LeftButton);
        EXPECT_TRUE(fix->DoRepairs->isEnabled());
        QTest::mouseClick(fix->DoRepairs, Qt::LeftButton);
        listedAfter = fix->LayerClients->count();
        repaired = true;
        QTest::mouseClick(fix->CloseBtn, Qt::LeftButton);
      });
      QTest::mouseClick(info->findChild<QPushButton*>("bnRepairDB"), Qt::LeftButton);
      info->reject();
    });
    maps->findChild<QAction*>("acMapInfo")->trigger();
    maps->reject();
  });
  window_->Action("acOpenMap")->trigger();
  ASSERT_TRUE(repaired) << testing::PrintToString(messages_);
  EXPECT_EQ(listedBefore, 1) << "the dead workstation is listed";
  EXPECT_EQ(listedAfter, 0);
  EXPECT_TRUE(std::count(messages_.begin(), messages_.end(), "Поправката завършена успешно.") == 1)
      << testing::PrintToString(messages_);

  // Now the area is free and the dead session's line is gone.
  ASSERT_TRUE(window_->OpenMap(path));
  EXPECT_TRUE(manager_->Document->BeginRedaction({150, 150, 250, 250})) << testing::PrintToString(messages_);
}

// A map whose register lost a field, opened from "Отвори": the user reads once which file, table
// and field, and the map stays closed with its files as they were.
TEST_F(ProgramWindowsTest, ADamagedMapOpenedFromTheMapsDialogIsRefusedOnceNamingItsTable) {
  CMapDocument& map = NewMap("Повредена", 44238);
  const std::string path = map.Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  const std::string file = path + "000/SemanticData/tables.sqlite";
  shell_test::ProgramSql(path + "000/SemanticData/", "ALTER TABLE IMOTI DROP COLUMN COMMENT");
  const std::string before = ReadBytes(file);
  messages_.clear();
  whenModal<TMapsManageDlg>([&](TMapsManageDlg* maps) {
    ClickMapRow(*maps, "Повредена");
    QTest::mouseClick(maps->findChild<QPushButton*>("OpenBtn"), Qt::LeftButton);
  });
  window_->Action("acOpenMap")->trigger();
  ASSERT_EQ(messages_.size(), 1u) << testing::PrintToString(messages_);
  for (const std::string& part : {file, std::string("IMOTI"), std::string("\"COMMENT\"")})
    EXPECT_NE(messages_[0].find(part), std::string::npos) << messages_[0];
  EXPECT_FALSE(manager_->IsDocumentOpen());
  EXPECT_EQ(window_->Document, nullptr);
  EXPECT_TRUE(manager_->Views.empty());
  EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace program_windows_test
