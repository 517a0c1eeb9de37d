// The batch import over a scratch folder of CAD4 files written for the tests: the order of the
// files, the skipped ones and the failed maps said, the count, the logs in the new maps, a stop on
// the first of three files and a cancel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/import/tests/cad4_contour_map.h"
#include "app/import/tests/import_test_support.h"
#include "app/import/windows/import_windows.h"
#include "app/import/windows/packet_import_dlg.h"
#include "app/shell/tests/map_document_fixture.h"
#include "app/shell/windows/shell_windows.h"
#include "utils/cp1251.h"

namespace packet_import_dlg_test {

using namespace shell_test;

class PacketImportTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    batch_ = dir_ / "batch";
    std::filesystem::create_directories(batch_);
  }
  void Cad4(const std::string& name, int count) { cad4_contour_map::Write((batch_ / name).string(), count); }
  // The logs of the maps made, by map folder order, each as text.
  std::vector<std::string> Logs() const {
    std::vector<std::string> logs;
    auto folders = MapFolders();
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
      std::ifstream in(folder / "Import.log", std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      logs.push_back(cp1251::decode(bytes.str()));
    }
    return logs;
  }
  // Runs the batch over the folder; the action runs while it goes on.
  void Run(TPacketImportDlg& dialog, const std::function<void(TPacketImportDlg&)>& during = {}) {
    dialog.show();
    dialog.edPath->setText(QString::fromStdString(batch_.string()));
    QTimer timer;
    bool done = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (done || !during || !dialog.Running || dialog.pbFile->value() <= 0) return;
      done = true;
      during(dialog);
    });
    timer.start(0);
    QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(!during || done);
  }
  std::filesystem::path batch_;
};

TEST_F(PacketImportTest, FilesComeCadFirstThenZemEachByName) {
  for (const char* name : {"b.zem", "a.ZEM", "z.cad", "m.CAD", ".hidden.cad", "x.txt"})
    std::ofstream(batch_ / name) << "HEADER\r\n";
  std::filesystem::create_directories(batch_ / "sub.cad");
  std::vector<std::string> names;
  for (const std::string& file : BatchFiles(batch_.string()))
    names.push_back(std::filesystem::path(file).filename().string());
  EXPECT_EQ((std::vector<std::string>{"m.CAD", "z.cad", "a.ZEM", "b.zem"}), names);
  EXPECT_TRUE(BatchFiles((batch_ / "missing").string()).empty());
}

TEST_F(PacketImportTest, EveryFileGetsAClosedMapWithItsLogAndTheSkippedAreNotCounted) {
  Cad4("a.cad", 3);
  Cad4("b.CAD", 2);
  import_test::WriteFile(batch_, "c.cad", "HEADER\r\nVERSION 2.5\r\nEND_HEADER\r\n");
  import_test::WriteFile(batch_, "d.cad", "HEADER\r\nVERSION 4\r\nEKATTE 68134\r\nEND_HEADER\r\n");  // no name
  import_test::WriteFile(batch_, "e.cad", "HEADER\r\nVERSION 1\r\nEND_HEADER\r\n");                  // no name either
  NewMap("Стара", 1111);
  // Through the registry, as the main window's batch command opens it.
  ShellWindows windows;
  RegisterImportWindows(windows, *manager_);
  QTimer::singleShot(0, [&] {
    TPacketImportDlg* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = dynamic_cast<TPacketImportDlg*>(widget); found && found->isVisible()) dialog = found;
    ASSERT_TRUE(dialog);
    dialog->edPath->setText(QString::fromStdString(batch_.string()));
    QTest::mouseClick(dialog->ImportBtn, Qt::LeftButton);
  });
  EXPECT_TRUE(windows.Open(Windows::kBatchImport, static_cast<QWidget*>(nullptr), *manager_));
  // The two that got no map are said, by name; the one of no kind is passed over.
  const std::string noMap = "Не са е зададен някой от основните атрибути на карата - име на обекта или ЕКАТТЕ.";
  EXPECT_EQ((std::vector<std::string>{"d.cad: " + noMap, "e.cad: " + noMap,
                                      "2 файлове импортирани успешно при пакетният импорт."}),
            messages_);
  EXPECT_FALSE(manager_->Document);
  // The old map and the two new ones; the ones without a name left nothing.
  EXPECT_EQ(3u, MapFolders().size());
  const auto logs = Logs();
  EXPECT_EQ(2, std::count_if(logs.begin(), logs.end(),
                             [](const std::string& log) { return log.find("Грешки във файла: ") == 0; }));
  int properties = 0;
  for (const auto& folder : MapFolders()) {
    if (!std::filesystem::exists(folder / "Import.log")) continue;
    CMapDocument& map = OpenMap(folder.string() + "/");
    properties += std::stoi(import_test::One(map.RegisterOf(0)->Database, "SELECT COUNT(*) FROM IMOTI"));
    manager_->CloseDocument(true);
  }
  EXPECT_EQ(5, properties);
}

TEST_F(PacketImportTest, AStopEndsOnlyTheCurrentFileWhichIsNotCounted) {
  Cad4("a.cad", 400);
  Cad4("b.cad", 2);
  Cad4("c.cad", 2);
  TPacketImportDlg dialog(nullptr, *manager_);
  Run(dialog, [this](TPacketImportDlg& d) {
    answers_.push_back(MessageBoxes::IDYES);
    QTest::mouseClick(d.Button1, Qt::LeftButton);
  });
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ("2 файлове импортирани успешно при пакетният импорт.", messages_.back());
  const auto logs = Logs();
  ASSERT_EQ(3u, logs.size());
  EXPECT_EQ(1, std::count_if(logs.begin(), logs.end(), [](const std::string& log) {
              return log.find("Импортът е прекъснат от потребителя.") != std::string::npos;
            }));
  EXPECT_FALSE(manager_->Document);
}

TEST_F(PacketImportTest, ACancelEndsTheBatchAfterTheCurrentFile) {
  Cad4("a.cad", 400);
  Cad4("b.cad", 2);
  Cad4("c.cad", 2);
  TPacketImportDlg dialog(nullptr, *manager_);
  Run(dialog, [](TPacketImportDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); });
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ("0 файлове импортирани успешно при пакетният импорт.", messages_.back());
  EXPECT_EQ(1u, Logs().size());
  EXPECT_FALSE(manager_->Document);
}

TEST_F(PacketImportTest, AMissingOrEmptyFolderIsSaid) {
  TPacketImportDlg dialog(nullptr, *manager_);
  EXPECT_FALSE(dialog.ImportBtn->isEnabled());
  Run(dialog);
  EXPECT_EQ("Не са намерени CAD файлове в посочената директория.", messages_.back());
  std::filesystem::remove_all(batch_);
  TPacketImportDlg again(nullptr, *manager_);
  Run(again);
  EXPECT_EQ("Зададеният път не е намерен.", messages_.back());
  EXPECT_TRUE(MapFolders().empty());
}

}  // namespace packet_import_dlg_test
