// The CAD2 import over files read by the real CAD2 reader into a real map: properties rewritten
// without losing what the file does not carry, buildings, localities, owners, ownership with its
// documents, ideal parts and self-contained objects, restrictions, easements with one issuer per
// name, and the regulation rows with and without a regulation layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/import/cad2_import.h"
#include "app/core/import/tests/cad_numbered_fixture.h"
#include "app/core/import/tests/cad_table_text.h"
#include "formatbank/cad2_tables.h"
#include "formatbank/date_time.h"

namespace cad2_import_test {

using namespace cad_numbered_test;
using import_test::One;
using import_test::Rows;

// The EKATTE line of the header text in SetUp spells the same number, so the two must change
// together. Streets and issuers are expected under this code, the file's.
constexpr int kFileEkatte = 54321;
// Regulation contours 123.4567.89.01 and 123.1.1.0.
constexpr long long kPlanA = 12345678901LL, kPlanB = 12300010100LL;

// A test that leaves this layer out of its file has no regulation contours. The eleven digits of a
// number split 3, 4, 2 and 2, so 12300010100 is 123, 0001, 01, 00.
const std::string kRegplan = Markers("REGPLAN", 2, {kPlanA, kPlanB});

// Each row is the raw text of one table line: fields in the table's column order, split by commas,
// texts in quotes, and a lone blank for an empty field. A blank field and a quoted empty text are
// different input.
std::string Table(const std::string& name, const std::vector<std::string>& rows) {
  return import_test::CadTable(formatbank::Cad2Tables(), name, rows);
}

using SeamImport = cad_numbered_test::SeamImport<CCAD2Import>;

// Import takes a file name, the text after the header and, where a test needs it, a hook that is
// called with the import and the name of a layer. Repeated imports in one test go into the same
// doc_ unless the test replaces it, which the tests of a second delivery depend on.
class Cad2ImportTest : public CadNumberedTest<CCAD2Import, TImportFiltersEx> {
protected:
  void SetUp() override {
    // EKATTE here must equal kFileEkatte. The dates of the file are written day first, then month
    // and year.
    header_ =
        "HEADER\nVERSION 2\nEKATTE 54321\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nFIRM Фирма\n"
        "REFERENCE 0 0\nWINDOW 0 0 10000 10000\nCOORDTYPE 1970, SYS\nEND_HEADER\n";
    CadNumberedTest::SetUp();
  }
  // The register is dereferenced at once, so call this after an import whose file had kRegplan.
  CSDRegulacia& Plan() { return *doc_->RegisterOf<CSDRegulacia>(kRegulationLid); }
  // Reads the regulation register as Cad reads the cadastre's. Both registers have a DOCS table
  // and a table of issuers, so the choice between Reg and Cad decides which one a query checks.
  std::string Reg(const std::string& sql) { return One(Plan().Database, sql); }
};

// --- properties, buildings, localities ----------------------------------------------------------

TEST_F(Cad2ImportTest, APropertyRowReplacesOnlyWhatTheFileCarries) {
  // The rows hold more than the file gives, as a map's rows do after their editing.
  const auto fill = [](TSDImotCommonData& row) {
    row.addrblok = "Б";
    row.addrvhod = "В";
    row.addrap = "7";
    row.addret = 2;
    row.comment = "бележка";
    // Seeded with a value other than the file's, so that the later check for the file's NOMER1
    // shows the column was rewritten and not merely left alone.
    row.oldident = "старо";
    row.vids = 3;
    row.regdate = OptionalDate(38000);
  };
  // The hook has to run after the layer has made the properties and before the IMOTI rows are
  // applied. If it ran later, the old identifier set by fill would stand in place of the file's.
  const auto enrich = [&](SeamImport& import, const std::string& layer) {
    // The hook receives the name of the layer, and the properties edited below come from this one.
    if (layer != "CADASTER") return;
    CSDImoti& imoti = import.TargetCadastre()->Imoti();
    TSDImotPozemlenData land;
    const std::int32_t landId = import.PropertyOfNumber(kLand12)->ID;
    imoti.GetImotPozemlen(landId, land);
    fill(land);
    // The category belongs to the land record alone, so it is set here and not in fill, which
    // works on the part that land and buildings share.
    land.kat = 4;
    imoti.EditImotPozemlen(landId, land, false);
    TSDImotCommonData building;
    const std::int32_t buildingId = import.PropertyOfNumber(kBuilding)->ID;
    imoti.GetImotCommon(buildingId, building);
    fill(building);
    imoti.EditImotCommon(buildingId, building, false);
  };
  // The first IMOTI row uses locality 12 and street 15 before the tables that name them, so both
  // codes have to be resolved ahead of their rows. Its fields are the number, VIDT 2, NTP 2100,
  // the locality, the street, ADDRNUM and NOMER1.
  Import("keep.cad",
         kCadaster +
             Table("IMOTI", {"1000200,2,2100,12,15,\"4А\",\"ново\"", "1000203,5,9999, ,15,\"0\",\"\"",
                             "1000300,1,1, , ,\"00\",\"\"", "9000900,1,1, , ,\"1\",\"\""}) +
             Table("ULIC", {"15,\"ул\",\"Витоша\""}) + Table("MESTNOSTI", {"12,\"Ливада\""}),
         enrich);

  TSDImotPozemlenData land;
  Cadastre().Imoti().GetImotPozemlen(ids_.at(kLand12), land);
  EXPECT_EQ("4А", land.addrnum);
  EXPECT_EQ(2, land.vidt);
  EXPECT_EQ(2100, land.ntp);
  // The property holds the row ID of the locality and not the file's code 12, so the name is
  // looked up by ID.
  EXPECT_EQ("Ливада", Cad("SELECT Name FROM Mestnosti WHERE ID = " + std::to_string(land.mestnost)))
      << "the placeholder locality of code 12 got its row's name in place";
  EXPECT_EQ("Витоша|" + std::to_string(kFileEkatte),
            Cad("SELECT Name, Eknm FROM Ulici WHERE ID = " + std::to_string(land.ulic)));
  // What the file does not carry stays as the row had it.
  EXPECT_EQ("Б", land.addrblok);
  EXPECT_EQ("В", land.addrvhod);
  EXPECT_EQ("7", land.addrap);
  EXPECT_EQ(2, land.addret);
  EXPECT_EQ("бележка", land.comment);
  EXPECT_EQ("ново", land.oldident) << "NOMER1 is the old identifier, as the export writes it";
  EXPECT_EQ(3, land.vids);
  EXPECT_EQ(OptionalDate(38000), land.regdate);
  // No IMOTI column gives the category, so the 4 set by the hook has to survive the rewriting of
  // the land record.
  EXPECT_EQ(4, land.kat);

  TSDImotCommonData building;
  Cadastre().Imoti().GetImotCommon(ids_.at(kBuilding), building);
  EXPECT_EQ("", building.addrnum) << "ADDRNUM \"0\" is no number";
  EXPECT_EQ(0, building.mestnost) << "no locality";
  EXPECT_EQ("Б", building.addrblok);
  EXPECT_EQ(3, building.vids);
  // The building's row gives VIDT 5 and NTP 9999, values that no other row uses. Counting over the
  // whole table also catches them if they land on another property.
  EXPECT_EQ("0", Cad("SELECT COUNT(*) FROM IMOTI WHERE VIDT = 5 OR NTP = 9999")) << "a building takes no VIDT, NTP";

  TSDImotCommonData twoZeros;
  Cadastre().Imoti().GetImotCommon(ids_.at(kLand13), twoZeros);
  // Just the exact text "0" counts as no number; "00" is stored as it is written.
  EXPECT_EQ("00", twoZeros.addrnum);
  // Both columns come back empty. A stored 0 in place of a null would read "0|0".
  EXPECT_EQ("|", Cad("SELECT MESTNOST, ULIC FROM IMOTI WHERE ID = " + Id(kLand13))) << "no locality, no street";
  EXPECT_EQ("1", Cad("SELECT COUNT(*) FROM Mestnosti")) << "an empty MESTNOST makes no locality";

  // The leading digit of a report is its severity: 2 for an error, which refuses the row or value,
  // and 1 for a warning.
  EXPECT_TRUE(Reported("2 Няма графични данни за този имот.")) << testing::PrintToString(SemTexts());
  // Seven is the six land properties kLand12 to kLand17 and the building. The IMOTI row for
  // 9000900 must not add an eighth.
  EXPECT_EQ("7", Cad("SELECT COUNT(*) FROM IMOTI")) << "no row for a number without contour";
}

TEST_F(Cad2ImportTest, BuildingRowsKeepTheAddressAndTakeTheDate) {
  // The SGRADI row comes after the IMOTI row of the same building, so it has to change the stored
  // record and not replace it, or the address would be lost. The other two rows fail in different
  // ways: 1000200 is land and no building, and 9000900 has no contour.
  Import("buildings.cad",
         kCadaster + Table("IMOTI", {"1000203, , , , ,\"12\",\"\""}) +
             Table("SGRADI", {"1000203,2,3,15.06.1965,4, ", "1000200,1,1, ,1,1", "9000900,1,1, ,1,1"}));
  TSDImotSgradaData building;
  Cadastre().Imoti().GetImotSgrada(ids_.at(kBuilding), building);
  EXPECT_EQ(2, building.constr);
  EXPECT_EQ(3, building.func);
  EXPECT_EQ(4, building.et);
  // The last field of the row is blank, and the record gives it as 0.
  EXPECT_EQ(0, building.et1);
  EXPECT_DOUBLE_EQ(formatbank::EncodeDate(1965, 6, 15)->value, building.god);
  EXPECT_EQ("12", building.addrnum) << "the address the IMOTI row gave";
  // The expected text is taken from the exception class, so the test follows its wording. The
  // number in it is that of the land property 1.2 which the SGRADI row wrongly names.
  EXPECT_TRUE(Reported("2 " + ESDImotInvalidNumber(TSDImotBaseData{kFileEkatte, 1, 2}).Message()))
      << testing::PrintToString(SemTexts());
  EXPECT_TRUE(Reported("2 Няма графична информация за имота."));
}

TEST_F(Cad2ImportTest, ALocalityNameIsTestedAsItStands) {
  // Three blanks are a name and are stored unchanged, while an empty text is refused with a
  // report. The row after the refused one is still read. Issuer names are treated otherwise: there
  // blanks alone count as no name.
  Import("localities.cad", kCadaster + Table("MESTNOSTI", {"1,\"   \"", "2,\"\"", "3,\"Поле\""}));
  EXPECT_EQ(std::vector<std::string>({"1|   ", "3|Поле"}),
            Rows(Cadastre().Database, "SELECT CodMest, Name FROM Mestnosti ORDER BY CodMest"));
  EXPECT_EQ(std::vector<std::string>{"2 Празно име на местност."}, SemTexts());
}

// --- owners and ownership ------------------------------------------------------------------------

TEST_F(Cad2ImportTest, OwnersTakeTheirAddressAndTheLastRowOfTheirNumber) {
  // The first two rows share a number and differ in the name, so the second must overwrite the
  // first. The last row has no number and is reported, which leaves two owners out of four rows.
  Import("owners.cad",
         kCadaster + Table("ULIC", {"15,\"ул\",\"Витоша\""}) +
             Table("PERSONS", {"\"7001011234\",1,\"Първо име\",100, ,1000,15,\"4\",\"Б\",\"В\",\"3а\",\"7\",T",
                               "\"7001011234\",1,\"Иван\",100, ,1000,15,\"4\",\"Б\",\"В\",\"3а\",\"7\",T",
                               "\"8001011234\",2,\"Фирма\", ,00123, , ,\"\",\"\",\"\",\"5\",\"\",F",
                               "\"\",2,\"Без номер\", , , , ,\"\",\"\",\"\",\"\",\"\",F"}));
  EXPECT_EQ("2", Cad("SELECT COUNT(*) FROM Persons"));
  std::int32_t id = 0;
  ASSERT_TRUE(Cadastre().Persons().FindPersonByNumber("7001011234", id));
  TSDPersonData owner;
  Cadastre().Persons().GetPerson(id, owner);
  EXPECT_EQ("Иван", owner.name);
  // The file gives the country as the number 100, the ISO 3166 code of Bulgaria, and the register
  // keeps the letters.
  EXPECT_EQ("BG", owner.country);
  EXPECT_EQ("", owner.eknm) << "an empty ADDEKNM names no settlement";
  EXPECT_EQ(1000, owner.zip);
  EXPECT_EQ(0, owner.addret) << "\"3а\" is no whole floor";
  EXPECT_EQ("Б", owner.addrblok);
  EXPECT_TRUE(owner.dead);
  EXPECT_EQ("Витоша|" + std::to_string(kFileEkatte),
            Cad("SELECT Name, Eknm FROM Ulici WHERE ID = " + std::to_string(owner.ulic)))
      << "the street of an owner without settlement is the file's";
  ASSERT_TRUE(Cadastre().Persons().FindPersonByNumber("8001011234", id));
  // The variable still holds the first owner's fields, street included, so the street 0 checked
  // below also shows that reading an owner replaces the whole record.
  Cadastre().Persons().GetPerson(id, owner);
  // ADDEKNM is written 00123 in the file and arrives without its leading zeros.
  EXPECT_EQ("123", owner.eknm);
  EXPECT_EQ(5, owner.addret);
  EXPECT_EQ(0, owner.ulic) << "no street";
  // The street is missing, but the floor must still appear, so the text is searched for the floor
  // and not compared whole.
  EXPECT_NE(std::string::npos,
            CSDPersons::GetAddressText(owner, Cadastre().Mestnosti(), Cadastre().Ulici(), nullptr).find("ет. 5"))
      << "an owner without a street keeps the rest of the address";
  EXPECT_EQ(std::vector<std::string>{"2 Празно име или номер на собственик."}, SemTexts());
}

TEST_F(Cad2ImportTest, OwnershipRowsBecomeDocumentsAndRights) {
  // Each case is one SOBSTVENOST row on a property of its own. Rights on the same property are
  // tested against one another, so sharing a property would let one case decide another.
  struct Case {
    int ident;
    std::string columns;   // NOBEKT to PLDOC
    std::string document;  // DOCTYPE|DOCNUM|DOCTOM|DOCREG|DOCDELO
    std::string right;     // CHPART|ZNPART|DOCAREA|VIDS|PRAVOTYPE
  };
  // Document type codes 21 to 85 are stored lowered by 10, and the cases stand at the edges: 21
  // becomes 11, 31 becomes 21, 85 becomes 75, while 20 and 86 stay. A blank type is stored as 0.
  // Blank parts and a blank area read back empty, but a blank VIDS is 0. An object number 0, as on
  // kLand14, works like a blank one.
  const std::vector<Case> cases = {
      {kLand12, " ,3,\"7001011234\",31,\"Н-1\",01.01.2001,1,2,\"т1\",\"р1\",\"д1\",\"\",500.500", "21|Н-1|т1|р1|д1",
       "1|2|500.5|3|1"},
      {kLand13, " , ,\"7001011234\",20,\"\", , , ,\"\",\"\",\"\",\"\", ", "20||||", "|||0|1"},
      {kLand14, "0,1,\"7001011234\",86,\"\", ,1,1,\"\",\"\",\"\",\"\", ", "86||||", "1|1||1|1"},
      {kLand15, " ,1,\"7001011234\", ,\"\", ,1,1,\"\",\"\",\"\",\"\", ", "0||||", "1|1||1|1"},
      {kLand16, " ,1,\"7001011234\",85,\"\", ,1,1,\"\",\"\",\"\",\"\", ", "75||||", "1|1||1|1"},
      {kLand17, " ,1,\"7001011234\",21,\"\", ,1,1,\"\",\"\",\"\",\"\", ", "11||||", "1|1||1|1"},
  };
  std::vector<std::string> rows;
  for (const Case& c : cases) rows.push_back(std::to_string(c.ident) + "," + c.columns);
  Import("rights.cad", kCadaster + Table("SOBSTVENOST", rows));
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    // Ends both queries below. It may stand inside the subselect for REGDOC because each property
    // of the cases has one right.
    const std::string right = "FROM PRAVA WHERE IMOT_ID = " + Id(c.ident);
    EXPECT_EQ(c.document, Cad("SELECT DOCTYPE, DOCNUM, DOCTOM, DOCREG, DOCDELO FROM DOCS WHERE ID = (SELECT REGDOC " +
                              right + ")"));
    EXPECT_EQ(c.right, Cad("SELECT CHPART, ZNPART, DOCAREA, VIDS, PRAVOTYPE " + right));
  }
  // The file has no PERSONS table, so the first right has to make the owner from the number and
  // the other five have to find that same owner.
  EXPECT_EQ("1", Cad("SELECT COUNT(*) FROM Persons")) << "one placeholder owner for the number";
}

