// The map attribute record and the attribute file "Map.tvm": the file byte for byte, the checks of
// the reader in their order, the defaults of missing parts, values the program refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/helpers/program_version.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/document/map_doc_attributes.h"
#include "app/core/document/map_theme_filter.h"
#include "app/tests/shell/scratch_folder.h"
#include "platform/db/date_time.h"
#include "utils/cp1251.h"

namespace map_attributes_test {

namespace fs = std::filesystem;

// EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in a
// function that returns one.
CSISection Parse(const std::string& text) {
  CSISection root;
  EXPECT_TRUE(CSITextParser().Parse(text, root));
  return root;
}

// Each backslash of the path is doubled once for C++ and once for the text format, where a
// backslash escapes the next character. The parsed value has single ones: C:\TarvixMaps\Чепеларе\.
const std::string kRecord =
    "( Name=Чепеларе;\r\n( EKNM=80371;\r\n( Creation=1.2.2003;\r\n( Path=C:\\\\TarvixMaps\\\\Чепеларе\\\\;\r\n"
    "( InternalNumber=5;\r\n( ProgVersion=1.0.0.1;\r\n( Zona=9;\r\n( PostCode=4850;\r\n";

TEST(BaseMapAttr, ReadsTheRecordWithItsPath) {
  CBaseMapAttr attr;
  // The drive is dropped and the backslashes become slashes. The folder given as the third
  // argument leaves no trace in the expected path, which starts at the root.
  attr.Read(Parse(kRecord), true, "/opt/Prog/");
  EXPECT_EQ(attr.Name, "Чепеларе");
  EXPECT_EQ(attr.EKNM, 80371);
  // toDayNumber takes year, month, day, so 1.2.2003 is the first of February.
  EXPECT_EQ(attr.Creation, db::toDayNumber({2003, 2, 1})) << "day.month.year";
  EXPECT_EQ(attr.Path, "/TarvixMaps/Чепеларе/");
  EXPECT_EQ(attr.InternalNumber, 5);
  EXPECT_EQ(attr.ProgVersion, "1.0.0.1");
  EXPECT_EQ(attr.Zona, 9);
  EXPECT_EQ(attr.PostCode, "4850");
}

TEST(BaseMapAttr, ChecksInOrderAndStopsAtTheFirstProblem) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  // Each case spoils one place in a good record. An empty "to" removes the record, which must be
  // reported differently from a record present with a bad value. 31.2.2003 has the right form but
  // is no real day.
  const Case cases[] = {
      {"( Name=Чепеларе;\r\n", "", "В атрибутите липсва име на обекта, атрибут 'Name'"},
      {"( Name=Чепеларе;", "( Name=;", "Името на обекта, атрибут 'Name', не може да бъде празно"},
      {"( EKNM=80371;\r\n", "", "В атрибутите липсва код ЕКАТТЕ на обекта, атрибут 'EKNM'"},
      {"( EKNM=80371;", "( EKNM=0;", "Невалиден код ЕКАТТЕ на обекта, атрибут 'EKNM'"},
      {"( Creation=1.2.2003;\r\n", "", "В атрибутите липсва дата на създаване на обекта, атрибут 'Creation'"},
      {"1.2.2003", "2003-02-01", "Невалидна дата на създаване на обекта, атрибут 'Creation'"},
      {"1.2.2003", "31.2.2003", "Невалидна дата на създаване на обекта, атрибут 'Creation'"},
      {"( Zona=9;\r\n", "", "В атрибутите липсва зона на обекта, атрибут 'Zona'"},
      {"( Zona=9;", "( Zona=4;", "Невалидна зона на обекта, атрибут 'Zona'"},
      {"( Path=C:\\\\TarvixMaps\\\\Чепеларе\\\\;\r\n", "", "В атрибутите липсва път до карата, атрибут 'Path'"},
      {"( Path=C:\\\\TarvixMaps\\\\Чепеларе\\\\;", "( Path=;",
       "Пътя до картата, атрибут 'Path', не може да бъде празен"},
  };
  for (const Case& c : cases) {
    std::string text = kRecord;
    // Relies on "from" standing literally in kRecord: if it is not found, find gives npos and
    // replace throws out_of_range. Changing kRecord means changing the cases too.
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    CBaseMapAttr attr;
    // A valid zone different from the record's 9, so the value after the exception tells whether
    // the reader got as far as the zone.
    attr.Zona = 3;
    try {
      attr.Read(Parse(text), true);
      FAIL() << c.message;
    } catch (const EMapDocument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Path stands before Zona in the text, yet a bad path leaves the zone already read as 9: the
    // order of checks is the reader's own, not the file's. A bad name stops it before the zone,
    // which stays 3. The other cases check the message alone.
    if (std::string(c.message).find("Path") != std::string::npos) {
      EXPECT_EQ(attr.Zona, 9) << "the records before the problem are taken";
    } else if (std::string(c.message).find("Name") != std::string::npos) {
      EXPECT_EQ(attr.Zona, 3) << "the rest keep their values";
    }
  }
}

TEST(BaseMapAttr, OptionalRecordsAndZones) {
  CBaseMapAttr attr;
  // InternalNumber, ProgVersion and Path are left out and must not raise an error when no path is
  // asked for. The date shows that leading zeros are accepted.
  attr.Read(Parse("( Name=x;\r\n( EKNM=1;\r\n( Creation=05.06.2007;\r\n( Zona=0;\r\n"), false);
  EXPECT_EQ(attr.InternalNumber, 0);
  EXPECT_EQ(attr.ProgVersion, "");
  EXPECT_EQ(attr.Path, "") << "no path asked for";
  // 9 comes last on purpose: it is the value the refused 4 must leave in place below.
  for (int zone : {0, 3, 5, 7, 9}) EXPECT_NO_THROW(attr.SetZona(zone));
  try {
    attr.SetZona(4);
    FAIL();
  } catch (const EMapDocument& e) {
    EXPECT_STREQ(e.what(), "Невалиден номер на зона на обекта: 4. Валидни зони: 0, 3, 5, 7 и 9.");
  }
  EXPECT_EQ(attr.Zona, 9) << "a refused zone is not taken";
}

TEST(BaseMapAttr, WritesTheDateOnlyAndTheRunningVersion) {
  CBaseMapAttr attr;
  attr.Read(Parse(kRecord), true);
  // Half past two in the afternoon, so the value is no longer a whole day and the loss of the time
  // on writing can be seen.
  attr.Creation = db::toDayNumber({2003, 2, 1, 14, 30, 0});
  CSISection out;
  attr.Write(out, true);
  const std::string expected =
      "( Name=Чепеларе;\r\n( EKNM=80371;\r\n( Creation=1.2.2003;\r\n"
      "( Path=/TarvixMaps/Чепеларе/;\r\n( InternalNumber=5;\r\n( ProgVersion=" +
      GetProgramVersion() + ";\r\n( Zona=9;\r\n( PostCode=4850;\r\n";
  EXPECT_EQ(CSITextParser().Write(out), expected);
  // Write also changes the object itself: its version is now the one in the file.
  EXPECT_EQ(attr.ProgVersion, GetProgramVersion());
  CBaseMapAttr back;
  back.Read(out, true);
  EXPECT_EQ(back.Creation, db::toDayNumber({2003, 2, 1})) << "the time of creation is not kept";
}

// A display filter that keeps its section as it was read, and counts the reads.
class KeptSection : public IMapThemeFilter {
public:
  void Load(const CSISection& root) override {
    section = root.FindSection("ThemeFilters");
    ++loads;
  }
  void Save(CSISection& root) const override { root.AddChild(section); }
  void Rebuild() override {}
  IThemeFilter& Drawing(const CSelectedPrims*) override { throw std::logic_error("not drawn here"); }
  CSISection section;
  int loads = 0;
};

class MapAttributeFile : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // Ends with a slash because the file name is appended to the path directly.
    attr_.Path = dir_.string() + "/";
  }
  // The file is in Windows-1251 while the tests' strings are UTF-8. Binary mode keeps each \r\n as
  // it is. The stream is a temporary, so the file is closed before the next statement reads it.
  void WriteFile(const std::string& text) { std::ofstream(dir_ / "Map.tvm", std::ios::binary) << cp1251::encode(text); }
  std::string ReadFile() const { return cp1251::decode(ReadBytes(dir_ / "Map.tvm")); }
  // Has no Path record: in the file the folder is not stored, it comes from attr_.Path. The
  // running version is used because saving writes that one, and any other would break the byte
  // comparison.
  std::string Header() const {
    return "( Name=Чепеларе;\r\n( EKNM=80371;\r\n( Creation=1.2.2003;\r\n( InternalNumber=5;\r\n( ProgVersion=" +
           GetProgramVersion() + ";\r\n( Zona=9;\r\n( PostCode=4850;\r\n";
  }
  CMapDocAttributes attr_;
};

