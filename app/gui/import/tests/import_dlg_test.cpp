// The import dialog: its controls and enabling rules, the filters dialog through it, the refused
// files that leave it open, and runs of CAD4 files written for the tests into the open map and into
// a new map in a scratch maps root, a stop with the progress window's button among them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/core/base/config/config.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/cad_table_text.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/tests/zem_text.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "app/gui/import/import_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/gui/import/import_filters_dlg.h"
#include "app/gui/import/import_options.h"
#include "app/gui/import/import_windows.h"
#include "app/gui/shell/map_props_dlg.h"
#include "app/gui/shell/shell_windows.h"
#include "app/tests/shell/map_document_fixture.h"
#include "app/tests/shell/when_shown.h"
#include "formatbank/cad1_tables.h"
#include "formatbank/cad2_tables.h"
#include "formatbank/cad3_writer.h"
#include "formatbank/cad_zem_header.h"
#include "formkit/progress_mngr_form.h"
#include "formkit/tests/progress_stop.h"
#include "platform/dbfaults/read_only_bind.h"

namespace import_dlg_test {

using namespace shell_test;

// What a run's errors dialog showed.
struct Shown {
  // Goes up by one each time the dialog hands over its errors list, so 0 means that no run got as
  // far as showing one.
  int runs = 0;
  std::string time;
  // A copy, since the errors dialog and its lists need not live as long as the checks made after
  // the press.
  std::vector<TGraphError> graph;
  std::string stopLine;  // the line above the pages when it shows
};

// The rows of the layer and its register, without the layer record, whose extent an emptied
// layer takes afresh.
import_test::Tables Content(CMapDocument& document) {
  auto tables = import_test::Snapshot(document, {0});
  tables.erase("L0/LR");
  return tables;
}

// The hook set here takes the place of the errors dialog: a run reports into shown_ and goes on
// without waiting for a user. Message boxes are read from messages_ and answered from answers_ in
// the same way.
class ImportDlgTest : public MapDocumentTest {
protected:
  // The hook holds the fixture itself, so a dialog must not outlive its test. Each call overwrites
  // the time and the graphic errors, but stopLine only when the label shows, so a test with
  // several runs has to reset shown_ to see a line go away.
  std::unique_ptr<TImportDlg> Dialog(bool newMap) {
    auto dialog = std::make_unique<TImportDlg>(nullptr, newMap, *manager_);
    dialog->ShowErrors = [this](TImportErrorsDlg& errors) {
      ++shown_.runs;
      shown_.time = errors.lbTime->text().toStdString();
      shown_.graph.assign(errors.Lists.GraphErrors.begin(), errors.Lists.GraphErrors.end());
      // isVisibleTo tells whether the label would show if the dialog did, so it answers for a
      // dialog that is not on the screen, where isVisible would be false.
      if (errors.lbStopped->isVisibleTo(&errors)) shown_.stopLine = errors.lbStopped->text().toStdString();
    };
    return dialog;
  }
  // The count comes back as the number of rows in IMOTI after a whole import: 6 written, "6" read.
  std::string Cad4(const std::string& name, int count) {
    const std::string path = (dir_ / name).string();
    cad4_contour_map::Write(path, count);
    return path;
  }
  // Shows the dialog, presses "Въвеждане" on the file and tells whether the dialog closed with OK.
  bool Press(TImportDlg& dialog, const std::string& file) {
    // Shown first, because a dialog that was never shown is not visible either, and the test of
    // its closing below would then say nothing.
    dialog.show();
    // Setting the name is also what enables the button; with an empty name the click would do
    // nothing.
    dialog.edFile->setText(QString::fromStdString(file));
    QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
    // The click returns only after its handler has ended, so the outcome is known here. Both
    // halves count: a refused file leaves the dialog visible, and a cancelled one is hidden
    // without Accepted.
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
  }
  Shown shown_;
};

// One dialog is led through its states, so the steps depend on their order: each starts from what
// the one before left in the controls.
TEST_F(ImportDlgTest, ControlsFollowTheirEnablingRules) {
  auto dialog = Dialog(false);
  dialog->show();
  EXPECT_EQ("Импорт на данни", dialog->windowTitle().toStdString());
  std::vector<std::pair<std::string, int>> layers;
  for (int i = 0; i < dialog->cbCadLayer->count(); ++i)
    layers.emplace_back(dialog->cbCadLayer->itemText(i).toStdString(), dialog->cbCadLayer->itemData(i).toInt());
  // The number beside each text is the item's data, the layer, and not its place in the list: the
  // fourth item, index 3, stands for layer 18. For the first three the two are the same.
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"Кадастър действителен", 0},
                                                      {"Кадастър стар (история)", 1},
                                                      {"Кадастър нов (проектен)", 2},
                                                      {"Кадастър (помощен)", 18}}),
            layers);
  EXPECT_FALSE(dialog->ImportBtn->isEnabled());
  QTest::keyClicks(dialog->edFile, "a.cad");
  EXPECT_TRUE(dialog->ImportBtn->isEnabled());
  dialog->edFile->clear();
  EXPECT_FALSE(dialog->ImportBtn->isEnabled());

  EXPECT_FALSE(dialog->btnFilters->isEnabled());
  QTest::mouseClick(dialog->cbFilters, Qt::LeftButton);
  EXPECT_TRUE(dialog->btnFilters->isEnabled());

  // A choice other than the first is made beforehand, so that the return to index 0 can be seen.
  // Checking the box disables the list and resets it; unchecking enables it again but does not
  // bring index 2 back.
  dialog->cbCadLayer->setCurrentIndex(2);
  QTest::mouseClick(dialog->cbHistProjZem, Qt::LeftButton);
  EXPECT_FALSE(dialog->cbCadLayer->isEnabled());
  EXPECT_EQ(0, dialog->cbCadLayer->currentIndex());
  QTest::mouseClick(dialog->cbHistProjZem, Qt::LeftButton);
  EXPECT_TRUE(dialog->cbCadLayer->isEnabled());
  EXPECT_EQ(0, dialog->cbCadLayer->currentIndex());

  // The file choice follows the mode: RGO is offered for the open map, while KOR is left out for a
  // new one, which cannot be made from such a file.
  EXPECT_TRUE(dialog->FileFilters().contains("*.rgo"));
  EXPECT_FALSE(Dialog(true)->FileFilters().contains("*.kor"));
  EXPECT_TRUE(Dialog(true)->FileFilters().startsWith(QString::fromUtf8("CAD,  ZEM, Q97 и QMF файлове")));

  // Stands in for the file chooser. The path need not exist, since browsing only puts it in the
  // edit.
  dialog->AskFileName = [] { return std::string("/x/chosen.cad"); };
  QTest::mouseClick(dialog->BrowseBtn, Qt::LeftButton);
  EXPECT_EQ("/x/chosen.cad", dialog->edFile->text().toStdString());
}