// A later file's right, and its easement, name the document an earlier file put into the
// register: the map holds it once.
TEST_F(Cad2ImportTest, ALaterFileNamesTheDocumentTheRegisterHolds) {
  // Everything after the property number is the same in each call, so the two files state one and
  // the same document.
  const auto right = [](int ident) {
    return std::to_string(ident) + ", ,3,\"7001011234\",31,\"Н-1\",01.01.2001,1,2,\"т1\",\"р1\",\"д1\",\"\",500.500";
  };
  Import("first.cad", Markers("CADASTER", 1, {kLand12}) + Table("SOBSTVENOST", {right(kLand12)}));
  // The first import was on an earlier day: its document's registration date tells it apart from none.
  db::Query(Cadastre().Database, "UPDATE DOCS SET REGDATE = REGDATE - 30").exec();
  // Whole rows are kept for the comparison, so the test fails if the second import changes a
  // column of the document as well as if it adds another document.
  const std::vector<std::string> once = Rows(Cadastre().Database, "SELECT * FROM DOCS ORDER BY ID");
  ASSERT_EQ(1u, once.size());
  Import("second.cad", Markers("CADASTER", 1, {kLand13}) + Table("SOBSTVENOST", {right(kLand13)}));
  EXPECT_EQ(once, Rows(Cadastre().Database, "SELECT * FROM DOCS ORDER BY ID"));
  // Two rights, one for each file, that point to one document.
  EXPECT_EQ("2|1", Cad("SELECT COUNT(*), COUNT(DISTINCT REGDOC) FROM PRAVA"));
}

