// The ZEM and CAD2 exports over the fixture map with registers, a regulation plan and a forest
// plan: whole files and a window against golden files, every code a row names defined once in its
// table, the warnings of rows that name missing rows, the number parts a file cannot hold refused
// without a file, the checks of the target database, and the value rules of the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/export/cad2_export.h"
#include "app/core/export/cad3_export.h"
#include "app/core/export/tests/plain_tables_fixture.h"
#include "app/core/export/zem_export.h"
#include "app/core/import/cad2_import.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/zem_import.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formatbank/date_time.h"

namespace plain_tables_test {

using namespace export_test;

TEST_F(PlainTablesTest, AZemFileOfTheWholeMapHoldsEveryRowAndNamesOnlyCodesItDefines) {
  const std::vector<std::string> lines = Export<CZEMExport>();
  // The sub-compartment block has a test of its own.
  ExpectGolden(lines, "HEADER", "TABLE PODOTDELI", "zem_whole.txt");
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(lines, ZemCodes()));
  std::vector<std::string> warnings = kRegisterWarnings;
  warnings.push_back(kZemRightBorn);
  warnings.push_back(kZemAreaRounding);
  EXPECT_EQ(warnings, Warnings());
  for (CSDCadBase* table : std::initializer_list<CSDCadBase*>{&Cadastre().Imoti(), &Cadastre().Prava(),
                                                              &Cadastre().Persons(), &Cadastre().Docs()})
    EXPECT_FALSE(table->Table().isOpen()) << table->TableName();
  EXPECT_EQ((std::vector<std::string>{"IMOTI", "SOBSTVENOST", "PERSONS", "ZEMIMOTI", "SERVITUTI", "OGR", "DOCS",
                                      "MESTNOSTI", "ULIC", "IZDATELI", "SGRADI"}),
            TableSteps());
}

TEST_F(PlainTablesTest, ACad2FileOfTheWholeMapHoldsEveryRowAndNamesOnlyCodesItDefines) {
  AddRegulation(*doc_);
  const std::vector<std::string> lines = Export<CCAD2Export>();
  ExpectGolden(lines, "HEADER", "(end)", "cad2_whole.txt");
  // The pass leaves the cadastre database closed; its tables open again on their next use.
  EXPECT_FALSE(Cadastre().Imoti().Table().isOpen());
  EXPECT_FALSE(Cadastre().Prava().Table().isOpen());
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(lines, Cad2Codes()));
  std::vector<std::string> warnings = Cad2RegisterWarnings();
  warnings.push_back("Отреждане с ID = 2: контур с ID = 50 не съществува");
  EXPECT_EQ(warnings, Warnings());
  EXPECT_EQ((std::vector<std::string>{"IMOTI", "SOBSTVENOST", "PERSONS", "ZEMIMOTI", "SGRADI", "OGRPIMO", "SERVITUTI",
                                      "REGCONTURI", "PRIMESTA", "OTREGDANE", "ZAPOVEDI", "ULICI", "MESTNOSTI"}),
            TableSteps());
}

TEST_F(PlainTablesTest, AWindowWritesTheRowsItsPolygonsReachUnderTheHeaderOfTheWholeMap) {
  AddRegulation(*doc_);
  const std::vector<std::string> whole = Export<CZEMExport>();
  const std::vector<std::string> part = Export<CZEMExport>(&kParcel3);
  ExpectGolden(part, "TABLE IMOTI", "TABLE PODOTDELI", "zem_window.txt");
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(part, ZemCodes()));
  EXPECT_EQ(Section(whole, "HEADER", "END_HEADER"), Section(part, "HEADER", "END_HEADER"));

  const std::vector<std::string> wholeCad2 = Export<CCAD2Export>();
  const std::vector<std::string> cad2 = Export<CCAD2Export>(&kParcel3);
  ExpectGolden(cad2, "TABLE IMOTI", "(end)", "cad2_window.txt");
  // An assignment to a written contour names its property outside the window, as an easement
  // does its second property: the only code the file does not define.
  EXPECT_EQ(std::vector<std::string>{"OTREGDANE.IDENT 12000400: 0 in IMOTI"}, UndefinedCodes(cad2, Cad2Codes()));
  EXPECT_EQ(Section(wholeCad2, "HEADER", "END_HEADER"), Section(cad2, "HEADER", "END_HEADER"));
  // The right of the object 12.3.3.1 of the written building comes with it.
  const std::vector<std::string> rights = Rows(cad2, "SOBSTVENOST");
  EXPECT_EQ(1, std::count_if(rights.begin(), rights.end(),
                             [](const std::string& row) { return row.rfind("D 12000303,1,", 0) == 0; }));
  // The contour the place of 12.3 names is written, though no regulation polygon was.
  EXPECT_EQ(1u, Rows(cad2, "REGCONTURI").size());
}

