// Several processes on one folder: a transaction killed half-way leaves the previous state, writers
// serialise without losing rows, a writer that waits too long fails clearly, readers never see a
// half-written change, exclusive opens hold across processes, and an edit starts from the row as
// another workstation left it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>

#include "db_fixture.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using db::FieldType;
using db::Table;
using db::Value;

namespace process_test {

class ProcessTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    db_->createTable("HS", {{"ID", FieldType::AutoInc}, {"Info", FieldType::Integer}, {"Data", FieldType::Blob}},
                     {{"", {"ID"}, true, true}, {"ByInfo", {"Info"}, false, true}});
    Table t(db_, "HS");
    t.open();
    for (int i = 1; i <= 3; ++i) addRow(t, {Value(), i});
    t.close();
    // A forked child must not inherit a live connection.
    db_->disconnect();
  }

  // Runs `body` in a child process; its result is the exit code.
  static pid_t spawn(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      int rc = 99;
      try {
        rc = body();
      } catch (...) {
        rc = 98;
      }
      _exit(rc);
    }
    return pid;
  }

  static int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::int64_t> infos() {
    db::Query q(db_, "SELECT Info FROM HS ORDER BY Info");
    q.open();
    std::vector<std::int64_t> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.field(0).asInt());
    return out;
  }

  std::string path() const { return folder_.string(); }
};

// A pipe to hold a child at a point until the parent has looked.
struct Gate {
  int toChild[2], toParent[2];
  Gate() {
    if (pipe(toChild) != 0 || pipe(toParent) != 0) throw std::runtime_error("pipe");
  }
  void childReady() { (void)!write(toParent[1], "r", 1); }
  void childWait() {
    char c;
    (void)!read(toChild[0], &c, 1);
  }
  void parentWait() {
    char c;
    (void)!read(toParent[0], &c, 1);
  }
  void release() { (void)!write(toChild[1], "g", 1); }
};

TEST_F(ProcessTest, TransactionKilledHalfWayLeavesThePreviousState) {
  const pid_t child = spawn([&] {
    auto d = db::Database::open(path());
    Table t(d, "HS");
    t.open();
    d->begin();
    t.first();
    t.edit();
    t.fieldByName("Info").setInt(100);
    t.post();
    // Far more than the page cache holds, so that pages reach the file before the end.
    const std::string blob(64 * 1024, 'x');
    for (int i = 0; i < 300; ++i) addRow(t, {Value(), 1000 + i, Value::bytes(blob)});
    _exit(0);  // killed before the commit
    return 1;
  });
  ASSERT_EQ(waitFor(child), 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "tables.sqlite-journal"));  // a hot journal
  EXPECT_EQ(infos(), (std::vector<std::int64_t>{1, 2, 3}));
  db::Query check(db_, "PRAGMA integrity_check");
  check.open();
  EXPECT_EQ(check.field(0).asString(), "ok");
}

TEST_F(ProcessTest, CommittedTransactionOfAChildIsWhole) {
  const pid_t child = spawn([&] {
    auto d = db::Database::open(path());
    Table t(d, "HS");
    t.open();
    d->begin();
    for (int i = 10; i < 20; ++i) addRow(t, {Value(), i});
    d->commit();
    return 0;
  });
  ASSERT_EQ(waitFor(child), 0);
  EXPECT_EQ(infos().size(), 13u);
}

TEST_F(ProcessTest, TwoProcessesWritingOneFolderLoseNothing) {
  constexpr int kRows = 150;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p)
    children.push_back(spawn([&, p] {
      auto d = db::Database::open(path());
      Table t(d, "HS");
      t.open();
      for (int i = 0; i < kRows; ++i) {
        // Single posts and short transactions interleave with the other process.
        if (i % 10 == 0) d->begin();
        addRow(t, {Value(), 10000 * (p + 1) + i});
        if (i % 10 == 9) d->commit();
      }
      return 0;
    }));
  for (pid_t c : children) ASSERT_EQ(waitFor(c), 0);
  const auto all = infos();
  ASSERT_EQ(all.size(), 3u + 2 * kRows);
  db::Query ids(db_, "SELECT COUNT(DISTINCT ID) FROM HS");
  ids.open();
  EXPECT_EQ(ids.field(0).asInt(), 3 + 2 * kRows);  // autoinc never collided
}

