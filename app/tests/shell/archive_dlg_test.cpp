// The map archive and restore driven from the main window over real map folders: round trips, stops
// both ways, failures that keep the old archive, crafted archives and restores that are refused.
#include <gtest/gtest.h>
#include <zip.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "app/core/base/config/config.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/about_dlg.h"
#include "app/gui/shell/archive_dlg.h"
#include "archive_runs.h"
#include "platform/dbfaults/small_tmpfs.h"

namespace archive_dlg_test {

namespace fs = std::filesystem;
using shell_test::ArchiveTest;
using shell_test::Contents;
using shell_test::WhenShown;

std::string Bytes(const fs::path& file) { return Contents(file.parent_path())[file.filename().string()]; }

class ArchiveDlgTest : public ArchiveTest {
protected:
  void Craft(const fs::path& archive, const std::map<std::string, std::string>& entries) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries)
      ASSERT_GE(zip_file_add(zip, name.c_str(), zip_source_buffer(zip, bytes.data(), bytes.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(zip), 0);
  }
};

TEST_F(ArchiveDlgTest, AMapComesBackByNameAndBytesRegisteredAndOpened) {
  const fs::path archive = archives_ / "sofia.2004.sqx";
  Archive(archive);
  EXPECT_TRUE(Said("Архивирането завършено успешно")) << testing::PrintToString(messages_);
  ASSERT_NE(window_->Document, nullptr) << "the map is open again";
  EXPECT_EQ(window_->Document->Path, mapFolder_);
  const std::size_t known = config_->Maps.size();

  messages_.clear();
  Restore(archive);
  const std::string restored = config_->MapsRootPath + "sofia/";
  EXPECT_TRUE(Said("Резархивирането завършено успешно")) << testing::PrintToString(messages_);
  ASSERT_EQ(config_->Maps.size(), known + 1);
  EXPECT_EQ(config_->Maps.back()->Path, restored);
  EXPECT_EQ(config_->Maps.back()->Name, "Архивна карта");
  ASSERT_NE(window_->Document, nullptr);
  EXPECT_EQ(window_->Document->Path, restored) << "the main window opened the restored map";
  CConfig saved(config_->ProgramFolder());
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.Maps.back()->Path, restored) << "the configuration file holds it";
  const auto back = ClosedMap(restored);
  EXPECT_EQ(back, Contents(mapFolder_));
  EXPECT_GT(back.size(), 3u);

  // The same archive again is refused: the folder exists, the map is not registered twice.
  messages_.clear();
  Restore(archive);
  EXPECT_TRUE(Said("вече съществува")) << testing::PrintToString(messages_);
  EXPECT_EQ(config_->Maps.size(), known + 1);
  EXPECT_EQ(Contents(restored), back);
}

