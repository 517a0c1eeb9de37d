// The PAD4 import over files read by the real PAD4 reader into the PAD database of a real map:
// references before and after their rows, an identifier given twice, empty references as nulls,
// identifiers equal in their low halves, a second import of the same file, a stop, and maps with
// and without a PAD database or an actual cadastre.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/pad4_import.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/pad4_tables.h"
#include "utils/mik.h"

namespace pad4_import_test {

using namespace shell_test;
using import_test::One;
using import_test::Rows;

// Differs from the 54321 that Header writes by default, so a test can tell whether a settlement
// came from the file or from the map.
constexpr int kMapEkatte = 68134;

// The argument is the whole EKATTE line with its line break, not just the number. Passing an empty
// string drops the line, and the header then names no settlement.
std::string Header(const std::string& ekatte = "EKATTE 54321\n") {
  return "HEADER\nVERSION 4.00\n" + ekatte + "NAME Карта\nPROGRAM Test\nDATE 01.02.2003\nEND_HEADER\n";
}
// Each F line gives name, type, length and decimals, then an optional key. A key of 3 is followed
// by a reference, as in "3 3". The order of the F lines is the order of the values in the D rows,
// so the two must be changed together.
const std::string kIzdateli = "TABLE IZDATELI\nF ID L 10 0 1\nF IME C 15 0\n";
const std::string kUlic = "TABLE ULIC\nF ID L 10 0 1\nF TYPE C 4 0\nF NAME C 45 0\nF EKATTE C 5 0\nF GRAO C 10 0\n";
const std::string kAddress =
    "TABLE ADDRESS\nF ID L 10 0 1\nF NULIC L 10 0 3 3\nF ADDRNUM C 4 0\nF ADDRWH C 4 0\nF MAHALA C 15 0\n";
const std::string kImoti =
    "TABLE IMOTI\nF ID L 10 0 1\nF VID S 1 0 2\nF NOMER1 C 10 0\nF KVARTAL C 10 0\nF PARCEL C 11 0\n"
    "F GODCAD S 4 0\nF GODREG S 4 0\nF DOCAREA N 11 3\nF DOCTYPE C 20 0\nF DOCNO C 20 0\nF DOCDATE D 10 0\n"
    "F DOCIZD L 10 0 3 3\nF ADDRCODE L 10 0 3 3\nF ADDRALL C 255 0\n";
const std::string kSgradi = "TABLE SGRADI\nF ID L 10 0 1\nF IMOT L 10 0 3 3\nF NOMER S 2 0\nF ET S 3 0\nF ET1 S 3 0\n";
const std::string kAparts =
    "TABLE APARTS\nF ID L 10 0 1\nF SGRADA L 10 0 3 3\nF NOMER S 2 0\nF VID C 35 0\nF PREDN C 15 0\n"
    "F CONSTR S 2 0 2\nF GODINA S 4 0\nF VIDS S 2 0 2\nF DOCAREA N 11 3\nF DOPS C 80 0\nF ADDRET C 4 0\n"
    "F ADDRAP C 4 0\n";
const std::string kPersons =
    "TABLE PERSONS\nF ID L 10 0 1\nF EGNBSTAT C 15 0\nF SUBTYPE S 1 0 2\nF NAME C 45 0\nF NSTATE C 2 0 2\n"
    "F ADDRCODE L 10 0 3 3\nF ADDRET C 4 0\nF ADDRAP C 4 0\nF ADDRALL C 255 0\n";
const std::string kImOwn =
    "TABLE IM_OWN\nF IMOT L 10 0 3 3\nF PERSON L 10 0 3 3\nF DOCID1 S 3 0\nF DOCID2 N 8 3\nF BEG_DATE D 10 0\n";
const std::string kApOwn = "TABLE AP_OWN\nF APART L 10 0 3 3\nF PERSON L 10 0 3 3\nF DOCID1 S 3 0\nF DOCID2 N 8 3\n";

// Each row is passed without its leading "D " and line break, which are added here. The structure
// must already end in a line break, or the first row would run into the last F line.
std::string Table(const std::string& structure, const std::vector<std::string>& rows) {
  std::string text = structure;
  for (const std::string& row : rows) text += "D " + row + "\n";
  return text + "END_TABLE\n";
}

// A register whose rows refer to rows that come later: the property to its issuer and address,
// the address to its street, the owners to the property, apartment and person.
const std::string kRegister =
    Table(kImoti, {"3,1,\"7\",\"12\",\"III\",1998,2001,512.250,\"нот. акт\",\"15\",03.04.2005,9,2,\"ул. Витоша\"",
                   "30, ,\"\",\"\",\"\", , , ,\"\",\"\", ,0, ,\"\""}) +
    Table(kImOwn, {"3,6,1,0.5,01.01.2006"}) + Table(kApOwn, {"5,6,2,1"}) +
    Table(kAddress, {"2,1,\"12А\",\"\",\"Център\""}) + Table(kUlic, {"1,\"ул\",\"Витоша\",\"68134\",\"G1\""}) +
    Table(kIzdateli, {"9,\"Съд\""}) + Table(kSgradi, {"4,3,1,5,-1", "40, ,2, , "}) +
    Table(kAparts, {"5,4,12,\"жилище\",\"\",1,1975,2,65.5,\"\",\"3\",\"9\""}) +
    Table(kPersons, {"6,\"7501011234\",1,\"Иван Петров\",\"BG\",2,\"3\",\"9\",\"\"",
                     "60,\"8001011234\", ,\"Мария\",\"BG\", ,\"\",\"\",\"\""});

// Each test starts with a fresh map in doc_. The progress and the error lists are shared by all
// imports of one test, so errors from several imports can be checked together.
class Pad4ImportTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("PAD", kMapEkatte);
  }

  // Writes the text as a MIK file and runs one import into the map doc_ points to at that moment.
  // A new CPAD4Import is built each time, so a second import can know the rows of the first only
  // through the map.
  void Import(const std::string& name, const std::string& text) {
    const std::string path = import_test::WriteFile(dir_, name, WinToMik(text));
    CPAD4Import import(path, &progress_, &sink_, doc_);
    import.Execute();
  }

  // Looked up through doc_ on every call, so after a test points doc_ at another map the queries
  // follow it. The map must have a PAD database by then, as GetPad can give null and the result is
  // dereferenced.
  CSDPad& Pad() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid)->GetPad(); }
  // The columns of the row come back joined by "|", with a null as an empty text, so "|2" means a
  // null and then 2.
  std::string Sql(const std::string& sql) { return One(Pad().Database, sql); }
  std::vector<std::string> All(const std::string& sql) { return Rows(Pad().Database, sql); }
  std::vector<std::string> SemTexts() const {
    std::vector<std::string> texts;
    for (const TSemError& e : lists_.SemErrors) texts.push_back(e.text);
    return texts;
  }
  // The counts come in the order issuers, streets, addresses, properties, buildings, apartments,
  // persons, property owners, apartment owners. The expected texts in the tests depend on this
  // order.
  std::string Counts() {
    return Sql(
        "SELECT (SELECT COUNT(*) FROM IZDATELI), (SELECT COUNT(*) FROM ULIC), (SELECT COUNT(*) FROM ADDRESS), "
        "(SELECT COUNT(*) FROM IMOTI), (SELECT COUNT(*) FROM SGRADI), (SELECT COUNT(*) FROM APARTS), "
        "(SELECT COUNT(*) FROM PERSONS), (SELECT COUNT(*) FROM IM_OWN), (SELECT COUNT(*) FROM AP_OWN)");
  }

  CMapDocument* doc_ = nullptr;
  ScriptedProgress progress_;
  // Must stay declared before sink_, which is built from it: members are constructed in the order
  // of declaration.
  TImportErrorLists lists_{"in.pad"};
  CErrorMngrImpl sink_{lists_};
};