TEST_F(ImportDlgTest, TheFiltersDialogWritesOnOKOnlyAndTheRunUsesItOnlyWhenChecked) {
  auto dialog = Dialog(false);
  dialog->show();
  QTest::mouseClick(dialog->cbFilters, Qt::LeftButton);
  // The filters dialog, changed and left with the button given.
  const auto edit = [&](const char* button) {
    // Queued before the click below, which does not return while the filters dialog is open. The
    // timer fires in that dialog's own event loop, finds it, changes it and closes it with the
    // button.
    QTimer::singleShot(0, [button] {
      auto* filters = FindTopLevel<TImportFiltersDlg>();
      ASSERT_TRUE(filters);
      filters->findChild<QCheckBox*>("cbLNClass2")->setChecked(false);
      filters->findChild<QCheckBox*>("cbSemanticData")->setChecked(false);
      QTest::mouseClick(filters->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    QTest::mouseClick(dialog->btnFilters, Qt::LeftButton);
  };
  edit("btnCancel");
  // Cancel came first: the record still has its true flags although the boxes were cleared, so
  // what the next step finds is written by OK alone.
  EXPECT_TRUE(dialog->Filters.LNClass2 && dialog->Filters.SemanticData);
  edit("btnOK");
  EXPECT_FALSE(dialog->Filters.LNClass2);
  EXPECT_FALSE(dialog->Filters.SemanticData);
  // A flag whose box was left alone keeps its value, so OK does not clear more than was changed.
  EXPECT_TRUE(dialog->Filters.LNClass1);
  EXPECT_FALSE(dialog->RunFilters().LNClass2);
  // Unchecked: every flag of the run is true, and the record is kept for later.
  QTest::mouseClick(dialog->cbFilters, Qt::LeftButton);
  // Goes through the flags by index, so the two that are false in the record, LNClass2 and
  // SemanticData, must come out true for the run as well.
  for (int i = 0; i < TImportFilters::kCount; ++i) EXPECT_TRUE(dialog->RunFilters().Flag(i)) << i;
  QTest::mouseClick(dialog->cbFilters, Qt::LeftButton);
  EXPECT_FALSE(dialog->RunFilters().LNClass2);
  // The dialog shows the record it is given.
  TImportFiltersDlg again(nullptr, &dialog->Filters);
  // Opened on the record itself and not through the import dialog: the cleared flag shows
  // unchecked, an untouched one checked.
  again.show();
  EXPECT_FALSE(again.findChild<QCheckBox*>("cbLNClass2")->isChecked());
  EXPECT_TRUE(again.findChild<QCheckBox*>("cbLines")->isChecked());
}

// The refusals have one outcome in common: a single message, no run, the dialog still open and the
// map as it was. The cases differ in the file, the mode, the layer chosen and the answer given.
TEST_F(ImportDlgTest, ARefusedFileKeepsTheDialogOpenForAnother) {
  NewMap("Карта", 68134);
  // Layers 0 and 2 are the ones the cases choose, so a row written to either before the refusal
  // would show.
  const auto before = import_test::Snapshot(*manager_->Document, {0, 2});
  // The header is whole and readable; it is the version, 2.5, that is not recognized.
  const std::string cad25 = import_test::WriteFile(dir_, "a.cad", "HEADER\r\nVERSION 2.5\r\nEND_HEADER\r\n");
  const std::string zem = import_test::WriteFile(dir_, "a.zem", "HEADER\r\nVERSION 2\r\nEND_HEADER\r\n");
  const struct {
    std::string file;
    bool newMap;
    int layer;
    // Answers for the message boxes in their order. Only the ZEM case asks something, and "no"
    // there means that the file is not put on layer 0 instead.
    std::vector<int> answers;
    std::string message;
  } cases[] = {
      {cad25, false, 0, {}, "Посоченият файл не е разпознат."},
      {(dir_ / "missing.cad").string(), false, 0, {}, "Грешка при отварянето на файла: "},
      {zem, false, 2, {MessageBoxes::IDNO}, "ЗЕМ файлове могат да се импортират само на слой Кадастър Действителен."},
      {(dir_ / "a.kpt").string(), true, 0, {}, "Не се поддържа създаване на нов обект от KPT файл."},
      {(dir_ / "a.pad").string(), true, 0, {}, "Не се поддържа създаване на нов обект от PAD файл."},
      {(dir_ / "a.kor").string(), true, 0, {}, "Не се поддържа създаване на нов обект от KOR файл."},
      {(dir_ / "a.rgo").string(), true, 0, {}, "Не се поддържа създаване на нов обект от RGO файл."},
  };
  // shown_ is not reset between the cases, so the check for 0 runs covers the earlier ones too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + (c.newMap ? " new map" : ""));
    messages_.clear();
    answers_.assign(c.answers.begin(), c.answers.end());
    auto dialog = Dialog(c.newMap);
    dialog->cbCadLayer->setCurrentIndex(c.layer);
    EXPECT_FALSE(Press(*dialog, c.file));
    // Press is also false for a dialog closed without OK, so that it stayed open is checked on its
    // own.
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(1u, messages_.size());
    // Position 0 means that the message begins with the text; what follows, as after "Грешка при
    // отварянето на файла: ", is free to vary.
    EXPECT_EQ(0u, messages_[0].find(c.message)) << messages_[0];
    EXPECT_EQ(0, shown_.runs);
    ASSERT_TRUE(manager_->Document);
    EXPECT_EQ(before, import_test::Snapshot(*manager_->Document, {0, 2}));
  }
  // The cases for a new map left no folder behind: the only one is that of the map made at the
  // start.
  EXPECT_EQ(1u, MapFolders().size());
}

TEST_F(ImportDlgTest, AFileIntoTheOpenMapIsImportedAndTheMapReopened) {
  CMapDocument* first = &NewMap("Карта", cad4_contour_map::kEkatte);
  // Copied now, since the import closes the map and opens it again: the pointer above is not to be
  // used after the run, and the document is taken from the manager anew.
  const std::string folder = first->Path;
  RecordingView view(*manager_, CDocViewBase::kMapView, "map", journal_);
  manager_->AddView(&view);
  const auto before = import_test::Snapshot(*first, {0});
  // Through the registry, as the main window's "Импорт..." opens it.
  ShellWindows windows;
  RegisterImportWindows(windows, *manager_);
  std::string file = Cad4("map.cad", 6);
  // Queued before the window is opened, because Open returns only when the dialog has closed. The
  // steps below run inside the dialog's event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = FindTopLevel<TImportDlg>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->NewMap);
    // This dialog is made by the registry and not by the fixture's Dialog, so the hook has to be
    // set here, before the button is pressed.
    dialog->ShowErrors = [this](TImportErrorsDlg& errors) {
      ++shown_.runs;
      shown_.time = errors.lbTime->text().toStdString();
    };
    dialog->edFile->setText(QString::fromStdString(file));
    QTest::mouseClick(dialog->ImportBtn, Qt::LeftButton);
  });
  const std::optional<bool> confirmed = windows.Open(Windows::kImport, static_cast<QWidget*>(nullptr), 0);
  ASSERT_TRUE(confirmed);
  // The optional was checked for holding a value at all; this checks the value, that the dialog
  // was closed with OK.
  EXPECT_TRUE(*confirmed);
  EXPECT_EQ(1, shown_.runs);
  // Only the length is checked, since the time itself differs from run to run.
  EXPECT_EQ(8u, shown_.time.size());
  ASSERT_TRUE(manager_->Document);
  EXPECT_TRUE(manager_->Document->Opened());
  EXPECT_EQ(folder, manager_->Document->Path);
  EXPECT_NE(before, import_test::Snapshot(*manager_->Document, {0}));
  EXPECT_EQ("6", import_test::One(manager_->Document->RegisterOf(0)->Database, "SELECT COUNT(*) FROM IMOTI"));
  // Looks for each entry anywhere in the journal, without regard to the order: the view heard the
  // map close and also got its frame filter.
  for (const char* heard : {"map close", "frame filter"})
    EXPECT_NE(journal_.end(), std::find(journal_.begin(), journal_.end(), heard)) << heard;
}

