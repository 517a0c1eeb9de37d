// Folder copy by mask and folder delete, on a small tree in the temporary folder.
#include "app/core/base/helpers/folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/tests/shell/scratch_folder.h"

namespace folders_test {

namespace fs = std::filesystem;

class Folders : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    fs::create_directories(dir_ / "src" / "sub.layerstore");
    fs::create_directories(dir_ / "src" / "other");
    for (const char* file : {"src/UO.db", "src/a.layerstore", "src/B.LAYERSTORE", "src/readme",
                             "src/sub.layerstore/c.layerstore", "src/sub.layerstore/d.txt", "src/other/e.layerstore"})
      std::ofstream(dir_ / file) << file;
  }
};

TEST_F(Folders, CopiesWhatMatchesIntoAFolderItMakes) {
  EXPECT_EQ(CopyFolder(dir_ / "src", dir_ / "new" / "deep", "*.layerstore"), 3);
  EXPECT_TRUE(fs::exists(dir_ / "new/deep/a.layerstore"));
  EXPECT_TRUE(fs::exists(dir_ / "new/deep/B.LAYERSTORE")) << "case does not matter";
  EXPECT_TRUE(fs::exists(dir_ / "new/deep/sub.layerstore/c.layerstore")) << "a matching folder is entered";
  EXPECT_FALSE(fs::exists(dir_ / "new/deep/other")) << "one that does not match is not";
  EXPECT_EQ(CopyFolder(dir_ / "src", dir_ / "all", "*.*"), 7) << "*.* matches names without a dot too";
  EXPECT_EQ(CopyFolder(dir_ / "src", dir_ / "uo", "UO.*"), 1);

  std::ofstream(dir_ / "all" / "UO.db") << "old";
  EXPECT_EQ(CopyFolder(dir_ / "src", dir_ / "all", "UO.*"), 1);
  EXPECT_EQ(ReadBytes(dir_ / "all" / "UO.db"), "src/UO.db") << "an existing file is replaced";
}

TEST_F(Folders, NothingToCopyAndFailedCopies) {
  EXPECT_EQ(CopyFolder(dir_ / "missing", dir_ / "t1", "*.*"), 0);
  EXPECT_FALSE(fs::exists(dir_ / "t1"));
  EXPECT_EQ(CopyFolder(dir_ / "src", dir_ / "t2", "*.none"), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "t2")) << "the target is made even when nothing matches";
  fs::create_directories(dir_ / "t3" / "UO.db");  // a folder where the file must go
  EXPECT_EQ(CopyFolder(dir_ / "src", dir_ / "t3", "UO.*"), -1);
}

TEST_F(Folders, DeleteTakesReadOnlyFilesAndNeverFollowsLinks) {
  fs::create_directories(dir_ / "keep");
  std::ofstream(dir_ / "keep" / "precious") << "x";
  fs::create_directory_symlink(dir_ / "keep", dir_ / "src" / "link");
  fs::permissions(dir_ / "src" / "UO.db", fs::perms::owner_read);
  EXPECT_TRUE(DeleteFolder(dir_ / "src"));
  EXPECT_FALSE(fs::exists(dir_ / "src"));
  EXPECT_TRUE(fs::exists(dir_ / "keep" / "precious"));
  EXPECT_FALSE(DeleteFolder(dir_ / "src")) << "a missing folder is not removed";
}

}  // namespace folders_test
