// The map information dialog: the path it shows and the layer folders it hands to the repair of
// the layer databases, or why it hands none.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include "app/shell/document/layer_kind_table.h"
#include "app/shell/windows/layer_repair_window.h"
#include "app/shell/windows/map_info_dlg.h"
#include "edkit/repair/fix_layer_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "maps_dialog_fixture.h"

using namespace shell_test;

// Apart from the path check, the tests prepare map folders under the scratch directory, register a
// repair opener in windows_ and then call Repair, which presses the dialog's button. The opener
// must be registered before that press. RegisterRepair puts a recorder in the slot, so the list
// itself can be checked, while RegisterProgramsRepair puts the real window there and counts its
// dialogs. Outcomes come back through repairs_, offered_ and the texts gathered in messages_.
class MapInfoDlgTest : public MapsDialogTest {
protected:
  // A repair that records the list it was given.
  void RegisterRepair() {
    windows_.Register(Windows::kLayerRepair, std::function<void(QWidget*, const std::vector<RepairLayer>&)>(
                                                 [this](QWidget*, const std::vector<RepairLayer>& layers) {
                                                   ++repairs_;
                                                   offered_ = layers;
                                                 }));
  }
  // Presses "Поправка на БД..." in the dialog of the map folder.
  void Repair(const std::string& path) {
    // The dialog lives only for this call. The click is handled before mouseClick returns, so the
    // callers can check the fixture's fields straight afterwards.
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
      // Sets the watch again from inside the handler, so that a second repair dialog would be
      // counted and closed too instead of waiting for a click.
      WatchRepairDialogs();
    });
  }
  void TearDown() override {
    // A watch is still pending when a test ends, after a refusal as well as after the re-arming
    // above, and its handler holds this fixture. It has to go before the fixture does.
    dropPendingAnswers();
    MapsDialogTest::TearDown();
  }

  // Calls of the opener after RegisterRepair, but dialogs that came up after
  // RegisterProgramsRepair.
  int repairs_ = 0;
  // Filled by the recorder of RegisterRepair only.
  std::vector<RepairLayer> offered_;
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

TEST_F(MapInfoDlgTest, OffersTheLayerFoldersInTheOrderOfTheLayerKinds) {
  const std::filesystem::path map = dir_ / "maps/Лозен";
  // Only "004" and "000" may be offered. They are created in reverse, so the order checked below
  // can't come from the order of creation. "0000" has a digit too many, and only 000 gets a
  // SemanticData folder.
  for (const char* folder : {"004", "000", "abc", "020", "0000", "000/SemanticData"})
    std::filesystem::create_directories(map / folder);
  std::ofstream(map / "005") << "a file named like a layer kind";
  RegisterRepair();
  const std::string path = Folder("maps/Лозен");
  Repair(path);
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  ASSERT_EQ(repairs_, 1);
  // Stops the test on a different count, because the lines below index both elements.
  ASSERT_EQ(offered_.size(), 2u);
  EXPECT_EQ(offered_[0].name, LayerKindTable[0].name);
  EXPECT_EQ(offered_[0].folder, path + "000/");
  EXPECT_EQ(offered_[0].semanticFolder, path + "000/SemanticData/");
  // The second element offered is kind 4: folder "004" takes its name from entry 4 of the table,
  // not from its place in the list.
  EXPECT_EQ(offered_[1].name, LayerKindTable[4].name);
  EXPECT_EQ(offered_[1].folder, path + "004/");
  EXPECT_EQ(offered_[1].semanticFolder, path + "004/SemanticData/") << "named even when it is not there";
}

TEST_F(MapInfoDlgTest, RepairIsRefusedWithAReason) {
  // The folder exists but holds no layer folder, which sets it apart from maps/gone, which this
  // test doesn't create.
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
    // The whole vector is compared below, so a text left from the previous case would fail this
    // one.
    messages_.clear();
    Repair(c.path);
    EXPECT_EQ(messages_, (std::vector<std::string>{c.message}));
  }
  EXPECT_EQ(repairs_, 0);
}

TEST_F(MapInfoDlgTest, TheOpenMapIsNotRepaired) {
  const CMapDocument& open = NewMap("Лозен", 44238);
  RegisterProgramsRepair();
  // The map is still open here, which is the reason for the refusal.
  Repair(open.Path);
  EXPECT_EQ(repairs_, 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Картата е отворена"), std::string::npos) << messages_[0];

  // Another folder holding a copy of the same object is offered.
  const std::filesystem::path copy = dir_ / "maps/copy";
  std::filesystem::create_directories(copy);
  // Copies entry by entry, with the layer folders' contents, while the original stays open.
  // Refusal must therefore depend on the folder and not on what it holds.
  for (const auto& entry : std::filesystem::directory_iterator(open.Path))
    std::filesystem::copy(entry.path(), copy / entry.path().filename(), std::filesystem::copy_options::recursive);
  messages_.clear();
  Repair(Folder("maps/copy"));
  EXPECT_EQ(repairs_, 1) << testing::PrintToString(messages_);
}

TEST_F(MapInfoDlgTest, TheProgramsRepairDialogShowsTheLayersOfTheMap) {
  // Copies the path out of the document, since the document is closed on the next line.
  const std::string path = NewMap("Лозен", 44238).Path;
  // An open map would be refused, as the previous test shows, and no dialog would come up.
  ASSERT_TRUE(manager_->CloseDocument(true));
  RegisterLayerRepairWindow(windows_);
  QStringList layers;
  QString caption;
  // Runs while Repair is still inside its click, so the caption and the layers are read before the
  // dialog closes and are ready once Repair returns.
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