TEST_F(Cad2ImportTest, AnObjectNumberMakesTheObjectOfABuildingOnce) {
  // The fields after the property number begin with the object number 5. The parts are 1/2, so two
  // such rights on one object make exactly a whole and neither is refused.
  const std::string row = ",5,1,\"7001011234\",1,\"\", ,1,2,\"\",\"\",\"\",\"\", ";
  Import("objects.cad", kCadaster + Table("SOBSTVENOST", {"1000203" + row, "1000203" + row, "1000200" + row}));
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  // The object's number is the building's, 1.2.3, with the object number as the fourth part.
  const std::string object = Cad("SELECT ID FROM IMOTI WHERE IDENTM = 1 AND IDENTI = 2 AND IDENTN = 3 AND IDENTA = 5");
  ASSERT_NE("(0 rows)", object);
  EXPECT_EQ("2", Cad("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = " + object)) << "both rights on the one object";
  EXPECT_EQ("1", Cad("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = " + Id(kLand12)))
      << "an object number on a land property leaves the right on it";
  // The second row for the building must find the object made by the first, and the land row must
  // make none, so one object remains in the register.
  EXPECT_EQ("1", Cad("SELECT COUNT(*) FROM IMOTI WHERE IDENTA <> 0"));
  EXPECT_EQ("0", Cad("SELECT COUNT(*) FROM IMOTI WHERE IDENTA = 5 AND IDENTN = 0"));
}

