// Where the program finds its shipped files and writes its own: beside it in a build tree or a copy
// of its folder, under share/ and the user's configuration folder when installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "utils/exception.h"
#include "utils/program_folders.h"

namespace program_folders_test {

namespace fs = std::filesystem;

class ProgramFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("program_folders_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // A program folder holding the shipped files, as the build makes it.
  fs::path BuildTree() {
    const fs::path bin = root_ / "build" / "bin";
    Write(bin / "UO" / "tables.sqlite", "templates");
    Write(bin / "DisplayBundles.ini", "shipped bundles");
    return bin;
  }
  // The program installed under a prefix: bin/ and share/trv2004/.
  fs::path Installed() {
    const fs::path usr = root_ / "usr";
    fs::create_directories(usr / "bin");
    Write(usr / ProgramFolders::kShareFolder / "UO" / "tables.sqlite", "templates");
    Write(usr / ProgramFolders::kShareFolder / "Clf" / "tables.sqlite", "classifiers");
    Write(usr / ProgramFolders::kShareFolder / "DisplayBundles.ini", "shipped bundles");
    return usr / "bin";
  }
  fs::path User() const { return root_ / "config" / ProgramFolders::kUserFolder; }
  fs::path root_;
};

TEST_F(ProgramFoldersTest, ABuildTreeKeepsEverythingBesideTheProgram) {
  const fs::path bin = BuildTree();
  const ProgramFolders folders(bin, root_ / "config");
  EXPECT_EQ(folders.Shipped(), bin);
  EXPECT_EQ(folders.Settings(), bin);
  EXPECT_EQ(folders.SettingsFile("Trv2004.cfg"), bin / "Trv2004.cfg");
  EXPECT_EQ(folders.ToRead("DisplayBundles.ini"), bin / "DisplayBundles.ini");
  EXPECT_EQ(folders.FolderToChange("UO"), bin / "UO");
  EXPECT_FALSE(fs::exists(User())) << "nothing is written in the user's folder";
}

TEST_F(ProgramFoldersTest, AnInstalledProgramReadsShareAndWritesInTheUsersFolder) {
  const fs::path bin = Installed();
  const fs::path share = root_ / "usr" / ProgramFolders::kShareFolder;
  const ProgramFolders folders(bin, root_ / "config");
  EXPECT_EQ(folders.Shipped(), share);
  // Whether or not share/ could be written (a test run as root can), it is the package's.
  EXPECT_EQ(folders.Settings(), User());
  EXPECT_EQ(folders.ToRead("DisplayBundles.ini"), share / "DisplayBundles.ini");

  // A settings file starts from the shipped one, and is the user's from then on.
  const fs::path bundles = folders.SettingsFile("DisplayBundles.ini");
  EXPECT_EQ(bundles, User() / "DisplayBundles.ini");
  EXPECT_EQ(Read(bundles), "shipped bundles");
  Write(bundles, "the user's bundles");
  EXPECT_EQ(folders.ToRead("DisplayBundles.ini"), bundles);
  EXPECT_EQ(Read(share / "DisplayBundles.ini"), "shipped bundles");
  // A settings file nothing ships is only named; its folder is made for the write.
  EXPECT_EQ(folders.SettingsFile("TarvixDXF.ini"), User() / "TarvixDXF.ini");
  EXPECT_FALSE(fs::exists(User() / "TarvixDXF.ini"));

  // A folder to change is a copy of the shipped one, made once and read from then on.
  const fs::path clf = folders.FolderToChange("Clf");
  EXPECT_EQ(clf, User() / "Clf");
  EXPECT_EQ(Read(clf / "tables.sqlite"), "classifiers");
  Write(clf / "tables.sqlite", "edited");
  EXPECT_EQ(folders.FolderToChange("Clf"), clf);
  EXPECT_EQ(Read(clf / "tables.sqlite"), "edited") << "the second change keeps the first";
  EXPECT_EQ(folders.ToRead("Clf"), clf);
  EXPECT_EQ(folders.ToRead("UO"), share / "UO");
}

TEST_F(ProgramFoldersTest, AProgramFolderThatCannotBeWrittenSendsTheWritesToTheUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes a read-only folder";
  const fs::path bin = BuildTree();
  fs::permissions(bin, fs::perms::owner_write, fs::perm_options::remove);
  const ProgramFolders folders(bin, root_ / "config");
  EXPECT_EQ(folders.Settings(), User());
  EXPECT_EQ(folders.SettingsFile("Trv2004.cfg"), User() / "Trv2004.cfg");
  EXPECT_EQ(folders.ToRead("DisplayBundles.ini"), bin / "DisplayBundles.ini") << "read beside it, as it stands";
}

TEST_F(ProgramFoldersTest, AFolderThatCannotBeMadeIsNamedAndLeavesNoHalfCopy) {
  // A configuration home that is a file cannot hold the user's folder, whoever runs the test.
  Write(root_ / "a file", "");
  const ProgramFolders folders(Installed(), root_ / "a file");
  const fs::path clf = root_ / "a file" / ProgramFolders::kUserFolder / "Clf";
  try {
    folders.FolderToChange("Clf");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Папката '" + clf.string() + "' не може да бъде създадена: "),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(fs::is_regular_file(root_ / "a file"));
  // The settings file keeps its name: the write says why it cannot be made.
  EXPECT_EQ(folders.SettingsFile("Trv2004.cfg"), root_ / "a file" / ProgramFolders::kUserFolder / "Trv2004.cfg");
}

TEST_F(ProgramFoldersTest, WithoutAConfigurationHomeEverythingStaysWithTheProgram) {
  const fs::path bin = Installed();
  const ProgramFolders folders(bin, {});
  EXPECT_EQ(folders.Settings(), folders.Shipped());
}

}  // namespace program_folders_test
