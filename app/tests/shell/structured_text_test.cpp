// The structured text format: the grammar byte for byte both ways, escapes, the reader's tolerance
// and its one reported damage, the tree's lookups and edits, files on disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/core/base/structured_text/si_text_parser.h"
#include "app/tests/shell/scratch_folder.h"

namespace structured_text_test {

namespace fs = std::filesystem;

const std::string kGolden =
    "( Version=1;\r\n"
    "{ Paths;\r\n"
    "( Root=C:\\\\Maps\\\\;\r\n"
    "( Note=a\\;b\\=c;\r\n"
    "\r\n"
    "}\r\n"
    "{ Empty;\r\n"
    "\r\n"
    "}\r\n";

std::string WriteText(const CSISection& root) { return CSITextParser().Write(root); }

TEST(StructuredText, ExampleFileReadsAndWritesBackByteForByte) {
  CSISection root;
  CSITextParser parser;
  ASSERT_TRUE(parser.Parse(kGolden, root));
  EXPECT_EQ(root.FindRecord("Version").GetValue(), "1");
  EXPECT_EQ(root.FindSection("Paths").FindRecord("Root").GetValue(), "C:\\Maps\\");
  EXPECT_EQ(root.FindSection("Paths").FindRecord("Note").GetValue(), "a;b=c");
  EXPECT_FALSE(root.FindSection("Empty").IsInvalid());
  EXPECT_EQ(WriteText(root), kGolden);

  CSISection built;
  built.SetRecord("Version", "1");
  CSISection& paths = built.AddSection("Paths");
  paths.SetRecord("Root", "C:\\Maps\\");
  paths.SetRecord("Note", "a;b=c");
  built.AddSection("Empty");
  EXPECT_EQ(WriteText(built), kGolden);
}

TEST(StructuredText, NamesAndValuesRoundTrip) {
  const std::string longText(20000, 'x');
  const std::string cases[] = {
      "C:\\Maps\\",        // ends with a backslash
      "();=\\{}",          // every escaped byte
      "ред 1\r\nред 2\t",  // line breaks and tabs stand as they are
      "",
      "\\\\=",
      longText,  // far beyond any token buffer
  };
  for (const std::string& value : cases) {
    const std::string name = "n" + value;
    CSISection root;
    root.SetRecord(name, value);
    root.AddSection("s" + value).SetRecord(value.empty() ? "k" : value, value);
    CSISection back;
    ASSERT_TRUE(CSITextParser().Parse(WriteText(root), back)) << value.substr(0, 40);
    EXPECT_TRUE(back.FindRecord(name).GetValue() == value) << value.substr(0, 40);
    EXPECT_TRUE(back.FindSection("s" + value).FindRecord(value.empty() ? "k" : value).GetValue() == value)
        << value.substr(0, 40);
  }
  EXPECT_EQ(CSITextParser::Escape("C:\\a\\"), "C:\\\\a\\\\");
  EXPECT_EQ(CSITextParser::Unescape("a\\;b\\\\"), "a;b\\");
}

TEST(StructuredText, ReaderMergesRepeatsAndSkipsWhatIsNoItem) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // the tree written back
  };
  const Case cases[] = {
      {"a repeated record keeps its first place", "( a=1;\r\n( b=2;\r\n( a=3;\r\n", "( a=3;\r\n( b=2;\r\n"},
      {"sections of one name merge", "{ S;\r\n( x=1;\r\n\r\n}\r\n{ S;\r\n( y=2;\r\n\r\n}\r\n",
       "{ S;\r\n( x=1;\r\n( y=2;\r\n\r\n}\r\n"},
      {"a record without a name is dropped", "( =1;\r\n( b=2;\r\n", "( b=2;\r\n"},
      {"bytes outside items are skipped", "junk\r\n( b=2; more\r\n", "( b=2;\r\n"},
      {"a top-level brace is ignored", "}\r\n( b=2;\r\n", "( b=2;\r\n"},
      {"an open section is closed at the end", "{ S;\r\n( x=1;\r\n", "{ S;\r\n( x=1;\r\n\r\n}\r\n"},
      {"no blank after the parenthesis loses a byte", "(ab=1;\r\n", "( b=1;\r\n"},
      {"an unnamed section opens nothing", "{ S;\r\n{ ;\r\n( x=1;\r\n}\r\n( y=2;\r\n",
       "{ S;\r\n( x=1;\r\n\r\n}\r\n( y=2;\r\n"},
      {"a doubled backslash ends before the equals sign", "( a\\\\=b;\r\n", "( a\\\\=b;\r\n"},
      {"bare CR line ends", "{ S;\r( x=1;\r\r}\r", "{ S;\r\n( x=1;\r\n\r\n}\r\n"},
      {"the data may end right after an item", "( a=1;", "( a=1;\r\n"},
      {"or one byte after a brace", "{ S;\r\n( x=1;\r\n}\r", "{ S;\r\n( x=1;\r\n\r\n}\r\n"},
  };
  for (const Case& c : cases) {
    CSISection root;
    EXPECT_TRUE(CSITextParser().Parse(c.text, root)) << c.name;
    EXPECT_EQ(WriteText(root), c.expected) << c.name;
  }
}