TEST_F(Cad2ImportTest, AnIdentSplitsIntoDistrictPropertyAndBuilding) {
  struct Case {
    long long ident;
    const char* object;  // IDENTM.IDENTI.IDENTN.IDENTA of the object its right makes
  };
  // The last two digits are the building, the four before them the property and the rest the
  // district: 12345678 is 12, 3456, 78, and 100101 is 0, 1001, 01. Each number has a building part
  // other than 0, since an object number on a land property makes no object.
  const std::vector<Case> cases = {
      {1000203, "1.2.3.5"}, {12345678, "12.3456.78.5"}, {999999999, "999.9999.99.5"}, {100101, "0.1001.1.5"}};
  std::vector<long long> numbers;
  std::vector<std::string> rows;
  for (const Case& c : cases) {
    numbers.push_back(c.ident);
    rows.push_back(std::to_string(c.ident) + ",5,1,\"7001011234\",1,\"\", ,1,1,\"\",\"\",\"\",\"\", ");
  }
  // The contours are made from the same numbers as the rows, because a right on a property without
  // a contour is refused.
  Import("idents.cad", Markers("CADASTER", 1, numbers) + Table("SOBSTVENOST", rows));
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.object);
  // The query orders by the joined text, so the expected values are sorted as text too, and not by
  // their numbers.
  std::sort(expected.begin(), expected.end());
  // The query starts from the rights, so it shows which object each right is attached to and not
  // just that such an object exists.
  EXPECT_EQ(expected, Rows(Cadastre().Database,
                           "SELECT i.IDENTM || '.' || i.IDENTI || '.' || i.IDENTN || '.' || i.IDENTA AS n FROM PRAVA r "
                           "JOIN IMOTI i ON i.ID = r.IMOT_ID ORDER BY n"));
}

TEST_F(Cad2ImportTest, ARightInConflictIsKeptWithAWarningAndOneBeyondTheWholeIsRefused) {
  // The parts are passed as the text of two fields: "1,2" is one half, and " , " leaves both
  // blank.
  const auto row = [](int ident, const char* person, const char* parts) {
    return std::to_string(ident) + ", ,1,\"" + person + "\",1,\"\", ," + parts + ",\"\",\"\",\"\",\"\", ";
  };
  // On 1.2 neither right states its parts, so the second is kept with a warning. On 1.3 the parts
  // come to 1/1 + 1/2, more than the whole, and the second is refused. On 1.4 they are 1/2 + 1/2,
  // exactly the whole, and both are kept without a word.
  Import("conflicts.cad",
         kCadaster + Table("SOBSTVENOST", {row(kLand12, "1", " , "), row(kLand12, "2", " , "), row(kLand13, "1", "1,1"),
                                           row(kLand13, "2", "1,2"), row(kLand14, "1", "1,2"), row(kLand14, "2", "1,2"),
                                           row(kNoContour, "1", "1,1")}));
  EXPECT_EQ("2", Cad("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = " + Id(kLand12)));
  EXPECT_EQ("1", Cad("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = " + Id(kLand13)));
  EXPECT_EQ("2", Cad("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = " + Id(kLand14))) << "co-owners";
  // Each of the six rows on a contour has its own document, although their document fields are
  // alike and empty. The seventh row, on kNoContour, makes none.
  EXPECT_EQ("6", Cad("SELECT COUNT(*) FROM DOCS")) << "the refused right's document stays";
  EXPECT_EQ(
      std::vector<std::string>({"1 Правото на собственик 2 върху имот 1.2 е в конфликт с вече съществуващи права.",
                                "2 Новото право е в конфликт с вече съществуващи.", "2 Няма графични данни за имота."}),
      SemTexts());
}

