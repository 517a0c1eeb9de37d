// The map information dialog: the path it shows and the layers it hands to the program's repair of
// the layer databases, or why it hands none.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include "app/core/document/layer_kind_table.h"
#include "app/gui/shell/layer_repair_window.h"
#include "app/gui/shell/map_info_dlg.h"
#include "edkit/repair/fix_layer_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/layer.h"
#include "maps_dialog_fixture.h"
#include "platform/db/database.h"

using namespace shell_test;

class MapInfoDlgTest : public MapsDialogTest {
protected:
  // Presses "Поправка на БД..." in the dialog of the map folder.
  void Repair(const std::string& path) {
    TMapInfoDlg dialog(nullptr, path, *manager_, windows_);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("bnRepairDB"), Qt::LeftButton);
  }

  // The program's repair, whose dialogs are counted and closed as they come up.
  void RegisterProgramsRepair() {
    RegisterLayerRepairWindow(windows_);
    WatchRepairDialogs();
  }
  void WatchRepairDialogs() {
    whenModal<TFixLayerDlg>([this](TFixLayerDlg* fix) {
      ++repairs_;
      QTest::mouseClick(fix->CloseBtn, Qt::LeftButton);
      WatchRepairDialogs();
    });
  }
  void TearDown() override {
    dropPendingAnswers();
    MapsDialogTest::TearDown();
  }

  int repairs_ = 0;
};

TEST_F(MapInfoDlgTest, ShowsThePathExactlyAndEscapeCloses) {
  const std::string path = Folder("maps/Лозен");
  TMapInfoDlg dialog(nullptr, path, *manager_, windows_);
  dialog.show();
  auto* edPath = dialog.findChild<QLineEdit*>("edPath");
  ASSERT_NE(edPath, nullptr);
  EXPECT_EQ(edPath->text().toStdString(), path);
  EXPECT_TRUE(edPath->isReadOnly());
  EXPECT_EQ(dialog.windowTitle(), "За тази карта");
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The program's repair dialog lists the map's layers in the order of the layer kinds, folders that
// are no layer's left out, and works on each layer's own folder and semantic data: a workstation
// that edits the regulation is listed under the regulation only, and the regulation's semantic
// tables held by another program fail its index regeneration and not the cadastre's.
TEST_F(MapInfoDlgTest, OffersTheLayerFoldersInTheOrderOfTheLayerKinds) {
  CMapDocument& map = NewMap("Лозен", 44238);
  ASSERT_NE(map.GetLayer(kRegulationLid, true), nullptr);
  const std::string path = map.Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  for (const char* folder : {"abc", "020", "0000"}) std::filesystem::create_directories(path + folder);
  std::ofstream(path + "005") << "a file named like a layer kind";
  const std::string regulation = path + LayerKindTable[kRegulationLid].folder;
  ASSERT_TRUE(std::filesystem::is_directory(regulation + "SemanticData"));
  auto editor = std::make_unique<TLayer>(regulation.c_str(), 0);
  editor->BeginRedaction(TLayer::WindToQuad({0, 0, 100, 100}), "");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((regulation + "SemanticData/tables.sqlite").c_str(), &holder), SQLITE_OK);

  RegisterLayerRepairWindow(windows_);
  QStringList layers;
  std::vector<int> clients;
  std::vector<bool> regenerated;  // the cadastre's, the regulation's
  whenModal<TFixLayerDlg>([&](TFixLayerDlg* fix) {
    for (int i = 0; i < fix->cbLayers->count(); ++i) {
      layers << fix->cbLayers->itemText(i);
      fix->cbLayers->setCurrentIndex(i);
      clients.push_back(fix->LayerClients->count());
    }
    editor->CancelRedaction();
    editor.reset();
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    db::Database::setBusyTimeout(50);
    for (int i = 0; i < fix->cbLayers->count(); ++i) {
      fix->cbLayers->setCurrentIndex(i);
      messages_.clear();
      QTest::mouseClick(fix->RegenIndexBtn, Qt::LeftButton);
      regenerated.push_back(Said("Регенерация на индекси завършена."));
    }
    db::Database::setBusyTimeout(10000);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    QTest::mouseClick(fix->CloseBtn, Qt::LeftButton);
  });
  Repair(path);
  sqlite3_close(holder);
  EXPECT_EQ(layers, (QStringList{QString::fromStdString(LayerKindTable[0].name),
                                 QString::fromStdString(LayerKindTable[kRegulationLid].name)}));
  EXPECT_EQ(clients, (std::vector<int>{0, 1})) << "the regulation's editor, in the regulation's folder";
  EXPECT_EQ(regenerated, (std::vector<bool>{true, false})) << "the regulation's semantic tables are its own";
}

