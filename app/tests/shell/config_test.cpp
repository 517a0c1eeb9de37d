// The configuration file: the file byte for byte both ways, number forms, defaults of missing
// parts, known maps that cannot be read, and files that cannot be read, which are never replaced
// behind the user's back.
#include "app/core/base/config/config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/helpers/program_version.h"
#include "app/tests/shell/scratch_folder.h"
#include "platform/db/date_time.h"
#include "utils/cp1251.h"
#include "utils/message_box.h"

namespace config_test {

namespace fs = std::filesystem;

// Builds the section with six entries. The caller supplies the first one as finished text, and the
// kinds 3, 4, 5, 6 and 8 follow with zeros, so a test can put in kind 1 or another entry in its
// place.
std::string LastSelectedText(const std::string& first) {
  std::string text = "{ LastSelectedPrimitives;\r\n" + first;
  for (const char* kind : {"3", "4", "5", "6", "8"})
    text += std::string("{ ") + kind + ";\r\n( Group=0;\r\n( UserIndex=0;\r\n\r\n}\r\n";
  return text + "\r\n}\r\n";
}

// A whole configuration; its paths as the program writes them on Linux, or with the backslashes of
// its Windows versions, which read the same.
std::string Golden(bool backslashes = false) {
  // The version is taken from the running program, so the text stays right when the version
  // changes. Paths starting with "./" are relative to the program's folder and the others are
  // absolute, which covers both forms in one file.
  std::string text =
      "{ Paths;\r\n( MapsRootPath=/srv/TarvixMaps/;\r\n( ReportsPath=./Reports/;\r\n"
      "( WordTemplatesPath=./Шаблони/;\r\n( DisplayBundles=;\r\n( "
      "PrintBundles=/srv/b/Print.ini;\r\n\r\n}\r\n"
      "{ Other;\r\n( MinIntersectionArea=0.1;\r\n( PanelColor=8000000F;\r\n( LocatorHint=1;\r\n"
      "( LocatorCoords=0;\r\n( PixMin=3;\r\n( MinDx=1000.00;\r\n\r\n}\r\n" +
      LastSelectedText("{ 1;\r\n( Group=2;\r\n( UserIndex=14;\r\n\r\n}\r\n") +
      "{ Maps;\r\n{ 0;\r\n( Name=София;\r\n( EKNM=68134;\r\n( Creation=12.3.2004;\r\n"
      "( Path=/srv/TarvixMaps/Sofia/;\r\n( InternalNumber=0;\r\n( ProgVersion=" +
      GetProgramVersion() + ";\r\n( Zona=9;\r\n( PostCode=;\r\n\r\n}\r\n\r\n}\r\n";
  if (!backslashes) return text;
  // Only the paths' separators: the escaped backslash of the structured text.
  std::string windows;
  // Each slash becomes two backslash characters, so "./Reports/" grows from 10 characters to 12.
  for (const char c : text) windows += c == '/' ? std::string("\\\\") : std::string(1, c);
  return windows;
}

// Message boxes and HOME are process-wide, so the fixture replaces both for one test and puts them
// back afterwards. A shown box is recorded in shown_ and answered with OK, which keeps a test from
// waiting for a user.
class Config : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    previous_ = MessageBoxes::SetPresenter([this](const std::string& text, const std::string& caption, int) {
      shown_.push_back(caption + ": " + text);
      return MessageBoxes::IDOK;
    });
    // The user's home, a folder of the test's own (inside the program's folder, which the paths the
    // file keeps then show).
    const char* home = std::getenv("HOME");
    // An unset HOME is kept apart from an empty one, so that TearDown can unset the variable
    // instead of leaving it as an empty string.
    savedHome_ = home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
  }
  void TearDown() override {
    if (savedHome_)
      ::setenv("HOME", savedHome_->c_str(), 1);
    else
      ::unsetenv("HOME");
    // The presenter installed in SetUp captures this fixture, so it must be replaced before the
    // fixture is destroyed.
    MessageBoxes::SetPresenter(previous_);
    ScratchFolderTest::TearDown();
  }
  void WriteFile(const std::string& text) {
    // Binary mode matters for the byte for byte comparison: the CRLF pairs in the literals must
    // reach the file unchanged.
    std::ofstream(dir_ / "Trv2004.cfg", std::ios::binary) << cp1251::encode(text);
  }
  std::string ReadFile(const char* name = "Trv2004.cfg") const { return cp1251::decode(ReadBytes(dir_ / name)); }
  // The closing slash is part of the expected value, because the configuration holds its folders
  // with one.
  std::string Folder(const char* sub) const { return (dir_ / sub).string() + "/"; }
  std::string HomeFolder(const char* sub) const { return (dir_ / "home" / sub).string() + "/"; }

  std::vector<std::string> shown_;
  MessageBoxes::Presenter previous_;
  std::optional<std::string> savedHome_;
};

