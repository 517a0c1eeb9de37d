// A group of commits over the C library's file calls: every call the commit makes (its journals,
// its databases, its marker, the syncs of their folders) fails in turn with an input/output error
// or a full disk, once or from then on, and every sync point in turn is a power cut that drops what
// was not synced. Each time every database is as before or every one as after, and a failure is
// reported only where every one is as before.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/commit_group.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"
#include "platform/dbfaults/map_digest.h"
#include "platform/dbfaults/tests/member_tables.h"
#include "platform/filefaults/file_faults.h"

namespace file_calls_test {

namespace fs = std::filesystem;

constexpr int kRows = 12;
constexpr const char* kDiskFailed =
    "Грешка при запис на диска: файлът ";  // rows of 150 bytes: more than a page, so that each journal holds one

class FileCallsTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/trvcalls-XXXXXX";
    root_ = mkdtemp(pattern);
    // Two folders, one inside the other, and one beside: the marker goes to the folder above them.
    members_ = {root_ / "map", root_ / "map" / "layer", root_ / "register"};
    member_tables::Make(members_);
    fs::copy(root_, kept(), fs::copy_options::recursive);
    before_ = db_faults::digestOf(root_);
    ASSERT_EQ("", Work());
    after_ = db_faults::digestOf(root_);
    ASSERT_NE(before_, after_);
    Restore();
  }
  void TearDown() override {
    file_faults::watch({});
    for (const fs::path& p : {root_, kept(), keep(), cut()}) fs::remove_all(p);
  }

  // Every member opened into the handles, its rows added inside a transaction of its own.
  void AddRows(std::vector<std::shared_ptr<db::Database>>& handles) {
    for (const fs::path& f : members_) {
      handles.push_back(db::Database::open(f.string()));
      handles.back()->begin();
      db::Table t(handles.back(), "T");
      t.open();
      for (int i = 1; i <= kRows; ++i) member_tables::Add(t, i);
    }
  }

  // Rows added to every member, then one commit group over them all; the failure, empty when none.
  std::string Work() {
    std::vector<std::shared_ptr<db::Database>> handles;
    try {
      AddRows(handles);
      db::CommitGroup group(members_);
      while (!handles.empty()) {
        group.commit(*handles.back());
        handles.pop_back();
      }
      group.finish();
      return "";
    } catch (const std::exception& e) {
      for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        try {
          if ((*it)->inTransaction()) (*it)->rollback();
        } catch (const db::DbError&) {
          // The journal stays hot: the next open of the file rolls it back.
        }
      }
      return e.what();
    }
  }

  void Restore() {
    fs::remove_all(root_);
    fs::copy(kept(), root_, fs::copy_options::recursive);
  }
  fs::path kept() const { return root_.string() + "-kept"; }
  fs::path keep() const { return root_.string() + "-keep"; }
  fs::path cut() const { return root_.string() + "-cut"; }

  // The work in a child cut by a power cut at its nth sync; the child's status from waitpid.
  int CutAt(int nth) {
    Restore();
    fs::remove_all(keep());
    fs::create_directories(keep());
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
      // Nothing of the test's own may run in the child: any way out of the work ends it.
      try {
        file_faults::watch(root_);
        file_faults::cutAtSync(nth, keep());
        _exit(Work().empty() ? 0 : 1);
      } catch (...) {
        _exit(2);
      }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }
  // Whether a group's marker stands anywhere under the root: a group died there.
  bool DeadGroup() const {
    for (const auto& item : fs::recursive_directory_iterator(root_))
      if (item.path().filename().string().starts_with("trv-commit-") && item.path().extension() == ".group")
        return true;
    return false;
  }

  fs::path root_;
  std::vector<fs::path> members_;
  db_faults::Digest before_, after_;
};

