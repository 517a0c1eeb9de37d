// A write that fails in a transaction (a full disk, an input/output failure, memory run out) breaks
// the transaction until its owner's rollback: nothing after it runs in autocommit, every database
// is as before, the user reads one Bulgarian sentence naming the file, and the same work succeeds
// once the disk has room again. Swept over every write, sync and allocation of the work,
// as SQLite tests itself, and once on a real file system that fills up.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/commit_group.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"
#include "platform/dbfaults/fault_vfs.h"
#include "platform/dbfaults/map_digest.h"
#include "platform/dbfaults/small_tmpfs.h"
#include "platform/dbfaults/tests/member_tables.h"

namespace full_disk_test {

namespace fs = std::filesystem;

// Before any connection of the process opens.
const bool kFaultsInstalled = db_faults::install();

constexpr int kRows = 60;  // a few pages, so that the journal and the file both take several writes

class FullDiskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kFaultsInstalled);
    char pattern[] = "/tmp/trvfull-XXXXXX";
    root_ = mkdtemp(pattern);
    member_tables::Make({root_ / "a", root_ / "b"});
  }
  void TearDown() override {
    db_faults::disarm();
    fs::remove_all(root_);
  }

  static void Add(db::Table& t, int a) { member_tables::Add(t, a); }

  // As the import does it: each database in a transaction of its own with a savepoint inside,
  // rows whose failure is noted and passed over, and one commit group over both. The first
  // failure, empty when none.
  std::string Work() {
    std::vector<std::shared_ptr<db::Database>> handles;
    std::string failure;
    try {
      for (const char* name : {"a", "b"}) {
        handles.push_back(db::Database::open((root_ / name).string()));
        handles.back()->begin();
        handles.back()->begin();
        db::Table t(handles.back(), "T");
        t.open();
        for (int i = 1; i <= kRows; ++i) {
          try {
            Add(t, i);
          } catch (const db::DbError& e) {
            if (failure.empty()) failure = e.what();
          }
        }
        handles.back()->commit();
      }
      db::CommitGroup group({root_ / "a", root_ / "b"});
      for (auto it = handles.rbegin(); it != handles.rend(); ++it) group.commit(**it);
      group.finish();
      handles.clear();
      return failure;
    } catch (const db::DbError& e) {
      if (failure.empty()) failure = e.what();
    }
    // A rollback that cannot write (the fault persists) leaves its journal hot: the next open
    // of the file finishes it.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
      while ((*it)->inTransaction()) {
        try {
          (*it)->rollback();
        } catch (const db::DbError&) {
        }
      }
    return failure.empty() ? "(a failure without a text)" : failure;
  }

  // Copies of the databases as they were before the work, to start each step from.
  void Keep() { fs::copy(root_, kept(), fs::copy_options::recursive); }
  void Restore() {
    for (const char* name : {"a", "b"}) {
      fs::remove_all(root_ / name);
      fs::copy(kept() / name, root_ / name, fs::copy_options::recursive);
    }
  }
  fs::path kept() const { return root_.string() + "-kept"; }

  fs::path root_;
};

struct Case {
  db_faults::Op op;
  int rc;
  const char* sentence;  // the start of what the user reads
};