TEST_F(Config, ReadsAndWritesTheFileByteForByte) {
  for (const bool backslashes : {false, true}) {
    SCOPED_TRACE(backslashes ? "Windows paths" : "Linux paths");
    WriteFile(Golden(backslashes));
    {
      // The block exists for the destructor: leaving it triggers the closing save, and the file is
      // compared after that.
      CConfig config(dir_);
      ASSERT_TRUE(config.Load()) << config.ErrorText();
      EXPECT_EQ(config.MapsRootPath, "/srv/TarvixMaps/");
      // The file says "./Reports/", but in memory the folder is absolute. Saving turns it back
      // into the relative form, otherwise the comparison with Golden() would fail.
      EXPECT_EQ(config.ReportsPath, Folder("Reports"));
      EXPECT_EQ(config.WordTemplatesPath, Folder("Шаблони"));
      EXPECT_EQ(config.DisplayBundles, "");
      EXPECT_EQ(config.PrintBundles, "/srv/b/Print.ini");
      EXPECT_DOUBLE_EQ(config.MinIntersectionArea, 0.1);
      EXPECT_EQ(config.PanelColor, CConfig::kButtonFaceColor);
      EXPECT_TRUE(config.LocatorHint);
      EXPECT_FALSE(config.LocatorCoords);
      EXPECT_EQ(config.PixMin, 3);
      EXPECT_DOUBLE_EQ(config.MinDx, 1000.0);
      EXPECT_EQ(config.LastSelected.GetLastGroup(1), 2);
      EXPECT_EQ(config.LastSelected.GetLastUserIndex(1), 14);
      ASSERT_EQ(config.Maps.size(), 1u);
      EXPECT_EQ(config.Maps[0]->Name, "София");
      EXPECT_EQ(config.Maps[0]->Path, "/srv/TarvixMaps/Sofia/");
      EXPECT_EQ(config.Maps[0]->Creation, db::toDayNumber({2004, 3, 12}));
      // With the file gone, what ReadFile() finds below can only be what the closing save wrote,
      // not the input left in place.
      fs::remove(dir_ / "Trv2004.cfg");
    }  // written when the configuration goes, even unchanged, with the paths as Linux writes them
    // Both rounds expect the text with forward slashes, so a file with backslashes is converted by
    // being loaded and saved once.
    EXPECT_EQ(ReadFile(), Golden());
    EXPECT_TRUE(shown_.empty());
  }
}

