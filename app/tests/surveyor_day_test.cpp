// A surveyor's day with the whole program, run in this process as its entry runs it, with a program
// folder and a home of its own: the first start without a configuration answered both ways, a new
// map, a CAD4 import, a new map from a ZEM file, the switch back, an edit taken back, properties split
// by a boundary line drawn across them and formed again, the register,
// a Word sketch, a print to PDF, a CAD4 export, and the start of the next day. Every step goes
// through the main window's menus and keys and the dialogs they bring up, and the state is checked
// after each one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application/app_presets.h"
#include "app/application/main_wnd.h"
#include "app/core/base/config/config.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/gui/export/export_dlg.h"
#include "app/gui/import/import_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/gui/reports/print/map_print_dlg.h"
#include "app/gui/reports/print/tests/pdf_reader.h"
#include "app/gui/reports/word/skica_dialog.h"
#include "app/gui/shell/map_props_dlg.h"
#include "app/gui/shell/maps_manage_dlg.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "app/gui/views/map_view_wnd.h"
#include "app/tests/shell/program_run.h"
#include "app/tests/shell/scratch_folder.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive.h"
#include "layerstore/primitive_pg.h"
#include "line_tool_strokes.h"
#include "print_window.h"
#include "program_fixture.h"
#include "shapecore/polygon_queries.h"
#include "utils/message_box.h"
#include "view_clicks.h"
#include "viewkit/panel_wst.h"

namespace surveyor_day_test {

namespace fs = std::filesystem;
using program_test::AViewDraws;
using program_test::Clicks;

using cad4_contour_map::kNationalGrid;

constexpr int kProperties = 400;
// The property a boundary line splits, and the class of the line in the shipped tables.
constexpr int kSplitProperty = 50, kParcelBoundaryClass = 1;
constexpr const char* kConfigQuestion = "Грешка при зареждане на конфигурационните данни";

// Acts on the next modal dialog of the type once it is the active window and no view draws, as a
// user who waits for the map to show.
template <typename D>
void OnModal(std::function<void(D&)> act) {
  whenModal<D>([act](D* dialog) { act(*dialog); }, [] { return !AViewDraws(); });
}

// A key with Ctrl on the main window, as a user who looks at it presses it.
void PressCtrl(TMainWnd& window, Qt::Key key) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, key, Qt::ControlModifier);
}

// The texts of the dialog's controls, on every page, that hold a word of Latin letters: a text of
// Qt's catalogue its translation left in English. Names of formats and of the file printer pass.
std::vector<std::string> EnglishTexts(QWidget& dialog) {
  static const QRegularExpression kWord(QStringLiteral("[A-Za-z]{2,}"));
  static const QSet<QString> kNames{"PDF", "CUPS", "PostScript", "mm", "in", "pt"};
  QStringList texts;
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  }
  std::vector<std::string> english;
  for (const QString& text : texts)
    for (auto it = kWord.globalMatch(QString(text).remove('&')); it.hasNext();)
      if (!kNames.contains(it.next().captured())) {
        english.push_back(text.toStdString());
        break;
      }
  return english;
}

QLineEdit* Edit(QWidget& dialog, const char* name) {
  auto* edit = dialog.findChild<QLineEdit*>(name);
  EXPECT_NE(edit, nullptr) << name;
  return edit;
}

