// INI files on disk: byte-exact round trips in Windows-1251, typed reads, write-through and errors.
#include "platform/ini/mem_ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/ini/ini_file.h"
#include "utils/exception.h"

namespace ini {
namespace mem_ini_file_test {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named by process id and test name, so parallel runs do not
// meet and FilesInDir counts nothing but what the test made.
class IniFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ini_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Emptied before use, since create_directories accepts an existing folder and would keep what
    // an interrupted run left in it.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& bytes) {
    const fs::path file = dir_ / "test.ini";
    // The stream is a temporary, so it is flushed and closed when the statement ends and the bytes
    // are on disk before the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t FilesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

// "Символи" and "Шрифт" in Windows-1251, a comment, blanks, both line ends, no final line end.
const std::string kBytes =
    "; \xCA\xEE\xEC\xE5\xED\xF2\xE0\xF0\r\n[\xD1\xE8\xEC\xE2\xEE\xEB\xE8]\r\n\xD8\xF0\xE8\xF4\xF2 = NXSYMB \r\n"
    "\n[LINES]\r\n0=1000 0.35 FF 0 0\r\n1=0 0.18 0 0 0";

TEST_F(IniFileTest, UnchangedFileIsWrittenBackByteForByte) {
  const fs::path file = Write(kBytes);
  TMemIniFile ini(file);
  // The file spells both names with a capital and has blanks around the value: names match in any
  // case, Cyrillic too, and the blanks are not part of the value.
  EXPECT_EQ(ini.ReadString("символи", "шрифт", ""), "NXSYMB");
  ini.WriteString("LINES", "0", "1000 0.35 FF 0 0");  // the value it already has
  EXPECT_FALSE(ini.Modified());
  ini.UpdateFile();
  EXPECT_EQ(Read(file), kBytes);
}

TEST_F(IniFileTest, ChangedValueReplacesOnlyItsLineInWindows1251) {
  const fs::path file = Write(kBytes);
  TMemIniFile ini(file);
  ini.WriteString("Символи", "Шрифт", "Знаци");
  EXPECT_TRUE(ini.Modified());
  ini.UpdateFile();
  std::string expected = kBytes;
  const std::string oldLine = "\xD8\xF0\xE8\xF4\xF2 = NXSYMB ";
  // The new line loses the blanks around the equals sign and at its end. The search text stops
  // before \r\n, so the expected line end stays as it was.
  expected.replace(expected.find(oldLine), oldLine.size(), "\xD8\xF0\xE8\xF4\xF2=\xC7\xED\xE0\xF6\xE8");
  EXPECT_EQ(Read(file), expected);
  EXPECT_EQ(TMemIniFile(file).ReadString("СИМВОЛИ", "ШРИФТ", ""), "Знаци");
  EXPECT_EQ(FilesInDir(), 1u) << "no temporary file stays behind";
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault) {
  const fs::path file = Write(
      "[N]\ndec=42\nneg=-17\nplus=+5\nhex=$1F\nhex0x=0x10\nhexneg=$FFFFFFFF\nbig=2147483648\nsmall=-2147483648\n"
      "junk=12ab\nempty=\nfl=2.5\nflc=-0,75\nexp=1e3\nflbad=1.2.3\n");
  const TMemIniFile ini(file);
  struct IntCase {
    const char* key;
    int expected;
  };
  // No key holds 99, so 99 can only be the default. $FFFFFFFF fills 32 bits and reads as -1, while
  // decimal 2147483648 is one above the largest int and is refused. The smallest int is written as
  // a difference because 2147483648 alone does not fit an int.
  for (const IntCase& c : {IntCase{"dec", 42},
                           {"neg", -17},
                           {"plus", 5},
                           {"hex", 31},
                           {"hex0x", 16},
                           {"hexneg", -1},
                           {"big", 99},
                           {"small", -2147483647 - 1},
                           {"junk", 99},
                           {"empty", 99},
                           {"missing", 99}})
    EXPECT_EQ(ini.ReadInteger("N", c.key, 99), c.expected) << c.key;
  struct FloatCase {
    const char* key;
    double expected;
  };
  // A comma serves as decimal sign as well as a point, so -0,75 is -0.75. Text with a bad tail is
  // refused whole: 1.2.3 gives 9.5, not 1.2.
  for (const FloatCase& c : {FloatCase{"fl", 2.5},
                             {"flc", -0.75},
                             {"exp", 1000},
                             {"dec", 42},
                             {"flbad", 9.5},
                             {"junk", 9.5},
                             {"missing", 9.5}})
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", c.key, 9.5), c.expected) << c.key;
  // 42 wins over the default false, so a number other than 1 is true too; empty and junk give
  // their defaults back.
  EXPECT_TRUE(ini.ReadBool("N", "dec", false));
  EXPECT_FALSE(ini.ReadBool("N", "empty", false));
  EXPECT_TRUE(ini.ReadBool("N", "junk", true));
}

TEST_F(IniFileTest, NumbersReadFromFilesWithAnyLineEnd) {
  // A lone \r, \r\r\n and a last line without an end must each give the same numbers. The default
  // 0 differs from 7 and 2.5, so a value that fails to parse shows.
  for (const char* bytes :
       {"[N]\rcount=7\rsize=2.5\r", "[N]\r\ncount=7\r\r\nsize=2.5\r\r\n", "[N]\ncount=7\nsize=2.5"}) {
    const TMemIniFile ini(Write(bytes));
    EXPECT_EQ(ini.ReadInteger("N", "count", 0), 7) << bytes;
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "size", 0), 2.5) << bytes;
  }
}

