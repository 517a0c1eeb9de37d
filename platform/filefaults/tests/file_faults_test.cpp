// The fault layer of the file calls: the nth call of a kind fails with the errno asked, once or from
// then on, only on the watched files the filter admits; a library's calls may be left out; and the
// power cut of SQLite's crash tests puts back what a file held at its last sync.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/filefaults/file_faults.h"

namespace file_faults_test {

namespace fs = std::filesystem;

class FileFaultsTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("file_faults_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_faults::watch(dir_);
  }
  void TearDown() override {
    file_faults::untrack();
    file_faults::watch({});
    fs::remove_all(dir_);
  }
  static std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

// The nth write of each of three, once and from then on: what failed returns -1 with the errno and
// leaves the file as it was; a descriptor that is no file (a pipe) never counts.
TEST_F(FileFaultsTest, TheNthCallFailsOnceOrFromThenOn) {
  const fs::path file = dir_ / "f";
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  int pipeEnds[2];
  ASSERT_EQ(0, pipe(pipeEnds));
  struct Case {
    bool persistent;
    const char* written;  // the bytes that reached the file of "abc", a byte a call
  };
  for (const Case c : {Case{false, "a\0c"}, Case{true, "a\0\0"}}) {
    file_faults::Scope scope;
    ASSERT_EQ(0, ftruncate(fd, 0));
    file_faults::arm(file_faults::Calls::Writes, 2, ENOSPC, c.persistent);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(1, write(pipeEnds[1], "p", 1));
      const ssize_t n = pwrite(fd, "abc" + i, 1, i);
      const bool fails = i == 1 || (c.persistent && i > 1);
      EXPECT_EQ(fails ? -1 : 1, n) << i;
      if (fails) {
        EXPECT_EQ(ENOSPC, errno);
      }
    }
    EXPECT_TRUE(file_faults::fired());
    EXPECT_EQ(3, file_faults::count(file_faults::Calls::Writes));
    file_faults::disarm();
    EXPECT_EQ(1, pwrite(fd, "z", 1, 3));
    std::string expected(c.written, 3);
    expected += 'z';
    // The bytes not written read as the file's hole.
    EXPECT_EQ(expected, Content(file));
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  close(fd);
}

// Syncs, renames and removals each count by their own kind, and only on the files the filter admits.
TEST_F(FileFaultsTest, EachKindCountsApartOnTheFilesAdmitted) {
  file_faults::Scope scope;
  file_faults::setFilter([](const std::string& path) { return path.find("counted") != std::string::npos; });
  const fs::path counted = dir_ / "counted", other = dir_ / "other";
  for (const fs::path& p : {counted, other}) std::ofstream(p) << "x";
  file_faults::arm(file_faults::Calls::Syncs, 1, EIO, true);
  const int a = open(other.c_str(), O_RDWR | O_CLOEXEC), b = open(counted.c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_EQ(0, fsync(a));
  EXPECT_EQ(-1, fdatasync(b));
  EXPECT_EQ(EIO, errno);
  close(a);
  close(b);
  file_faults::arm(file_faults::Calls::Renames, 1, EIO, true);
  EXPECT_EQ(0, rename(other.c_str(), (dir_ / "other2").c_str()));
  EXPECT_EQ(-1, rename((dir_ / "other2").c_str(), counted.c_str()));
  EXPECT_TRUE(fs::exists(dir_ / "other2"));
  file_faults::arm(file_faults::Calls::Removals, 1, EIO, false);
  EXPECT_EQ(-1, unlink(counted.c_str()));
  EXPECT_TRUE(fs::exists(counted));
  EXPECT_EQ(0, unlink(counted.c_str()));
  EXPECT_EQ(2, file_faults::count(file_faults::Calls::Removals));
  EXPECT_EQ(0, file_faults::count(file_faults::Calls::Writes));
}

// The opens for writing, the folders made and the syncs of folders each count apart; a fault on
// the folders' syncs alone meets no sync of a file.
TEST_F(FileFaultsTest, OpensFoldersMadeAndFolderSyncsCountApart) {
  file_faults::Scope scope;
  file_faults::arm(file_faults::Calls::FolderSyncs, 2, ENOSPC, false);
  const int file = open((dir_ / "f").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_EQ(0, fsync(file));
  close(file);
  EXPECT_EQ(0, mkdir((dir_ / "sub").c_str(), 0755));
  const int folder = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(0, fsync(folder));
  EXPECT_EQ(-1, fsync(folder));
  EXPECT_EQ(ENOSPC, errno);
  EXPECT_EQ(0, fsync(folder));
  close(folder);
  EXPECT_EQ(dir_.string(), file_faults::firedPath());
  EXPECT_EQ(3, file_faults::count(file_faults::Calls::FolderSyncs));
  EXPECT_EQ(4, file_faults::count(file_faults::Calls::Syncs));
  EXPECT_EQ(1, file_faults::count(file_faults::Calls::Opens));
  EXPECT_EQ(1, file_faults::count(file_faults::Calls::MadeFolders));
  EXPECT_EQ(6, file_faults::count());
}

// The cut at a sync: a file put in place by a rename its folder never synced is the old one, a file
// made since is gone, though both were synced; with the folder's sync through, both stay.
TEST_F(FileFaultsTest, ACutAtASyncUndoesTheChangesOfAFolderNotSynced) {
  const fs::path keep = dir_.string() + "-keep";
  struct Case {
    int cutAt;
    bool killed;
    const char* placed;  // what "a" holds after
    bool madeStays;
  };
  for (const Case c : {Case{3, true, "old", false}, Case{4, false, "new", true}}) {
    SCOPED_TRACE(c.cutAt);
    for (const fs::path& p : {dir_ / "a", dir_ / "a.tmp", dir_ / "b"}) fs::remove(p);
    std::ofstream(dir_ / "a") << "old";
    fs::remove_all(keep);
    fs::create_directories(keep);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      file_faults::cutAtSync(c.cutAt, keep);
      const int tmp = open((dir_ / "a.tmp").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      const bool wrote = write(tmp, "new", 3) == 3 && fsync(tmp) == 0;
      close(tmp);
      const int made = open((dir_ / "b").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      const bool placed =
          rename((dir_ / "a.tmp").c_str(), (dir_ / "a").c_str()) == 0 && write(made, "b", 1) == 1 && fsync(made) == 0;
      close(made);
      const int folder = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const bool synced = fsync(folder) == 0;
      _exit(wrote && placed && synced ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(c.killed, WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    if (!c.killed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(c.placed, Content(dir_ / "a"));
    EXPECT_FALSE(fs::exists(dir_ / "a.tmp"));
    EXPECT_EQ(c.madeStays, fs::exists(dir_ / "b"));
  }
  fs::remove_all(keep);
}

// SQLite's own writes and syncs are left out: a fault armed at the first write of the program meets
// the program's write after the database's.
TEST_F(FileFaultsTest, TheCallsOfALibraryLeftOutNeitherCountNorFail) {
  file_faults::Scope scope;
  file_faults::leaveOut(reinterpret_cast<const void*>(&sqlite3_libversion));
  file_faults::arm(file_faults::Calls::Writes, 1, EIO, true);
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((dir_ / "t.sqlite").c_str(), &db));
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr));
  sqlite3_close(db);
  EXPECT_EQ(0, file_faults::count(file_faults::Calls::Writes));
  EXPECT_EQ(0, file_faults::count(file_faults::Calls::Syncs));
  const int fd = open((dir_ / "own").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_EQ(-1, write(fd, "x", 1));
  close(fd);
  EXPECT_EQ(1, file_faults::count(file_faults::Calls::Writes));
}

// The power cut: a file synced keeps what it held at its sync, one made since and never synced is
// empty, one outside the watched folder keeps its writes; SQLite's database too, whose second commit,
// made without a sync, is gone while its first stays.
TEST_F(FileFaultsTest, APowerCutDropsTheWritesNoSyncMadeLasting) {
  const fs::path tracked = dir_ / "tracked", outside = dir_ / "outside";
  fs::create_directories(tracked);
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((tracked / "t.sqlite").c_str(), &db));
  file_faults::watch(tracked);
  file_faults::track();
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "PRAGMA synchronous=FULL; CREATE TABLE t(a); INSERT INTO t VALUES (1)", nullptr,
                                    nullptr, nullptr));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "PRAGMA synchronous=OFF; INSERT INTO t VALUES (2)", nullptr, nullptr, nullptr));
  sqlite3_close(db);
  const int fd = open((tracked / "s").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(5, write(fd, "first", 5));
  ASSERT_EQ(0, fdatasync(fd));
  ASSERT_EQ(6, pwrite(fd, "second", 6, 0));
  close(fd);
  const int made = open((tracked / "m").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(4, write(made, "made", 4));
  close(made);
  const int out = open(outside.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(4, write(out, "kept", 4));
  close(out);
  EXPECT_EQ(3, file_faults::powerCut());
  EXPECT_EQ("first", Content(tracked / "s"));
  EXPECT_EQ("", Content(tracked / "m"));
  EXPECT_EQ("kept", Content(outside));
  ASSERT_EQ(SQLITE_OK, sqlite3_open((tracked / "t.sqlite").c_str(), &db));
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "SELECT group_concat(a) FROM t", -1, &rows, nullptr));
  ASSERT_EQ(SQLITE_ROW, sqlite3_step(rows));
  EXPECT_STREQ("1", reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
  sqlite3_finalize(rows);
  sqlite3_close(db);
}

}  // namespace file_faults_test