// The restriction of parcel 12.3 ends by document 3, which no right in the window names: the
// window writes it too, second after the right's document 1, and numbers it so. Its own document
// is one the register lacks: its code is left empty and that is said.
TEST_F(PlainTablesTest, AWindowWritesTheDocumentsOfARestrictionAndOneTheRegisterLacksIsSaid) {
  Sql("UPDATE OGR SET REGDOC = 99, ENDDOC = 3 WHERE ID = 1");
  const std::vector<std::string> part = Export<CZEMExport>(&kParcel3);
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(part, ZemCodes()));
  EXPECT_EQ(std::vector<std::string>{"D 12,3,0,\"2\", ,2,\"1\", , "}, Rows(part, "OGR"));
  // Document 3 is the only one of the kind 2, written 12.
  const std::vector<std::string> docs = Rows(part, "DOCS");
  EXPECT_EQ(1, std::count_if(docs.begin(), docs.end(),
                             [](const std::string& row) { return row.starts_with("D 2,\"12\","); }));
  const std::vector<std::string> said = Warnings();
  EXPECT_EQ(1, std::count(said.begin(), said.end(), "Ограничение с ID = 1: документ с ID = 99 не съществува"));
}

TEST_F(PlainTablesTest, AWindowWithoutAPolygonOfTheTargetLayerWritesNoRegisterRow) {
  const TUWindow nowhere{50000, 50000, 50100, 50100};
  for (const std::vector<std::string>& lines : {Export<CZEMExport>(&nowhere), Export<CCAD2Export>(&nowhere)}) {
    for (const char* table : {"IMOTI", "SOBSTVENOST", "PERSONS", "ZEMIMOTI", "SGRADI", "DOCS", "ULIC", "MESTNOSTI"})
      EXPECT_EQ(std::vector<std::string>{}, Rows(lines, table)) << table;
  }
}

TEST_F(PlainTablesTest, ANumberPartTheFileCannotHoldIsRefusedNamingTheProperty) {
  struct Case {
    std::int32_t m, i, n;
    const char* zem;  // the IDENT written, or the refusal
    const char* cad2;
  };
  // The refusal names the part that does not fit and its value.
  const std::string room = " не се побира в номер от 8 цифри (район до 99, имот до 9999, сграда до 99)";
  const std::string cad2Room = " не се побира в номер от 9 цифри (район до 999, имот до 9999, сграда до 99)";
  const std::vector<Case> cases = {
      {99, 9999, 0, "99999900", "99999900"},
      {100, 1, 0, "Имотът 100.1 не може да бъде изведен: районът 100", "100000100"},
      {999, 9999, 99, "Имотът 999.9999.99 не може да бъде изведен: районът 999", "999999999"},
      {1000, 1, 0, "Имотът 1000.1 не може да бъде изведен: районът 1000",
       "Имотът 1000.1 не може да бъде изведен: районът 1000"},
      {12, 10000, 0, "Имотът 12.10000 не може да бъде изведен: имотът 10000",
       "Имотът 12.10000 не може да бъде изведен: имотът 10000"},
      {12, 4, 100, "Имотът 12.4.100 не може да бъде изведен: сградата 100",
       "Имотът 12.4.100 не може да бъде изведен: сградата 100"},
      {12, -1, 0, "Имотът 12.-1 не може да бъде изведен: имотът -1", "Имотът 12.-1 не може да бъде изведен: имотът -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.m) + "." + std::to_string(c.i) + "." + std::to_string(c.n));
    // A property without a polygon: only the tables write it.
    Sql("DELETE FROM IMOTI WHERE ID = 30");
    Sql("INSERT INTO IMOTI (ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA) VALUES (30, 68134, " + std::to_string(c.m) +
        ", " + std::to_string(c.i) + ", " + std::to_string(c.n) + ", 0)");
    const auto expect = [&](const std::string& failure, const std::string& written, const char* format) {
      if (written.rfind("Имотът", 0) == 0) {
        EXPECT_EQ(0u, failure.rfind(written + (std::string(format) == "ZEM" ? room : cad2Room), 0))
            << format << ": " << failure;
      } else {
        EXPECT_EQ("(written)", failure) << format;
        const std::vector<std::string> rows = Rows(Lines(), "IMOTI");
        EXPECT_EQ(1, std::count_if(rows.begin(), rows.end(),
                                   [&](const std::string& row) { return row.rfind("D " + written + ",", 0) == 0; }))
            << format;
      }
    };
    expect(Failure<CZEMExport>(), c.zem, "ZEM");
    expect(Failure<CCAD2Export>(), c.cad2, "CAD2");
  }
}

TEST_F(PlainTablesTest, ATargetLayerWithoutACadastreDatabaseIsRefused) {
  AddRegulation(*doc_);
  EXPECT_EQ("Невалиден LID = 4 за кадастрален слой.", Failure<CZEMExport>(kRegulationLid));
  EXPECT_EQ("Невалиден LID = 4 за кадастрален слой.", Failure<CCAD2Export>(kRegulationLid));
  EXPECT_EQ("Липсва SemanticDataObject за този слой", Failure<CZEMExport>(12));
  EXPECT_EQ("Липсва SemanticDataObject за този слой", Failure<CCAD2Export>(12));
}

TEST_F(PlainTablesTest, AStoppedRunLeavesNoFile) {
  for (int stop : {1, 5, 20}) {
    for (bool zem : {true, false}) {
      SCOPED_TRACE(std::to_string(stop) + (zem ? " ZEM" : " CAD2"));
      progress_ = ScriptedProgress();
      progress_.stopAtQuestion = stop;
      std::filesystem::remove(out_);
      if (zem)
        EXPECT_THROW(Export<CZEMExport>(), EExportStopped);
      else
        EXPECT_THROW(Export<CCAD2Export>(), EExportStopped);
      EXPECT_FALSE(std::filesystem::exists(out_));
    }
  }
}

TEST_F(PlainTablesTest, AMapWithoutARegulationDatabaseWritesNoRegulationTableAndNoError) {
  const std::vector<std::string> lines = Export<CCAD2Export>();
  for (const char* table : {"REGCONTURI", "PRIMESTA", "OTREGDANE", "ZAPOVEDI"})
    EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), std::string("TABLE ") + table)) << table;
  EXPECT_EQ(Cad2RegisterWarnings(), Warnings());
  EXPECT_FALSE(Rows(lines, "ULIC").empty());
}