TEST_F(IniFileTest, TypedWritesReadBack) {
  const fs::path file = dir_ / "new.ini";
  {
    TMemIniFile ini(file);
    ini.WriteInteger("S", "i", -2147483647 - 1);
    ini.WriteBool("S", "b", true);
    // The sum is 0.30000000000000004 as a double and needs 17 digits; a shorter text such as 0.3
    // would read back as another double.
    ini.WriteFloat("S", "f", 0.1 + 0.2);
    ini.WriteString("S", "s", "текст");
    ini.UpdateFile();
  }
  const TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadString("S", "b", ""), "1");
  EXPECT_EQ(ini.ReadInteger("S", "i", 0), -2147483647 - 1);
  EXPECT_TRUE(ini.ReadBool("S", "b", false));
  EXPECT_EQ(ini.ReadFloat("S", "f", 0), 0.1 + 0.2) << "the float text reads back exactly";
  EXPECT_EQ(ini.ReadString("S", "s", ""), "текст");
  EXPECT_EQ(Read(file), "[S]\r\ni=-2147483648\r\nb=1\r\nf=0.30000000000000004\r\ns=\xF2\xE5\xEA\xF1\xF2\r\n");
}

TEST_F(IniFileTest, SectionAndKeyLists) {
  TMemIniFile ini(Write(kBytes));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Символи", "LINES"}));
  EXPECT_EQ(ini.ReadSection("lines"), (std::vector<std::string>{"0", "1"}));
  EXPECT_TRUE(ini.SectionExists("LINES"));
  EXPECT_TRUE(ini.ValueExists("LINES", "1"));
  ini.DeleteKey("LINES", "1");
  EXPECT_FALSE(ini.ValueExists("LINES", "1"));
  ini.EraseSection("символи");
  EXPECT_FALSE(ini.SectionExists("Символи"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"LINES"}));
  EXPECT_TRUE(ini.ReadSection("NONE").empty());
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsNotCreatedByReading) {
  const TMemIniFile ini(dir_ / "none.ini");
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_EQ(ini.ReadString("A", "b", "def"), "def");
  EXPECT_FALSE(fs::exists(dir_ / "none.ini"));
}

TEST_F(IniFileTest, IniFileWritesEveryChangeThrough) {
  const fs::path file = Write(kBytes);
  TIniFile ini(file);
  ini.WriteString("LINES", "2", "0 0.50 FF 0 0");
  // No UpdateFile call comes before this: the separate reader finds the line only if WriteString
  // itself has saved it.
  EXPECT_EQ(TMemIniFile(file).ReadString("LINES", "2", ""), "0 0.50 FF 0 0");
  ini.EraseSection("LINES");
  EXPECT_FALSE(TMemIniFile(file).SectionExists("LINES"));
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(IniFileTest, FailedWriteIsAnErrorAndLeavesNoFile) {
  TMemIniFile ini(dir_ / "no_such_folder" / "a.ini");
  ini.WriteString("A", "b", "c");
  // The reason leads the message where it names the cause of a write; another closes it, in
  // Bulgarian too.
  auto reasonOf = [](const std::function<void()>& write) {
    try {
      write();
    } catch (const Exception& e) {
      const std::string message = e.what();
      // The last ": " splits off the closing reason; + 2 skips the colon and the blank.
      return message.substr(message.rfind(": ") + 2);
    }
    return std::string("no error");
  };
  EXPECT_EQ(reasonOf([&] { ini.UpdateFile(); }),
            "файлът " + (dir_ / "no_such_folder" / "a.ini").string() + " не може да се запише.");
  EXPECT_TRUE(ini.Modified()) << "a failed write does not count as saved";

  // A folder stands at the target path, so the temporary file can be written beside it but cannot
  // be renamed over it. The count of 1 below is that folder.
  fs::create_directory(dir_ / "folder.ini");
  TIniFile overFolder(dir_ / "folder.ini");
  EXPECT_EQ(reasonOf([&] { overFolder.WriteString("A", "b", "c"); }), "Пътят е директория");
  EXPECT_EQ(FilesInDir(), 1u) << "the temporary file is removed after a failed rename";
}

TEST_F(IniFileTest, TextOutsideWindows1251IsRefusedBeforeAnythingChanges) {
  const fs::path file = Write(kBytes);
  TIniFile ini(file);
  try {
    // Windows-1251 has the euro sign but not the check mark, so one unfit character is enough to
    // refuse the value.
    ini.WriteString("LINES", "0", "€ ✓");
    FAIL() << "no error for a character Windows-1251 lacks";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << "the message names the file";
  }
  // An equals sign in a key or a line break in a value would be read back as something else:
  // "1\n[X]" would open a section X.
  EXPECT_THROW(ini.WriteString("LINES", "a=b", "1"), Exception);
  EXPECT_THROW(ini.WriteString("LINES", "0", "1\n[X]"), Exception);
  EXPECT_EQ(ini.ReadString("LINES", "0", ""), "1000 0.35 FF 0 0");
  EXPECT_EQ(Read(file), kBytes);
}

}  // namespace mem_ini_file_test
}  // namespace ini
