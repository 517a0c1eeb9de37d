// Commits of several folders as one: killed at any sync point of the run, every folder opens as
// before or every one as after; a member that fails to commit takes back those committed before it.
#include "platform/db/commit_group.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "db_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "utils/sync_points.h"

namespace commit_group_test {

namespace fs = std::filesystem;

constexpr int kAdded = 3000;  // rows each member adds: several pages, so that the journals hold something

int gKillAt = 0, gReached = 0;
void KillAtChosenPoint() {
  if (++gReached == gKillAt) kill(getpid(), SIGKILL);
}

class CommitGroupTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.reset();
    // Two folders, one inside another, and a third beside: the marker goes to the folder above all.
    members_ = {folder_ / "a", folder_ / "a" / "inner", folder_ / "b"};
  }

  void Fresh() {
    for (const fs::path& f : {folder_ / "a", folder_ / "b"}) fs::remove_all(f);
    for (const fs::path& f : members_) {
      fs::create_directories(f);
      auto database = db::Database::open(f.string());
      database->createTable("T", {{"A", db::FieldType::Integer}, {"B", db::FieldType::String, 200}}, {});
      db::Table t(database, "T");
      t.open();
      addRow(t, {0, "before"});
    }
  }

  // Adds the rows to every member inside one transaction each, then commits them as a group.
  void AddAndCommit() {
    std::vector<std::shared_ptr<db::Database>> handles;
    for (const fs::path& f : members_) {
      handles.push_back(db::Database::open(f.string()));
      handles.back()->begin();
      db::Table t(handles.back(), "T");
      t.open();
      for (int i = 1; i <= kAdded; ++i) addRow(t, {i, std::string(150, 'x')});
    }
    db::CommitGroup group(members_);
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) group.commit(**it);
    group.finish();
  }

  // The rows of every member, read as a new open sees them.
  std::vector<int> Counts() {
    std::vector<int> counts;
    for (const fs::path& f : members_) {
      db::Table t(db::Database::open(f.string()), "T");
      t.open();
      counts.push_back(t.recordCount());
    }
    return counts;
  }

  std::vector<fs::path> members_;
};

TEST_F(CommitGroupTest, KilledAtAnySyncPointEveryFolderIsAsBeforeOrEveryOneCommitted) {
  const std::vector<int> before(members_.size(), 1), after(members_.size(), kAdded + 1);
  int kills = 0, asBefore = 0, asAfter = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE(at);
    Fresh();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gKillAt = at;
      sync_points::SetObserver(KillAtChosenPoint);
      AddAndCommit();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::vector<int> counts = Counts();
    if (!WIFSIGNALED(status)) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(after, counts);
      break;
    }
    ++kills;
    if (counts == before)
      ++asBefore;
    else if (counts == after)
      ++asAfter;
    else
      ADD_FAILURE() << "half a group: " << testing::PrintToString(counts);
    // What the killed group left is gone once every member was opened (a transaction's journal that
    // never reached its sync is SQLite's own, and harmless).
    for (const auto& item : fs::recursive_directory_iterator(folder_)) {
      const std::string name = item.path().filename().string();
      EXPECT_FALSE(name.starts_with("tables.sqlite-journal.") || name.starts_with("trv-commit-")) << item.path();
    }
  }
  std::cout << "kills " << kills << ": before " << asBefore << ", after " << asAfter << "\n";
  EXPECT_GT(asBefore, 0);
  EXPECT_GT(asAfter, 0);
  EXPECT_EQ(kills, asBefore + asAfter);
}

TEST_F(CommitGroupTest, AMemberThatFailsToCommitTakesBackThoseCommittedBefore) {
  Fresh();
  std::vector<std::shared_ptr<db::Database>> handles;
  for (const fs::path& f : members_) {
    handles.push_back(db::Database::open(f.string()));
    handles.back()->begin();
    db::Table t(handles.back(), "T");
    t.open();
    addRow(t, {1, "added"});
  }
  // The first member commits last; its commit fails after the other two committed.
  const int owner = 0;
  handles.front()->connection().setBeforeCommit(&owner, [] { throw std::runtime_error("disk full"); });
  {
    db::CommitGroup group(members_);
    group.commit(*handles[2]);
    group.commit(*handles[1]);
    EXPECT_THROW(group.commit(*handles[0]), std::runtime_error);
  }
  handles.front()->connection().setBeforeCommit(&owner, nullptr);
  handles.front()->rollback();
  EXPECT_EQ(std::vector<int>(members_.size(), 1), Counts());
  // Seen the same through the handles that committed.
  db::Table t(handles[2], "T");
  t.open();
  EXPECT_EQ(1, t.recordCount());
}

}  // namespace commit_group_test