TEST_F(FileCallsTest, AFailureAtAnyFileCallLeavesEveryDatabaseAsBeforeOrEveryOneAsAfter) {
  file_faults::watch(root_);
  file_faults::reset();
  ASSERT_EQ("", Work());
  const int calls = file_faults::count();
  ASSERT_GT(calls, 20);
  const struct {
    int error;
    const char* sentence;  // how the user's message begins
  } causes[] = {
      {EIO, kDiskFailed},
      {ENOSPC, "Няма свободно място на диска: файлът "},
  };
  for (const auto& cause : causes) {
    for (const bool persistent : {false, true}) {
      int failed = 0, named = 0;
      for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::to_string(cause.error) + (persistent ? " from call " : " at call ") + std::to_string(n));
        Restore();
        // The connections stay open across the failure and the next run, as a map's do.
        std::vector<std::shared_ptr<db::Database>> open;
        for (const fs::path& f : members_) open.push_back(db::Database::open(f.string()));
        for (const auto& database : open) database->tableNames();
        file_faults::arm(file_faults::Calls::All, n, cause.error, persistent);
        const std::string failure = Work();
        const bool fired = file_faults::fired();
        file_faults::disarm();
        const db_faults::Digest found = db_faults::digestOf(root_);
        if (failure.empty()) {
          // A call whose failure the commit need not mind (a kept journal removed after the commit
          // point): the work is done whole.
          EXPECT_EQ("", db_faults::differences(found, after_));
          continue;
        }
        ASSERT_TRUE(fired) << failure;
        ++failed;
        // Where SQLite keeps no errno of the call (a journal it could not open), the cause is the
        // disk's.
        EXPECT_TRUE(failure.starts_with(cause.sentence) || failure.starts_with(kDiskFailed)) << failure;
        named += failure.starts_with(cause.sentence);
        EXPECT_NE(std::string::npos, failure.find(root_.string())) << failure;
        EXPECT_EQ("", db_faults::differences(found, before_)) << failure;
        // The disk mended: the same work succeeds.
        EXPECT_EQ("", Work());
        EXPECT_EQ("", db_faults::differences(db_faults::digestOf(root_), after_));
      }
      EXPECT_GT(failed, calls / 2) << cause.error;
      EXPECT_GT(named, failed / 2) << cause.error;
    }
  }
}

// A database whose read-write open fails once for the disk: SQLite would open it read-only, and the
// connection, which lives as long as the map, would refuse every write after the disk came back.
// The open fails naming the file instead, and the next use opens it and writes.
TEST_F(FileCallsTest, AReadWriteOpenThatFailedOnceIsNoReadOnlyConnection) {
  file_faults::watch(root_);
  file_faults::arm(file_faults::Calls::All, 1, EIO, false);
  const auto database = db::Database::open(members_.front().string());
  try {
    database->tableNames();
    ADD_FAILURE() << "the open went through";
  } catch (const db::DbWriteError& e) {
    EXPECT_EQ(
        "Грешка при запис на диска: файлът " + (members_.front() / "tables.sqlite").string() + " не може да се запише.",
        std::string(e.what()));
  }
  EXPECT_TRUE(file_faults::fired());
  file_faults::disarm();
  db::Table t(database, "T");
  t.open();
  member_tables::Add(t, 100);
  EXPECT_EQ(2, t.recordCount());
}

// A power cut as SQLite's crash tests make it: at each sync point of the work in turn, every
// write not yet synced and every change of a folder not yet synced is dropped. The databases
// opened afterwards are every one as before or every one as after.
TEST_F(FileCallsTest, APowerCutAtAnySyncPointLeavesEveryDatabaseAsBeforeOrEveryOneAsAfter) {
  int cuts = 0, asBefore = 0, asAfter = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE("cut at sync " + std::to_string(at));
    const int status = CutAt(at);
    ASSERT_NE(-1, status);
    const db_faults::Digest found = db_faults::digestOf(root_);
    if (!WIFSIGNALED(status)) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ("", db_faults::differences(found, after_));
      break;
    }
    ASSERT_EQ(SIGKILL, WTERMSIG(status));
    ++cuts;
    if (found == before_)
      ++asBefore;
    else if (found == after_)
      ++asAfter;
    else
      ADD_FAILURE() << "neither before nor after:\n" << db_faults::differences(found, before_);
  }
  // The last sync is the commit point's: every cut before it finds the map as before.
  EXPECT_GT(cuts, 10);
  EXPECT_EQ(cuts, asBefore);
  EXPECT_EQ(0, asAfter);
}