class SurveyorDay : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    program_test::EnsureApplication();
    program_ = dir_ / "program";
    const fs::path build = ExecutableFolder();
    for (const char* folder : {"UO", "Clf", "Templates"})
      ASSERT_GT(CopyFolder(build / folder, program_ / folder, "*"), 0) << folder << " is built beside the tests";
    for (const char* file : {"DisplayBundles.ini", "PrintBundles.ini", "lnshapes.shp"})
      fs::copy_file(build / file, program_ / file);
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "home");
    for (const char* name : {"TMPDIR", "HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    previousBoxes_ = MessageBoxes::SetPresenter([this](const std::string& text, const std::string&, int) {
      shown_.push_back(text);
      if (text.find(kConfigQuestion) == 0) return configAnswer_;
      return MessageBoxes::IDOK;
    });
  }
  void TearDown() override {
    dropPendingAnswers();
    MessageBoxes::SetPresenter(previousBoxes_);
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    ScratchFolderTest::TearDown();
  }

  // The program's run with the script played once its main window shows; its exit code.
  int Run(std::function<void(TMainWnd&)> script) {
    bool ran = false;
    // A script that stops half-way must not leave the program running.
    constexpr int kScriptTimeoutMs = 300000;
    const int code = shell_test::RunProgramWithScript(program_, kScriptTimeoutMs, [&] {
      TMainWnd* window = shell_test::ShownMainWindow();
      ran = true;
      if (!window) return;
      script(*window);
      window->close();
    });
    if (code == EXIT_SUCCESS) {
      EXPECT_TRUE(ran);
    }
    return code;
  }
  // The boxes shown since the last look, cleared.
  std::vector<std::string> Told() { return std::exchange(shown_, {}); }

  fs::path program_;
  std::vector<std::string> shown_;
  int configAnswer_ = MessageBoxes::IDYES;

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  MessageBoxes::Presenter previousBoxes_;
};

TEST_F(SurveyorDay, NoToTheDefaultConfigurationEndsTheProgramAndWritesNothing) {
  configAnswer_ = MessageBoxes::IDNO;
  EXPECT_EQ(Run([](TMainWnd&) { ADD_FAILURE() << "the program went on"; }), EXIT_FAILURE);
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].find(kConfigQuestion), 0u) << told[0];
  EXPECT_FALSE(fs::exists(program_ / "Trv2004.cfg"));
  EXPECT_FALSE(fs::exists(dir_ / "home" / "TarvixMaps"));
  EXPECT_FALSE(fs::exists(dir_ / "tmp" / "Trv2003"));
}

