// The one way files are saved: whole over the old file or not at all, also when the program is
// killed at any sync point of the save, with no temporary left beside the target for long.
#include "utils/atomic_save.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace atomic_save_test {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/trv-save-XXXXXX";
    dir_ = mkdtemp(pattern);
    target_ = dir_ / "report.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, target_;
};

int gKillAt = 0, gReached = 0;
void KillHere() {
  if (++gReached == gKillAt) kill(getpid(), SIGKILL);
}

TEST_F(AtomicSaveTest, ReplacesTheFileWholeKeepingItsPermissions) {
  atomic_save::WriteWhole(target_, "old");
  ASSERT_EQ(0, chmod(target_.c_str(), 0640));
  atomic_save::WriteWhole(target_, std::string(100000, 'n'));
  EXPECT_EQ(std::string(100000, 'n'), ReadWhole(target_));
  struct stat st {};
  ASSERT_EQ(0, stat(target_.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_TRUE(atomic_save::TempsOf(target_).empty());
}

TEST_F(AtomicSaveTest, AFailedSaveNamesTheFileAndLeavesTheOldOneAndNothingBeside) {
  const fs::path blocked = dir_ / "blocked";
  fs::create_directories(blocked / "inside");  // a folder in the target's place: the rename fails
  const fs::path targets[] = {dir_ / "no-folder" / "x.txt", blocked};
  for (const fs::path& target : targets) {
    SCOPED_TRACE(target.string());
    try {
      atomic_save::WriteWhole(target, "new");
      ADD_FAILURE() << "saved";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(atomic_save::TempsOf(target).empty());
  }
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  // A save given up before its commit leaves the old file.
  atomic_save::WriteWhole(target_, "old");
  {
    atomic_save::File save(target_);
    save.Write("half");
  }
  EXPECT_EQ("old", ReadWhole(target_));
  EXPECT_TRUE(atomic_save::TempsOf(target_).empty());
}

// Killed at each sync point of a save over an old file: the old file or the new one, whole; the
// temporary a killed save left goes with the next save, while a living save's stays.
TEST_F(AtomicSaveTest, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const std::string old(5000, 'o'), fresh(70000, 'n');
  int kills = 0, asOld = 0, asNew = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE(at);
    atomic_save::WriteWhole(target_, old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gKillAt = at;
      sync_points::SetObserver(KillHere);
      atomic_save::WriteWhole(target_, fresh);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(fresh, ReadWhole(target_));
      break;
    }
    ++kills;
    const std::string found = ReadWhole(target_);
    if (found == old)
      ++asOld;
    else if (found == fresh)
      ++asNew;
    else
      ADD_FAILURE() << "a torn file of " << found.size() << " bytes";
  }
  EXPECT_EQ(3, kills);  // the data's sync, the rename, the folder's sync
  EXPECT_EQ(2, asOld);
  EXPECT_EQ(1, asNew);
  // A killed save's temporary goes with the next save; a living save's stays through another's.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    gKillAt = 1;
    sync_points::SetObserver(KillHere);
    atomic_save::WriteWhole(target_, fresh);
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  ASSERT_EQ(1u, atomic_save::TempsOf(target_).size());
  const fs::path stale = atomic_save::TempsOf(target_).front();
  atomic_save::File living(target_);
  EXPECT_FALSE(fs::exists(stale));
  living.Write("living");
  atomic_save::WriteWhole(target_, "other");
  ASSERT_EQ(1u, atomic_save::TempsOf(target_).size());
  EXPECT_EQ(living.TempPath(), atomic_save::TempsOf(target_).front());
  living.Commit();
  EXPECT_EQ("living", ReadWhole(target_));
  EXPECT_TRUE(atomic_save::TempsOf(target_).empty());
}

}  // namespace atomic_save_test
