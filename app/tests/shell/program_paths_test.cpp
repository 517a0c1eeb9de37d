// Stored Windows paths against local ones: drive letters, backslashes, relative forms resolved
// against the program's folder, ".." as a path step, relative forms only at folder boundaries.
#include "app/core/base/helpers/program_paths.h"

#include <gtest/gtest.h>

#include "utils/exception.h"

namespace program_paths_test {

namespace fs = std::filesystem;

const fs::path kProgram = "/opt/Prog/";

TEST(ProgramPaths, StoredPathsAsLocalOnes) {
  struct Case {
    const char* stored;
    const char* local;
  };
  const Case cases[] = {
      {"C:\\TarvixMaps\\Sofia\\", "/TarvixMaps/Sofia/"},
      {"d:\\Maps", "/Maps"},
      {"C:Maps\\x", "/Maps/x"},
      {"\\home\\u\\maps\\", "/home/u/maps/"},
      {"/home/u/maps/", "/home/u/maps/"},
      {"Maps\\a\\", "/opt/Prog/Maps/a/"},
      {"..\\x", "/opt/x"},
      {"C:\\a\\..\\..\\b", "/b"},
      {"C:\\a\\.\\b\\\\c", "/a/b/c"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalPath(c.stored, kProgram), fs::path(c.local)) << c.stored;
  EXPECT_EQ(StoredPath("/home/u/maps/"), "/home/u/maps/");
}

TEST(ProgramPaths, ConfigurationFoldersRelativeToTheProgram) {
  struct Case {
    const char* stored;
    const char* local;
  };
  const Case cases[] = {
      {".\\Reports\\", "/opt/Prog/Reports/"}, {".\\", "/opt/Prog/"}, {".", "/opt/Prog/"},
      {"..\\Shared\\", "/opt/Shared/"},  // a step up, not the text "Prog."
      {".ram\\x", "/opt/Program/x"},     // written without a folder boundary by older versions
      {"D:\\Reports\\", "/Reports/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandProgramPath(c.stored, kProgram), fs::path(c.local)) << c.stored;
}

TEST(ProgramPaths, RelativeFormOnlyInsideTheProgramFolder) {
  struct Case {
    const char* local;
    const char* stored;
  };
  const Case cases[] = {
      {"/opt/Prog/Reports/", "./Reports/"},
      {"/opt/Prog/", "./"},
      {"/opt/Prog/a/../Templates/", "./Templates/"},
      {"/opt/Program/x", "/opt/Program/x"},  // a longer folder name is no folder inside
      {"/opt/Pro", "/opt/Pro"},
      {"/srv/Reports/", "/srv/Reports/"},
  };
  for (const Case& c : cases) {
    const std::string stored = MakeProgramRelativePath(c.local, kProgram);
    EXPECT_EQ(stored, c.stored) << c.local;
    EXPECT_EQ(ExpandProgramPath(stored, kProgram), fs::path(c.local).lexically_normal()) << "back again";
  }
  EXPECT_EQ(MakeProgramRelativePath("/opt/Prog/Reports/", "/opt/Prog"), "./Reports/") << "with or without slash";
}

TEST(ProgramPaths, TrailingSeparator) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"/a", "/a/"}, {"/a/", "/a/"}, {"x", "x/"}}) {
    std::string path = c.in;
    AddTrailingSeparator(path);
    EXPECT_EQ(path, c.out);
  }
  std::string empty;
  EXPECT_THROW(AddTrailingSeparator(empty), Exception) << "an empty path never becomes the root";
}

}  // namespace program_paths_test