// The properties of the map's cadastre.
int Properties(CMapDocument& map) {
  return std::stoi(import_test::One(map.RegisterOf(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI"));
}

// A new map through "Нова..." (Ctrl+N) and its attributes typed in.
void NewMapByKeys(TMainWnd& window, const QString& name, const char* code) {
  OnModal<TMapPropsDlg>([name, code](TMapPropsDlg& dialog) {
    typeText(Edit(dialog, "edMapName"), name);
    QTest::keyClicks(Edit(dialog, "edMapCode"), code);
    QTest::mouseClick(dialog.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  PressCtrl(window, Qt::Key_N);
}

// The import dialog of the command given the file and run; its error list looked at and closed.
void ImportThrough(QAction* command, const std::string& file, std::function<void(TMapPropsDlg&)> attributes = {}) {
  OnModal<TImportDlg>([file, attributes](TImportDlg& dialog) {
    if (attributes) OnModal<TMapPropsDlg>(attributes);
    OnModal<TImportErrorsDlg>([](TImportErrorsDlg& errors) { QTest::mouseClick(errors.bnClose, Qt::LeftButton); });
    dialog.edFile->setText(QString::fromStdString(file));
    QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
  });
  command->trigger();
}

// The known map of that row opened through "Отвори..." (Ctrl+O) and the maps dialog.
void OpenKnownMap(TMainWnd& window, int row) {
  OnModal<TMapsManageDlg>([row](TMapsManageDlg& dialog) {
    auto* grid = dialog.findChild<QTableWidget*>("MapsGrid");
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->rowCount(), row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
    QTest::mouseClick(dialog.findChild<QPushButton*>("OpenBtn"), Qt::LeftButton);
  });
  PressCtrl(window, Qt::Key_O);
}

// The item of the Word templates' submenu of "Документи" with that text, the menu opened first.
QAction* WordItem(TMainWnd& window, const QString& text) {
  auto* reports = window.findChild<QMenu*>("mnuReports");
  auto* word = window.findChild<QMenu*>("miRepsWord");
  if (!reports || !word) return nullptr;
  emit reports->aboutToShow();
  for (QAction* item : word->actions())
    if (item->text() == text) return item;
  return nullptr;
}

TMapViewWnd* MapView() { return dynamic_cast<TMapViewWnd*>(AppDocManager->GetActiveMapView()); }

// The chains of the current layer.
int Chains(CMapDocument& map) {
  TPrimitive* table = map.CurrentLayer->Get_CH();
  int count = 0;
  TFind find;
  for (bool hit = find.FindFirst(table, {-1e7, -1e7, 1e7, 1e7}, 0, nullptr); hit; hit = find.FindNext()) ++count;
  return count;
}

// A land parcel's boundary drawn across property i with the view's line tool, a marker put in the
// strip it cuts off, and the property formed again by its marker or in a window round it: the
// parts have GEOS's areas and make the property.
void SplitByABoundaryLine(CMapDocument& map, TMapViewWnd& view, int i, bool byMarker) {
  SCOPED_TRACE(byMarker ? "by the marker" : "in a window");
  const double x = cad4_contour_map::Left(i, kNationalGrid), y = cad4_contour_map::Bottom(i, kNationalGrid);
  const TUPoint middle{x + cad4_contour_map::kSide / 2, y + cad4_contour_map::kSide / 2};
  // Looked at closely, as a user zooms in before taking points on the sides.
  view.SetViewWindow({x - 10, y - 10, x + 30, y + 30});
  widget_test::RunUntilQuiet();
  TPrimitivePG* pg = map.CurrentLayer->Get_PG();
  int property = 0;
  ASSERT_EQ(PG_Find(pg, &middle, 0.01, nullptr, &property, nullptr), 0);
  ASSERT_TRUE(pg->Get_IsFormed());
  const double whole = program_test::GeosArea(PolygonOutline(*pg));
  TPrimitivePropsDlg* props = program_test::OpenNewObjectWindow(view, "acNewChain");
  ASSERT_NE(props, nullptr);
  ASSERT_TRUE(program_test::ChooseClass(*props, kParcelBoundaryClass));
  program_test::DrawAcross(view, x, y);
  const TUPoint strip{middle.x, y + 17};
  program_test::PutMarker(view, strip);
  pg = map.CurrentLayer->Get_PG();
  ASSERT_TRUE(pg->FindRecord(property));
  ASSERT_FALSE(pg->Get_IsFormed()) << "the line cut the property's ring";
  program_test::FormAgain(view, byMarker, pg->Get_Pos(), x, y);
  pg = map.CurrentLayer->Get_PG();
  int cutOff = 0;
  ASSERT_EQ(PG_Find(pg, &strip, 0.01, nullptr, &cutOff, nullptr), 0);
  ASSERT_NE(cutOff, property);
  ASSERT_TRUE(pg->Get_IsFormed());
  const double above = program_test::GeosArea(PolygonOutline(*pg));
  EXPECT_NEAR(pg->Get_Area(), above, 1e-6);
  ASSERT_TRUE(pg->FindRecord(property));
  ASSERT_TRUE(pg->Get_IsFormed());
  const double below = program_test::GeosArea(PolygonOutline(*pg));
  EXPECT_NEAR(pg->Get_Area(), below, 1e-6);
  EXPECT_NEAR(above + below, whole, 1e-6) << "the parts make the property";
  EXPECT_LT(below, whole) << "the property is split";
}

TEST_F(SurveyorDay, FromTheFirstStartToTheNextDay) {
  const std::string cad4 = (dir_ / "село.cad").string();
  cad4_contour_map::Write(cad4, kProperties, kNationalGrid);
  const fs::path zem = ExecutableFolder() / "formatbank_test_data" / "export.zem";
  ASSERT_TRUE(fs::exists(zem));
  std::string first, second;
  int chains = 0, properties = kProperties;
  const fs::path pdf = dir_ / "карта.pdf", exported = dir_ / "износ.cad";
  EXPECT_EQ(Run([&](TMainWnd& window) {
              const std::vector<std::string> told = Told();
              ASSERT_EQ(told.size(), 1u) << "the question of the first start";
              EXPECT_EQ(told[0].find(kConfigQuestion), 0u);

              // A new map, and the CAD4 file imported into it.
              NewMapByKeys(window, "Село", "68134");
              ASSERT_NE(window.Document, nullptr);
              first = window.Document->Path;
              EXPECT_EQ(fs::path(first).parent_path().parent_path(), dir_ / "home" / "TarvixMaps");
              ImportThrough(window.Action("acImport"), cad4);
              ASSERT_NE(window.Document, nullptr);
              EXPECT_EQ(window.Document->Path, first);
              EXPECT_EQ(Properties(*window.Document), kProperties);
              EXPECT_EQ(Told(), std::vector<std::string>{});

              // A new map from a ZEM file: its attributes come from the file's header.
              QString shownName, shownCode, shownSystem;
              ImportThrough(window.Action("acImportNewMap"), zem.string(), [&](TMapPropsDlg& props) {
                shownName = Edit(props, "edMapName")->text();
                shownCode = Edit(props, "edMapCode")->text();
                shownSystem = Edit(props, "edCoordSys")->text();
                QTest::mouseClick(props.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
              });
              ASSERT_NE(window.Document, nullptr);
              second = window.Document->Path;
              EXPECT_NE(second, first);
              EXPECT_EQ(shownName, "Карта на с. Лозен") << "the name of the file's header";
              EXPECT_EQ(shownCode, "68134");
              EXPECT_EQ(shownSystem, "1") << "the code of the file's COORDTYPE";
              EXPECT_EQ(Told(), std::vector<std::string>{});

              // Back to the first map through "Отвори..." (Ctrl+O) and the maps dialog.
              OpenKnownMap(window, 0);
              ASSERT_NE(window.Document, nullptr);
              EXPECT_EQ(window.Document->Path, first);
              EXPECT_EQ(Properties(*window.Document), kProperties);
              TMapViewWnd* view = MapView();
              ASSERT_NE(view, nullptr);
              chains = Chains(*window.Document);
              ASSERT_EQ(chains, kProperties) << "a boundary line round each property";

              // An edit in a redaction of the whole map, taken back by "Undo".
              window.Action("acWorldRedaction")->trigger();
              ASSERT_TRUE(window.Document->CurrentLayer->Get_InRedaction());
              {
                Clicks clicks(*view, {{kNationalGrid.x - 10, kNationalGrid.y - 10},
                                      {kNationalGrid.x + 205, kNationalGrid.y + 45}});
                view->AcListUpdate();
                view->Action("acDeleteQuad")->trigger();
                EXPECT_TRUE(clicks.Done());
              }
              const int left = Chains(*window.Document);
              EXPECT_LT(left, chains) << "the chains of the window went";
              window.UpdateActions();
              window.Action("acUndo")->trigger();
              EXPECT_EQ(Chains(*window.Document), chains);

              // Properties split by a boundary line drawn across them, formed by the marker and in a window.
              for (const bool byMarker : {true, false})
                SplitByABoundaryLine(*window.Document, *view, byMarker ? kSplitProperty : kSplitProperty + 1, byMarker);
              properties = Properties(*window.Document);
              EXPECT_EQ(properties, kProperties + 2) << "a property for each new marker";
              chains = Chains(*window.Document);
              window.Action("acEndRedaction")->trigger();
              EXPECT_FALSE(window.Document->CurrentLayer->Get_InRedaction());
              EXPECT_EQ(Told(), std::vector<std::string>{});

              // The register of the cadastre.
              window.Action("acNewSDView")->trigger();
              bool registerShown = false;
              for (CDocViewBase* open : AppDocManager->Views)
                registerShown = registerShown || open->ViewKind == CDocViewBase::kCadastreView;
              EXPECT_TRUE(registerShown);

              // The Word sketch of a property found by its number.
              std::vector<fs::path> opened;
              const auto previousOpen = TWordReportForm::SetOpenDocument([&](const fs::path& file) {
                opened.push_back(file);
                return true;
              });
              OnModal<TRepWordSkicaDlg>([](TRepWordSkicaDlg& dialog) {
                dialog.edImotNomer->setText("1.1");
                QTest::mouseClick(dialog.FindButton, Qt::LeftButton);
                QTest::mouseClick(&dialog.PrintButton(), Qt::LeftButton);
                QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
              });
              QAction* sketch = WordItem(window, "Скица на имот");
              ASSERT_NE(sketch, nullptr);
              sketch->trigger();
              TWordReportForm::SetOpenDocument(previousOpen);
              ASSERT_EQ(opened.size(), 1u) << testing::PrintToString(Told());
              // In the user's home, which an installed program can write, unlike its own folder.
              EXPECT_EQ(opened[0].parent_path(), dir_ / "home" / "TarvixReports");
              EXPECT_GT(fs::file_size(opened[0]), 0u);
              EXPECT_EQ(Told(), std::vector<std::string>{});

              // The map printed to a PDF file through the printer dialog.
              std::vector<std::string> english;
              OnModal<TMapPrintDlg>([&](TMapPrintDlg& dialog) {
                program_test::TypeCornerPrintWindow(dialog, kNationalGrid);
                dialog.cbDest->setCurrentIndex(TMapPrintDlg::kPrinter);
                OnModal<QPrintDialog>([&](QPrintDialog& setup) {
                  english = EnglishTexts(setup);
                  program_test::PrintToFile(setup, pdf);
                });
                QTest::mouseClick(dialog.bnOK, Qt::LeftButton);
              });
              window.Action("acPrintMap")->trigger();
              ASSERT_TRUE(fs::exists(pdf));
              EXPECT_EQ(english, std::vector<std::string>{}) << "texts Qt's catalogue left in English";
              EXPECT_EQ(print_test::InfoOf(pdf).pages, 1);
              EXPECT_EQ(Told(), std::vector<std::string>{});

              // The map exported to a CAD4 file.
              OnModal<TExportDlg>([&](TExportDlg& dialog) {
                OnModal<TImportErrorsDlg>(
                    [](TImportErrorsDlg& errors) { QTest::mouseClick(errors.bnClose, Qt::LeftButton); });
                dialog.cbType->setCurrentIndex(0);
                dialog.edFile->setText(QString::fromStdString(exported.string()));
                QTest::mouseClick(dialog.ExportBtn, Qt::LeftButton);
              });
              window.Action("acExport")->trigger();
              // The export says what it wrote where.
              EXPECT_EQ(Told(), std::vector<std::string>{"Експортирането е завършено успешно.\nЗаписан е файлът " +
                                                         exported.string()});
            }),
            EXIT_SUCCESS);
  for (const std::string& text : Told()) ADD_FAILURE() << "the user was told: " << text;
  ASSERT_TRUE(fs::exists(exported));
  const std::string cad = ReadBytes(exported);
  EXPECT_EQ(cad.rfind("HEADER", 0), 0u);
  EXPECT_NE(cad.find("EKATTE 68134"), std::string::npos);

  // The next day: the configuration of the first start knows both maps, and the first one opens
  // as it was left.
  CConfig written(program_);
  ASSERT_TRUE(written.Load());
  const std::string configText = ReadBytes(program_ / "Trv2004.cfg");
  EXPECT_EQ(configText.find('\\'), std::string::npos) << "the folders in the form Linux writes them";
  EXPECT_NE(configText.find((dir_ / "home" / "TarvixMaps").string() + "/"), std::string::npos);
  ASSERT_EQ(written.Maps.size(), 2u);
  EXPECT_EQ(written.Maps[0]->Path, first);
  EXPECT_EQ(written.Maps[1]->Path, second);
  EXPECT_EQ(Run([&](TMainWnd& window) {
              EXPECT_EQ(Told(), std::vector<std::string>{}) << "no question at the second start";
              OpenKnownMap(window, 0);
              ASSERT_NE(window.Document, nullptr);
              EXPECT_EQ(window.Document->Path, first);
              EXPECT_EQ(Properties(*window.Document), properties);
              EXPECT_EQ(Chains(*window.Document), chains);
            }),
            EXIT_SUCCESS);
  for (const std::string& text : Told()) ADD_FAILURE() << "the user was told: " << text;
}

}  // namespace surveyor_day_test
