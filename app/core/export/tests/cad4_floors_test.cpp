// The floor schemes of the CAD4 export: a building's saved scheme written as its floor block of the
// layer SHEMI, chains and texts first and its apartments after them; window mode keeps to the
// buildings written, and a target outside the schemes' layers gives an empty layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/export/cad4_export.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/tests/shell/floors_fixture.h"
#include "platform/db/query.h"
#include "utils/cp1251.h"
#include "utils/mik.h"
#include "utils/tests/mik_code_page.h"

namespace cad4_floors_test {

using namespace floors_test;

class Cad4FloorsTest : public FloorsLayerTest {
protected:
  // The lines of the layer SHEMI of an export of the window (none: the whole map).
  std::vector<std::string> Shemi(const TUWindow* window, int targetLid = kCadastreLid) {
    const std::string out = (dir_ / "floors.cad").string();
    {
      CADExportFlags flags;
      CCAD4Export exporter(out, nullptr, &sink_, &flags, map_, targetLid, false, false, nullptr,
                           [] { return 46188.5; });
      exporter.Execute(window);
    }
    std::ifstream in(out, std::ios::binary);
    const std::string text = cp1251::decode(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    const auto from = std::find(lines.begin(), lines.end(), "LAYER SHEMI");
    const auto control = std::find(from, lines.end(), "CONTROL SHEMI");
    control_ = {control, std::find(control, lines.end(), "END_CONTROL")};
    return {from, std::find(from, lines.end(), "END_LAYER") + 1};
  }
  // The control block after the layer SHEMI of the last export.
  std::vector<std::string> control_;
  TImportErrorLists lists_{"floors.cad"};
  CErrorMngrImpl sink_{lists_};
  static std::size_t IndexOf(const std::vector<std::string>& lines, char kind) {
    return static_cast<std::size_t>(
        std::find_if(lines.begin(), lines.end(),
                     [kind](const std::string& l) { return l.size() > 1 && l[0] == kind && l[1] == ' '; }) -
        lines.begin());
  }
};

TEST_F(Cad4FloorsTest, ASavedSchemeIsOneFloorBlockWithItsApartmentLast) {
  int apartment = 0;
  SavedScheme(apartment);
  const std::vector<std::string> shemi = Shemi(nullptr);
  ASSERT_GE(shemi.size(), 4u) << testing::PrintToString(shemi);
  EXPECT_EQ("ET 1.2.3 1", shemi[1]) << testing::PrintToString(shemi);
  EXPECT_EQ("END_ET", shemi[shemi.size() - 2]);
  const std::size_t text = IndexOf(shemi, 'T'), contour = IndexOf(shemi, 'C'), chain = IndexOf(shemi, 'L');
  ASSERT_LT(contour, shemi.size()) << testing::PrintToString(shemi);
  EXPECT_LT(chain, contour);
  EXPECT_LT(text, contour) << "chains and texts come before the apartments";
  EXPECT_EQ("\"" + WinToMik("Тераса") + "\"", shemi[text + 1]);
  EXPECT_NE(std::string::npos, shemi[contour].find(" 1.2.3.4 ")) << shemi[contour];
  // The control block counts what the floors hold.
  const auto count = [&](char kind) {
    return std::to_string(std::count_if(shemi.begin(), shemi.end(), [kind](const std::string& l) {
      return l.size() > 1 && l[0] == kind && l[1] == ' ';
    }));
  };
  EXPECT_EQ((std::vector<std::string>{"CONTROL SHEMI", "NUMBER_POINTS 0", "NUMBER_LINES " + count('L'),
                                      "NUMBER_SYMBOLS " + count('S'), "NUMBER_CONTURS " + count('C'),
                                      "NUMBER_TEXTS " + count('T')}),
            control_);
  EXPECT_NE("NUMBER_LINES 0", control_.at(2));
}

// A floor's text reads in MIK as it stands where MIK holds its characters, the others as their
// nearest text, and the export's list names the text so changed.
TEST_F(Cad4FloorsTest, AFloorsTextIsWrittenAsMikHoldsItAndNamedWhereChanged) {
  const std::string text = "Ап. № 5 „Тераса“ – 12 кв.м " + mik_code_page::EveryTypographic();
  int apartment = 0;
  SavedScheme(apartment, text);
  const std::vector<std::string> shemi = Shemi(nullptr);
  const std::size_t at = IndexOf(shemi, 'T');
  ASSERT_LT(at + 1, shemi.size()) << testing::PrintToString(shemi);
  std::string nearest;
  for (int b = 0x80; b < 0xC0; ++b) {
    const mik::Substitute& s = mik::kSubstitutes[static_cast<std::size_t>(b - 0x80)];
    nearest += s.mikByte != 0 ? mik_code_page::WindowsChar(b) : std::string(s.nearest);
  }
  // The file's line as a DOS program reads it: the quotes of the nearest texts escaped.
  std::string read = mik_code_page::Read(shemi[at + 1]);
  for (std::size_t i = 0; (i = read.find("\\", i)) != std::string::npos; ++i) read.erase(i, 1);
  EXPECT_EQ("\"Ап. № 5 \"Тераса\" - 12 кв.м " + nearest + "\"", read);
  bool named = false;
  for (std::int32_t i = 0; i < lists_.GraphErrors.Count(); ++i)
    named = named || (lists_.GraphErrors[i].text.starts_with("Етажна схема на сграда 1.2.3, етаж 1, текст ") &&
                      lists_.GraphErrors[i].text.find(text) != std::string::npos);
  EXPECT_TRUE(named) << "the changed text is not named";
}

TEST_F(Cad4FloorsTest, AWindowWithoutTheBuildingAndATargetWithoutSchemesWriteNoFloor) {
  int apartment = 0;
  SavedScheme(apartment);
  const TUWindow away{5000, 5000, 5100, 5100};
  EXPECT_EQ((std::vector<std::string>{"LAYER SHEMI", "END_LAYER"}), Shemi(&away));
  EXPECT_EQ((std::vector<std::string>{"LAYER SHEMI", "END_LAYER"}), Shemi(nullptr, kAuxiliaryCadastreLid));
  const TUWindow over{0, 0, 20, 10};
  EXPECT_EQ("ET 1.2.3 1", Shemi(&over).at(1));
}

// An apartment polygon whose object is gone leaves the floor written without its contour, and says so.
TEST_F(Cad4FloorsTest, AnApartmentWhoseObjectIsGoneIsSaidAndTheRestOfTheFloorWritten) {
  int apartment = 0;
  SavedScheme(apartment);
  Cadastre().Imoti().Open();
  db::Query(Cadastre().Database, "DELETE FROM IMOTI WHERE ID = " + std::to_string(unit_)).exec();
  Cadastre().Close();
  const std::vector<std::string> shemi = Shemi(nullptr);
  ASSERT_GE(shemi.size(), 3u) << testing::PrintToString(shemi);
  EXPECT_EQ("ET 1.2.3 1", shemi[1]);
  EXPECT_EQ(shemi.size(), IndexOf(shemi, 'C')) << "no contour of the object that is gone";
  EXPECT_NE(shemi.size(), IndexOf(shemi, 'L')) << "the floor's chains are written";
  std::vector<std::string> said;
  for (int i = 0; i < lists_.GraphErrors.Count(); ++i)
    if (lists_.GraphErrors[i].text.starts_with("Етажна схема")) said.push_back(lists_.GraphErrors[i].text);
  EXPECT_EQ((std::vector<std::string>{"Етажна схема на сграда 1.2.3, етаж 1: обект с ID = " + std::to_string(unit_) +
                                      " не съществува, контурът му не е изведен"}),
            said);
}

struct GoneBuildingCase {
  std::int32_t building;
  int floor;
  bool drawn;  // the scheme holds the saved scheme's drawing, else none
};

// A scheme whose building row is gone has no number to be written under: a drawn one is said with
// its building's ID and floor, an empty one is nothing lost, and the rest of the layer is written.
TEST_F(Cad4FloorsTest, ASchemeWhoseBuildingIsGoneIsSaidAndTheOthersWritten) {
  const std::vector<GoneBuildingCase> cases = {{997, 2, false}, {998, 4, true}, {999, -1, true}};
  int apartment = 0;
  SavedScheme(apartment);
  Cadastre().Imoti().Open();
  for (const GoneBuildingCase& c : cases)
    db::Query(Cadastre().Database, "INSERT INTO Floors (FL_ImotID, FL_Etaj, FL_Name, FL_BegDate, FL_Graph) SELECT " +
                                       std::to_string(c.building) + ", " + std::to_string(c.floor) +
                                       ", FL_Name, FL_BegDate, " + (c.drawn ? "FL_Graph" : "NULL") +
                                       " FROM Floors WHERE FL_ImotID = " + std::to_string(building_))
        .exec();
  Cadastre().Close();
  const std::vector<std::string> shemi = Shemi(nullptr);
  ASSERT_GE(shemi.size(), 3u) << testing::PrintToString(shemi);
  EXPECT_EQ("ET 1.2.3 1", shemi[1]);
  EXPECT_EQ(1, std::count(shemi.begin(), shemi.end(), "END_ET")) << testing::PrintToString(shemi);
  EXPECT_EQ("CONTROL SHEMI", control_.at(0));
  std::vector<std::string> expected, said;
  for (const GoneBuildingCase& c : cases)
    if (c.drawn)
      expected.push_back("Етажна схема на сграда с ID = " + std::to_string(c.building) + ", етаж " +
                         std::to_string(c.floor) + ": сградата не съществува, схемата не е изведена");
  for (int i = 0; i < lists_.GraphErrors.Count(); ++i)
    if (lists_.GraphErrors[i].text.starts_with("Етажна схема")) said.push_back(lists_.GraphErrors[i].text);
  EXPECT_EQ(expected, said);
}

TEST_F(Cad4FloorsTest, AFloorWhoseBuildingCannotBeReadFailsTheExportAndLeavesNoFile) {
  int apartment = 0;
  SavedScheme(apartment);
  Cadastre().Imoti().Open();
  // The floor's building is a row the register cannot read (its area is no number), with no polygon
  // of the map that would have it read before.
  for (const char* sql : {"INSERT INTO IMOTI (ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA, GRAREA, GR_ID)"
                          " VALUES (99, 68134, 1, 2, 9, 0, 'x', 0)",
                          "UPDATE Floors SET FL_ImotID = 99"})
    db::Query(Cadastre().Database, sql).exec();
  Cadastre().Close();
  const std::filesystem::path out = dir_ / "floors.cad";
  std::filesystem::remove(out);
  std::string failure;
  try {
    Shemi(nullptr);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  EXPECT_NE(std::string::npos, failure.find("сграда с ID = 99, етаж 1")) << failure;
  EXPECT_FALSE(std::filesystem::exists(out));
}

struct SchemeDamage {
  const char* damage;  // what makes the register's read of its schemes fail
  const char* repair;  // what makes it read again
};

// A register whose floor schemes cannot be read fails the export with the reason: an empty layer
// SHEMI would pass for a map without schemes. The file that was there before stays as it was.
TEST_F(Cad4FloorsTest, SchemesTheRegisterCannotReadFailTheExportAndKeepTheFileThatWasThere) {
  const SchemeDamage cases[] = {
      {"ALTER TABLE Floors RENAME COLUMN FL_Name TO FL_Gone", "ALTER TABLE Floors RENAME COLUMN FL_Gone TO FL_Name"},
      {"ALTER TABLE IMOTI RENAME COLUMN ET1 TO ET_Gone", "ALTER TABLE IMOTI RENAME COLUMN ET_Gone TO ET1"}};
  int apartment = 0;
  SavedScheme(apartment);
  const std::filesystem::path out = dir_ / "floors.cad";
  const auto run = [&](const char* sql) {
    Cadastre().Imoti().Open();
    db::Query(Cadastre().Database, sql).exec();
    Cadastre().Close();
  };
  for (const SchemeDamage& c : cases) {
    SCOPED_TRACE(c.damage);
    run(c.damage);
    std::ofstream(out, std::ios::binary) << "before";
    std::string failure;
    try {
      Shemi(nullptr);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    EXPECT_EQ("Етажните схеми на слоя не могат да бъдат прочетени: файлът не е изведен.", failure);
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ("before", std::string(std::istreambuf_iterator<char>(in), {}));
    run(c.repair);
    // Repaired, the same register writes its scheme.
    EXPECT_EQ("ET 1.2.3 1", Shemi(nullptr).at(1));
  }
}

}  // namespace cad4_floors_test