TEST_F(MapInfoDlgTest, RepairIsRefusedWithAReason) {
  std::filesystem::create_directories(dir_ / "maps/empty/abc");
  RegisterProgramsRepair();
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {Folder("maps/gone"), "Картата не може да бъде намерена."},
      {Folder("maps/empty"), "Празен списък със слоеве."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    messages_.clear();
    Repair(c.path);
    EXPECT_EQ(messages_, (std::vector<std::string>{c.message}));
  }
  EXPECT_EQ(repairs_, 0);
}

TEST_F(MapInfoDlgTest, TheOpenMapIsNotRepaired) {
  const CMapDocument& open = NewMap("Лозен", 44238);
  RegisterProgramsRepair();
  Repair(open.Path);
  EXPECT_EQ(repairs_, 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Картата е отворена"), std::string::npos) << messages_[0];

  // Another folder holding a copy of the same object is offered.
  const std::filesystem::path copy = dir_ / "maps/copy";
  std::filesystem::create_directories(copy);
  for (const auto& entry : std::filesystem::directory_iterator(open.Path))
    std::filesystem::copy(entry.path(), copy / entry.path().filename(), std::filesystem::copy_options::recursive);
  messages_.clear();
  Repair(Folder("maps/copy"));
  EXPECT_EQ(repairs_, 1) << testing::PrintToString(messages_);
}

TEST_F(MapInfoDlgTest, TheProgramsRepairDialogShowsTheLayersOfTheMap) {
  const std::string path = NewMap("Лозен", 44238).Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  RegisterLayerRepairWindow(windows_);
  QStringList layers;
  QString caption;
  whenModal<TFixLayerDlg>([&](TFixLayerDlg* fix) {
    caption = fix->windowTitle();
    for (int i = 0; i < fix->cbLayers->count(); ++i) layers << fix->cbLayers->itemText(i);
    QTest::mouseClick(fix->CloseBtn, Qt::LeftButton);
  });
  Repair(path);
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  EXPECT_EQ(caption, "Поправка на БД");
  EXPECT_EQ(layers, (QStringList{QString::fromStdString(LayerKindTable[0].name)}));
}

// A layer whose semantic folder is missing is still listed, and that folder is passed on with it:
// the regeneration finds nothing there to regenerate and makes no semantic database, and once the
// folder holds tables another program keeps, the regeneration of that layer fails on them.
TEST_F(MapInfoDlgTest, ALayerWithoutItsSemanticFolderIsListedWithThatFolder) {
  CMapDocument& map = NewMap("Лозен", 44238);
  ASSERT_NE(map.GetLayer(kRegulationLid, true), nullptr);
  const std::string path = map.Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  const std::string semantic = path + LayerKindTable[kRegulationLid].folder + kSemanticFolder;
  std::filesystem::remove_all(semantic);
  RegisterLayerRepairWindow(windows_);
  QStringList layers;
  std::vector<std::string> missing, held;
  bool made = true;
  whenModal<TFixLayerDlg>([&](TFixLayerDlg* fix) {
    for (int i = 0; i < fix->cbLayers->count(); ++i) layers << fix->cbLayers->itemText(i);
    fix->cbLayers->setCurrentIndex(1);
    messages_.clear();
    QTest::mouseClick(fix->RegenIndexBtn, Qt::LeftButton);
    missing = messages_;
    made = std::filesystem::exists(semantic);

    std::filesystem::create_directories(semantic);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((semantic + "tables.sqlite").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "CREATE TABLE T (A INTEGER); CREATE INDEX TA ON T (A)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    db::Database::setBusyTimeout(50);
    messages_.clear();
    QTest::mouseClick(fix->RegenIndexBtn, Qt::LeftButton);
    held = messages_;
    db::Database::setBusyTimeout(10000);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    QTest::mouseClick(fix->CloseBtn, Qt::LeftButton);
  });
  Repair(path);
  EXPECT_EQ(layers, (QStringList{QString::fromStdString(LayerKindTable[0].name),
                                 QString::fromStdString(LayerKindTable[kRegulationLid].name)}));
  EXPECT_EQ(missing, std::vector<std::string>{"Регенерация на индекси завършена."});
  EXPECT_FALSE(made) << "no semantic database is made where there was none";
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(std::count(held.begin(), held.end(), "Регенерация на индекси завършена."), 0)
      << testing::PrintToString(held);
}
