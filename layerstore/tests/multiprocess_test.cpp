// Several processes on one layer: sessions in disjoint quads, a window search that finds what
// another process committed since, a commit cut short by the death of its process, which must
// leave the last committed state, and a session its program left, which the next open ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "layer_fixture.h"
#include "layerstore/layer_errors.h"
#include "platform/db/database.h"
#include "platform/db/read_scope.h"
#include "platform/filefaults/file_faults.h"

namespace multiprocess_test {

using namespace layer_test;

constexpr int kRows = 1000;

// A one-byte signal between the two processes.
class Pipe {
public:
  Pipe() { EXPECT_EQ(0, ::pipe(fd_)); }
  ~Pipe() {
    ::close(fd_[0]);
    ::close(fd_[1]);
  }
  void Send(char c) { (void)!::write(fd_[1], &c, 1); }
  char Receive() {
    char c = 0;
    return ::read(fd_[0], &c, 1) == 1 ? c : 0;
  }

private:
  int fd_[2];
};

void InsertChains(TLayer& layer, double x0, int count) {
  for (int i = 0; i < count; ++i) AddChain(layer, {{x0 + i * 0.1, 1}, {x0 + i * 0.1 + 0.05, 2}});
}

// The committed state the commit tests start from: 20 chains.
void CommitChains(const std::string& path) {
  TLayer layer(path.c_str(), 0);
  layer.BeginRedaction({0, 0, 1000, 1000}, "");
  InsertChains(layer, 10, 20);
  layer.ApplyRedaction();
}

// A session's work that its commit must apply whole: kRows new chains and ten committed ones
// deleted, all written as working rows.
void WriteSessionChanges(TLayer& layer) {
  layer.BeginRedaction({0, 0, 1000, 1000}, "");
  layer.Get_Database()->begin();
  InsertChains(layer, 100, kRows);
  TPrimitiveCH* ch = layer.Get_CH();
  for (int info = 1; info <= 10; ++info) {
    ch->FindRecord(info);
    ch->DeleteRecord();
  }
  layer.Get_Database()->commit();
}

// The child's part: runs, then leaves without the test framework's shutdown.
template <class F>
pid_t Child(F&& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    try {
      body();
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  return pid;
}

class MultiProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("layerstore-mp-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    path_ = folder_.string() + "/";
    CreateLayerFolder(path_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  std::string path_;
};

TEST_F(MultiProcessTest, TwoSessionsInDisjointQuadsFromTwoProcesses) {
  Pipe began, go;
  const pid_t child = Child([&] {
    TLayer layer(path_.c_str(), 0);
    layer.BeginRedaction({500, 0, 600, 100}, "child");
    began.Send('b');
    go.Receive();
    InsertChains(layer, 510, 50);
    layer.ApplyRedaction();
  });
  ASSERT_EQ('b', began.Receive());
  {
    TLayer layer(path_.c_str(), 0);
    EXPECT_EQ(layer_error::kRedactionRefused, ErrorCode([&] {
                layer.BeginRedaction({400, 50, 500, 60}, "");
              }));
    layer.BeginRedaction({0, 0, 100, 100}, "parent");
    TLocalArray<TQuadWindow, 0> quads;
    layer.Get_UsedQuads(quads);
    ASSERT_EQ(1, quads.Count());
    EXPECT_EQ(500, quads[0].XMin);
    go.Send('g');
    InsertChains(layer, 10, 50);
    layer.ApplyRedaction();
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    layer.Get_UsedQuads(quads);
    EXPECT_EQ(0, quads.Count());
  }
  const auto rows = StoredRows(path_, "CH");
  ASSERT_EQ(100u, rows.size());
  std::set<int> infos;
  for (const auto& [info, rid, death] : rows) {
    EXPECT_EQ(0, rid);
    infos.insert(info);
  }
  EXPECT_EQ(100u, infos.size());
}

// The search reaches left of the window as far as the widest object of the layer: a wider one that
// another process commits must be found by the next search here, whether each search runs in a
// transaction of its own or outside any.
TEST_F(MultiProcessTest, AWiderObjectCommittedElsewhereIsFoundByTheNextSearch) {
  enum class Around { Nothing, ReadScope, Transaction };
  const struct Case {
    Around first, second;
  } cases[] = {
      {Around::Transaction, Around::Transaction},
      {Around::ReadScope, Around::ReadScope},
      {Around::Transaction, Around::Nothing},
      {Around::Nothing, Around::ReadScope},
  };
  const TUWindow window{500.5, 0.5, 509.5, 9.5};
  for (const Case& c : cases) {
    const int n = static_cast<int>(&c - cases);
    const double left = 400 - 100 * n;  // a chain of its own for each case, each one wider
    Pipe searched, committed;
    const pid_t child = Child([&] {
      if (searched.Receive() != 's') return;
      TLayer layer(path_.c_str(), 0);
      layer.BeginRedaction({0, 0, 1000, 1000}, "");
      AddChain(layer, {{left, 5}, {505, 5}});
      layer.ApplyRedaction();
      committed.Send('c');
    });
    TLayer layer(path_.c_str(), 0);
    const auto search = [&](Around around) {
      std::unique_ptr<db::ReadScope> read;
      if (around == Around::ReadScope)
        read = std::make_unique<db::ReadScope>(*layer.Get_Database());
      if (around == Around::Transaction) layer.Get_Database()->begin();
      int found = 0;
      TPrimitiveCH* ch = layer.Get_CH();
      for (bool hit = ch->FindFirst(window, 0, nullptr); hit; hit = ch->FindNext()) ++found;
      if (around == Around::Transaction) layer.Get_Database()->commit();
      return found;
    };
    EXPECT_EQ(n, search(c.first)) << n;
    searched.Send('s');
    ASSERT_EQ('c', committed.Receive()) << n;
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << n;
    EXPECT_EQ(n + 1, search(c.second)) << n;
  }
}

// A direct write stores its rows committed: they show to another process as soon as their own
// transaction ends (each row at its post without one), before the session's end, so their width
// must be stored by then too.
TEST_F(MultiProcessTest, ARowWrittenDirectlyIsFoundElsewhereBeforeTheSessionEnds) {
  const TUWindow window{500.5, 0.5, 509.5, 9.5};
  const bool cases[] = {true, false};  // the rows in a transaction of their own, or without one
  for (const bool& inTransaction : cases) {
    const int n = static_cast<int>(&inTransaction - cases);
    const double left = 300 - 200 * n;  // each case wider than the one before
    Pipe written, go;
    const pid_t child = Child([&] {
      TLayer layer(path_.c_str(), 0);
      layer.DirectWrite = 1;
      layer.BeginRedaction({0, 0, 1000, 1000}, "");
      if (inTransaction) layer.Get_Database()->begin();
      AddChain(layer, {{left, 5}, {505, 5}});
      if (inTransaction) layer.Get_Database()->commit();
      written.Send('w');
      if (go.Receive() != 'g') return;
      layer.ApplyRedaction();
    });
    ASSERT_EQ('w', written.Receive()) << inTransaction;
    {
      TLayer layer(path_.c_str(), 0);
      TPrimitiveCH* ch = layer.Get_CH();
      int found = 0;
      for (bool hit = ch->FindFirst(window, 0, nullptr); hit; hit = ch->FindNext()) ++found;
      EXPECT_EQ(n + 1, found) << inTransaction;
    }
    go.Send('g');
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << inTransaction;
  }
}

TEST_F(MultiProcessTest, AProcessKilledWhileCommittingLeavesTheCommittedState) {
  CommitChains(path_);
  const auto committed = StoredRows(path_, "CH");

  Pipe ready, go;
  const pid_t child = Child([&] {
    TLayer layer(path_.c_str(), 1);
    WriteSessionChanges(layer);
    ready.Send('r');
    go.Receive();
    layer.ApplyRedaction();
    ready.Send('d');
    pause();
  });
  ASSERT_EQ('r', ready.Receive());

  // A reader's lock keeps the commit from finishing: it has written its changes and waits.
  sqlite3* lock = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((path_ + "tables.sqlite").c_str(), &lock));
  ASSERT_EQ(SQLITE_OK,
            sqlite3_exec(lock, "BEGIN; SELECT COUNT(*) FROM CH;", nullptr, nullptr, nullptr));
  go.Send('g');
  const auto journal = folder_ / "tables.sqlite-journal";
  // The child gets there however slow the machine; the bound only ends a run whose child never
  // does.
  for (int i = 0; i < 12000 && !std::filesystem::exists(journal); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(journal));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  EXPECT_TRUE(WIFSIGNALED(status));
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);

  // The working rows stay as the session left them; every committed row is as it was.
  std::vector<StoredRow> visible;
  for (const StoredRow& row : StoredRows(path_, "CH"))
    if (std::get<1>(row) >= 0) visible.emplace_back(std::get<0>(row), 0, std::get<2>(row));
  EXPECT_EQ(committed, visible);
}

TEST_F(MultiProcessTest, ACommitIsWholeWheneverItsProcessDies) {
  CommitChains(path_);
  const auto committed = StoredRows(path_, "CH");
  // Kills spread over the few milliseconds of the commit.
  for (int delayUs = 0; delayUs <= 4000; delayUs += 250) {
    Pipe ready;
    const pid_t child = Child([&] {
      TLayer layer(path_.c_str(), 0);
      WriteSessionChanges(layer);
      ready.Send('r');
      layer.ApplyRedaction();
      pause();
    });
    ASSERT_EQ('r', ready.Receive());
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const auto rows = StoredRows(path_, "CH");
    std::size_t committedRows = 0, workingRows = 0;
    for (const StoredRow& row : rows) (std::get<1>(row) == 0 ? committedRows : workingRows)++;
    if (workingRows == 0) {
      // Whole: the new objects are in and the deleted ones are gone.
      EXPECT_EQ(committed.size() - 10 + kRows, committedRows) << delayUs;
    } else {
      // Not at all: the committed rows are those of before, the session's rows untouched.
      EXPECT_EQ(committed.size() - 10, committedRows) << delayUs;
      EXPECT_EQ(kRows + 20u, workingRows) << delayUs;
    }
    // Start again from the committed state of before.
    std::filesystem::remove_all(folder_);
    CreateLayerFolder(path_);
    CommitChains(path_);
  }
}

// A session whose program stopped without ending it holds its area no more once the layer opens
// again: stopped in the middle of its edit its rows go back, cut off by a power cut right after
// its commit (its slot's release not on the disk) its rows stay; either way the next redaction of
// the same area goes through. A session still open keeps its area.
TEST_F(MultiProcessTest, ASessionItsProgramLeftIsEndedAtTheNextOpen) {
  const struct Case {
    const char* name;
    bool committed;
  } cases[] = {{"stopped while editing", false}, {"a power cut right after its commit", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_);
    CreateLayerFolder(path_);
    CommitChains(path_);
    const auto committed = StoredRows(path_, "CH");
    db::Database::open(path_)->disconnect();
    const pid_t child = Child([&] {
      TLayer layer(path_.c_str(), 0);
      WriteSessionChanges(layer);
      if (!c.committed) return;
      file_faults::watch(folder_);
      file_faults::track();
      layer.ApplyRedaction();
      EXPECT_GT(file_faults::powerCut(), 0);  // the slot's release is among what is lost
    });
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    TLayer layer(path_.c_str(), 0);
    const auto rows = StoredRows(path_, "CH");
    if (c.committed) {
      EXPECT_EQ(committed.size() - 10 + kRows, rows.size());
      for (const StoredRow& row : rows) EXPECT_EQ(0, std::get<1>(row));
    } else {
      EXPECT_EQ(committed, rows);
    }
    TLocalArray<TQuadWindow, 0> taken;
    layer.Get_UsedQuads(taken);
    EXPECT_EQ(0, taken.Count());
    EXPECT_NO_THROW(layer.BeginRedaction({0, 0, 1000, 1000}, ""));
    layer.CancelRedaction();
  }

  Pipe began, go;
  const pid_t holder = Child([&] {
    TLayer layer(path_.c_str(), 0);
    layer.BeginRedaction({0, 0, 100, 100}, "");
    began.Send('b');
    go.Receive();
  });
  ASSERT_EQ('b', began.Receive());
  {
    TLayer layer(path_.c_str(), 0);
    EXPECT_EQ(layer_error::kRedactionRefused, ErrorCode([&] {
                layer.BeginRedaction({50, 50, 150, 150}, "");
              }));
  }
  go.Send('g');
  ::waitpid(holder, nullptr, 0);
}

}  // namespace multiprocess_test