TEST_F(Config, NumberForms) {
  struct Case {
    double area;
    const char* areaText;
    int color;
    const char* colorText;
    double minDx;
    const char* minDxText;
  };
  // Small areas stay decimal at 0.00005 and take an exponent at 1e-6. Colours are hexadecimal,
  // padded to six digits and longer when the value needs it: 255 gives 0000FF and 0x7FFFFFFF gives
  // 7FFFFFFF. MinDx is written with two decimals, so 2.345 becomes 2.35.
  const Case cases[] = {
      {0.1, "0.1", 255, "0000FF", 1000, "1000.00"},
      {0.00005, "0.00005", 0x123456, "123456", 2.345, "2.35"},
      {1e-6, "1E-6", 0, "000000", 0, "0.00"},
      {123456.789, "123456.789", CConfig::kButtonFaceColor, "8000000F", 12.5, "12.50"},
      {1e15, "1E15", 0x7FFFFFFF, "7FFFFFFF", -3, "-3.00"},
  };
  for (const Case& c : cases) {
    {
      CConfig config(dir_);
      config.MinIntersectionArea = c.area;
      config.PanelColor = c.color;
      config.MinDx = c.minDx;
      ASSERT_TRUE(config.Save()) << config.ErrorText();
      const std::string text = ReadFile();
      EXPECT_NE(text.find(std::string("( MinIntersectionArea=") + c.areaText + ";"), std::string::npos) << text;
      EXPECT_NE(text.find(std::string("( PanelColor=") + c.colorText + ";"), std::string::npos) << text;
      EXPECT_NE(text.find(std::string("( MinDx=") + c.minDxText + ";"), std::string::npos) << text;
    }
    CConfig back(dir_);
    ASSERT_TRUE(back.Load()) << back.ErrorText();
    // MinDx is left out of the way back because its two decimals lose precision: 2.345 was stored
    // as 2.35. Area and colour must return unchanged.
    EXPECT_DOUBLE_EQ(back.MinIntersectionArea, c.area);
    EXPECT_EQ(back.PanelColor, c.color);
  }
  // The padding matters to the writer alone; a colour of two digits is read as the same number.
  WriteFile("{ Other;\r\n( PanelColor=FF;\r\n\r\n}\r\n");
  CConfig red(dir_);
  ASSERT_TRUE(red.Load());
  EXPECT_EQ(red.PanelColor, 255);
}

TEST_F(Config, MissingOrEmptyValuesTakeTheirDefaults) {
  // A configuration that an earlier run left with empty values or half written: each value falls back
  // alone (an empty file is refused by the reader and asks the first start's question).
  struct Case {
    const char* text;
    const char* what;
  };
  // The second text has a single blank as the reports folder, which must count as empty just like
  // no characters at all.
  for (const Case& c :
       {Case{"{ Paths;\r\n\r\n}\r\n", "no folders"},
        {"{ Paths;\r\n( MapsRootPath=;\r\n( ReportsPath= ;\r\n( WordTemplatesPath=;\r\n\r\n}\r\n", "empty folders"}}) {
    SCOPED_TRACE(c.what);
    WriteFile(c.text);
    CConfig bare(dir_);
    // Values other than the defaults are set first, so the checks prove that Load() assigns the
    // defaults and does not just leave the members as they were.
    bare.MinDx = 7;
    bare.PanelColor = 5;
    ASSERT_TRUE(bare.Load()) << bare.ErrorText();
    EXPECT_EQ(bare.MinDx, 1000.0) << "without the section the options take their defaults";
    EXPECT_EQ(bare.PanelColor, CConfig::kButtonFaceColor);
    EXPECT_EQ(bare.ReportsPath, HomeFolder("TarvixReports"));
    EXPECT_EQ(bare.WordTemplatesPath, Folder("Templates"));
    EXPECT_EQ(bare.MapsRootPath, HomeFolder("TarvixMaps"));
    EXPECT_EQ(bare.LastSelected.Entries.size(), 6u);
  }

  // Here the sections exist but lack most of their values. PixMin and the reports folder must keep
  // what the file gives, while their neighbours in the same sections fall back.
  WriteFile("{ Paths;\r\n( ReportsPath=./Справки/;\r\n\r\n}\r\n{ Other;\r\n( PixMin=2;\r\n\r\n}\r\n");
  CConfig other(dir_);
  ASSERT_TRUE(other.Load());
  EXPECT_EQ(other.PixMin, 2);
  EXPECT_EQ(other.MinDx, 1000.0);
  EXPECT_DOUBLE_EQ(other.MinIntersectionArea, 0.1);
  EXPECT_EQ(other.PanelColor, CConfig::kButtonFaceColor);
  EXPECT_FALSE(other.LocatorHint);
  EXPECT_EQ(other.ReportsPath, Folder("Справки")) << "a value given stays";
  EXPECT_EQ(other.WordTemplatesPath, Folder("Templates"));

  CConfig defaults(dir_);
  defaults.DisplayBundles = "/x/d.ini";
  defaults.SetDefaults();
  // What the program writes goes to the user's home, which an installed program can write.
  EXPECT_EQ(defaults.ReportsPath, HomeFolder("TarvixReports"));
  EXPECT_EQ(defaults.WordTemplatesPath, Folder("Templates"));
  EXPECT_EQ(defaults.MapsRootPath, HomeFolder("TarvixMaps"));
  EXPECT_EQ(defaults.DisplayBundles, "/x/d.ini") << "the bundle files stay";
  EXPECT_EQ(defaults.MinDx, 1000.0);
}