TEST_F(MapAttributeFile, WritesAndReadsTheWholeFileByteForByte) {
  const std::string file =
      Header() +
      "{ UserAttributes;\r\n( Община=Смолян;\r\n( КодОбщина=SML;\r\n( Област=Смолян;\r\n"
      "( КодОбласт=21;\r\n( Коорд.Система=1970;\r\n( Описание=a\\;b;\r\n( Фирма=Геокад;\r\n"
      "( Рег.НомерФирма=17;\r\n\r\n}\r\n( ActiveFilter=Всички;\r\n( ActiveLayer=4;\r\n( UsedLayers=0 4 18;\r\n"
      "( ViewScale=2000;\r\n{ ThemeFilters;\r\n( Kind=1;\r\n{ Colors;\r\n( 0=FF;\r\n\r\n}\r\n\r\n}\r\n";
  WriteFile(file);
  KeptSection filter;
  // Held by pointer and used by both the load and the save, so the filter must outlive both calls.
  attr_.DisplayFilter = &filter;
  // The active layer is the result of the load and an argument of the save; it is not a field of
  // the attributes.
  EXPECT_EQ(attr_.LoadAttributes(), 4);
  EXPECT_EQ(filter.loads, 1);
  EXPECT_EQ(attr_.Name, "Чепеларе");
  EXPECT_EQ(attr_.UserAttributes[0], "Смолян");
  // The values are indexed in the order of the section's records, so 5 is Описание. The file has
  // a\;b, since a bare semicolon would end the record.
  EXPECT_EQ(attr_.UserAttributes[5], "a;b");
  EXPECT_EQ(attr_.ActiveFilter, "Всички");
  EXPECT_EQ(attr_.ViewScale, 2000);
  EXPECT_EQ(attr_.UsedLayers, (std::vector<int>{0, 4, 18}));
  EXPECT_EQ(filter.section.FindSection("Colors").FindRecord("0").GetValue(), "FF");
  // Without this a save that wrote nothing would pass, as the original file would be compared with
  // itself.
  fs::remove(dir_ / "Map.tvm");
  attr_.SaveAttributes(4);
  EXPECT_EQ(ReadFile(), file);
}