TEST(StructuredText, ItemCutOffByTheEndIsANumberedErrorWithItsLine) {
  struct Case {
    std::string text;
    int line;
    std::string kept;
  };
  const Case cases[] = {
      {"( a=1;\r\n( b=2\r\n", 2, "( a=1;\r\n"},
      {"( a=1;\r\n{ S;\r\n( x=1;\r\n\r\n( y=\\", 5, "( a=1;\r\n{ S;\r\n( x=1;\r\n\r\n}\r\n"},
      {"{ S;\r\n( x=\r\n\r\nlong\r\n", 2, "{ S;\r\n\r\n}\r\n"},
      {"\r\r\n{ Se", 3, ""},
  };
  for (const Case& c : cases) {
    CSISection root;
    CSITextParser parser;
    EXPECT_FALSE(parser.Parse(c.text, root)) << c.text;
    EXPECT_EQ(parser.Error().code, TSIError::kCutOff);
    EXPECT_EQ(parser.Error().line, c.line) << c.text;
    EXPECT_NE(parser.Error().message.find("ред " + std::to_string(c.line)), std::string::npos)
        << parser.Error().message;
    EXPECT_EQ(WriteText(root), c.kept) << "items before the damage stay";
  }
}

TEST(StructuredText, LookupsFailToSharedInvalidItems) {
  CSISection root;
  EXPECT_TRUE(root.IsInvalid());
  CSISection& s = root.AddSection("x");
  s.SetRecord("k", "1");
  root.SetRecord("x", "a record named like the section");
  EXPECT_FALSE(root.IsInvalid()) << "a child makes the root valid";
  EXPECT_TRUE(root.FindRecord("x").IsInvalid()) << "the first child of the name is a section";
  EXPECT_EQ(&root.FindRecord("x"), &CSIRecord::Invalid());
  EXPECT_EQ(&root.FindSection("none").FindRecord("k"), &CSIRecord::Invalid()) << "lookups chain";
  EXPECT_EQ(&root.GetChild(5), &CSISection::Invalid());
  EXPECT_EQ(&root.SetRecord("", "v"), &CSIRecord::Invalid());
  EXPECT_EQ(&root.AddSection("x"), &s) << "an existing section is reopened";
  EXPECT_EQ(s.Parent(), &root);

  EXPECT_TRUE(s.RemoveChild(&s.GetChild(0)));
  EXPECT_TRUE(s.IsInvalid()) << "a section without children is invalid";
  EXPECT_TRUE(s.FindRecord("k").IsInvalid());
  EXPECT_FALSE(s.RemoveChild(&root));
}

TEST(StructuredText, AddChildCopiesDeeplyUnderANewName) {
  CSISection source("src");
  source.AddSection("inner").SetRecord("k", "v");
  CSISection target;
  EXPECT_TRUE(target.AddChild(source, "copy"));
  EXPECT_FALSE(target.AddChild(source, "copy")) << "a section of that name is there";
  EXPECT_TRUE(target.AddChild(CSIRecord("copy", "r"))) << "a record may share a section's name";
  EXPECT_FALSE(target.AddChild(CSIRecord(), std::nullopt)) << "no name";
  source.AddSection("inner").SetRecord("k", "changed");
  EXPECT_EQ(target.FindSection("copy").FindSection("inner").FindRecord("k").GetValue(), "v");

  CSISection assigned(target);
  EXPECT_EQ(WriteText(assigned), WriteText(target));
  assigned = CSISection();
  EXPECT_TRUE(assigned.IsInvalid());
  EXPECT_EQ(assigned.Count(), 0u);
}