// The same file holds properties 5, 6 and 7. With the box checked they part, 5 to layer 0, 6 to
// layer 1 and 7 to layer 2; without it all three land in layer 0.
TEST_F(ImportDlgTest, HistoryAndProjectOfAZemFileGoToTheirLayersOnlyWithThePrePass) {
  const struct {
    bool prePass;
    std::vector<std::vector<std::string>> properties;  // of layers 0, 1 and 2
  } cases[] = {{true, {{"5"}, {"6"}, {"7"}}}, {false, {{"5", "6", "7"}, {}, {}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prePass);
    // A map of its own for each case, so the rows of the first run cannot be counted in the
    // second.
    CMapDocument& map = NewMap(c.prePass ? "С история" : "Без история", 68134);
    // Both layers are there in either case, so the empty lists of the second one mean that no rows
    // came, not that there was no layer.
    for (const int lid : {1, 2}) ASSERT_TRUE(map.GetLayer(lid, true));
    // The dialog reads the header as the format writes it, with CR LF.
    std::string text;
    // Every LF becomes CR LF. This holds for text with bare LF only; a CR already there would be
    // doubled.
    for (const char ch : zem_text::Header(68134) + zem_text::KindsFile())
      text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string file = import_test::WriteFile(dir_, "kinds.zem", text);
    auto dialog = Dialog(false);
    dialog->show();
    dialog->cbHistProjZem->setChecked(c.prePass);
    EXPECT_TRUE(Press(*dialog, file)) << (messages_.empty() ? std::string() : messages_[0]);
    ASSERT_TRUE(manager_->Document);
    for (const int lid : {0, 1, 2})
      EXPECT_EQ(c.properties[lid], import_test::Rows(manager_->Document->RegisterOf(lid)->Database,
                                                     "SELECT IDENTI FROM IMOTI ORDER BY IDENTI"))
          << lid;
  }
}

// Both runs go into the same map, the filtered one first: it leaves 0 properties, so the 4 counted
// afterwards come from the second run.
TEST_F(ImportDlgTest, TheRunTakesTheEditedFilterOnlyWhileFiltersIsChecked) {
  NewMap("Карта", cad4_contour_map::kEkatte);
  const std::string file = Cad4("map.cad", 4);
  const struct {
    bool checked;
    const char* properties;
  } cases[] = {{true, "0"}, {false, "4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checked);
    auto dialog = Dialog(false);
    // Set in the record directly, without the filters dialog. The record is the same in both cases
    // and only the checkbox decides whether the run heeds it.
    dialog->Filters.Contures = false;
    dialog->Filters.SemanticData = false;
    dialog->cbFilters->setChecked(c.checked);
    EXPECT_TRUE(Press(*dialog, file)) << (messages_.empty() ? std::string() : messages_[0]);
    ASSERT_TRUE(manager_->Document);
    EXPECT_EQ(c.properties,
              import_test::One(manager_->Document->RegisterOf(0)->Database, "SELECT COUNT(*) FROM IMOTI"));
  }
}

TEST_F(ImportDlgTest, AStopWithTheButtonLeavesTheMapAsBeforeAndSaysSo) {
  NewMap("Карта", cad4_contour_map::kEkatte);
  const auto before = Content(*manager_->Document);
  // Many contours, so that the import lasts long enough for the timer to catch it on its way.
  const std::string file = Cad4("big.cad", 400);
  bool clicked = false;
  QTimer stopper;
  // With interval 0 the timer fires whenever events are processed, so it gets its turn while the
  // import keeps its progress window alive.
  stopper.setInterval(0);
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    auto* progress = FindTopLevel<TMProgressMngr>();
    // Waits until the bar has moved, so the stop meets an import already under way and not one
    // about to start.
    if (clicked || !progress || progress->gaugeProgress->value() <= 0) return;
    // Set before the button is pressed: events handled during the press can fire the timer again,
    // and a second stop must not follow.
    clicked = true;
    EXPECT_EQ("Импорт на файл big.cad", progress->windowTitle().toStdString());
    // The import dialog waits modal, as the main window runs it; the stop is still the user's to reach.
    EXPECT_EQ(QApplication::activeModalWidget(), progress);
    EXPECT_TRUE(progress->isEnabled());
    EXPECT_NE(progress->gaugeProgress->text().indexOf('%'), -1) << "the share done shows";
    StopWithTheButton(*progress);
  });
  stopper.start();
  auto dialog = Dialog(false);
  // Set before Press shows the dialog, since a change of modality does not take effect on a window
  // already visible.
  dialog->setWindowModality(Qt::ApplicationModal);
  // A stopped import closes the dialog with OK like a whole one; the stop is told in the errors
  // list.
  EXPECT_TRUE(Press(*dialog, file));
  stopper.stop();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(1, shown_.runs);
  // Must end the test when it does not hold, for back() below is not allowed on an empty vector.
  ASSERT_FALSE(shown_.graph.empty());
  EXPECT_EQ("Импортът е прекъснат от потребителя.", shown_.graph.back().text);
  EXPECT_EQ(TImportErrorLists::kMessage, shown_.graph.back().severity);
  // Above the pages, whichever opens first: the window does not leave the stop to the graphic page.
  EXPECT_EQ("Импортът е прекъснат от потребителя. Картата остава такава, каквато беше преди импорта.", shown_.stopLine);
  ASSERT_TRUE(manager_->Document);
  // The comparison leaves out the layer record, as Content does; the other rows must be equal to
  // those from before the run.
  EXPECT_TRUE(before == Content(*manager_->Document));
  EXPECT_FALSE(FindTopLevel<TMProgressMngr>());
}