TEST_F(PlainTablesTest, AMapWithoutForestOrRegulationLayersWritesTheirBlocksEmptyAndNoSubCompartments) {
  doc_ = &NewMap("Без гора", kMapEkatte);
  ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  Import<TZEMReader>("parcels.zem", kZemHeader + Block("CADASTER", kCadaster));
  const std::vector<std::string> zem = Export<CZEMExport>();
  EXPECT_EQ(zem.end(), std::find(zem.begin(), zem.end(), "TABLE PODOTDELI"));
  EXPECT_EQ(2u, Rows(zem, "IMOTI").size());
  const std::vector<std::string> cad2 = Export<CCAD2Export>();
  for (const char* block : {"REGPLAN", "POCHKATEG"}) {
    const auto layer = std::find(cad2.begin(), cad2.end(), std::string("LAYER ") + block);
    ASSERT_NE(cad2.end(), layer) << block;
    EXPECT_EQ("END_LAYER", *(layer + 1)) << block;
    const std::vector<std::string> control = Section(cad2, std::string("CONTROL ") + block, "END_CONTROL");
    EXPECT_NE(control.end(), std::find(control.begin(), control.end(), "NUMBER_CONTURS 0")) << block;
  }
  EXPECT_EQ(std::vector<std::string>{}, Warnings());
}

TEST_F(PlainTablesTest, ADocumentKindIsShiftedByTenFromOneToNinety) {
  struct Case {
    int kind;
    const char* written;
  };
  for (const Case& c : {Case{5, "15"}, {1, "11"}, {90, "100"}, {91, "91"}, {95, "95"}, {0, "0"}, {-3, "-3"}}) {
    Sql("UPDATE DOCS SET DOCTYPE = " + std::to_string(c.kind) + " WHERE ID = 1");
    const std::vector<std::string> docs = Rows(Export<CZEMExport>(), "DOCS");
    ASSERT_FALSE(docs.empty());
    EXPECT_EQ("D 1,\"" + std::string(c.written) + "\",", docs.front().substr(0, 7 + std::string(c.written).size()))
        << c.kind;
  }
}

TEST_F(PlainTablesTest, AreasOfPropertiesAndRightsAreWrittenInDecares) {
  // A property's area of 0 is written as none, which the import reads as 0.
  struct Case {
    const char* stored;
    const char* written;
    const char* property;
  };
  for (const Case& c : {Case{"1500", "1.500", "1.500"},
                        {"250", "0.250", "0.250"},
                        {"15.6", "0.016", "0.016"},
                        {"0", "0.000", " "},
                        {"NULL", " ", " "}}) {
    Sql(std::string("UPDATE PRAVA SET DOCAREA = ") + c.stored + " WHERE ID = 6");
    Sql(std::string("UPDATE IMOTI SET DOCAREA = ") + c.stored + " WHERE IDENTI = 4");
    const std::vector<std::string> file = Export<CZEMExport>();
    const std::vector<std::string> rights = Rows(file, "SOBSTVENOST");
    EXPECT_EQ(1, std::count(rights.begin(), rights.end(),
                            "D 12,3,3,1,\"7003031234\",3,1,2.90," + std::string(c.written) + ",\"2\",\"" + Mik("в1") +
                                "\",\"4\", ,15.03.2023"))
        << c.stored;
    const std::vector<std::string> properties = Rows(file, "IMOTI");
    EXPECT_EQ(1, std::count_if(properties.begin(), properties.end(),
                               [&](const std::string& row) {
                                 return row.rfind("D 12000400,", 0) == 0 &&
                                        row.ends_with("," + std::string(c.property));
                               }))
        << c.stored;
  }
}