TEST_F(Pad4ImportTest, ReferencesBeforeTheirRowsKeepTheirRows) {
  Import("register.pad", Header() + kRegister);
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  // Issuer 9, address 2 and street 1 are all referred to before their rows are read. A placeholder
  // left beside its real row would make a count 2 instead of 1.
  EXPECT_EQ("1|1|1|2|2|1|2|1|1", Counts()) << "each placeholder rewritten in place, none added twice";
  EXPECT_EQ("3|1|7|12|III|1998|2001|512.25|нот. акт|15|Съд|12А|Център|Витоша|G1|ул. Витоша",
            Sql("SELECT i.CODE, i.VID, i.NOMER1, i.KVARTAL, i.PARCEL, i.GODCAD, i.GODREG, i.DOCAREA, i.DOCTYPE, "
                "i.DOCNO, z.NAME, a.ADDRNUM, a.MAHALA, u.NAME, u.GRAO, i.ADDRALL FROM IMOTI i JOIN IZDATELI z ON "
                "z.ID = i.DOCIZD_ID JOIN ADDRESS a ON a.ID = i.ADDRESS_ID JOIN ULIC u ON u.ID = a.ULIC_ID "
                "WHERE i.CODE = 3"));
  // Inner joins from apartment to building to property: a broken reference at either step would
  // give no row at all, not just a wrong value.
  EXPECT_EQ("4|1|5|-1|12|жилище|1975|65.5",
            Sql("SELECT s.CODE, s.NOMER, s.ET, s.ET1, p.NOMER, p.VID, p.GODINA, p.DOCAREA FROM APARTS p JOIN SGRADI s "
                "ON s.ID = p.SGRADA_ID JOIN IMOTI i ON i.ID = s.IMOT_ID WHERE i.CODE = 3"));
  // The last column is the comparison a.CODE = 2, which SQL gives as 1 when the person is joined
  // to address 2 of the file.
  EXPECT_EQ("7501011234|Иван Петров|1|0.5|1",
            Sql("SELECT p.EGNBSTAT, p.NAME, o.DOCID1, o.DOCID2, a.CODE = 2 FROM "
                "IM_OWN o JOIN PERSONS p ON p.ID = o.PERSON_ID JOIN IMOTI i ON "
                "i.ID = o.IMOT_ID JOIN ADDRESS a ON a.ID = p.ADDR_ID WHERE i.CODE = 3"));
  EXPECT_EQ("5|7501011234", Sql("SELECT a.CODE, p.EGNBSTAT FROM AP_OWN o JOIN APARTS a ON a.ID = o.APART_ID JOIN "
                                "PERSONS p ON p.ID = o.PERSON_ID"));
  // Empty references are nulls: DOCIZD 0, no address, no property, no subtype.
  EXPECT_EQ("||||", Sql("SELECT DOCIZD_ID, ADDRESS_ID, VID, DOCAREA, DOCDATE FROM IMOTI WHERE CODE = 30"));
  EXPECT_EQ("|2", Sql("SELECT IMOT_ID, NOMER FROM SGRADI WHERE CODE = 40"));
  EXPECT_EQ("||Мария", Sql("SELECT ADDR_ID, SUBTYPE, NAME FROM PERSONS WHERE CODE = 60"));
  // Checks that 2147483647, the largest signed 32-bit number, is not stored in either column in
  // place of a null.
  EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM IMOTI WHERE ADDRESS_ID = 2147483647 OR DOCIZD_ID = 2147483647"));
}