// The zone a map made from a file starts with: the header's window tells it when it lies in a
// zone, else the map the configuration knows last, else none.
TEST_F(ImportDlgTest, ANewMapIsProposedTheZoneOfItsWindowElseTheLastKnownMaps) {
  const auto header = [this](const std::string& window) {
    // Each case writes over the same file. The stream is a temporary, closed at the end of its
    // statement, so the header below reads a finished file.
    const std::string path = (dir_ / "header.cad").string();
    std::ofstream(path) << "NAME Karta\nPROGRAM Test\nDATE 01.02.2003\nREFERENCE 0 0\n"
                        << (window.empty() ? "" : "WINDOW " + window + "\n") << "END_HEADER\n";
    return std::make_unique<formatbank::TCadZemHeader>(path);
  };
  struct Case {
    const char* name;
    std::string window;
    int knownZone;  // of the last known map; -1: no known map
    // The window wins over the known map: the first case has zone 5 by its window and 7 by the
    // configuration, and 5 is proposed. A window outside the zones counts as none, which gives 7,
    // or 0 with no known map.
    int proposed;
  };
  const Case cases[] = {
      {"a window in zone 5", "4600000 9500000 4601000 9501000", 7, 5},
      {"a window in zone 3", "4700000 8400000 4700500 8400500", -1, 3},
      {"a window outside every zone", "0 0 10000 10000", 7, 7},
      {"no window", "", 9, 9},
      {"nothing to go by", "0 0 10000 10000", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that a case with -1 does not find the maps of the case before.
    config_->Maps.clear();
    if (c.knownZone >= 0) {
      // Two maps with different zones, 3 and then the one of the case: a proposal taken from the
      // first map instead of the last would give 3.
      config_->AddMap("Първа", 1, 0, 0, 3, "/maps/a/");
      config_->AddMap("Последна", 2, 0, 0, c.knownZone, "/maps/b/");
    }
    EXPECT_EQ(c.proposed, ProposedZone(*header(c.window), *config_));
  }
}

TEST_F(ImportDlgTest, ANewMapIsMadeFromTheHeaderAndTakesTheFile) {
  NewMap("Стара", 1111);
  config_->Maps.back()->Zona = 7;  // the surveyor's maps lie in zone 7; the file's window in none
  const std::string file = Cad4("new.cad", 3);
  auto dialog = Dialog(true);
  // The attributes dialog comes up filled from the header, whatever the format, and is taken.
  QString shownName, shownCode, shownZone;
  // Set up before Press, because the attributes dialog comes up and waits within the click. Its
  // texts are copied while it lives, and Return in the description field accepts it.
  shell_test::WhenShown<TMapPropsDlg> attributes([&](TMapPropsDlg& props) {
    shownName = props.findChild<QLineEdit*>("edMapName")->text();
    shownCode = props.findChild<QLineEdit*>("edMapCode")->text();
    shownZone = props.findChild<QLineEdit*>("edZona")->text();
    QTest::keyClick(props.findChild<QLineEdit*>("edMapDescr"), Qt::Key_Return);
  });
  EXPECT_TRUE(Press(*dialog, file));
  // Tells that the attributes dialog did come up.
  EXPECT_TRUE(attributes.done);
  EXPECT_EQ(shownName, "Карта");
  EXPECT_EQ(shownCode, QString::number(cad4_contour_map::kEkatte));
  EXPECT_EQ(1, shown_.runs);
  EXPECT_EQ("", shown_.stopLine) << "a whole run says no stop";
  ASSERT_TRUE(manager_->Document);
  CMapDocument& made = *manager_->Document;
  EXPECT_EQ("Карта", made.Name);
  EXPECT_EQ(cad4_contour_map::kEkatte, made.EKNM);
  EXPECT_EQ(shownZone, "7") << "the zone is proposed, not left empty";
  EXPECT_EQ(7, made.Zona);
  EXPECT_EQ("Фирма", made.UserAttributes[6]);
  // The old map's folder stays beside that of the new one.
  EXPECT_EQ(2u, MapFolders().size());
  EXPECT_EQ("3", import_test::One(made.RegisterOf(0)->Database, "SELECT COUNT(*) FROM IMOTI"));
}

// A map folder made read-only is refused before the import reads a line: one message naming the
// folder and the cause, no run and no list of errors, the map as before.
TEST_F(ImportDlgTest, AReadOnlyMapFolderIsRefusedBeforeTheImportStarts) {
  CMapDocument& document = NewMap("Карта", cad4_contour_map::kEkatte);
  const std::string folder = document.Path;
  const auto before = Content(document);
  const std::string file = Cad4("map.cad", 6);
  // Taken after the map, the snapshot and the file are made, and kept to the end of the test, so
  // the folder is read-only throughout the press.
  const db_faults::ReadOnlyBind readOnly(folder);
  // Where the folder cannot be made read-only, the test is skipped with the reason, since the
  // refusal could not come about.
  if (!readOnly.readOnly()) GTEST_SKIP() << readOnly.reason();
  auto dialog = Dialog(false);
  Press(*dialog, file);
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ(
      "Импортът не може да започне. Файловата система е само за четене: файлът " + folder + " не може да се запише.",
      messages_[0]);
  EXPECT_EQ(0, shown_.runs);
  ASSERT_TRUE(manager_->Document);
  EXPECT_EQ(before, Content(*manager_->Document));
}

TEST_F(ImportDlgTest, AnImporterThatFailsWhileItIsMadeIsShownAndTheRunLetsGo) {
  CMapDocument& document = NewMap("Карта", 68134);
  // A marker and not a drawer: the document's address only serves as a value that is not null and
  // can be recognized afterwards. Nothing may draw through it.
  TExtentDrawer* drawer = reinterpret_cast<TExtentDrawer*>(&document);
  document.Map.Drawer = drawer;
  auto dialog = Dialog(false);
  // Unlike the missing CAD file, which is refused with the dialog left open, a missing KOR file
  // fails later, when its importer is made: one message, no errors list, and the dialog closes
  // with OK.
  EXPECT_TRUE(Press(*dialog, (dir_ / "missing.kor").string()));
  EXPECT_EQ(1u, messages_.size());
  EXPECT_EQ(0, shown_.runs);
  // The run must leave the map's drawer as it found it, and the document below is the same object,
  // not one opened anew.
  EXPECT_EQ(drawer, document.Map.Drawer);
  EXPECT_FALSE(FindTopLevel<TMProgressMngr>());
  EXPECT_EQ(&document, manager_->Document.get());
  // Taken away before the map is closed, so that nothing reaches for the marker as a drawer.
  document.Map.Drawer = nullptr;
}

// A real file of each of the ten formats through "Въвеждане" into the open map: what it holds
// lands in the layers and registers its format fills, and the map is opened again after each.
TEST_F(ImportDlgTest, AFileOfEachFormatLandsInTheLayersAndRegistersItFills) {
  NewMap("Карта", cad4_contour_map::kEkatte);
  // Shared by the CAD1 and CAD2 cases. It lacks the HEADER line, the version and the place code,
  // which each case puts in front in its own form.
  const std::string cadHeader =
      "NAME Karta\nPROGRAM Test\nDATE 01.02.2003\nFIRM F\nREFERENCE 0 0\n"
      "WINDOW 0 0 10000 10000\nCOORDTYPE 1970, SYS\nEND_HEADER\n";
  // A 10 m square closed by one line and the marker of the property inside it.
  const auto marker = [](const std::string& number, int x) {
    // For x = 20 the square runs from 15 to 25 and from 5 to 15, with the marker in its middle at
    // 20, 10.
    const std::string left = std::to_string(x - 5), right = std::to_string(x + 5);
    return "LAYER CADASTER\nL 1 1 1 40.000\n1 " + left + " 5; 2 " + left + " 15; 3 " + right + " 15; 4 " + right +
           " 5; 5 " + left + " 5; \nC 1 " + number + " " + std::to_string(x) + " 10\n1 \nEND_LAYER\n";
  };
  const std::string cad3 = (dir_ / "map3.cad").string();
  {
    // The writer lives only to the closing brace, so it is done with the file before the import
    // reads it.
    formatbank::TCAD3Writer w(cad3, nullptr, nullptr);
    w.StartHEADER();
    w.PutVERSION(3);
    w.PutEKATTE(cad4_contour_map::kEkatte);
    w.PutNAME("Karta");
    w.PutPROGRAM("test");
    w.PutDATE(formatbank::TDateTime{45000});
    w.PutFIRM("F");
    w.PutREFERENCE(0, 0);
    w.PutWINDOW(0, 0, 10000, 10000);
    w.PutCOORDTYPE(1970, "SYS");
    w.EndHEADER();
    w.StartLAYER("CADASTER");
    // Three corners in four points: the last repeats the first, number and place, to close the
    // ring. The contour's point, 560 and 520, lies inside this triangle.
    const formatbank::LinePoint ring[] = {{1, 500, 500, 0}, {2, 600, 500, 0}, {3, 600, 600, 0}, {1, 500, 500, 0}};
    w.PutLINE(0, 1, 2, 300, ring, 4);
    int line = 1;
    w.PutCONTUR(2, "3.7", 560, 520, &line, 1);
    w.EndLAYER();
    w.StartControl("CADASTER");
    w.EndControl();
    // Has the same number, "3.7", as the contour, and brings the "37" that the case looks for
    // under IDENTM 3 and IDENTI 7.
    w.PutPOZEMLIMOTI("3.7", 1, 2, 0, 0, "37", "", 0, 0);
  }
  const std::string cad4 = Cad4("map4.cad", 2);
  struct Case {
    std::string name;
    std::string file;  // text in Windows-1251 for the file of the name; empty: the file is written
    std::function<std::string(CMapDocument&)> landed;
    std::string expected;
  };
  // The CAD and ZEM files of the surveyors' programs end their lines as DOS does.
  const auto dos = [](const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  // The query is captured by copy, as the function returned is called long after the parameter is
  // gone.
  const auto cadastre = [](const std::string& sql) {
    return [sql](CMapDocument& d) { return import_test::One(d.RegisterOf(0)->Database, sql); };
  };
  // The files go one after another into the same map, so the order matters: the RGO file needs the
  // stations 72 and 73 of the KOR file. Each case asks for numbers of its own, such as 5 and 2 for
  // map1.cad and 5 and 3 for map2.cad, so rows of an earlier file cannot answer for it.
  const Case cases[] = {
      {"map1.cad",
       dos(WinToMik("HEADER\nVERSION 1.00\nEKNM 68134\n" + cadHeader + marker("5000200", 20) +
                import_test::CadTable(formatbank::Cad1Tables(), "IMOTI", {"5000200,2,2100,3, ,\"4\",\"\""}))),
       cadastre("SELECT ADDRNUM FROM IMOTI WHERE IDENTM = 5 AND IDENTI = 2"), "4"},
      {"map2.cad",
       dos(WinToMik("HEADER\nVERSION 2\nEKATTE 68134\n" + cadHeader + marker("5000300", 40) +
                import_test::CadTable(formatbank::Cad2Tables(), "IMOTI", {"5000300,2,2100, , ,\"5\",\"\""}))),
       cadastre("SELECT ADDRNUM FROM IMOTI WHERE IDENTM = 5 AND IDENTI = 3"), "5"},
      {cad3, "", cadastre("SELECT ADDRNUM FROM IMOTI WHERE IDENTM = 3 AND IDENTI = 7"), "37"},
      {cad4, "", cadastre("SELECT COUNT(*) FROM IMOTI WHERE GR_ID <> 0 AND IDENTM = 1"), "2"},
      {"map.zem",
       dos(WinToMik(zem_text::Header(cad4_contour_map::kEkatte) +
                zem_text::Block("CADASTER", zem_text::Square(1, 3000, 3000) + zem_text::Contour("9000100", 3050, 3050, "1")) +
                zem_text::Table("IMOTI", {"9000100,9,1,0,1,1,1, ,\"6\",\"\",100"}))),
       cadastre("SELECT ADDRNUM FROM IMOTI WHERE IDENTM = 9 AND IDENTI = 1"), "6"},
      {"map.pad",
       WinToMik("HEADER\nVERSION 4.00\nEKATTE 68134\nNAME Karta\nPROGRAM Test\nDATE 01.02.2003\nEND_HEADER\n"
                "TABLE IZDATELI\nF ID L 10 0 1\nF IME C 15 0\nD 9,\"Съд\"\nEND_TABLE\n"),
       [](CMapDocument& d) {
         // The table lies in the database of the register's pad and not in that of the register,
         // hence the typed register and GetPad.
         return import_test::One(d.RegisterOf<CSDCadaster>(0)->GetPad()->Database,
                                 "SELECT NAME FROM IZDATELI");
       },
       "Съд"},
      {"map.q97", "G 71 6 1 3 7000 7000 10 0.01 0.02 100000000 1\n",
       cadastre("SELECT NOMER FROM GEOSETS WHERE NOMER = '71'"), "71"},
      {"map.kor", "Точки\nPAR KORSYS 2 NZON 0\nNo Y X\nTT72 1 7100 7100 3 5\nTT73 1 7200 7100 3 5\n",
       cadastre("SELECT NOMER FROM GEOSETS WHERE NOMER = '72'"), "72"},
      {"map.kpt", "Точки\nTT74 7300 7100 5.5\n", cadastre("SELECT NOMER FROM GEOSETS WHERE NOMER = '74'"), "74"},
      // The stations of the KOR file: 72 sees 73, marked for a line.
      {"map.rgo", "Видимости\nS\tтт72\nN\tтт73\t1\t1\n",
       [](CMapDocument& d) {
         TLayer* layer = d.GetLayer(0, true);
         TPrimitiveCH* ch = layer->Get_CH();
         int lines = 0;
         // The window reaches a million each way, far beyond the coordinates used here, so the
         // layer is searched whole. Of the lines found, only those with user index 10 are counted.
         for (bool row = ch->FindFirst({-1e6, -1e6, 1e6, 1e6}, 1, nullptr); row; row = ch->FindNext())
           lines += ch->Get_UserIndex() == 10 ? 1 : 0;
         return std::to_string(lines);
       },
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty text means that the name is already the full path of a file written above, as for
    // CAD3 and CAD4.
    const std::string path = c.file.empty() ? c.name : import_test::WriteFile(dir_, c.name, c.file);
    // Reset for each file, so that the one run expected below is this file's.
    shown_ = Shown();
    auto dialog = Dialog(false);
    messages_.clear();
    EXPECT_TRUE(Press(*dialog, path)) << testing::PrintToString(messages_);
    EXPECT_EQ(1, shown_.runs);
    // Every error listed becomes a failure with its own text, so a file that lands but with
    // complaints does not pass.
    for (const TGraphError& e : shown_.graph) ADD_FAILURE() << e.text;
    // Ends the whole test when the map is not open again, since this check and the files after it
    // need it.
    ASSERT_TRUE(manager_->Document && manager_->Document->Opened());
    EXPECT_EQ(c.expected, c.landed(*manager_->Document));
  }
}

}  // namespace import_dlg_test