// The recovery of a group killed before its end fails at each sync of a folder in turn: the open
// that recovers reports the failure naming a file under the maps, and once the disk is mended the
// next open finds every database as before.
TEST_F(FileCallsTest, ARecoveryWhoseFolderSyncFailsReportsItAndTheNextOpenFinishesIt) {
  int dead = 0, failed = 0;
  for (int at = 1;; ++at) {
    const int status = CutAt(at);
    ASSERT_NE(-1, status);
    if (!WIFSIGNALED(status)) break;
    if (!DeadGroup()) continue;
    ++dead;
    fs::remove_all(cut());
    fs::copy(root_, cut(), fs::copy_options::recursive);
    for (int n = 1;; ++n) {
      SCOPED_TRACE("cut at sync " + std::to_string(at) + ", folder sync " + std::to_string(n) + " fails");
      fs::remove_all(root_);
      fs::copy(cut(), root_, fs::copy_options::recursive);
      file_faults::watch(root_);
      file_faults::arm(file_faults::Calls::FolderSyncs, n, EIO, false);
      std::string failure;
      try {
        db_faults::digestOf(root_);
      } catch (const std::exception& e) {
        failure = e.what();
      }
      const bool fired = file_faults::fired();
      file_faults::disarm();
      file_faults::watch({});
      if (!fired) {
        EXPECT_EQ("", failure);
        break;
      }
      ++failed;
      EXPECT_TRUE(failure.starts_with(kDiskFailed)) << failure;
      EXPECT_NE(std::string::npos, failure.find(root_.string())) << failure;
      EXPECT_EQ("", db_faults::differences(db_faults::digestOf(root_), before_));
      EXPECT_FALSE(DeadGroup());
    }
  }
  EXPECT_GT(dead, 0);
  EXPECT_GE(failed, dead);
}

// The first member of a group fails to commit, so that no member has anything to take back, and the
// disk refuses the removal of the group's marker or the sync that makes the removal last. The marker
// names nothing left to roll back but must not stay for good: the next open of a member removes it
// (or syncs its folder again) and finds every database as before.
TEST_F(FileCallsTest, AMarkerLeftByAGroupWithNothingToTakeBackIsRemovedAtTheNextOpen) {
  const auto isRoot = [this](const std::string& path) {
    std::error_code ec;
    return fs::equivalent(path, root_, ec);
  };
  const struct {
    file_faults::Calls kind;
    const char* what;
  } cases[] = {{file_faults::Calls::Removals, "the removal"}, {file_faults::Calls::FolderSyncs, "the folder's sync"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restore();
    file_faults::watch(root_);
    // The marker's calls and those of the folder that holds it.
    file_faults::setFilter(
        [isRoot](const std::string& path) { return path.find("/trv-commit-") != std::string::npos || isRoot(path); });
    std::string failure;
    {
      std::vector<std::shared_ptr<db::Database>> handles;
      AddRows(handles);
      const int owner = 0;
      handles.back()->connection().setBeforeCommit(&owner, [&c] {
        file_faults::arm(c.kind, 1, EIO, true);
        throw std::runtime_error("disk full");
      });
      try {
        db::CommitGroup group(members_);
        for (auto it = handles.rbegin(); it != handles.rend(); ++it) group.commit(**it);
        group.finish();
      } catch (const std::exception& e) {
        failure = e.what();
      }
      file_faults::disarm();
      handles.back()->connection().setBeforeCommit(&owner, nullptr);
      for (const auto& handle : handles) handle->rollback();
    }
    EXPECT_EQ("disk full", failure);
    EXPECT_TRUE(file_faults::fired());
    EXPECT_EQ(c.kind == file_faults::Calls::Removals, DeadGroup());
    file_faults::reset();
    EXPECT_EQ("", db_faults::differences(db_faults::digestOf(root_), before_));
    EXPECT_FALSE(DeadGroup());
    // The removal is made to last: the folder that held the marker is synced.
    EXPECT_GT(file_faults::count(file_faults::Calls::FolderSyncs), 0);
    file_faults::setFilter(nullptr);
    file_faults::watch({});
  }
}

}  // namespace file_calls_test