TEST_F(Config, LastSelectedPrimitivesOnlyForKindsThatHaveAnEntry) {
  // Kind 2 takes the place of kind 1, and a stray attribute stands between the entries; the load
  // must pass over it and still succeed.
  WriteFile(LastSelectedText("{ 2;\r\n( Group=1;\r\n( UserIndex=5;\r\n\r\n}\r\n( 7=record, skipped;\r\n"));
  CConfig config(dir_);
  // Kind 2 has no entry yet, so the call is dropped and reading gives 0. After the load the file
  // has supplied the entry, and the same call stores 3 and 4.
  config.LastSelected.SetLast(2, {3, 4});
  EXPECT_EQ(config.LastSelected.GetLastGroup(2), 0) << "a node has no entry at the start";
  ASSERT_TRUE(config.Load());
  config.LastSelected.SetLast(2, {3, 4});
  EXPECT_EQ(config.LastSelected.GetLastGroup(2), 3);
  EXPECT_EQ(config.LastSelected.GetLastUserIndex(2), 4);
  EXPECT_EQ(config.LastSelected.GetLastUserIndex(9), 0);
}

TEST_F(Config, AKnownMapThatCannotBeReadIsShownSkippedAndKept) {
  // Zone 4 is what makes this entry unreadable; the same value is refused by AddMap.
  const std::string bad = "{ 0;\r\n( Name=Стара;\r\n( EKNM=1;\r\n( Creation=1.1.2000;\r\n( Zona=4;\r\n\r\n}\r\n";
  WriteFile("{ Maps;\r\n" + bad +
            "{ 1;\r\n( Name=Нова;\r\n( EKNM=2;\r\n( Creation=1.1.2000;\r\n( Zona=0;\r\n( Path=./maps/n;\r\n\r\n}\r\n"
            "\r\n}\r\n");
  {
    CConfig config(dir_);
    ASSERT_TRUE(config.Load());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], "Внимание: Грешка при зерждане на 0-тата карта: Невалидна зона на обекта, атрибут 'Zona'");
    ASSERT_EQ(config.Maps.size(), 1u);
    EXPECT_EQ(config.Maps[0]->Path, Folder("maps/n")) << "a relative path is the program's folder's";
  }
  // Readable maps are numbered first on writing, so Нова moves from 0 to 1's place at 0 and the
  // kept entry moves from 0 to 1. Its attributes must be unchanged.
  const std::string text = ReadFile();
  EXPECT_NE(text.find("{ 1;\r\n( Name=Стара;\r\n( EKNM=1;\r\n( Creation=1.1.2000;\r\n( Zona=4;\r\n"), std::string::npos)
      << "the entry is written back as it stood: " << text;
  EXPECT_NE(text.find("{ 0;\r\n( Name=Нова;"), std::string::npos);
}