// Every write, sync and allocation of the work in turn fails, and every later one of its
// kind with it: each time both databases are as before, the failure is the one sentence of the
// cause naming a file of the map, and the same work then succeeds and leaves what a run that never
// failed leaves.
TEST_F(FullDiskTest, AFailureAtAnyWriteLeavesEveryDatabaseAsBeforeAndTheNextRunWhole) {
  const db_faults::Digest before = db_faults::digestOf(root_);
  Keep();
  ASSERT_EQ("", Work());
  const db_faults::Digest whole = db_faults::digestOf(root_);
  ASSERT_NE(before, whole);
  const Case cases[] = {
      {db_faults::Op::Write, SQLITE_FULL, "Няма свободно място на диска: файлът "},
      {db_faults::Op::Write, SQLITE_IOERR_WRITE, "Грешка при запис на диска: файлът "},
      {db_faults::Op::Sync, SQLITE_IOERR_FSYNC, "Грешка при запис на диска: файлът "},
      {db_faults::Op::Allocation, SQLITE_NOMEM, "Няма достатъчно памет: файлът "},
  };
  for (const Case& c : cases) {
    // The calls the whole work makes.
    Restore();
    db_faults::reset();
    ASSERT_EQ("", Work());
    const int calls = db_faults::count(c.op);
    ASSERT_GT(calls, 0) << static_cast<int>(c.op);
    // Allocations are many: every one of the first, then a spread over the rest.
    const int stride = c.op == db_faults::Op::Allocation ? std::max(1, calls / 150) : 1;
    int failed = 0;
    for (int n = 1; n <= calls; n += n < 50 ? 1 : stride) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " at " + std::to_string(n));
      Restore();
      // The connections stay open across the failure and the next run, as a map's do.
      const auto a = db::Database::open((root_ / "a").string()), b = db::Database::open((root_ / "b").string());
      a->tableNames(), b->tableNames();
      db_faults::arm(c.op, n, c.rc);
      const std::string failure = Work();
      const bool fired = db_faults::fired();
      db_faults::disarm();
      if (!fired) continue;
      if (failure.empty()) {
        // A failure SQLite absorbs (a journal it need not keep) leaves the whole work done.
        EXPECT_EQ("", db_faults::differences(db_faults::digestOf(root_), whole));
        continue;
      }
      ++failed;
      EXPECT_EQ(0u, failure.rfind(c.sentence, 0)) << failure;
      EXPECT_NE(std::string::npos, failure.find(root_.string())) << failure;
      EXPECT_EQ(std::string::npos, failure.find('\n')) << failure;
      EXPECT_EQ("", db_faults::differences(db_faults::digestOf(root_), before));
      // Room again: the same work on the same open connections.
      EXPECT_FALSE(a->connection().broken() || b->connection().broken());
      EXPECT_EQ("", Work());
      EXPECT_EQ("", db_faults::differences(db_faults::digestOf(root_), whole));
    }
    EXPECT_GT(failed, 0) << static_cast<int>(c.op);
  }
  fs::remove_all(kept());
}

// A failure inside a savepoint, whether SQLite ended the transaction by itself or took back only
// the statement: every later statement, savepoint and commit fails with the first error, the
// savepoint's rollback mends nothing, the owner's commit fails too, and only the owner's rollback
// mends the connection. Nothing after the failure reaches the file, nor the owner's row before it.
TEST_F(FullDiskTest, AStatementAfterABrokenWriteFailsWithTheFirstErrorUntilTheOwnersRollback) {
  const Case cases[] = {
      {db_faults::Op::Write, SQLITE_FULL, ""},
      {db_faults::Op::Write, SQLITE_IOERR_WRITE, ""},
      {db_faults::Op::Allocation, SQLITE_NOMEM, ""},
  };
  int ended = 0, kept = 0;
  for (const Case& c : cases) {
    for (int n = 1; n <= 400; ++n) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " at " + std::to_string(n));
      auto database = db::Database::open((root_ / "a").string());
      db::Connection& connection = database->connection();
      database->begin();
      db::Table t(database, "T");
      t.open();
      Add(t, 1);  // the owner's row, before the savepoint
      database->begin();
      db_faults::arm(c.op, n, c.rc);
      std::string first;
      // Rows, and statements prepared afresh, whose failure for memory SQLite survives.
      for (int i = 2; i <= kRows && first.empty(); ++i) {
        try {
          Add(t, i);
          connection.execute("UPDATE T SET B = B WHERE A = " + std::to_string(i));
        } catch (const db::DbError& e) {
          first = e.what();
        }
      }
      db_faults::disarm();
      if (first.empty()) {
        database->rollback();
        database->rollback();
        break;  // past the last call of the kind
      }
      ASSERT_TRUE(connection.broken()) << first;
      const auto fails = [&](const std::function<void()>& work, const char* what) {
        try {
          work();
          ADD_FAILURE() << what << " went through";
        } catch (const db::DbError& e) {
          EXPECT_EQ(first, e.what()) << what;
        }
      };
      fails([&] { Add(t, 1000); }, "a row");
      fails([&] { connection.execute("INSERT INTO T (A) VALUES (1001)"); }, "a statement");
      fails([&] { database->begin(); }, "a savepoint");
      fails([&] { database->commit(); }, "a commit");
      const bool transactionEnded = sqlite3_get_autocommit(connection.handle()) != 0;
      ++(transactionEnded ? ended : kept);
      database->rollback();  // the savepoint's owner
      EXPECT_TRUE(connection.broken());
      fails([&] { database->commit(); }, "the owner's commit");
      database->rollback();
      EXPECT_FALSE(connection.broken());
      EXPECT_FALSE(database->inTransaction());
      t.close();
      const db_faults::Digest digest = db_faults::digestOf(root_);
      EXPECT_EQ(1u, digest.at("a/T").size());
      // The owner's row again, for the next step.
      db::Table clean(database, "T");
      clean.open();
      connection.execute("DELETE FROM T WHERE A <> 0");
    }
  }
  EXPECT_GT(ended, 0);
  EXPECT_GT(kept, 0);
}