// A row of every table, generated from the column map with a value in each column the map carries
// by value: each reaches its register column turned by the column's rule.
TEST_F(Pad4ImportTest, EveryColumnTheMapCarriesReachesItsRegisterColumn) {
  const column_maps::FormatMap& map = column_maps::Pad4Map();
  // The file identifier of each table's row, CODE in its register.
  const auto idOf = [](int table) { return std::to_string(100 + table); };
  // The owner pairs name the property, the apartment and the person of the file.
  const auto linked = [&](std::string_view column) -> std::string {
    // The constants are used as positions in map.tables, the same numbers idOf gets from the loop
    // below. If the two orders differed, owner rows would name identifiers that belong to other
    // tables. Any other link gets a blank, an empty reference.
    if (column == "IMOT_ID") return idOf(formatbank::padIMOTI);
    if (column == "APART_ID") return idOf(formatbank::padAPARTS);
    if (column == "PERSON_ID") return idOf(formatbank::padPERSONS);
    return " ";
  };
  // The condition is kept apart from the query because it is the same for all columns of one
  // table's row.
  struct Expected {
    std::string where, sql, value;
  };
  std::vector<Expected> expected;
  std::string file = Header();
  for (std::size_t t = 0; t < map.tables.size(); ++t) {
    const column_maps::TableMap& table = map.tables[t];
    const formatbank::CadTableDef& def = *table.table;
    std::string structure = std::string("TABLE ") + def.name + "\n", cells;
    // The row of a table without identifiers is found by its property or apartment.
    std::string key = "CODE = " + idOf(static_cast<int>(t));
    // Builds the F lines and the single D row side by side from the same definition, so the values
    // cannot fall out of step with the fields.
    for (std::size_t i = 0; i < def.count; ++i) {
      const formatbank::TableFieldDef& f = def.fields[i];
      structure += std::string("F ") + f.name + " " + f.type + " " + std::to_string(f.length) + " " +
                   std::to_string(f.decimals) + (f.key ? " " + std::to_string(f.key) : "") +
                   (f.key == 3 ? std::string(" ") + f.reference : "") + "\n";
      // Only the first map row of a field is checked. A field with no map row makes at throw,
      // which fails the test.
      const column_maps::ColumnRow& row = *table.Rows(f.name).at(0);
      const std::string column(row.column.name());
      std::string cell, value;
      // Own and Link leave value empty, so no direct check is added for them. An identifier is
      // still tested, since the row is looked up by its CODE.
      if (row.rule == column_maps::Rule::Own) {
        cell = idOf(static_cast<int>(t));
      } else if (row.rule == column_maps::Rule::Link) {
        cell = linked(column);
        // A table that starts with a link has no CODE of its own, so its row is found through the
        // register ID of the property or apartment. This is settled at the first field, before any
        // expectation copies key.
        if (i == 0)
          key = column + " = (SELECT ID FROM " + (column == "IMOT_ID" ? "IMOTI" : "APARTS") + " WHERE CODE = " + cell +
                ")";
      } else if (f.kind == formatbank::ValueKind::Integer) {
        // Stays within 1 to 9 so that it fits a field one digit wide: field 8 gets 9, field 9 gets
        // 1 again.
        cell = value = std::to_string(1 + i % 9);
      } else if (f.kind == formatbank::ValueKind::Real) {
        // 2.5 has an exact binary form, so it reads back as the same text.
        cell = value = "2.5";
      } else if (f.kind == formatbank::ValueKind::Date) {
        cell = "03.04.2005";
        // The date is checked only for being present: IS NOT NULL gives 1. Its stored form is not
        // compared.
        value = "1";
      } else {
        // The field number makes the text differ between columns, so two swapped columns are
        // noticed. It is short to fit narrow fields.
        value = "Т" + std::to_string(i);
        cell = "\"" + value + "\"";
      }
      cells += (i ? "," : "") + cell;
      if (!value.empty()) {
        const std::string read = f.kind == formatbank::ValueKind::Date ? column + " IS NOT NULL" : column;
        expected.push_back({key, "SELECT " + read + " FROM " + row.registerTable + " WHERE ", value});
      }
    }
    file += Table(structure, {cells});
  }
  Import("every.pad", file);
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  // Without this an empty column map would pass, as the loop below would check nothing.
  ASSERT_FALSE(expected.empty());
  for (const Expected& e : expected) EXPECT_EQ(e.value, Sql(e.sql + e.where)) << e.sql + e.where;
}