TEST_F(ProcessTest, BusyWriterFailsClearlyAndReadersSeeNoHalfWrite) {
  Gate gate;
  const pid_t child = spawn([&] {
    auto d = db::Database::open(path());
    Table t(d, "HS");
    t.open();
    d->begin();
    addRow(t, {Value(), 50});
    gate.childReady();
    gate.childWait();
    d->commit();
    return 0;
  });
  gate.parentWait();
  db::Database::setBusyTimeout(300);
  auto mine = db::Database::open(path());
  EXPECT_EQ(infos(), (std::vector<std::int64_t>{1, 2, 3}));  // the uncommitted row is not seen
  Table t(mine, "HS");
  t.open();
  t.append();
  t.fieldByName("Info").setInt(60);
  const auto start = std::chrono::steady_clock::now();
  try {
    t.post();
    ADD_FAILURE() << "wrote past another process's lock";
  } catch (const db::DbEngineError& e) {
    EXPECT_EQ(e.firstCode(), db::engine_code::kLocked);
    EXPECT_FALSE(e.entries().front().text.empty());
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_EQ(t.state(), db::DataSetState::Insert);
  gate.release();
  ASSERT_EQ(waitFor(child), 0);
  t.post();  // the same pending row goes in now
  db::Database::setBusyTimeout(10000);
  EXPECT_EQ(infos(), (std::vector<std::int64_t>{1, 2, 3, 50, 60}));
}

TEST_F(ProcessTest, TooManyOpenFilesIsTheEngineEntry43_4) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime checks memory through a pipe of its own, which the lowered limit denies.
  GTEST_SKIP() << "not meaningful under the sanitizers";
#endif
  // In a child, so that the lowered limit stays there.
  const pid_t child = spawn([&] {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 24;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<std::shared_ptr<db::Database>> open;
    std::vector<std::unique_ptr<Table>> tables;
    for (int i = 0; i < 40; ++i) {
      const auto dir = std::filesystem::path(path()) / ("d" + std::to_string(i));
      std::filesystem::create_directory(dir);
      try {
        open.push_back(db::Database::open(dir.string()));
        open.back()->createTable("T", {{"A", FieldType::Integer}}, {});
        tables.push_back(std::make_unique<Table>(open.back(), "T"));
        tables.back()->open();
      } catch (const db::DbEngineError& e) {
        const auto& entry = e.entries().front();
        return entry.category() == 43 && entry.subCode() == 4 ? 0 : 2;
      }
    }
    return 1;  // the limit was never reached
  });
  EXPECT_EQ(waitFor(child), 0);
}

TEST_F(ProcessTest, ExclusiveOpenHoldsAcrossProcesses) {
  Gate gate;
  const pid_t child = spawn([&] {
    auto d = db::Database::open(path());
    Table t(d, "HS");
    t.setExclusive(true);
    t.open();
    gate.childReady();
    gate.childWait();
    return 0;
  });
  gate.parentWait();
  Table t(db_, "HS");
  auto code = [&] {
    try {
      t.open();
    } catch (const db::DbEngineError& e) {
      return e.firstCode();
    }
    return 0;
  };
  EXPECT_EQ(code(), db::engine_code::kLocked);
  Table other(db_, "HS.db");
  EXPECT_THROW(db_->createTable("HS", {{"A", FieldType::Integer}}, {}), db::DbEngineError);  // never recreated
  gate.release();
  ASSERT_EQ(waitFor(child), 0);
  EXPECT_EQ(code(), 0);
  // Now this process holds a shared open: an exclusive one elsewhere in it fails.
  other.setExclusive(true);
  EXPECT_THROW(other.open(), db::DbEngineError);
  t.close();
  other.open();
  EXPECT_TRUE(other.isOpen());
}

// A row read before another workstation changed it is read again when the edit begins, also when
// the edit runs in a transaction begun after the change (the version of a row kept by editCopy is
// then the new one too). Rows read inside the transaction need no new read: nobody else writes.
TEST_F(ProcessTest, AnEditStartsFromTheRowAsAnotherWorkstationLeftIt) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / "tables.sqlite").c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  Table t(db_, "HS");
  t.open();
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
    ASSERT_TRUE(t.locate({"Info"}, {1}));
    ASSERT_EQ(sqlite3_exec(other, "UPDATE HS SET Info = 5 WHERE Info = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    if (inTransaction) db_->begin();
    t.editCopy({{t.fieldByName("Data").position(), Value::bytes("kept")}});
    EXPECT_EQ(t.fieldByName("Info").asInt(), 5);
    t.fieldByName("Info").setInt(6);
    t.post();
    if (inTransaction) db_->commit();
    EXPECT_EQ(infos(), (std::vector<std::int64_t>{2, 3, 5, 6}));
    // Back to the start for the next case.
    ASSERT_EQ(sqlite3_exec(other, "DELETE FROM HS WHERE Info = 6; UPDATE HS SET Info = 1, Data = NULL WHERE Info = 5",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    t.refresh();
  }
  sqlite3_close(other);
}

}  // namespace process_test