TEST(StructuredText, IntegerValuesReadAsAtolDoes) {
  struct Case {
    const char* value;
    int expected;
  };
  for (const Case& c : {Case{" 42x", 42},
                        {"abc", 0},
                        {"", 0},
                        {"-17", -17},
                        {"+5", 5},
                        {"99999999999", 2147483647},
                        {"-99999999999", -2147483647 - 1}}) {
    CSIRecord r("n", c.value);
    EXPECT_EQ(r.GetIntValue(), c.expected) << c.value;
  }
  CSIRecord r("n", "1");
  EXPECT_EQ(r.GetIntValue(), 1);
  r.SetValue("2");
  EXPECT_EQ(r.GetIntValue(), 2);
  CSIRecord invalid;
  EXPECT_FALSE(invalid.SetValue("3"));
  EXPECT_EQ(invalid.GetValue(), "");
}

using StructuredTextFile = ScratchFolderTest;

TEST_F(StructuredTextFile, WritesWindows1251AndReadsItBack) {
  CSISection root;
  root.AddSection("Карта").SetRecord("Име", "Чепеларе");
  const fs::path file = dir_ / "Map.tvm";
  CSITextParser parser;
  ASSERT_TRUE(parser.WriteFile(file, root)) << parser.Error().message;
  EXPECT_EQ(ReadBytes(file),
            "{ \xCA\xE0\xF0\xF2\xE0;\r\n( \xC8\xEC\xE5=\xD7\xE5\xEF\xE5\xEB\xE0\xF0\xE5;\r\n\r\n}\r\n");
  CSISection back;
  ASSERT_TRUE(CSITextParser().ReadFile(file, back));
  EXPECT_EQ(back.FindSection("Карта").FindRecord("Име").GetValue(), "Чепеларе");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no scratch file stays";
}

TEST_F(StructuredTextFile, FailuresAreNumberedAndLeaveTheOldFile) {
  const fs::path file = dir_ / "a.cfg";
  CSITextParser parser;
  CSISection root;
  EXPECT_FALSE(parser.ReadFile(file, root));
  EXPECT_EQ(parser.Error().code, TSIError::kCannotRead);
  EXPECT_FALSE(parser.ReadFile(dir_, root));
  EXPECT_EQ(parser.Error().code, TSIError::kCannotRead) << "a folder is no file";

  std::ofstream(file, std::ios::binary) << "( a=1;\r\n";
  CSISection bad;
  bad.SetRecord("k", "日本");
  EXPECT_FALSE(parser.WriteFile(file, bad));
  EXPECT_EQ(parser.Error().code, TSIError::kNotEncodable);
  EXPECT_NE(parser.Error().message.find("a.cfg"), std::string::npos);
  EXPECT_EQ(ReadBytes(file), "( a=1;\r\n");

  EXPECT_TRUE(parser.WriteFile(file, CSISection()));
  EXPECT_EQ(ReadBytes(file), "") << "an empty root writes an empty file";
  EXPECT_FALSE(parser.ReadFile(file, root));
  EXPECT_EQ(parser.Error().code, TSIError::kEmptyFile);

  std::ofstream(file, std::ios::binary) << "( a=1;\r\n( b=";
  EXPECT_FALSE(parser.ReadFile(file, root));
  EXPECT_EQ(parser.Error().code, TSIError::kCutOff);
  EXPECT_EQ(parser.Error().line, 2);
  EXPECT_NE(parser.Error().message.find("a.cfg"), std::string::npos);

  if (::geteuid() != 0) {
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    CSISection one;
    one.SetRecord("k", "v");
    EXPECT_FALSE(parser.WriteFile(file, one));
    EXPECT_EQ(parser.Error().code, TSIError::kCannotWrite);
    EXPECT_EQ(ReadBytes(file), "( a=1;\r\n( b=");
  }
}

}  // namespace structured_text_test