// A real file system that fills up: a small tmpfs, mounted where the machine lets this process.
TEST_F(FullDiskTest, ARealFullFileSystemLeavesTheDatabaseAsBefore) {
  const db_faults::SmallTmpfs small(root_ / "small", 256);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  const fs::path map = small.path() / "map";
  fs::create_directories(map);
  std::string failure;
  {
    auto database = db::Database::open(map.string());
    database->createTable("T", {{"A", db::FieldType::Integer}, {"B", db::FieldType::String, 200}}, {});
    db::Table t(database, "T");
    t.open();
    Add(t, 0);
    const db_faults::Digest before = db_faults::digestOf(map);
    // About 40 KB left: the transaction below needs far more.
    small.fillLeaving(40);
    database->begin();
    for (int i = 1; i <= 2000 && failure.empty(); ++i) {
      try {
        Add(t, i);
      } catch (const db::DbError& e) {
        failure = e.what();
      }
    }
    try {
      database->commit();
    } catch (const db::DbError& e) {
      if (failure.empty()) failure = e.what();
    }
    if (database->inTransaction()) database->rollback();
    EXPECT_EQ(0u, failure.rfind("Няма свободно място на диска: файлът " + (map / "tables.sqlite").string(), 0))
        << failure;
    EXPECT_EQ("", db_faults::differences(db_faults::digestOf(map), before));
    // Room again: the same transaction on the same handle commits.
    small.empty();
    t.close();
    database->begin();
    db::Table again(database, "T");
    again.open();
    for (int i = 1; i <= 100; ++i) Add(again, i);
    EXPECT_NO_THROW(database->commit());
    EXPECT_EQ(101, again.recordCount());
  }
}

// A file system out of entries is full too: the table file that cannot be made, and the journal
// that a write cannot make, are the disk-full sentence naming the table file, no missing database;
// the write leaves the table as it was and its transaction broken until the rollback.
TEST_F(FullDiskTest, AFileSystemOutOfEntriesIsAFullDisk) {
  bool made = false, written = false;
  for (int files = 2; files <= 8 && !written; ++files) {
    SCOPED_TRACE(std::to_string(files) + " entries");
    const db_faults::SmallTmpfs small(root_ / ("entries" + std::to_string(files)), 1024, files);
    if (!small.mounted()) GTEST_SKIP() << small.reason();
    const fs::path map = small.path() / "map";
    fs::create_directories(map);
    const std::string sentence =
        "Няма свободно място на диска: файлът " + (map / "tables.sqlite").string() + " не може да се запише.";
    auto database = db::Database::open(map.string());
    try {
      database->createTable("T", {{"A", db::FieldType::Integer}, {"B", db::FieldType::String, 200}}, {});
    } catch (const db::DbWriteError& e) {
      EXPECT_EQ(sentence, e.what());
      EXPECT_FALSE(made) << "a table file made before needs no more entries";
      continue;
    }
    made = true;
    db::Table t(database, "T");
    t.open();
    database->begin();
    try {
      Add(t, 1);
      database->commit();
      continue;
    } catch (const db::DbWriteError& e) {
      EXPECT_EQ(sentence, e.what());
    }
    written = true;
    EXPECT_TRUE(database->connection().broken());
    database->rollback();
    EXPECT_FALSE(database->connection().broken());
    EXPECT_EQ(0, t.recordCount());
  }
  EXPECT_TRUE(made);
  EXPECT_TRUE(written);
}

}  // namespace full_disk_test