TEST_F(MapAttributeFile, MissingPartsTakeTheirDefaults) {
  WriteFile("( Name=x;\r\n( EKNM=1;\r\n( Creation=1.1.2000;\r\n( Zona=0;\r\n");
  // Old values are set first, so the checks prove that loading clears what the file does not name
  // and does not just leave it alone.
  attr_.ActiveFilter = "old";
  attr_.UsedLayers = {1};
  EXPECT_EQ(attr_.LoadAttributes(), 0);
  EXPECT_EQ(attr_.ViewScale, 1000);
  EXPECT_TRUE(attr_.UsedLayers.empty()) << "a file of an older version names no made layers";
  EXPECT_EQ(attr_.ActiveFilter, "");
  for (const std::string& value : attr_.UserAttributes) EXPECT_EQ(value, "");
  attr_.SaveAttributes(std::nullopt);
  EXPECT_EQ(ReadFile().find("ThemeFilters"), std::string::npos) << "no display filter, no section";
  // A fresh object, so the 0 comes from the file and not from an earlier load.
  CMapDocAttributes back;
  back.Path = attr_.Path;
  EXPECT_EQ(back.LoadAttributes(), 0) << "no current layer reads as 0";
  EXPECT_NE(ReadFile().find("( ActiveLayer=;\r\n"), std::string::npos);
  // Written empty like no layer at all. A number here would be a trap for the next load, which
  // refuses 20 already.
  attr_.SaveAttributes(25);  // a floor-scheme layer has no layer kind
  EXPECT_NE(ReadFile().find("( ActiveLayer=;\r\n"), std::string::npos);
}

TEST_F(MapAttributeFile, ValuesOutOfRangeAreRefused) {
  const std::string base = "( Name=x;\r\n( EKNM=1;\r\n( Creation=1.1.2000;\r\n( Zona=0;\r\n";
  struct Case {
    const char* tail;
    const char* words;
  };
  // Each file is good but for its last record. The values cover a number out of range, text that
  // is no number, and a list with commas where blanks are expected. Only the first element names
  // Case, as the list's type is deduced from it.
  for (const Case& c : {Case{"( ActiveLayer=20;\r\n", "'ActiveLayer'"},
                        {"( ActiveLayer=-1;\r\n", "'ActiveLayer'"},
                        {"( ViewScale=0;\r\n", "'ViewScale'"},
                        {"( ViewScale=abc;\r\n", "'ViewScale'"},
                        {"( UsedLayers=0 20;\r\n", "'UsedLayers'"},
                        {"( UsedLayers=0,1;\r\n", "'UsedLayers'"}}) {
    WriteFile(base + c.tail);
    try {
      attr_.LoadAttributes();
      FAIL() << c.tail;
    } catch (const EMapDocument& e) {
      // Just the record's name and the file's name are required, so the rest of the wording may
      // change.
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Map.tvm"), std::string::npos) << e.what();
    }
  }
}

TEST_F(MapAttributeFile, UnreadableFilesAreReportedWithTheLine) {
  try {
    // No file has been written yet, so this load fails on opening.
    attr_.LoadAttributes();
    FAIL();
  } catch (const EMapDocument& e) {
    // rfind from position 0 equal to 0 means "starts with"; what follows the prefix is left open.
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Грешка при зареждане на атрибутен файл за каратата '" + attr_.Path + "Map.tvm'", 0),
              0u)
        << e.what();
  }
  // Breaks off inside the third record, before its semicolon; lines are counted from 1, hence "ред
  // 3".
  WriteFile("( Name=x;\r\n( EKNM=1;\r\n( Creation=1.1.2000");
  try {
    attr_.LoadAttributes();
    FAIL();
  } catch (const EMapDocument& e) {
    EXPECT_NE(std::string(e.what()).find("ред 3"), std::string::npos) << e.what();
  }
  // The folder does not exist, so the save cannot create its file there.
  attr_.Path = (dir_ / "missing").string() + "/";
  attr_.Name = "x";
  try {
    attr_.SaveAttributes(0);
    FAIL();
  } catch (const EMapDocument& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Грешка при създаване на атрибутен файл за каратата", 0), 0u) << e.what();
  }
}

}  // namespace map_attributes_test