TEST_F(Cad2ImportTest, TheFlagsGateTheTables) {
  // Each table has one row that would leave a trace, so a table read in spite of its flag shows up
  // as a count that is not 0.
  const std::string body =
      kCadaster + kRegplan + Table("ULIC", {"15,\"ул\",\"Витоша\""}) + Table("MESTNOSTI", {"12,\"Ливада\""}) +
      Table("IMOTI", {"1000200,2,2100,12,15,\"4\",\"\""}) +
      Table("PERSONS", {"\"7001011234\",1,\"Иван\", , , , ,\"\",\"\",\"\",\"\",\"\",F"}) +
      Table("SOBSTVENOST", {"1000200, ,1,\"7001011234\",1,\"\", ,1,1,\"\",\"\",\"\",\"\", "}) +
      Table("OGRPIMO", {"1000200,1"}) + Table("SERVITUTI", {"1000200,1000300,1,1,1,\"\", ,\"Община\""}) +
      Table("REGCONTURI", {"12345678901,1,1,1,1,12"}) + Table("ZAPOVEDI", {"12,\"З\",01.01.2001,\"Община\""}) +
      Table("OTREGDANE", {"12345678901,1000200"});
  struct Case {
    const char* name;
    std::function<void(TImportFiltersEx&)> set;
    const char* counts;  // Persons, PRAVA, DOCS, OGR, SERVITUTI, Ulici, Mestnosti, Izdateli
  };
  // Without the owners table the count of persons is still 1, because the right makes a
  // placeholder for its number. The two documents are those of the right and of the easement, so
  // with ownership off one document is left and the person comes from PERSONS.
  const std::vector<Case> cases = {
      {"no semantic data", [](TImportFiltersEx& f) { f.SemanticData = false; }, "0|0|0|0|0|0|0|0"},
      {"no owners", [](TImportFiltersEx& f) { f.ExFlag(TImportFiltersEx::kOwners) = false; }, "1|1|2|1|1|1|1|1"},
      {"no ownership", [](TImportFiltersEx& f) { f.ExFlag(TImportFiltersEx::kRights) = false; }, "1|0|1|1|1|1|1|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new map, so its counts start from empty registers.
    doc_ = &NewMap(std::string("Флагове ") + c.name, kMapEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
    // The filters are reset first, or a flag cleared by one case would stay cleared in the next.
    filters_ = TImportFiltersEx();
    c.set(filters_);
    Import(std::string(c.name) + ".cad", body);
    EXPECT_EQ(c.counts, Cad("SELECT (SELECT COUNT(*) FROM Persons), (SELECT COUNT(*) FROM PRAVA), (SELECT COUNT(*) "
                            "FROM DOCS), (SELECT COUNT(*) FROM OGR), (SELECT COUNT(*) FROM SERVITUTI), (SELECT "
                            "COUNT(*) FROM Ulici), (SELECT COUNT(*) FROM Mestnosti), (SELECT COUNT(*) FROM Izdateli)"));
    // The checks below hold for the case without semantic data. In the other two cases the
    // regulation and address rows are still imported.
    if (filters_.SemanticData) continue;
    EXPECT_EQ("0", Reg("SELECT COUNT(*) FROM DOCS"));
    // The contours themselves may come from the layer, so the test asks for otr = 1, a value that
    // the REGCONTURI row would have set.
    EXPECT_EQ("0|0",
              Reg("SELECT (SELECT COUNT(*) FROM RegOtrejdania), (SELECT COUNT(*) FROM RegConturi WHERE otr = 1)"));
    EXPECT_EQ("", Cad("SELECT ADDRNUM FROM IMOTI WHERE ID = " + Id(kLand12)));
  }
}

// --- restrictions and easements ---------------------------------------------------------------------

TEST_F(Cad2ImportTest, ARestrictionHasNoDocumentOfItsOwnAndNeedsAProperty) {
  // Removes the row that the layer made for kLand17, so that its restriction meets a contour with
  // no property behind it.
  const auto unregistered = [](SeamImport& import, const std::string& layer) {
    // A contour without a property row, as a layer of another kind leaves it.
    if (layer == "CADASTER") import.DropRow(kLand17);
  };
  // Two rows are good, one with a blank type and one with type 4. The other two fail for different
  // reasons, 9000900 without a contour and 1000700 without a property row, and give the same
  // report.
  Import("restrictions.cad", kCadaster + Table("OGRPIMO", {"1000200, ", "1000300,4", "9000900,1", "1000700,1"}),
         unregistered);
  // The blank type is stored as null and not as 0. The document and the status are 0, since the
  // row gives neither.
  EXPECT_EQ(std::vector<std::string>({Id(kLand12) + "||0|0", Id(kLand13) + "|4|0|0"}),
            Rows(Cadastre().Database, "SELECT IMOT_ID, OGRTYPE, REGDOC, STATUS FROM OGR ORDER BY IMOT_ID"));
  EXPECT_EQ("0", Cad("SELECT COUNT(*) FROM DOCS"));
  // OGRPIMO has no date column, yet each stored restriction must have a registration date.
  EXPECT_EQ("0", Cad("SELECT COUNT(*) FROM OGR WHERE REGDATE IS NULL"));
  EXPECT_EQ(std::vector<std::string>({"2 Няма графични данни за този имот.", "2 Няма графични данни за този имот."}),
            SemTexts());
}

TEST_F(Cad2ImportTest, EasementsShareOneIssuerPerName) {
  // The fourth SERVITUTI row names 9000900 as its second property, so neither its easement nor its
  // document С-4 nor its issuer may appear. Names are compared without the blanks before them, and
  // a name of blanks alone gives no issuer.
  Import("easements.cad",
         kCadaster +
             Table("SERVITUTI",
                   {"1000200,1000300,2,12.5,3.5,\"С-1\",02.03.2004,\"Община\"",
                    "1000300,1000400, , , ,\"С-2\", ,\"Община\"", "1000400,1000500,1,1,1,\"С-3\", ,\"\"",
                    "1000500,9000900,1,1,1,\"С-4\", ,\"Друг\"",
                    // As the export writes it: a blank before the name.
                    "1000200,1000500,1, , ,\"С-5\", ,\" Община\"", "1000300,1000500,1, , ,\"С-6\", ,\"  \""}) +
             Table("ZEMIMOTI", {"1000200,1,1", "1000300,2,2", "9000900,3,3"}));
  EXPECT_EQ(std::vector<std::string>({"Община|" + std::to_string(kFileEkatte)}),
            Rows(Cadastre().Database, "SELECT Name, Eknm FROM Izdateli"))
      << "one row for the name; none for an empty one or a row without its property";
  const std::string issuer = Cad("SELECT ID FROM Izdateli");
  // An easement without an issuer has a document with issuer 0, while a blank type, area or width
  // stays null.
  EXPECT_EQ(std::vector<std::string>({"С-1|" + issuer + "|2|12.5|3.5", "С-2|" + issuer + "|||", "С-3|0|1|1|1",
                                      "С-5|" + issuer + "|1||", "С-6|0|1||"}),
            Rows(Cadastre().Database,
                 "SELECT d.DOCNUM, d.IZDATEL, s.SERVTYPE, s.AREA, s.WIDTH FROM SERVITUTI s JOIN DOCS d ON "
                 "d.ID = s.REGDOC ORDER BY d.DOCNUM"));
  // С-1 is the one stored easement whose row gives a date.
  EXPECT_EQ("1", Cad("SELECT COUNT(*) FROM SERVITUTI WHERE REGDATE IS NOT NULL"));
  EXPECT_EQ("5", Cad("SELECT COUNT(*) FROM DOCS"));
  // ZEMIMOTI gives the land properties their category and kind of use; a number without a
  // contour is said.
  EXPECT_EQ((std::vector<std::string>{"2 Няма графични данни за този имот.", "2 Няма графични данни за този имот."}),
            SemTexts());
  // Each row gives the category first and then the kind of use. Property 3 has 2 for both, so it
  // is property 2 that is read alongside it to show two separate rows were applied.
  EXPECT_EQ((std::vector<std::string>{"2|1|1", "3|2|2"}),
            Rows(Cadastre().Database,
                 "SELECT IDENTI, KAT, WTYPE FROM IMOTI WHERE IDENTM = 1 AND IDENTN = 0 AND "
                 "IDENTI IN (2, 3) ORDER BY IDENTI"));
}

// --- regulation ------------------------------------------------------------------------------------

TEST_F(Cad2ImportTest, RegulationRowsFillTheirOrdersAndFindTheirContours) {
  // This is 4294967303, a number wider than 32 bits. The place is expected as number 7, the value
  // of the low 32 bits.
  const long long highHalf = (1LL << 32) + 7;
  // The contour rows name order 12 before ZAPOVEDI describes it, and order 13 is named by no
  // contour. In the first place 12300000000 gives the number 123 with all other parts 0. The
  // number 999 matches no contour, and 9000900 is no property of the map.
  Import("plan.cad",
         kCadaster + kRegplan + Table("REGCONTURI", {"12345678901,1,2,3,4,12", "12300010100, , , , , "}) +
             Table("ZAPOVEDI", {"12,\"З-12\",01.02.2003,\"Община\"", "13,\"З-13\",04.05.2006,\"Община\""}) +
             Table("PRIMESTA", {std::to_string(highHalf) + ",12300000000,1000200,1,\"Д-1\",05.03.2004,\"Община\"",
                                "8,99900000000,1000200,1,\"Д-2\", ,\"\"", "9,12345678901,9000900,1,\"Д-3\", ,\"\""}) +
             Table("OTREGDANE", {"12345678901,1000200", "12345678901,9000900", "12345678901,1000300"}));
  // A contour keeps the row ID of its order and not the code 12, so the ID is read first and
  // joined into the expected text.
  const std::string order12 = Reg("SELECT ID FROM DOCS WHERE DOCCOD = 12");
  EXPECT_EQ("123|4567|89|1|1|2|3|4|" + order12 + "|" + std::to_string(kFileEkatte),
            Reg("SELECT regnum, regkv, regpar, regnn, otr, nzastr, hzastr, codmer, regzap, eknm FROM RegConturi "
                "WHERE regkv = 4567"));
  const std::string issuer = Reg("SELECT ID FROM IZDATELI WHERE Name = 'Община'");
  EXPECT_EQ("1", Reg("SELECT COUNT(*) FROM IZDATELI")) << "one issuer row for the name";
  // The file writes 01.02.2003, which is the first of February.
  const double february = formatbank::EncodeDate(2003, 2, 1)->value;
  EXPECT_EQ(std::vector<std::string>({"12|З-12|" + issuer, "13|З-13|" + issuer}),
            Rows(Plan().Database, "SELECT DOCCOD, DOCNUM, IZDATEL FROM DOCS WHERE DOCCOD <> 0 ORDER BY DOCCOD"))
      << "the placeholder of code 12 filled in place, code 13 made and filled";
  // The date is compared within 0.001 of a day because std::to_string rounds the number to six
  // decimals.
  EXPECT_EQ("1", Reg("SELECT COUNT(*) FROM DOCS WHERE DOCCOD = 12 AND ABS(REGDATE - " + std::to_string(february) +
                     ") < 0.001"));

  // This is contour 123.1.1.0. The place that names just 123 must go to it, although
  // 123.4567.89.01 has the same number and stands before it in kRegplan.
  const std::string contourB = Reg("SELECT ID FROM RegConturi WHERE regkv = 1");
  // The place's document is one of the cadastre's, as the export reads it, under the cadastre's
  // issuer of the name.
  const std::string document = Reg("SELECT doc_id FROM RegPriMesta");
  EXPECT_EQ(std::vector<std::string>({"7|" + contourB + "|" + Id(kLand12) + "|1"}),
            Rows(Plan().Database, "SELECT pri_num, reg_id, cad_id, status FROM RegPriMesta"))
      << "the low half of PRIDENT; zero parts take the first contour of the number";
  // Read through Cad, from the cadastre's register. The issuer Община therefore exists twice, once
  // in each register.
  EXPECT_EQ("Д-1|Община|1", Cad("SELECT d.DOCNUM, z.Name, ABS(d.DOCDATE - " +
                                std::to_string(formatbank::EncodeDate(2004, 3, 5)->value) +
                                ") < 0.001 FROM DOCS d JOIN Izdateli z ON z.ID = d.IZDATEL WHERE d.ID = " + document));
  EXPECT_EQ("0", Reg("SELECT COUNT(*) FROM DOCS WHERE DOCNUM = 'Д-1'")) << "no order of the place's document";
  const std::string contourA = Reg("SELECT ID FROM RegConturi WHERE regkv = 4567");
  // Three OTREGDANE rows give two records, as the one for 9000900 has no property to point to.
  EXPECT_EQ(std::vector<std::string>({contourA + "|" + Id(kLand12), contourA + "|" + Id(kLand13)}),
            Rows(Plan().Database, "SELECT reg_id, cad_id FROM RegOtrejdania ORDER BY cad_id"));
  EXPECT_EQ(std::vector<std::string>({"2 Няма графични данни за този регулационен контур.",
                                      "2 Няма графични данни за този регулационен контур."}),
            SemTexts());
}

// The same file again (a clerk updating the map) meets the orders of the first import: each code
// keeps its one row, rewritten by the file's.
TEST_F(Cad2ImportTest, AnOrderOfAnEarlierImportIsMetNotMadeAgain) {
  const std::string body = kCadaster + kRegplan + Table("ZAPOVEDI", {"12,\"З-12\",01.02.2003,\"Община\""});
  Import("orders.cad", body);
  Import("orders.cad", body);
  EXPECT_EQ(std::vector<std::string>{"12|З-12"},
            Rows(Plan().Database, "SELECT DOCCOD, DOCNUM FROM DOCS WHERE DOCCOD <> 0"));
}

// A place the map holds of the same number, contour and property (the same file again) is rewritten
// with the file's state and keeps its area, which the file does not carry; a place of another
// property is one more.
TEST_F(Cad2ImportTest, APlaceOfAnEarlierImportIsRewrittenKeepingItsArea) {
  const std::string plan = kCadaster + kRegplan + Table("REGCONTURI", {"12345678901,1,2,3,4,12"});
  Import("places.cad", plan + Table("PRIMESTA", {"7,12345678901,1000200,1,\"Д-1\", ,\"\""}));
  // Both columns are changed by hand so that the second import can be told from no import at all:
  // status 9 has to go back to the file's 1, and the area 123.5 has to stay.
  db::Query(Plan().Database, "UPDATE RegPriMesta SET area = 123.5, status = 9").exec();
  Import("places.cad", plan + Table("PRIMESTA", {"7,12345678901,1000200,1,\"Д-1\", ,\"\"",
                                                 "7,12345678901,1000300,2,\"Д-2\", ,\"\""}));
  // The new place on the second property starts with area 0, so the kept area was not copied to
  // it.
  EXPECT_EQ((std::vector<std::string>{Id(kLand12) + "|1|123.5", Id(kLand13) + "|2|0"}),
            Rows(Plan().Database, "SELECT cad_id, status, area FROM RegPriMesta ORDER BY cad_id"));
}

// The same file again over its contours and orders: a column the file leaves empty stays as null
// as it was, not 0; what the file does not carry keeps the row's value; an empty number of the
// file is none, not the reader's missing value.
TEST_F(Cad2ImportTest, AFileImportedAgainLeavesTheColumnsItDoesNotFill) {
  const std::string body = kCadaster + kRegplan +
                           Table("REGCONTURI", {"12345678901,1, ,3,4,12", "12300010100, , , , , "}) +
                           Table("ZAPOVEDI", {"12,\"З-12\", ,\"\""});
  Import("again.cad", body);
  // When a contour is first made, its empty columns are stored as 0. The nulls that the second
  // import must keep are therefore set by hand below.
  EXPECT_EQ("0|0|0|0", Reg("SELECT otr, nzastr, hzastr, codmer FROM RegConturi WHERE regkv = 1"));
  db::Query(Plan().Database,
            "UPDATE RegConturi SET nzastr = NULL, regdate = NULL, enddate = NULL, comment = NULL, grarea = NULL "
            "WHERE regkv = 4567")
      .exec();
  // This contour's row is empty in the file, so the values set here must all survive the second
  // import.
  db::Query(Plan().Database,
            "UPDATE RegConturi SET regdate = 40000, enddate = 41000, comment = 'бележка' "
            "WHERE regkv = 1")
      .exec();
  db::Query(Plan().Database, "UPDATE DOCS SET REGDATE = NULL, IZDATEL = NULL WHERE DOCCOD = 12").exec();
  Import("again.cad", body);
  // The columns that the file fills, 1, 3 and 4, are written again, and the following 1s say that
  // the columns set to null are still null.
  EXPECT_EQ("1|3|4|1|1|1|1",
            Reg("SELECT otr, hzastr, codmer, nzastr IS NULL, regdate IS NULL, enddate IS NULL, comment IS NULL "
                "FROM RegConturi WHERE regkv = 4567"));
  EXPECT_EQ("40000|41000|бележка", Reg("SELECT regdate, enddate, comment FROM RegConturi WHERE regkv = 1"));
  EXPECT_EQ("З-12|1|1", Reg("SELECT DOCNUM, REGDATE IS NULL, IZDATEL IS NULL FROM DOCS WHERE DOCCOD = 12"));
}

// The file gives a contour no date of its own: a contour that carries its order's date (the date
// by which it came into being, as the contour's sheet gives it) takes the order's new date; one of
// a date of its own keeps it, and an order without a date leaves both theirs.
TEST_F(Cad2ImportTest, AContourThatCarriesItsOrdersDateTakesTheNewOne) {
  // Both contours name order 12, so their different outcome comes from the dates they carry and
  // not from the order.
  const std::string contours =
      kCadaster + kRegplan + Table("REGCONTURI", {"12345678901,1,2,3,4,12", "12300010100,1,1,1,1,12"});
  Import("first.cad", contours + Table("ZAPOVEDI", {"12,\"З-12\",01.02.2003,\"Община\""}));
  // The date is copied from the stored order and not written as a number, so that it equals the
  // order's date exactly.
  db::Query(Plan().Database,
            "UPDATE RegConturi SET regdate = (SELECT REGDATE FROM DOCS WHERE DOCCOD = 12) WHERE regkv = 4567")
      .exec();
  db::Query(Plan().Database, "UPDATE RegConturi SET regdate = 40000 WHERE regkv = 1").exec();
  const std::string moved = std::to_string(formatbank::EncodeDate(2007, 6, 5)->value);
  // The steps run on the same map, one after the other. The first moves the contour to the date of
  // 5 June 2007. The second gives an order without a date, and the contour must still have the
  // date from the first step, so the steps cannot be swapped.
  const struct {
    const char* order;
    const char* contours;
  } steps[] = {
      {"12,\"З-12\",05.06.2007,\"Община\"", "1|40000"},
      {"12,\"З-12\", ,\"\"", "1|40000"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.order);
    Import("again.cad", contours + Table("ZAPOVEDI", {step.order}));
    // The first value is the answer to a comparison, 1 when the contour is at the new date, and
    // the second is the other contour's own date.
    EXPECT_EQ(step.contours, Reg("SELECT (SELECT ABS(regdate - " + moved +
                                 ") < 0.001 FROM RegConturi WHERE regkv = 4567), (SELECT regdate FROM RegConturi "
                                 "WHERE regkv = 1)"));
  }
}

TEST_F(Cad2ImportTest, WithoutARegulationLayerTheRegulationRowsAreRefused) {
  Import("noplan.cad", kCadaster + Table("REGCONTURI", {"12345678901,1,2,3,4,12"}) +
                           Table("ZAPOVEDI", {"12,\"З-12\",01.02.2003,\"Община\""}) +
                           Table("PRIMESTA", {"7,12345678901,1000200,1,\"Д-1\",05.03.2004,\"Община\""}) +
                           Table("OTREGDANE", {"12345678901,1000200"}));
  // Four tables bring one row each and three equal reports are expected, so a change in which of
  // them report shows up as a different count.
  EXPECT_EQ(std::vector<std::string>(3, "2 Няма графични данни за слой регулация."), SemTexts());
}

// --- the test map of the reader ---------------------------------------------------------------------

TEST_F(Cad2ImportTest, TheReadersTestMapImports) {
  const std::string path = (ExecutableFolder() / "formatbank_test_data" / "cad2_small.cad").string();
  // The import is built directly because this file exists already, whereas Import of the fixture
  // takes the text to be written. It uses the same progress, report sink, map and filters.
  CCAD2Import import(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false, false, false);
  import.SetFormContours(false);
  import.Execute();
  const std::int32_t parcel = import.PropertyOfNumber(12345678901LL)->ID;
  ASSERT_NE(0, parcel);
  EXPECT_EQ("MAIN", Cad("SELECT Name FROM Ulici WHERE CodUlic = 15"));
  // The quotes inside the name must come through the reader intact. The second owner has no
  // settlement, which reads back empty, and a missing postal code, which is 0.
  EXPECT_EQ(std::vector<std::string>({"7001011234|Иван \"Петров\"|123|1000", "8001011234|Фирма||0"}),
            Rows(Cadastre().Database, "SELECT PERSON, NAME, EKNM, ZIP FROM Persons ORDER BY PERSON"));
  // The file's rows name property 1, which has no contour in it.
  EXPECT_EQ(
      std::vector<std::string>({"2 Празно име на местност.", "2 Няма графични данни за този имот.",
                                "2 Няма графични данни за имота.", "2 Няма графична информация за имота.",
                                "2 Няма графични данни за слой регулация.", "2 Няма графични данни за слой регулация.",
                                // Its district, section and soil category have no register.
                                "1 Таблица CADRAJON: картата няма място за нея, не е въведена в 1 ред",
                                "1 Таблица SECHENIA: картата няма място за нея, не е въведена в 1 ред",
                                "1 Таблица IMOTKATEG: картата няма място за нея, не е въведена в 1 ред"}),
      SemTexts());
  // The file's right names a property without a contour and is refused, so no right may be left.
  EXPECT_EQ("0", Cad("SELECT COUNT(*) FROM PRAVA"));
}

}  // namespace cad2_import_test