TEST_F(Config, AFileThatCannotBeReadIsNeverReplacedBehindTheUsersBack) {
  struct Case {
    const char* text;
    const char* words;
  };
  // Each text is paired with a part of the error that points to the spot: a line for the file cut
  // off in the middle, otherwise the name of the attribute or section. An empty PixMin is an
  // error, unlike an empty folder, which takes its default.
  for (const Case& c : {Case{"{ Maps;\r\n{ 0;\r\n( Name=x", "ред 3"},
                        {"{ Other;\r\n( MinDx=1,5;\r\n\r\n}\r\n", "'MinDx'"},
                        {"{ Other;\r\n( PixMin=;\r\n\r\n}\r\n", "'PixMin'"},
                        {"{ LastSelectedPrimitives;\r\n{ 1;\r\n( Group=99999;\r\n\r\n}\r\n\r\n}\r\n", "'Group'"},
                        {"{ LastSelectedPrimitives;\r\n{ x;\r\n\r\n}\r\n\r\n}\r\n", "'LastSelectedPrimitives'"}}) {
    WriteFile(c.text);
    {
      CConfig config(dir_);
      config.ReportsPath = "/kept/";
      EXPECT_FALSE(config.Load()) << c.text;
      EXPECT_NE(config.ErrorText().find(c.words), std::string::npos) << config.ErrorText();
      EXPECT_NE(config.ErrorText().find("Trv2004.cfg"), std::string::npos) << config.ErrorText();
      EXPECT_EQ(config.ReportsPath, "/kept/") << "nothing changes";
      // After a failed load with no file, this call lets the closing save write. With an
      // unreadable file it must not, so the text is compared once the block has ended.
      config.SetDefaults();
    }
    EXPECT_EQ(ReadFile(), c.text) << "the closing save leaves the file alone";
  }
  {
    // The file of the loop's last case is still on disk. This time Save() is called explicitly,
    // which writes the new configuration and leaves the unreadable text in the .bak file.
    CConfig config(dir_);
    EXPECT_FALSE(config.Load());
    config.SetDefaults();
    config.AddMap("Нова", 1, 0, 0, 0, "/srv/n/");
    ASSERT_TRUE(config.Save()) << config.ErrorText();
  }
  EXPECT_EQ(ReadFile("Trv2004.cfg.bak"), "{ LastSelectedPrimitives;\r\n{ x;\r\n\r\n}\r\n\r\n}\r\n")
      << "a save the user asks for keeps the unreadable file";
  CConfig again(dir_);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.Maps.size(), 1u);
}

TEST_F(Config, SettingsNeitherReadNorTakenAsTheDefaultsAreNeverWritten) {
  {
    // There is no file, and SetDefaults() is not called after the failed load, so the destructor
    // has no settings it may write.
    CConfig refused(dir_);
    EXPECT_FALSE(refused.Load());  // the first start, and the user refuses the defaults
  }
  EXPECT_FALSE(fs::exists(dir_ / "Trv2004.cfg"));
}

TEST_F(Config, AFirstStartWritesTheFile) {
  {
    CConfig config(dir_);
    EXPECT_FALSE(config.Load());
    // Taking the defaults after the failed load is the step that allows the closing save; without
    // it no file would appear.
    config.SetDefaults();
  }
  CConfig back(dir_);
  EXPECT_TRUE(back.Load()) << back.ErrorText();
  EXPECT_EQ(back.ReportsPath, HomeFolder("TarvixReports"));
  // The test's home lies inside the program's folder, so even the reports folder is written
  // relative to it.
  EXPECT_NE(ReadFile().find("( ReportsPath=./home/TarvixReports/;"), std::string::npos);
  EXPECT_NE(ReadFile().find("( WordTemplatesPath=./Templates/;"), std::string::npos);
}

TEST_F(Config, KnownMaps) {
  CConfig config(dir_);
  // The reference is used until the map is removed. Maps holds pointers, so adding another map
  // does not move this one.
  CBaseMapAttr& a = config.AddMap("А", 1, 0, 3, 5, "/m/a/");
  EXPECT_EQ(a.Zona, 5);
  EXPECT_EQ(a.InternalNumber, 3);
  EXPECT_THROW(config.AddMap("Б", 1, 0, 0, 4, "/m/b/"), EMapDocument);
  EXPECT_EQ(config.Maps.size(), 1u) << "a map of a wrong zone is not added";
  // Two maps may share a folder; the lookup by path then returns the one added first.
  config.AddMap("В", 1, 0, 0, 0, "/m/a/");
  EXPECT_EQ(config.FindOpenMap("/m/a/"), &a) << "the first of the folder";
  EXPECT_EQ(config.FindOpenMap("/m/A/"), nullptr) << "case matters";
  EXPECT_EQ(config.FindOpenMap(""), nullptr) << "no document open";
  EXPECT_TRUE(config.RemoveMap(&a));
  // The map is no longer in the list, so the second call reports false and leaves В in place.
  EXPECT_FALSE(config.RemoveMap(&a));
  EXPECT_EQ(config.Maps[0]->Name, "В");
}

}  // namespace config_test
