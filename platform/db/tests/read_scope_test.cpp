// The read transaction of an interactive read, against a second connection on the same file that
// stands for another workstation: while the scope is open the reads see one state of the file and
// the other's commits wait; it ends with the scope, also on an exception; inside a write
// transaction or another scope it is nothing; a write inside it waits for the other's lock as a
// write outside would.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include "db_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/read_scope.h"

using db::FieldType;
using db::ReadScope;
using db::Table;
using db::Value;

namespace read_scope_test {

constexpr int kRows = 3;

class ReadScopeTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    db_->createTable("T", {{"ID", FieldType::AutoInc}, {"Info", FieldType::Integer}},
                     {{"", {"ID"}, true, true}, {"ByInfo", {"Info"}, false, true}});
    table_ = std::make_unique<Table>(db_, "T");
    table_->open();
    for (int i = 1; i <= kRows; ++i) addRow(*table_, {Value(), i});
    ASSERT_EQ(sqlite3_open_v2((folder_ / "tables.sqlite").c_str(), &other_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  }
  void TearDown() override {
    sqlite3_close_v2(other_);
    table_.reset();
    DbTest::TearDown();
  }

  // The other workstation's write of one row, committed at once; its SQLite result code.
  int otherInserts() {
    return sqlite3_exec(other_, "INSERT INTO T (Info) SELECT max(Info) + 1 FROM T", nullptr, nullptr, nullptr);
  }

  int otherCounts() {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(other_, "SELECT count(*) FROM T", -1, &s, nullptr);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  }

  // The rows as this process reads them now, through a search (which always asks the file).
  int rows() {
    table_->refresh();
    return table_->recordCount();
  }

  std::unique_ptr<Table> table_;
  sqlite3* other_ = nullptr;
};

TEST_F(ReadScopeTest, ReadsInsideSeeOneStateAndOtherWritersGoOnOnceTheScopeEnds) {
  {
    const ReadScope read(*db_);
    EXPECT_TRUE(table_->findKey({2}));
    EXPECT_FALSE(db_->inTransaction()) << "a read scope is no transaction for the callers";
    // The shared lock held for the whole scope keeps the other's commit out.
    EXPECT_EQ(otherInserts(), SQLITE_BUSY);
    EXPECT_EQ(rows(), kRows);
    EXPECT_TRUE(table_->findKey({3}));
  }
  EXPECT_EQ(otherInserts(), SQLITE_OK);
  EXPECT_EQ(rows(), kRows + 1);
  // Without a scope each statement takes its own lock: the other's commit goes in between.
  EXPECT_TRUE(table_->findKey({1}));
  EXPECT_EQ(otherInserts(), SQLITE_OK);
  EXPECT_EQ(rows(), kRows + 2);
}

// Registers keep what they read for the transaction of its number: a connection opened again on
// the folder must not give a number an earlier connection gave, or the copy of a closed map's run
// would pass for the next map's.
TEST_F(ReadScopeTest, ATransactionsNumberIsNotGivenAgainByAConnectionOpenedLater) {
  std::set<std::uint64_t> seen;
  for (int connection = 0; connection < 3; ++connection) {
    db_->begin();
    EXPECT_TRUE(seen.insert(db_->connection().transactionNumber()).second) << "write, connection " << connection;
    db_->commit();
    {
      const ReadScope read(*db_);
      table_->findKey({1});
      EXPECT_TRUE(seen.insert(db_->connection().transactionNumber()).second) << "read, connection " << connection;
    }
    db_->disconnect();
    table_ = std::make_unique<Table>(db_, "T");
    table_->open();
  }
  EXPECT_FALSE(seen.contains(0)) << "an open transaction has a number";
}

TEST_F(ReadScopeTest, EndsWhenAnExceptionLeavesIt) {
  try {
    const ReadScope read(*db_);
    table_->findKey({2});
    throw std::runtime_error("the read failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(otherInserts(), SQLITE_OK);
}

TEST_F(ReadScopeTest, InsideAnotherScopeIsNothing) {
  {
    const ReadScope outer(*db_);
    table_->findKey({1});
    { const ReadScope inner(*db_); }
    EXPECT_EQ(otherInserts(), SQLITE_BUSY) << "the inner scope ended the outer one's transaction";
  }
  EXPECT_EQ(otherInserts(), SQLITE_OK);
}

TEST_F(ReadScopeTest, InsideAWriteTransactionIsNothing) {
  db_->begin();
  addRow(*table_, {Value(), 10});
  {
    const ReadScope read(*db_);
    EXPECT_EQ(rows(), kRows + 1) << "the transaction's own write is seen inside";
  }
  EXPECT_TRUE(db_->inTransaction());
  EXPECT_EQ(otherCounts(), kRows) << "the scope committed the write transaction";
  db_->rollback();
  EXPECT_EQ(rows(), kRows);
}

// A write inside the scope (a pending edit posted by a search, a caller's own transaction) ends the
// read transaction first: upgraded in place, it would fail at once while the other holds its write
// lock, where on its own it waits for the busy timeout.
TEST_F(ReadScopeTest, AWriteInsideWaitsForTheOtherWritersLockAndCommitsAtOnce) {
  struct Case {
    const char* name;
    bool ownTransaction;
  };
  for (const Case& c : {Case{"post", false}, Case{"transaction", true}}) {
    SCOPED_TRACE(c.name);
    const int before = rows();
    const ReadScope read(*db_);
    ASSERT_TRUE(table_->findKey({2}));
    ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
    });
    try {
      if (c.ownTransaction) db_->begin();
      addRow(*table_, {Value(), 20 + before});
      if (c.ownTransaction) db_->commit();
    } catch (...) {
      release.join();
      throw;
    }
    release.join();
    EXPECT_EQ(otherCounts(), before + 1) << "the write waits for the scope's end";
  }
}

TEST_F(ReadScopeTest, AMissingTableFileBeginsNothingAndCreatesNothing) {
  const auto empty = folder_ / "empty";
  std::filesystem::create_directories(empty);
  auto missing = db::Database::open(empty.string());
  { const ReadScope read(*missing); }
  EXPECT_FALSE(std::filesystem::exists(empty / "tables.sqlite"));
  EXPECT_FALSE(missing->tableExists("T"));
}

}  // namespace read_scope_test