TEST_F(Pad4ImportTest, AnApartmentBeforeItsBuildingKeepsIt) {
  Import("early.pad",
         Header() + Table(kAparts, {"5,4,12,\"\",\"\", , , , ,\"\",\"\",\"\""}) + Table(kSgradi, {"4, ,7,1, "}));
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  EXPECT_EQ("12|4|7|1", Sql("SELECT a.NOMER, s.CODE, s.NOMER, s.ET FROM APARTS a JOIN SGRADI s ON s.ID = a.SGRADA_ID"));
  // Building 4 is first known only from the apartment's reference. One row in the end shows that
  // the later SGRADI row filled the placeholder.
  EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM SGRADI"));
}

TEST_F(Pad4ImportTest, IdentifiersAreTheWholeSixtyFourBits) {
  // 4294967301 is 2^32 + 5, so its low 32 bits equal identifier 5. A lookup by the low half alone
  // would merge the two issuers.
  Import("ids.pad",
         Header() +
             Table(kIzdateli, {"5,\"Първи\"", "4294967301,\"Горен\"", "5,\"Втори\"", "7,\"   \"", "8,\" Съд \""}) +
             Table(kImoti, {"1, ,\"\",\"\",\"\", , , ,\"\",\"\", ,4294967301, ,\"\"",
                            "2, ,\"\",\"\",\"\", , , ,\"\",\"\", ,5, ,\"\""}));
  // CODE reads 5 for both issuers, so CODE alone does not tell them apart. Issuer 7, whose name is
  // only blanks, gets no row, while 8 keeps the blanks around its name.
  EXPECT_EQ(std::vector<std::string>({"5|Втори", "5|Горен", "8| Съд "}),
            All("SELECT CODE, NAME FROM IZDATELI ORDER BY ID"))
      << "the second row of 5 rewrote the first; the upper half told apart; blanks kept";
  EXPECT_EQ(std::vector<std::string>({"1|Горен", "2|Втори"}),
            All("SELECT i.CODE, z.NAME FROM IMOTI i JOIN IZDATELI z ON z.ID = i.DOCIZD_ID ORDER BY i.CODE"));
  // One error, for issuer 7. Giving identifier 5 twice is not reported.
  EXPECT_EQ(std::vector<std::string>{"Празно име на издател."}, SemTexts());
}

