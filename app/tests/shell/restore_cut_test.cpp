// A map restored from an archive by the menu's dialog, with the power cut at every sync of the files
// under the test's folder (the restored map's, the configuration's): after each cut the restored map
// is either not known and the same restore from the menu goes through again, or known, whole, and
// takes a redaction.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QLineEdit>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "app/core/base/config/config.h"
#include "app/core/document/map_document.h"
#include "app/tests/shell/archive_runs.h"
#include "platform/dbfaults/loop_disk.h"
#include "platform/filefaults/file_faults.h"

namespace restore_cut_test {

namespace fs = std::filesystem;

class RestoreCutTest : public shell_test::ArchiveTest {
protected:
  void TearDown() override {
    file_faults::watch({});
    fs::remove_all(keep());
    ArchiveTest::TearDown();
  }
  fs::path keep() const { return dir_.string() + "-keep"; }

  // The restore in a child cut at its nth sync; true when the cut came.
  bool CutAt(int nth, const fs::path& archive) {
    fs::remove_all(keep());
    fs::create_directories(keep());
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      file_faults::watch(dir_);
      file_faults::cutAtSync(nth, keep());
      // The menu's dialog run by its own action, unshown: the child of a fork has none of the
      // threads that painting waits for.
      TArchiveDlg dialog(window_.get(), false, *config_, *manager_);
      dialog.edFile->setText(QString::fromStdString(archive.string()));
      dialog.acArchive->trigger();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return false;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    return true;
  }

  // The map opened, a polygon placed in a redaction of its cadastre and the redaction applied.
  void Redact(const std::string& folder) {
    messages_.clear();
    CMapDocument& map = OpenMap(folder);
    ASSERT_TRUE(map.SetCurrentLayer(0, true) && map.BeginRedaction({-100, -100, 1000, 1000}));
    EXPECT_NE(0, shell_test::PlacePolygon(*map.CurrentLayer, {10, 10}, 5, 5, 1, 1));
    EXPECT_TRUE(map.ApplyRedaction());
    EXPECT_EQ(std::vector<std::string>{}, messages_);
  }
};

TEST_F(RestoreCutTest, ARestoreCutAtAnySyncLeavesNoKnownMapOrAWholeOne) {
  const fs::path archive = archives_ / "cut.sqx";
  Archive(archive);
  ASSERT_TRUE(Said("Архивирането завършено успешно")) << testing::PrintToString(messages_);
  const auto original = ClosedMap(mapFolder_);
  const std::string target = config_->MapsRootPath + "cut/";
  ASSERT_TRUE(config_->Save());
  int cuts = 0, unknown = 0, whole = 0;
  for (;; ++cuts) {
    SCOPED_TRACE("cut at sync " + std::to_string(cuts + 1));
    if (!CutAt(cuts + 1, archive)) break;
    CConfig saved(config_->ProgramFolder());
    ASSERT_TRUE(saved.Load());
    if (saved.FindOpenMap(target)) {
      ++whole;
      // Opened, the known map holds the archive's files alone.
      OpenMap(target);
      EXPECT_EQ(original, ClosedMap(target));
      Redact(target);
      manager_->CloseDocument(true);
    } else {
      ++unknown;
      messages_.clear();
      Restore(archive);
      EXPECT_TRUE(Said("Резархивирането завършено успешно")) << testing::PrintToString(messages_);
      EXPECT_EQ(original, ClosedMap(target));
      EXPECT_FALSE(fs::exists(config_->MapsRootPath + "cut" + CMapDocument::kRestoreFolderSuffix));
      Redact(target);
      manager_->CloseDocument(true);
    }
    // Back to the state before the restore: the map folder gone, the configuration without it.
    fs::remove_all(target);
    config_->RemoveMap(config_->FindOpenMap(target));
    ASSERT_TRUE(config_->Save());
  }
  std::cout << "syncs cut " << cuts << ": not known " << unknown << ", whole " << whole << "\n";
  EXPECT_GT(unknown, 0);
  EXPECT_GT(whole, 0);
}

// On a real ext4 whose power goes right after the restore and the close of the map it opened: the
// map comes back whole and takes a redaction.
TEST_F(RestoreCutTest, ARestoreOnARealExt4SurvivesAPowerCutAfterIt) {
  db_faults::Ext4Disk disk(dir_);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const fs::path archive = archives_ / "ext4.sqx";
  Archive(archive);
  const auto original = ClosedMap(mapFolder_);
  config_->MapsRootPath = (disk.path() / "maps").string() + "/";
  fs::create_directories(disk.path() / "maps");
  messages_.clear();
  Restore(archive);
  ASSERT_TRUE(Said("Резархивирането завършено успешно")) << testing::PrintToString(messages_);
  const std::string target = config_->MapsRootPath + "ext4/";
  manager_->CloseDocument(true);
  ASSERT_TRUE(disk.PowerCut()) << "the file system could not be shut down and mounted again";
  OpenMap(target);
  EXPECT_EQ(original, ClosedMap(target));
  Redact(target);
  manager_->CloseDocument(true);
}

}  // namespace restore_cut_test