TEST_F(PlainTablesTest, EmptyValuesAndTheEasementsIssuerWidthAndShare) {
  // Document 1 has issuer 1 ("Община"), document 3 an issuer the dictionary lacks; the easement
  // joins 12.3 and the object 12.3.1.2, whose building 12.3.1 it names.
  struct Case {
    double width;
    int regdoc;
    std::string row;
  };
  const std::vector<Case> cases = {
      {2.4, 1, "D 12000300,12000301,1,12.500,2.400,\"" + Mik("Н-1") + "\",31.10.2021,\"" + Mik("Община") + "\""},
      {2.6, 3, "D 12000300,12000301,1,12.500,2.600,\"" + Mik("Н-3") + "\",19.05.2022,\"\""},
      // No document, and one the register lacks.
      {2.5, 0, "D 12000300,12000301,1,12.500,2.500,\"\", ,\"\""},
      {2.5, 77, "D 12000300,12000301,1,12.500,2.500,\"\", ,\"\""},
  };
  for (const Case& c : cases) {
    Sql("UPDATE SERVITUTI SET WIDTH = " + std::to_string(c.width) + ", REGDOC = " + std::to_string(c.regdoc) +
        " WHERE ID = 1");
    EXPECT_EQ(std::vector<std::string>{c.row}, Rows(Export<CCAD2Export>(), "SERVITUTI")) << c.width;
  }
  EXPECT_EQ("Сервитут с ID = 1: документ с ID = 77 не съществува", Warnings().back());
  // A share of 2.9 is written as 2, none as empty; empty reals and dates are empty fields.
  const std::vector<std::string> rights = Rows(Export<CCAD2Export>(), "SOBSTVENOST");
  const auto right = [&](const std::string& start) {
    return std::count_if(rights.begin(), rights.end(), [&](const std::string& r) { return r.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(1, right("D 12000303,1,2,\"7003031234\",2,\"" + Mik("Н-3") + "\",19.05.2022,1,2,"));
  Sql("UPDATE PRAVA SET ZNPART = NULL, DOCAREA = NULL WHERE ID = 6");
  const std::vector<std::string> cad2 = Rows(Export<CCAD2Export>(), "SOBSTVENOST");
  EXPECT_EQ(1,
            std::count(cad2.begin(), cad2.end(),
                       "D 12000303,1,2,\"7003031234\",2,\"" + Mik("Н-3") + "\",19.05.2022,1, ,\"\",\"\",\"\",\"\", "));
  const std::vector<std::string> zem = Rows(Export<CZEMExport>(), "SOBSTVENOST");
  EXPECT_EQ(1, std::count(zem.begin(), zem.end(),
                          "D 12,3,3,1,\"7003031234\",3,1, , ,\"2\",\"" + Mik("в1") + "\",\"4\", ,15.03.2023"));
}

// A register's empty value is written as each file has held it: an empty field where the file
// tells none from 0, else the field's zero; a code of 0 is written as 0. A measure nobody gave is
// empty in every file: 0 would claim an area.
TEST_F(PlainTablesTest, AnEmptyRegisterValueIsWrittenAsEachFileHoldsIt) {
  struct Case {
    const char* what;
    std::vector<std::string> (PlainTablesTest::*run)(const TUWindow*, int);
    const char* sql;
    const char* table;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"a CAD2 building's construction is left empty, its function of 0 is 0", &PlainTablesTest::Export<CCAD2Export>,
       "UPDATE IMOTI SET CONSTR = NULL WHERE ID = 10", "SGRADI", "D 12000301, ,0,10.06.1968,4,1"},
      {"a ZEM building's the same", &PlainTablesTest::Export<CZEMExport>,
       "UPDATE IMOTI SET CONSTR = NULL WHERE ID = 10", "SGRADI", "D 12,3,1, ,0,1968,4,1"},
      {"a CAD2 restriction's kind is 0", &PlainTablesTest::Export<CCAD2Export>,
       "UPDATE OGR SET OGRTYPE = NULL WHERE OGRTYPE = 2", "OGRPIMO", "D 12000300,0"},
      {"a CAD3 restriction's kind is 0", &PlainTablesTest::Export<CCAD3Export>,
       "UPDATE OGR SET OGRTYPE = NULL WHERE OGRTYPE = 2", "OGRPIMO", "D \"12.3\",0"},
      {"a CAD3 easement's area and width are empty", &PlainTablesTest::Export<CCAD3Export>,
       "UPDATE SERVITUTI SET AREA = NULL, WIDTH = NULL WHERE ID = 1", "SERVITUTI",
       "D \"12.3\",\"12.3.1\",1, , ,\"" + Mik("Н-1") + "\",31.10.2021,5"},
      {"a CAD3 object's purpose and floor are zeros, its area empty", &PlainTablesTest::Export<CCAD3Export>,
       "UPDATE IMOTI SET IDENTI = 345, IDENTN = 0, IDENTA = 7, PREDNAZ = NULL, ADDRET = NULL, DOCAREA = NULL"
       " WHERE ID = 13",
       "APARTS", "D \"12.345.0.7\",0,101,\"5\",\"" + Mik("Б") + "\",\"" + Mik("А") + "\",\"0\",\"\", ,1,\"\", "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sql(c.sql);
    const std::vector<std::string> rows = Rows((this->*c.run)(nullptr, kCadastreLid), c.table);
    EXPECT_EQ(1, std::count(rows.begin(), rows.end(), c.row)) << testing::PrintToString(rows);
  }
}

// A dictionary of several settlements may hold one code twice: the file keeps the first entry, and
// a second one that differs is said rather than written under the same key.
TEST_F(PlainTablesTest, EachDictionaryCodeIsWrittenOnceAndADifferentSecondEntryIsSaid) {
  struct Case {
    const char* what;
    std::vector<std::string> (PlainTablesTest::*run)(const TUWindow*, int);
    const char* sql;
    const char* table;
    std::string code;  // how the error list names the code
    std::string said;  // empty for nothing said of it
  };
  const std::vector<Case> cases = {
      {"a ZEM street of another name", &PlainTablesTest::Export<CZEMExport>,
       "INSERT INTO Ulici (ID, Name, Prefix, Eknm, CodUlic) VALUES (4, 'Друга', 'ул.', 68135, 101)", "ULIC",
       "Улица с код 101", "Улица с код 101: името \"Друга\" не е изведено, кодът е на \"Витоша\""},
      {"a CAD2 locality of another prefix", &PlainTablesTest::Export<CCAD2Export>,
       "INSERT INTO Mestnosti (ID, Name, Prefix, Eknm, CodMest) VALUES (4, 'Център', 'м.', 68135, 7)", "MESTNOSTI",
       "Местност с код 7", "Местност с код 7: представката \"м.\" на \"Център\" не е изведена, кодът е на \"Център\""},
      {"a ZEM issuer of the same name", &PlainTablesTest::Export<CZEMExport>,
       "INSERT INTO Izdateli (ID, Name, Eknm, CodIzd) VALUES (3, 'Община', 68135, 5)", "IZDATELI", "Издател с код 5",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = Rows((this->*c.run)(nullptr, kCadastreLid), c.table);
    Sql(c.sql);
    EXPECT_EQ(before, Rows((this->*c.run)(nullptr, kCadastreLid), c.table));
    std::vector<std::string> said;
    for (const std::string& w : Warnings())
      if (w.rfind(c.code, 0) == 0) said.push_back(w);
    EXPECT_EQ(c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said}, said);
  }
}

// Each format writes an easement's width to the three decimals of its field, as its import reads
// it back; a width the register lacks is an empty field, which the import reads as none.
TEST_F(PlainTablesTest, AnEasementsWidthIsWrittenToItsFieldsDecimalsInEveryFormat) {
  struct Format {
    const char* name;
    std::vector<std::string> (PlainTablesTest::*exported)(const TUWindow*, int);
    const char* table;
    const char* before;
  };
  const Format formats[] = {
      {"CAD2", &PlainTablesTest::Export<CCAD2Export>, "SERVITUTI", "D 12000300,12000301,1,12.500,"},
      {"CAD3", &PlainTablesTest::Export<CCAD3Export>, "SERVITUTI", "D \"12.3\",\"12.3.1\",1,12.500,"},
      {"ZEM", &PlainTablesTest::Export<CZEMExport>, "SERV", "D 12,3,0,12,3,1,\"1\",12.500,"},
  };
  struct Case {
    const char* stored;
    const char* written;
  };
  for (const Format& f : formats)
    for (const Case& c : {Case{"3.4", "3.400"}, {"0.25", "0.250"}, {"12", "12.000"}, {"NULL", " "}}) {
      Sql(std::string("UPDATE SERVITUTI SET WIDTH = ") + c.stored);
      const std::vector<std::string> rows = Rows((this->*f.exported)(nullptr, kCadastreLid), f.table);
      ASSERT_EQ(1u, rows.size()) << f.name << " " << c.stored;
      EXPECT_TRUE(rows[0].starts_with(std::string(f.before) + c.written + ","))
          << f.name << " " << c.stored << ": " << rows[0];
    }
}

TEST_F(PlainTablesTest, ARowNamingAMissingRowWritesEmptyColumnsAndSaysSo) {
  AddRegulation(*doc_);
  // A right on a missing property and document, an easement to a missing property, a place of a
  // missing contour; each follows a row that found all of its rows.
  Sql("INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, VIDS, PROJ)"
      " VALUES (7, 99, 1, 88, 45000, 1, 1, 0)");
  Sql("INSERT INTO SERVITUTI (ID, IMOT_ID, IMOT_ID1, SERVTYPE, REGDOC, WIDTH, AREA) VALUES (2, 10, 99, 2, 0, 1, 1)");
  auto& regulation = *doc_->RegisterOf<CSDRegulacia>(kRegulationLid);
  regulation.Conturi().Open();
  db::Query(regulation.Database,
            "INSERT INTO RegPriMesta (ID, eknm, pri_num, reg_id, cad_id, status)"
            " VALUES (2, 68134, 8, 60, 10, 0)")
      .exec();
  regulation.Close();

  const std::vector<std::string> zem = Export<CZEMExport>();
  EXPECT_EQ("D  , , , ,\"7001011234\", , , , ,\"0\",\"\",\"0\", ,15.03.2023", Rows(zem, "SOBSTVENOST").back());
  EXPECT_EQ("D 12,3,1, , , ,\"2\",1.000,1.000,0, ", Rows(zem, "SERV").back());
  const std::vector<std::string> cad2 = Export<CCAD2Export>();
  EXPECT_EQ("D  , ,1,\"7001011234\", ,\"\", , , ,\"\",\"\",\"\",\"\", ", Rows(cad2, "SOBSTVENOST").back());
  EXPECT_EQ("D 12000301, ,2,1.000,1.000,\"\", ,\"\"", Rows(cad2, "SERVITUTI").back());
  EXPECT_EQ("D 8, ,12000301,0,\"\", ,\"\"", Rows(cad2, "PRIMESTA").back());
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(zem, ZemCodes()));

  const std::vector<std::string> once = {
      "Право с ID = 2: собственик с ID = 50 не съществува", "Право с ID = 7: имот с ID = 99 не съществува",
      "Право с ID = 7: документ с ID = 88 не съществува", "Сервитут с ID = 2: имот с ID = 99 не съществува"};
  std::vector<std::string> expected = once;
  expected.push_back(kZemRightBorn);
  expected.push_back(kZemAreaRounding);
  expected.insert(expected.end(), once.begin(), once.end());
  expected.insert(expected.end() - 3, kCad2EndedRight);
  expected.push_back("Място с ID = 2: контур с ID = 60 не съществува");
  expected.push_back("Отреждане с ID = 2: контур с ID = 50 не съществува");
  EXPECT_EQ(expected, Warnings());
}

// A register value that a format's table has no column for is named in the export's list with
// its rows, and not named while no row holds it.
TEST_F(PlainTablesTest, AValueTheFormatHasNoColumnForIsNamedInTheExportsList) {
  using Run = std::vector<std::string> (PlainTablesTest::*)(const TUWindow*, int);
  struct Case {
    const char* format;
    Run run;
    const char* table;
    const char* column;
    // The row that gets the value, the others of its table left without one.
    const char* where;
    const char* value;
  };
  const Run zem = &PlainTablesTest::Export<CZEMExport>, cad2 = &PlainTablesTest::Export<CCAD2Export>,
            cad3 = &PlainTablesTest::Export<CCAD3Export>, cad4 = &PlainTablesTest::Export<WholeMapCad4Export>;
  const char* const parcel = "IDENTI = 4 AND IDENTN = 0";
  const char* const building = "ID = 10";
  const Case cases[] = {
      {"ZEM", zem, "PRAVA", "PROIZHOD", "ID = 6", "3"},
      {"CAD3", cad3, "IMOTI", "COMMENT", parcel, "'до реката'"},
      {"CAD3", cad3, "IMOTI", "ADDRBLOK", parcel, "'В'"},
      {"CAD3", cad3, "IMOTI", "ADDRVHOD", parcel, "'Г'"},
      {"CAD3", cad3, "IMOTI", "ADDRET", parcel, "2"},
      {"CAD3", cad3, "IMOTI", "ADDRAP", parcel, "'5'"},
      {"CAD3", cad3, "IMOTI", "ADDRVHOD", building, "'Г'"},
      {"CAD3", cad3, "IMOTI", "ADDRET", building, "2"},
      {"CAD3", cad3, "IMOTI", "ADDRAP", building, "'5'"},
      {"CAD3", cad3, "IMOTI", "COMMENT", building, "'до реката'"},
      {"CAD2", cad2, "IMOTI", "ADDRVHOD", parcel, "'Г'"},
      {"CAD2", cad2, "IMOTI", "ADDRET", parcel, "2"},
      {"CAD2", cad2, "IMOTI", "ADDRAP", parcel, "'5'"},
      {"CAD2", cad2, "IMOTI", "ADDRVHOD", building, "'Г'"},
      {"CAD2", cad2, "IMOTI", "ADDRET", building, "2"},
      {"CAD2", cad2, "IMOTI", "ADDRAP", building, "'5'"},
      {"ZEM", zem, "Mestnosti", "Prefix", "ID = 1", "'м.'"},
      {"CAD2", cad2, "Mestnosti", "Prefix", "ID = 1", "'м.'"},
      {"CAD3", cad3, "Mestnosti", "Prefix", "ID = 1", "'м.'"},
      {"CAD4", cad4, "Mestnosti", "Prefix", "ID = 1", "'м.'"},
  };
  const auto said = [&](const Case& c) {
    const export_said::Mark before = export_said::MarkOf(lists_);
    (this->*c.run)(nullptr, kCadastreLid);
    return export_said::Said(lists_, before);
  };
  for (const Case& c : cases) {
    const std::string column = std::string("Таблица ") + c.table + ", колона " + c.column + ": ";
    const std::string line = column + "форматът " + c.format + " няма място за нея, не е изведена в 1 ред";
    Sql(std::string("UPDATE ") + c.table + " SET " + c.column + " = NULL");
    for (const std::string& text : said(c)) EXPECT_FALSE(text.starts_with(column)) << c.format << ": " << text;
    Sql(std::string("UPDATE ") + c.table + " SET " + c.column + " = " + c.value + " WHERE " + c.where);
    const std::vector<std::string> texts = said(c);
    EXPECT_EQ(1, std::count(texts.begin(), texts.end(), line)) << c.format << " " << c.table << "." << c.column;
  }
}

TEST_F(PlainTablesTest, ASubCompartmentsMeasuresAreCutToTheirWholePart) {
  auto& leso = *doc_->RegisterOf<CSDLeso>(kForestryLid);
  db::Query(leso.Database, "UPDATE PODOTDELI SET WASR = 12.9, WISO = NULL, DIAM = 3.2, DOCAREA = 1.25").exec();
  const std::vector<std::string> rows = Rows(Export<CZEMExport>(), "PODOTDELI");
  ASSERT_EQ(1u, rows.size());
  EXPECT_NE(std::string::npos, rows[0].find(",12, ,3,")) << rows[0];
  // A window beside the forest writes none.
  const TUWindow window{1000, 2000, 1050, 2050};
  EXPECT_EQ(std::vector<std::string>{}, Rows(Export<CZEMExport>(&window), "PODOTDELI"));
}

TEST_F(RoundTripTest, AZemFileImportedIntoANewMapComesBackByteForByte) {
  // Both laws a land property can come under.
  Sql("UPDATE IMOTI SET ZAKON = 1 WHERE IDENTI = 3 AND IDENTN = 0");
  Sql("UPDATE IMOTI SET ZAKON = 2 WHERE IDENTI = 4 AND IDENTN = 0");
  const auto [first, again] = RoundTrip<CZEMExport, CZEMImport>("again.zem");
  EXPECT_FALSE(first.empty());
  // The laws of the land properties are written as the import reads them: a blank for 1, "2" for 2.
  for (const char* law : {",\" \"\r\n", ",\"2\"\r\n"}) EXPECT_NE(std::string::npos, first.find(law)) << law;
  EXPECT_EQ(first, again);
}

// An easement without a document comes back without one: the file's 0 names none.
TEST_F(RoundTripTest, AnEasementWithoutADocumentComesBackWithoutOne) {
  Sql("UPDATE SERVITUTI SET REGDOC = NULL");
  const auto [first, again] = RoundTrip<CZEMExport, CZEMImport>("again.zem");
  EXPECT_NE(std::string::npos, first.find(",3.400,0,")) << first;
  EXPECT_EQ(first, again);
}

// A right of no known registration day, which the ZEM import refuses, is written with the day of
// the export and said; its next import takes it.
TEST_F(RoundTripTest, AZemRightWithoutARegistrationDayIsBornOnTheExportDay) {
  Sql("UPDATE PRAVA SET REGDATE = 0");
  RoundTrip<CZEMExport, CZEMImport>("again.zem");
  EXPECT_NE(firstSaid_.end(),
            std::find(firstSaid_.begin(), firstSaid_.end(),
                      "Таблица PRAVA, колона REGDATE: празна е, във файла е записан денят на експорта, не е изведена "
                      "в 1 ред"));
  EXPECT_EQ(formatbank::FormatDate({kNow}),
            Rows(firstLines_, "SOBSTVENOST").at(0).substr(Rows(firstLines_, "SOBSTVENOST").at(0).size() - 10));
  EXPECT_EQ(std::to_string(static_cast<int>(kNow)),
            import_test::One(Cadastre().Database, "SELECT CAST(REGDATE AS INTEGER) FROM PRAVA"));
}

// CAD2 has no forest or project layer, whose extent the header's window would lose. Every other
// column of its tables is filled: the land data of ZEMIMOTI, the old numbers, a document kind the
// file numbers ten higher, the right's note, a restriction, and a building whose lines the map
// numbered after those of the parcel beyond it, built in a year (the file holds no day of it).
class Cad2RoundTripTest : public RoundTripTest {
protected:
  void SetUp() override {
    withForestAndProject_ = false;
    RoundTripTest::SetUp();
    Import<TZEMReader>("building.zem", kZemHeader + BuildingBlock());
    Sql("UPDATE IMOTI SET IDENTI = 3, IDENTN = 3, ULIC = 1, MESTNOST = 1, ADDRNUM = '7', VIDS = 1, CONSTR = 2,"
        " FUNC = 3, GOD = 20821, ET = 4, ET1 = 1 WHERE IDENTI = 5");
    for (const char* sql : {"UPDATE IMOTI SET OLDIDENT = 'стар ' || IDENTI WHERE IDENTN = 0",
                            "UPDATE DOCS SET DOCTYPE = 35", "UPDATE PRAVA SET COMMENT = 'бележка', VIDS = 2",
                            "UPDATE Persons SET AddrBlok = 'Б', AddrVhod = 'А', AddrAp = '7'",
                            "INSERT INTO OGR (ID, IMOT_ID, OGRTYPE, REGDATE, REGDOC, ENDDOC, STATUS) VALUES"
                            " (1, (SELECT ID FROM IMOTI WHERE IDENTI = 4), 3, 45000, 0, 0, 0)"})
      Sql(sql);
  }
};

TEST_F(Cad2RoundTripTest, ACad2FileImportedIntoANewMapComesBackByteForByte) {
  const auto [first, again] = RoundTrip<CCAD2Export, CCAD2Import>("again.cad2");
  // The soil block the export writes for the file's other readers is empty: nothing is dropped.
  EXPECT_EQ(std::vector<std::string>{}, Warnings());
  for (const char* part : {"TABLE ZEMIMOTI\r\n", "TABLE OGRPIMO\r\n", ",45,"})
    EXPECT_NE(std::string::npos, first.find(part)) << part;
  EXPECT_EQ(first, again);
}

// CAD2 has no end of a right: a right that ended before the export day is left out and named, and
// those that replaced it come back alone, without a conflict; one that ends on the export day or
// later is written, its end said as lost.
TEST_F(Cad2RoundTripTest, ARightThatHasEndedIsLeftOutAndNamed) {
  const std::string land4 = "(SELECT ID FROM IMOTI WHERE IDENTI = 4 AND IDENTN = 0)";
  const auto right = [&](int id, int person, const char* parts, const char* begin, int end) {
    return "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, ENDDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA,"
           " VIDS, PROJ) VALUES (" +
           std::to_string(id) + ", " + land4 + ", " + std::to_string(person) + ", 1, " + begin + ", " +
           (end == 0 ? std::string("NULL") : std::to_string(end)) + ", 1, " + parts + ", 1500, 1, 0)";
  };
  const int today = static_cast<int>(kNow);
  Sql("INSERT INTO Persons (ID, Person, SubType, Name, Dead) VALUES (2, '7002021234', 1, 'Петър', 0),"
      " (3, '7003031234', 1, 'Мария', 0), (4, '7004041234', 1, 'Георги', 0), (5, '7005051234', 1, 'Ана', 0)");

  // Ending on the export day, the right is in force and written; its end is what the file loses.
  const struct {
    int end;
    bool written;
  } cases[] = {{today - 1, false}, {today, true}, {today + 400, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    Sql("DELETE FROM PRAVA WHERE ID >= 7");
    Sql(right(7, 2, "1, 2", "37000", c.end));
    const export_said::Mark before = export_said::MarkOf(lists_);
    EXPECT_EQ(c.written ? 2u : 1u, Rows(Export<CCAD2Export>(), "SOBSTVENOST").size());
    std::vector<std::string> said;
    for (const std::string& text : export_said::Said(lists_, before))
      if (text.starts_with("Таблица PRAVA, колона ENDDATE:") || text.starts_with("Право с ID = 7:"))
        said.push_back(text.substr(0, text.find(':')));
    EXPECT_EQ(std::vector<std::string>{c.written ? "Таблица PRAVA, колона ENDDATE" : "Право с ID = 7"}, said);
  }

  // A whole right that ended on 29.02.2004 and the two parts that replaced it the next day.
  Sql("DELETE FROM PRAVA WHERE ID >= 7");
  Sql(right(7, 2, "1, 1", "37000", 38046));
  Sql(right(8, 3, "17, 100", "38047", 0));
  Sql(right(9, 4, "83, 100", "38047", 0));
  Sql(right(10, 5, "1, 1", "37000", today - 1));
  const export_said::Mark before = export_said::MarkOf(lists_);
  RoundTrip<CCAD2Export, CCAD2Import>("again.cad2", nullptr);
  EXPECT_EQ(3u, Rows(firstLines_, "SOBSTVENOST").size());
  const std::string left = ", не е изведено в таблица SOBSTVENOST: форматът CAD2 няма място за края на право";
  std::vector<std::string> said;
  for (const std::string& text : export_said::Said(lists_, before))
    if (text.starts_with("Право с ID")) said.push_back(text);
  EXPECT_EQ((std::vector<std::string>{
                "Право с ID = 7: прекратено на 29.02.2004" + left,
                "Право с ID = 10: прекратено на " + formatbank::FormatDate({static_cast<double>(today - 1)}) + left}),
            said);
  // The new map holds the rights in force, parts and all; its import had nothing to say.
  EXPECT_EQ((std::vector<std::string>{"1|2", "17|100", "83|100"}),
            import_test::Rows(Cadastre().Database,
                              "SELECT CHPART || '|' || CAST(ZNPART AS INTEGER) FROM PRAVA"
                              " ORDER BY CHPART"));
}

// CAD2 gives a right and an easement the date of their document: an empty registration day comes
// back as that date, and is said.
TEST_F(Cad2RoundTripTest, AnEmptyRegistrationDayTakesTheDocumentsDateAndIsSaid) {
  const struct {
    const char* document;
    std::vector<std::string> said;
  } cases[] = {
      {"44500",
       {"Таблица PRAVA, колона REGDATE: празна е, импортът ѝ дава датата на документа, не е изведена в 1 ред",
        "Таблица SERVITUTI, колона REGDATE: празна е, импортът ѝ дава датата на документа, не е изведена в 1 ред"}},
      {"NULL", {}},
  };
  Sql("UPDATE PRAVA SET REGDATE = 0");
  Sql("UPDATE SERVITUTI SET REGDATE = 0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    Sql(std::string("UPDATE DOCS SET DOCDATE = ") + c.document);
    const export_said::Mark before = export_said::MarkOf(lists_);
    Export<CCAD2Export>();
    std::vector<std::string> said;
    for (const std::string& text : export_said::Said(lists_, before))
      if (text.find(table_fields::kDayOfTheDocument) != std::string::npos) said.push_back(text);
    EXPECT_EQ(c.said, said);
  }
}

// A document kind the files cannot hold is written and said, with the kind it reads back as.
TEST_F(Cad2RoundTripTest, ADocumentKindTheFileCannotHoldIsSaid) {
  Sql("UPDATE DOCS SET DOCTYPE = 80");
  Export<CCAD2Export>();
  EXPECT_EQ((std::vector<std::string>{
                "Таблица SOBSTVENOST, колона NVIDD: вид на документ 80 не може да се запише във файла (ще се "
                "прочете като 70)"}),
            Warnings());
}

}  // namespace plain_tables_test