TEST_F(Pad4ImportTest, PlaceholderStreetsTakeTheFilesSettlement) {
  struct Case {
    const char* name;
    std::string header;
    const char* ekatte;
  };
  for (const Case& c : {Case{"header", Header(), "54321"}, Case{"map", Header(""), "68134"}}) {
    SCOPED_TRACE(c.name);
    // A new map for each case, so the street query finds only the placeholder of that case.
    doc_ = &NewMap(std::string("PAD ") + c.name, kMapEkatte);
    // The address refers to street 1, which has no row in the file, so the street stays a
    // placeholder named "---". With no EKATTE in the header it takes the map's 68134.
    Import(std::string(c.name) + ".pad", c.header + Table(kAddress, {"2,1,\"12А\",\"\",\"\""}));
    EXPECT_EQ(std::string("---|") + c.ekatte, Sql("SELECT NAME, EKATTE FROM ULIC"));
  }
}

TEST_F(Pad4ImportTest, OwnerRowsNeedBothSidesAndAPairOnce) {
  Import("owners.pad",
         Header() + Table(kImOwn, {"3,6,1,1, ", "3,6,1,1, ", "3, ,1,1, ", " ,6,1,1, "}) + Table(kApOwn, {"5, ,1,1"}));
  // One property, one apartment, one person and one owner pair. Apartment 5 is there although its
  // only owner row was refused for having no person.
  EXPECT_EQ("0|0|0|1|0|1|1|1|0", Counts()) << "the placeholders of the references stay";
  // In file order: the repeated pair 3 and 6, the row without a person, the row without a
  // property, then the apartment row without a person. The first row alone is accepted.
  EXPECT_EQ(
      std::vector<std::string>(
          {"Вече съществува такъв собственик за този имот.", "Редът на собственост няма имот или собственик.",
           "Редът на собственост няма имот или собственик.", "Редът на собственост няма апартамент или собственик."}),
      SemTexts());
  EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM IM_OWN WHERE IMOT_ID = 2147483647 OR PERSON_ID = 2147483647"));
}