// What a restore cut short left under its name is taken back by the next restore of the archive: the
// folder it was filling, and the map it had moved into place before the known maps named it. A
// folder of that name without the marker is another's, and the restore is refused.
TEST_F(ArchiveDlgTest, ARestoreTakesBackWhatAnEarlierOneLeftAndNoOtherFolder) {
  const fs::path archive = archives_ / "left.sqx";
  Archive(archive);
  const auto original = ClosedMap(mapFolder_);
  window_->SetDocument(&OpenMap(mapFolder_), true);
  const fs::path target = config_->MapsRootPath + "left";
  const fs::path filling = target.string() + CMapDocument::kRestoreFolderSuffix;
  const struct Case {
    const char* what;
    fs::path folder;
    const char* marker;
    bool restored;
  } cases[] = {
      {"the folder being filled", filling, nullptr, true},
      {"the map moved into place, not yet known", target, CMapDocument::kUnregisteredMarker, true},
      {"a folder of another", target, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(c.folder / "000");
    std::ofstream(c.folder / "000" / "CH.db") << "половин";
    if (c.marker) std::ofstream(c.folder / c.marker);
    const auto left = Contents(c.folder);
    const std::size_t known = config_->Maps.size();
    messages_.clear();
    Restore(archive);
    EXPECT_EQ(Said("Резархивирането завършено успешно"), c.restored) << testing::PrintToString(messages_);
    EXPECT_FALSE(fs::exists(filling));
    if (c.restored) {
      EXPECT_EQ(config_->Maps.size(), known + 1);
      EXPECT_EQ(ClosedMap(target.string() + "/"), original);
      config_->RemoveMap(config_->Maps.back().get());
      window_->SetDocument(&OpenMap(mapFolder_), true);
    } else {
      EXPECT_TRUE(Said("вече съществува")) << testing::PrintToString(messages_);
      EXPECT_EQ(config_->Maps.size(), known);
      EXPECT_EQ(Contents(target), left);
    }
    fs::remove_all(target);
  }
}

TEST_F(ArchiveDlgTest, AStopEndsEitherRunAndLeavesNothingHalfMade) {
  const fs::path archive = archives_ / "map.sqx";
  Archive(archive);
  const std::string complete = Bytes(archive);
  for (const int stopAt : {1, 2, 3}) {
    SCOPED_TRACE(stopAt);
    messages_.clear();
    Archive(archive, stopAt);
    EXPECT_TRUE(Said("Архивирането е прекъснато от потребителя")) << testing::PrintToString(messages_);
    EXPECT_EQ(Bytes(archive), complete) << "the old archive stays";
    EXPECT_FALSE(fs::exists(archive.string() + ".part"));
    ASSERT_NE(window_->Document, nullptr);
    EXPECT_EQ(window_->Document->Path, mapFolder_) << "reopened after the stop";

    messages_.clear();
    const std::size_t known = config_->Maps.size();
    Restore(archive, stopAt);
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    EXPECT_FALSE(fs::exists(config_->MapsRootPath + "map")) << "the folder made is removed";
    EXPECT_EQ(config_->Maps.size(), known);
    EXPECT_EQ(window_->Document->Path, mapFolder_) << "the open map stays";
  }
}

TEST_F(ArchiveDlgTest, AFailedArchiveKeepsTheOldOne) {
  const fs::path archive = archives_ / "map.sqx";
  std::ofstream(archive) << "старият архив";
  fs::create_directories(archive.string() + ".part");  // nowhere to write the new one
  Archive(archive);
  EXPECT_TRUE(Said("Грешка при архивиране (")) << testing::PrintToString(messages_);
  EXPECT_EQ(Bytes(archive), "старият архив");
  ASSERT_NE(window_->Document, nullptr) << "the map is open again after a failure too";
  EXPECT_EQ(window_->Document->Path, mapFolder_);
}

// A disk that fills up under the new archive: the user reads why, with the archive's name, and
// the old archive stays.
TEST_F(ArchiveDlgTest, AnArchiveOnAFullDiskSaysWhyAndKeepsTheOldOne) {
  const db_faults::SmallTmpfs small(dir_ / "small", 64);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  const fs::path archive = small.path() / "map.sqx";
  std::ofstream(archive) << "старият архив";
  small.fillLeaving(0);
  Archive(archive);
  EXPECT_TRUE(Said("Грешка при архивиране (3003)\nНяма свободно място на диска: файлът " + archive.string() +
                   " не може да се запише."))
      << testing::PrintToString(messages_);
  EXPECT_EQ(Bytes(archive), "старият архив");
}

// A disk that fills up under a restored map, at several levels of room left: the user reads why,
// with the map's folder, which is removed, and no map is registered; with room again the same
// archive comes back whole.
TEST_F(ArchiveDlgTest, ARestoreOnAFullDiskSaysWhyAndLeavesNoFolder) {
  const fs::path archive = archives_ / "full.sqx";
  Archive(archive);
  ASSERT_TRUE(Said("Архивирането завършено успешно")) << testing::PrintToString(messages_);
  const auto original = ClosedMap(mapFolder_);
  window_->SetDocument(&OpenMap(mapFolder_), true);
  const db_faults::SmallTmpfs small(dir_ / "small", 1024);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  config_->MapsRootPath = small.path().string() + "/";
  const fs::path target = small.path() / "full";
  const std::size_t known = config_->Maps.size();
  for (const int left : {0, 8, 64}) {
    SCOPED_TRACE(std::to_string(left) + " KB left");
    small.fillLeaving(left);
    messages_.clear();
    Restore(archive);
    EXPECT_EQ(messages_,
              std::vector<std::string>{"Грешка при резархивиране (3006)\nНяма свободно място на диска: файлът " +
                                       target.string() + " не може да се запише."});
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(config_->Maps.size(), known);
    ASSERT_NE(window_->Document, nullptr);
    EXPECT_EQ(window_->Document->Path, mapFolder_) << "the open map stays";
    small.empty();
  }
  messages_.clear();
  Restore(archive);
  EXPECT_TRUE(Said("Резархивирането завършено успешно")) << testing::PrintToString(messages_);
  EXPECT_EQ(config_->Maps.size(), known + 1);
  EXPECT_EQ(ClosedMap(target.string() + "/"), original);
}

TEST_F(ArchiveDlgTest, RestoresThatCannotGiveAMapAreRefused) {
  const fs::path outside = dir_ / "maps" / "evil.txt";
  struct Case {
    const char* what;
    std::string file;
    std::map<std::string, std::string> entries;
    const char* said;
    bool folderStays;
  };
  const Case cases[] = {
      {"a parent step", "up.sqx", {{"Map.tvm", "x"}, {"../evil.txt", "x"}}, "Грешка при резархивиране (", false},
      {"an absolute name", "abs.sqx", {{"Map.tvm", "x"}, {outside.string(), "x"}}, "Грешка при резархивиране (", false},
      {"no attribute file", "bare.sqx", {{"000/CH.db", "x"}}, "не е намерен tvm файл", true},
      {"unreadable attributes", "bad.sqx", {{"Map.tvm", "( Name=незатворен"}}, "е невалиден или недостъпен", true},
      {"attributes that are no map", "zone.sqx", {{"Map.tvm", "( Zona=4;\n"}}, "", true},
      {"no name before the dot", ".sqx", {{"Map.tvm", "x"}}, "не се получава папка", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path archive = archives_ / c.file;
    Craft(archive, c.entries);
    messages_.clear();
    const std::size_t known = config_->Maps.size();
    Restore(archive);
    EXPECT_TRUE(Said(c.said)) << testing::PrintToString(messages_);
    EXPECT_FALSE(Said("Резархивирането завършено успешно")) << testing::PrintToString(messages_);
    EXPECT_EQ(config_->Maps.size(), known);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
    const fs::path target = config_->MapsRootPath + fs::path(c.file).stem().string();
    if (!fs::path(c.file).stem().string().empty()) {
      EXPECT_EQ(fs::exists(target), c.folderStays);
    }
    ASSERT_NE(window_->Document, nullptr);
    EXPECT_EQ(window_->Document->Path, mapFolder_) << "nothing else is opened";
  }
}

TEST_F(ArchiveDlgTest, AboutShowsTheProgramVersion) {
  window_->VersionText = "3.1.4.15";
  QString shown;
  WhenShown<TAboutDlg> look([&shown](TAboutDlg& dialog) {
    shown = dialog.lbVersion->text();
    dialog.accept();
  });
  window_->Action("acAbout")->trigger();
  EXPECT_EQ(shown.toStdString(), "3.1.4.15");
}

}  // namespace archive_dlg_test