TEST_F(Pad4ImportTest, ASecondImportRewritesTheRowsOfTheFirst) {
  Import("first.pad", Header() + kRegister);
  // Register IDs are taken with the codes, so deleting rows and adding them again would be noticed
  // even if the counts stayed equal.
  const auto before = All("SELECT 'I', ID, CODE FROM IMOTI UNION ALL SELECT 'P', ID, CODE FROM PERSONS ORDER BY 1, 2");
  std::string changed = kRegister;
  // The 5 counts bytes: two quotes and three letters. It holds only while the literals use one
  // byte per letter; otherwise part of the old name would remain after the new one.
  changed.replace(changed.find("\"Съд\""), 5, "\"Нов съд\"");
  Import("second.pad", Header() + changed);
  EXPECT_TRUE(SemTexts().empty()) << "owner pairs already there are kept without an error "
                                  << testing::PrintToString(SemTexts());
  EXPECT_EQ("1|1|1|2|2|1|2|1|1", Counts());
  EXPECT_EQ(before, All("SELECT 'I', ID, CODE FROM IMOTI UNION ALL SELECT 'P', ID, CODE FROM PERSONS ORDER BY 1, 2"));
  EXPECT_EQ("Нов съд", Sql("SELECT NAME FROM IZDATELI"));
}

TEST_F(Pad4ImportTest, AStoppedImportLeavesNoRow) {
  Import("whole.pad", Header() + kRegister);
  // The first, complete import serves to learn how many times the progress is asked for this file.
  const int questions = progress_.questions;
  ASSERT_GT(questions, 1);
  // The same file into another map, stopped at the last question: every row was written by then.
  doc_ = &NewMap("Спряна", kMapEkatte);
  // The count starts again from zero so that the stop falls at the last question of this import.
  progress_.questions = 0;
  progress_.stopAtQuestion = questions;
  Import("stopped.pad", Header() + kRegister);
  EXPECT_EQ("0|0|0|0|0|0|0|0|0", Counts());
}

TEST_F(Pad4ImportTest, AMapWithoutAPadDatabaseGetsOne) {
  // A map whose PAD folder is gone opens without a PAD database.
  const std::string folder = doc_->Path;
  // The walk gives only entries below the map's folder, not the folder itself, so the map's own
  // name, also "PAD", cannot be mistaken for the database folder. An empty path means nothing was
  // found.
  const std::filesystem::path pad = [&] {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.is_directory() && entry.path().filename() == "PAD") return entry.path();
    return std::filesystem::path();
  }();
  ASSERT_FALSE(pad.empty());
  NewMap("Друга", kMapEkatte);
  std::filesystem::remove_all(pad);
  doc_ = &OpenMap(folder);
  // Confirms the starting state; if opening the map had already made the database, the import
  // below would prove nothing.
  ASSERT_EQ(nullptr, doc_->RegisterOf<CSDCadaster>(kCadastreLid)->GetPad());
  Import("made.pad", Header() + Table(kIzdateli, {"1,\"Съд\""}));
  EXPECT_EQ("Съд", Sql("SELECT NAME FROM IZDATELI")) << "the PAD database made first";
}

TEST_F(Pad4ImportTest, TheMapMustHaveAnActualCadastre) {
  // The layer is there, its semantic database is of another kind.
  ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  // Puts a PAD database in the place where the cadastre belongs, so the layer exists but its
  // register is not a CSDCadaster.
  doc_->SetRegister(kCadastreLid, std::make_unique<CSDPad>(nullptr));
  const std::string path = import_test::WriteFile(dir_, "none.pad", Header());
  try {
    // The constructor itself must refuse the map: Execute is not called, and the failure line
    // below is reached only if nothing was thrown.
    CPAD4Import import(path, &progress_, &sink_, doc_);
    ADD_FAILURE() << "a map without an actual cadastre was taken";
  } catch (const ESemanticData& e) {
    EXPECT_EQ("Няма слой \"Кадастър действителен\"", e.Message());
  }
}

}  // namespace pad4_import_test
