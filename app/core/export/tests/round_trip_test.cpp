// Every exchange format gives back what it was given: a map that fills every register column the
// formats know is exported, imported into a new map and exported again, byte for byte. What a
// format cannot carry is a table of data below, each entry with what the user is told; a column of
// a format's own table declarations that the first export leaves empty or 0 in every row, and
// that the table does not name, is a column the export dropped. From the registers' side: a column
// of a register's own column table that holds a value in the first map and does not come back to
// the second is named in the error list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad2_export.h"
#include "app/core/export/cad3_export.h"
#include "app/core/export/cad4_export.h"
#include "app/core/export/tests/plain_tables_fixture.h"
#include "app/core/export/zem_export.h"
#include "app/core/import/cad2_import.h"
#include "app/core/import/cad3_import.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/zem_import.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formatbank/cad2_tables.h"
#include "formatbank/cad3_tables.h"
#include "formatbank/cad4_tables.h"
#include "formatbank/zem_tables.h"
#include "shapecore/engine_errors.h"
#include "utils/nx_errors.h"

namespace round_trip_test {

using namespace export_test;

// What a format's file cannot give back. `File` is the file's "TABLE.COLUMN" that the export leaves
// empty ("TABLE.*": the whole table), or empty for a register value the file has no column for.
// `Said` is the line of the export's error list; empty only for a file column that nothing of the
// map could fill.
struct Loss {
  std::string Format, File, Said;
  // The register's "TABLE, колона COLUMN" whose values the loss changes, if any.
  std::string Register = {};
};

// The line of the error list for a register column a format has no place for.
std::string NotCarried(const std::string& format, const std::string& column, int rows, const char* reason = nullptr) {
  return "Таблица " + column + ": " + (reason ? std::string(reason) : "форматът " + format + " няма място за нея") +
         ", не е изведена в " + std::to_string(rows) + (rows == 1 ? " ред" : " реда");
}
// Why CAD4 leaves a column it has empty.
const char* const kOnlyRestoredLand = "форматът CAD4 я води само за възстановена земеделска земя";
const char* const kBornOnExportDay = "празна е, във файла е записан денят на експорта";

// A document kind that the CAD files hold ten higher does not fit above 75.
const std::string kKind85 = "вид на документ 85 не може да се запише във файла (ще се прочете като 75)";

// The register columns each format has no place for: the map's table and column as the error
// list names them, and the rows of the fixture's file that hold a value in them.
struct Unplaced {
  const char* Format;
  const char* Column;
  int Rows;
  const char* Reason = nullptr;  // where the format has the column but leaves it empty
};
const Unplaced kUnplaced[] = {
    {"CAD2", "DOCS на регулацията, колона DOCDATE", 1},
    {"CAD2", "DOCS, колона COMMENT", 11},
    {"CAD2", "DOCS, колона DOCBOOK", 3},
    {"CAD2", "DOCS, колона DOCCOD", 3},
    {"CAD2", "DOCS, колона DOCDELO", 2},
    {"CAD2", "DOCS, колона DOCREG", 2},
    {"CAD2", "DOCS, колона DOCTOM", 2},
    {"CAD2", "DOCS, колона DOCTYPE", 2},
    {"CAD2", "DOCS, колона IZDATEL", 9},
    {"CAD2", "DOCS, колона REGDATE", 11},
    {"CAD2", "IMOTI, колона ADDRAP", 1},
    {"CAD2", "IMOTI, колона ADDRBLOK", 2},
    {"CAD2", "IMOTI, колона ADDRET", 1},
    {"CAD2", "IMOTI, колона ADDRNUM", 1},
    {"CAD2", "IMOTI, колона ADDRVHOD", 1},
    {"CAD2", "IMOTI, колона BRET", 1},
    {"CAD2", "IMOTI, колона BRPOM", 1},
    {"CAD2", "IMOTI, колона COMMENT", 1},
    {"CAD2", "IMOTI, колона DOCAREA", 3},
    {"CAD2", "IMOTI, колона ENDDATE", 1},
    {"CAD2", "IMOTI, колона FUNC по нар. №14", 1},
    {"CAD2", "IMOTI, колона KVARTAL", 2},
    {"CAD2", "IMOTI, колона LEGAL", 1},
    {"CAD2", "IMOTI, колона LEGALZAP", 2},
    {"CAD2", "IMOTI, колона NTP по нар. №14", 2},
    {"CAD2", "IMOTI, колона PARCEL", 2},
    {"CAD2", "IMOTI, колона PREDNAZ", 1},
    {"CAD2", "IMOTI, колона REGDOC", 2},
    {"CAD2", "IMOTI, колона REGDATE", 2},
    {"CAD2", "IMOTI, колона ULIC", 1},
    {"CAD2", "IMOTI, колона VAVOD", 2},
    {"CAD2", "IMOTI, колона VIDS", 4},
    {"CAD2", "IMOTI, колона VIDT по нар. №14", 2},
    {"CAD2", "IMOTI, колона ZAKON", 2},
    {"CAD2", "OGR, колона ENDDATE", 1},
    {"CAD2", "OGR, колона ENDDOC", 1},
    {"CAD2", "OGR, колона REGDATE", 2},
    {"CAD2", "OGR, колона REGDOC", 2},
    {"CAD2", "OGR, колона STATUS", 2},
    {"CAD2", "PRAVA, колона DATATYPE", 1},
    {"CAD2", "PRAVA, колона DOP", 1},
    {"CAD2", "PRAVA, колона PRAVOTYPE", 1},
    {"CAD2", "PRAVA, колона ENDDATE", 9},
    {"CAD2", "PRAVA, колона PRIDOBIVANE", 1},
    {"CAD2", "PRAVA, колона PROJ", 1},
    {"CAD2", "PRAVA, колона REGDATE", 1},
    {"CAD2", "PRAVA, колона SROK", 1},
    {"CAD2", "PRAVA, колона VNUM", 1},
    {"CAD2", "PRAVA, колона ENDDOC", 9},
    {"CAD2", "PRAVA, колона PROIZHOD", 9},
    {"CAD2", "Persons, колона Country", 2},
    {"CAD2", "Persons, колона Mestnost", 2},
    {"CAD2", "Persons, колона Proizhod", 2},
    {"CAD2", "SERVITUTI, колона ENDDATE", 1},
    {"CAD2", "SERVITUTI, колона ENDDOC", 1},
    {"CAD2", "Persons, колона Comment", 1},
    {"CAD2", "Persons, колона Email", 1},
    {"CAD2", "Persons, колона Firmreg", 1},
    {"CAD2", "Persons, колона FullAddr", 1},
    {"CAD2", "Persons, колона Sperson", 1},
    {"CAD2", "Persons, колона Tel", 1},
    {"CAD2", "Persons, колона Vnum", 1},
    {"CAD2", "RegConturi, колона comment", 1},
    {"CAD2", "RegConturi, колона regdate", 1},
    {"CAD2", "RegOtrejdania, колона area", 1},
    {"CAD2", "RegOtrejdania, колона masiv", 1},
    {"CAD2", "RegOtrejdania, колона parcel", 1},
    {"CAD2", "RegPriMesta, колона area", 1},
    {"CAD2", "SERVITUTI, колона REGDATE", 1},
    {"CAD3", "DOCS, колона COMMENT", 2},
    {"CAD3", "DOCS, колона DOCBOOK", 3},
    {"CAD3", "DOCS, колона DOCCOD", 3},
    {"CAD3", "DOCS, колона DOCDATE", 1},
    {"CAD3", "DOCS, колона DOCDELO", 2},
    {"CAD3", "DOCS, колона DOCREG", 2},
    {"CAD3", "DOCS, колона DOCTOM", 2},
    {"CAD3", "DOCS, колона DOCTYPE", 2},
    {"CAD3", "DOCS, колона REGDATE", 3},
    {"CAD3", "IMOTI, колона DOCAREA", 2},
    {"CAD3", "IMOTI, колона ENDDATE", 1},
    {"CAD3", "IMOTI, колона FUNC по нар. №5", 1},
    {"CAD3", "IMOTI, колона KAT", 2},
    {"CAD3", "IMOTI, колона KVARTAL", 2},
    {"CAD3", "IMOTI, колона LEGALZAP", 1},
    {"CAD3", "IMOTI, колона NTP по нар. №5", 2},
    {"CAD3", "IMOTI, колона OLDIDENT", 1},
    {"CAD3", "IMOTI, колона PARCEL", 2},
    {"CAD3", "IMOTI, колона REGDOC", 2},
    {"CAD3", "IMOTI, колона REGDATE", 2},
    {"CAD3", "IMOTI, колона VAVOD", 2},
    {"CAD3", "IMOTI, колона VIDS", 4},
    {"CAD3", "IMOTI, колона VIDT по нар. №5", 2},
    {"CAD3", "IMOTI, колона WTYPE", 2},
    {"CAD3", "OGR, колона ENDDATE", 1},
    {"CAD3", "OGR, колона ENDDOC", 1},
    {"CAD3", "OGR, колона REGDATE", 2},
    {"CAD3", "OGR, колона REGDOC", 2},
    {"CAD3", "OGR, колона STATUS", 2},
    {"CAD3", "PRAVA, колона DATATYPE", 1},
    {"CAD3", "PRAVA, колона DOP", 1},
    {"CAD3", "PRAVA, колона PRIDOBIVANE", 1},
    {"CAD3", "PRAVA, колона PROJ", 1},
    {"CAD3", "PRAVA, колона REGDATE", 1},
    {"CAD3", "PRAVA, колона SROK", 1},
    {"CAD3", "PRAVA, колона VNUM", 1},
    {"CAD3", "PRAVA, колона ENDDOC", 9},
    {"CAD3", "PRAVA, колона PROIZHOD", 9},
    {"CAD3", "Persons, колона Country", 2},
    {"CAD3", "Persons, колона Mestnost", 2},
    {"CAD3", "Persons, колона Proizhod", 2},
    {"CAD3", "SERVITUTI, колона ENDDATE", 1},
    {"CAD3", "SERVITUTI, колона ENDDOC", 1},
    {"CAD3", "Persons, колона Comment", 1},
    {"CAD3", "Persons, колона Email", 1},
    {"CAD3", "Persons, колона FullAddr", 1},
    {"CAD3", "Persons, колона Tel", 1},
    {"CAD3", "Persons, колона Vnum", 1},
    {"CAD3", "SERVITUTI, колона REGDATE", 1},
    {"CAD4", "DOCS, колона COMMENT", 9},
    {"CAD4", "DOCS, колона DOCBOOK", 1},
    {"CAD4", "IMOTI, колона DOCAREA", 2},
    {"CAD4", "IMOTI, колона KAT", 1, kOnlyRestoredLand},
    {"CAD4", "IMOTI, колона LEGALZAP", 1},
    {"CAD4", "IMOTI, колона REGDATE", 2, kBornOnExportDay},
    {"CAD4", "IMOTI, колона VAVOD", 1, kOnlyRestoredLand},
    {"CAD4", "IMOTI, колона WTYPE", 1, kOnlyRestoredLand},
    {"CAD4", "PRAVA, колона REGDATE", 1, kBornOnExportDay},
    {"CAD4", "PRAVA, колона DATATYPE", 1},
    {"CAD4", "PRAVA, колона SROK", 1},
    {"CAD4", "PRAVA, колона VNUM", 1},
    {"CAD4", "PRAVA, колона PROIZHOD", 1},
    {"CAD4", "Persons, колона Comment", 1},
    {"CAD4", "Persons, колона Email", 1},
    {"CAD4", "Persons, колона Eknm", 1},
    {"CAD4", "Persons, колона Mestnost", 2},
    {"CAD4", "Persons, колона Proizhod", 2},
    {"CAD4", "Persons, колона Tel", 1},
    {"CAD4", "Persons, колона Vnum", 1},
    {"CAD4", "SERVITUTI, колона ENDDOC", 1},
    {"CAD4", "RegConturi, колона codmer", 1},
    {"CAD4", "RegConturi, колона comment", 1},
    {"CAD4", "RegOtrejdania, колона area", 1},
    {"CAD4", "RegPriMesta, колона area", 1},
    {"ZEM", "DOCS, колона COMMENT", 9},
    {"ZEM", "DOCS, колона DOCBOOK", 1},
    {"ZEM", "DOCS, колона DOCCOD", 1},
    {"ZEM", "IMOTI, колона ADDRAP", 1},
    {"ZEM", "IMOTI, колона ADDRBLOK", 2},
    {"ZEM", "IMOTI, колона ADDRET", 1},
    {"ZEM", "IMOTI, колона ADDRNUM", 1},
    {"ZEM", "IMOTI, колона ADDRVHOD", 1},
    {"ZEM", "IMOTI, колона BRET", 1},
    {"ZEM", "IMOTI, колона BRPOM", 1},
    {"ZEM", "IMOTI, колона COMMENT", 1},
    {"ZEM", "IMOTI, колона DOCAREA", 1},
    {"ZEM", "IMOTI, колона FUNC по нар. №14", 1},
    {"ZEM", "IMOTI, колона KVARTAL", 2},
    {"ZEM", "IMOTI, колона LEGAL", 1},
    {"ZEM", "IMOTI, колона LEGALZAP", 2},
    {"ZEM", "IMOTI, колона NTP по нар. №14", 2},
    {"ZEM", "IMOTI, колона PARCEL", 2},
    {"ZEM", "IMOTI, колона PREDNAZ", 1},
    {"ZEM", "IMOTI, колона REGDATE", 1},
    {"ZEM", "IMOTI, колона REGDOC", 2},
    {"ZEM", "IMOTI, колона ULIC", 1},
    {"ZEM", "IMOTI, колона VIDS", 4},
    {"ZEM", "IMOTI, колона VIDT по нар. №14", 2},
    {"ZEM", "PRAVA, колона COMMENT", 9},
    {"ZEM", "PRAVA, колона DOP", 1},
    {"ZEM", "PRAVA, колона PRAVOTYPE", 1},
    {"ZEM", "PRAVA, колона PROJ", 1},
    {"ZEM", "PRAVA, колона SROK", 1},
    {"ZEM", "PRAVA, колона VIDS", 2},
    {"ZEM", "Persons, колона Comment", 1},
    {"ZEM", "Persons, колона Email", 1},
    {"ZEM", "Persons, колона Firmreg", 1},
    {"ZEM", "Persons, колона Sperson", 1},
    {"ZEM", "Persons, колона Tel", 1},
};

// The columns of a format's files that hold 0 in every row of the fixture by the format, not by a
// loss: a land property's building number in its land data, and an easement's between two land
// properties.
const std::pair<const char*, const char*> kZeroByFormat[] = {
    {"ZEM", "ZEMIMOTI.IDENTN"}, {"ZEM", "SERV.IDENTN1"}, {"ZEM", "SERV.IDENTN2"}};

// The columns of a format's files that the export leaves empty, and what else the user is told.
const Loss kLosses[] = {
    // CAD2 writes no table the map keeps no register for.
    {"CAD2", "CADRAJON.*", ""},
    {"CAD2", "CODMER.*", ""},
    {"CAD2", "REGRAJON.*", ""},
    {"CAD2", "SECHENIA.*", ""},
    {"CAD2", "KATEGORIA.*", ""},
    {"CAD2", "IMOTKATEG.*", ""},
    {"CAD2", "", "Таблица SOBSTVENOST, колона NVIDD: " + kKind85},
    // CAD3: CODZAP names a row of ZAPODOBR, which the map has no register of (a land property's
    // order is said as REGDOC, an object's legalising document as LEGALZAP, a building's goes by
    // LEGALDATA and DOCIZD); nor are there cadastral districts.
    {"CAD3", "POZEML_IMOTI.CODZAP", ""},
    {"CAD3", "SGRADI.CODZAP", ""},
    {"CAD3", "APARTS.CODZAP", ""},
    {"CAD3", "ZAPODOBR.*", ""},
    {"CAD3", "CADRAJON.*", ""},
    {"CAD3", "", "Таблица PRAVA, колона NVIDD: " + kKind85},
    // CAD4: the columns its export leaves empty whatever the map holds, and the tables it does not
    // write; a project owner's right is marked by having no days, so the days it has stay behind.
    {"CAD4", "POZEMLIMOTI.PARTIDA", ""},
    {"CAD4", "POZEMLIMOTI.GODCAD", ""},
    {"CAD4", "POZEMLIMOTI.GODREG", ""},
    {"CAD4", "SGRADI.PARTIDA", ""},
    {"CAD4", "APARTS.REM", ""},
    {"CAD4", "APARTS.PARTIDA", ""},
    {"CAD4", "PRAVA.END_TIME", ""},
    {"CAD4", "PERSONS.END_DATE", ""},
    {"CAD4", "ADDRESS.ADDRSUB", ""},
    {"CAD4", "ADDRESS.END_DATE", ""},
    {"CAD4", "ULIC.END_DATE", ""},
    {"CAD4", "MESTNOSTI.END_DATE", ""},
    {"CAD4", "ZAPOVEDI.END_DATE", ""},
    {"CAD4", "IZDATELI.END_DATE", ""},
    {"CAD4", "DOCS.END_DATE", ""},
    {"CAD4", "PRIMESTA.END_DATE", ""},
    {"CAD4", "OTREGDANE.END_DATE", ""},
    {"CAD4", "PODOTDELI.BEG_DATE", ""},
    {"CAD4", "PODOTDELI.END_DATE", ""},
    {"CAD4", "PRIMESTA.DOCCOD", "Таблица RegPriMesta, колона doc_id: не е изведена във файла в 1 ред"},
    {"CAD4", "GORIMOTI.*", ""},
    {"CAD4", "KATEGORIA.*", ""},
    {"CAD4", "IMOTKATEG.*", ""},
    {"CAD4", "",
     "Право с ID = 1: таблица PRAVA, колони BEG_DATE и END_DATE: датите на право на проектен собственик не се "
     "записват във файла",
     "PRAVA, колона REGDATE"},
    // ZEM: a right of a kind that no table of the file gives back goes to SOBSTVENOST, its kind
    // said as PRAVOTYPE; a contract's registration is its beginning. The file's other tables have
    // no register in the map. NSTATE is a country's number, which
    // the map does not keep (its country is a text of two letters), and the import does not read.
    // A land property's, and a land easement's, building number is 0. DATATYPE is the database
    // the import puts the property into, the current one when empty. The values, taxes and the
    // changes of ZEMIMOTI have no register columns.
    {"ZEM", "DOGOVORI.REGDATE", ""},
    {"ZEM", "ACTS.*", ""},
    {"ZEM", "IPOTEKI.*", ""},
    {"ZEM", "TEJESTI.*", ""},
    {"ZEM", "HISTORY.*", ""},
    {"ZEM", "NISKINIVA.*", ""},
    {"ZEM", "PROTOCOL.*", ""},
    {"ZEM", "REMARKS.*", ""},
    {"ZEM", "DOCS1.*", ""},
    {"ZEM", "OPERATORI.*", ""},
    {"ZEM", "PROTOCOL1.*", ""},
    {"ZEM", "DOCTYPE.*", ""},
    {"ZEM", "SKICI.*", ""},
    {"ZEM", "PROMENI.*", ""},
    {"ZEM", "GORIMOTI.*", ""},
    {"ZEM", "PERSONS.NSTATE", ""},
    {"ZEM", "ZEMIMOTI.DATATYPE", ""},
    {"ZEM", "ZEMIMOTI.STOJNOST", ""},
    {"ZEM", "ZEMIMOTI.DANOCENKA", ""},
    {"ZEM", "ZEMIMOTI.PREMAH", ""},
    {"ZEM", "ZEMIMOTI.PROM", ""},
    {"ZEM", "ZEMIMOTI.TYPRAZP", ""},
    // The file gives a right's area in decares to three decimals: the half square metres of the
    // fixture's rights are rounded.
    {"ZEM", "",
     "Таблица SOBSTVENOST, колона DOCAREA (N 8 3): стойността на 8 реда има повече знаци след десетичната точка от"
     " полето и е закръглена",
     "PRAVA, колона DOCAREA"},
};

std::vector<Loss> Losses() {
  std::vector<Loss> all(std::begin(kLosses), std::end(kLosses));
  for (const Unplaced& u : kUnplaced) all.push_back({u.Format, "", NotCarried(u.Format, u.Column, u.Rows, u.Reason)});
  return all;
}

// A map with every register column the formats know filled, none with 0: parcels 12.3 and 12.4,
// building 12.3.3 with its object 12.3.3.1, documents of kinds 5 to 85, each with a right, owners
// with and without EKATTE, a representative, a firm, a project right, a restriction and an
// easement.
class FullRoundTripTest : public RoundTripTest {
protected:
  void SetUp() override {
    RoundTripTest::SetUp();
    Import<TZEMReader>("building.zem", kZemHeader + BuildingBlock(BuildingSquare(5, 1210, 16)));
    NumberBuilding(*doc_);
    for (const char* sql : {
             "INSERT INTO Izdateli (ID, Name, Eknm, CodIzd) VALUES (2, 'Съд', 68134, 6)",
             "UPDATE IMOTI SET VidT_n14 = 1, NTP_n14 = 11, VIDS = 1, ZAKON = 1, VAVOD = 1, KVARTAL = 7, PARCEL = 14,"
             " REGDOC = 1, OLDIDENT = 'стар ' || IDENTI, ULIC = 1, MESTNOST = 1, ADDRNUM = '5' WHERE IDENTN = 0",
             "UPDATE IMOTI SET VIDS = 2, CONSTR = 2, FUNC = 3, FUNC_n14 = 4, GOD = 20821, ET = 4, ET1 = 1, BRPOM = 4,"
             " LEGAL = 1, LEGALZAP = 1, ULIC = 1, ADDRNUM = '7', ADDRBLOK = 'Б' WHERE IDENTN <> 0 AND IDENTA = 0",
             "UPDATE IMOTI SET VIDS = 2, PREDNAZ = 1, ULIC = 1, ADDRNUM = '7', ADDRBLOK = 'Б', ADDRVHOD = 'А',"
             " ADDRET = 3, ADDRAP = '9', DOCAREA = 54.3, BRET = 1, COMMENT = 'на двор', LEGALZAP = 1"
             " WHERE IDENTA <> 0",
             "UPDATE DOCS SET DOCTYPE = 5, COMMENT = 'за документа', DOCBOOK = 'к1', DOCCOD = 11 WHERE ID = 1",
             "UPDATE Persons SET AddrBlok = 'Б', AddrVhod = 'А', AddrAp = '7', Sperson = 2, Tel = '02 123',"
             " Email = 'a@b.bg', Comment = 'бележка', Vnum = 'п1' WHERE ID = 1",
             // Parcel 12.4 is of the law 2 and ends.
             "UPDATE IMOTI SET ZAKON = 2, ENDDATE = 47300 WHERE IDENTI = 4 AND IDENTN = 0",
             // Petar has no EKATTE, a firm, and is dead.
             "INSERT INTO Persons (ID, Person, SubType, Name, Eknm, Zip, Ulic, AddrNum, AddrBlok, AddrVhod, AddrEt,"
             " AddrAp, Dead, Sperson, Firmreg) VALUES (2, '7002021234', 2, 'Петър', NULL, 1100, 1, '9', 'В', 'Г', 4,"
             " '8', 1, 0, '12|3|ab|cd|7')",
             "UPDATE PRAVA SET COMMENT = 'бележка', VIDS = 2, ENDDATE = 47000, PRAVOTYPE = 2, CHPART = 1, ZNPART = 20,"
             " VNUM = 'в1', DATATYPE = 2, PRIDOBIVANE = 4, DOP = 1, PROJ = 1, SROK = 47200",
             "INSERT INTO OGR (ID, IMOT_ID, OGRTYPE, REGDATE, REGDOC, ENDDOC, STATUS) VALUES"
             " (1, (SELECT ID FROM IMOTI WHERE IDENTI = 4 AND IDENTN = 0), 3, 45000, 1, 0, 1)",
             "INSERT INTO OGR (ID, IMOT_ID, OGRTYPE, REGDATE, REGDOC, ENDDATE, ENDDOC, STATUS) VALUES"
             " (2, (SELECT ID FROM IMOTI WHERE IDENTN <> 0 AND IDENTA = 0), 4, 45100, 1, 46000, 1, 2)",
         })
      Sql(sql);
    // Documents of kinds 15 to 85, each the document of a right of Petar on a property of its own
    // turn: the parcels, the building and its object.
    for (int kind = 15, id = 2; kind <= 85; kind += 10, ++id) {
      const std::string doc = std::to_string(id);
      Sql("INSERT INTO DOCS (ID, EKNM, DOCTYPE, DOCNUM, DOCDATE, DOCTOM, DOCDELO, DOCREG, REGDATE, IZDATEL, COMMENT)"
          " VALUES (" +
          doc + ", 68134, " + std::to_string(kind) + ", 'Н-" + doc + "', " + std::to_string(44500 + id) + ", 'т" + doc +
          "', 'д" + doc + "', 'р" + doc + "', " + std::to_string(44500 + id) + ", 2, 'към " + doc + "')");
      Sql("INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, VIDS,"
          " COMMENT, ENDDATE) VALUES (" +
          doc + ", (SELECT ID FROM IMOTI ORDER BY IDENTI, IDENTN, IDENTA LIMIT 1 OFFSET " + std::to_string(id % 4) +
          "), 2, " + doc + ", " + std::to_string(44500 + id) + ", 1, 1, 20, " + std::to_string(10 * id) +
          ".5, 3, 'право " + doc + "', 47100)");
    }
    if (!withForestAndProject_) return;
    // The sub-compartment with every column the files know, its area in the tenths they hold.
    auto& leso = *doc_->RegisterOf<CSDLeso>(kForestryLid);
    leso.Podotdeli().Open();
    db::Query(leso.Database,
              "UPDATE PODOTDELI SET DL = 'а', PODOTDEL = 'б', VT = 1, VIDGORA = 2, VIDPOD = 3, PROIZHOD = 1,"
              " PREDNA = 4, DVID = 5, WASR = 40, WISO = 12, DIAM = 20, ZAPAS = 300, DOCAREA = 1.2")
        .exec();
    leso.Close();
  }

public:
  // A building's old number, which a format keeps as a land property's or names as lost.
  static void FillBuildingNumber(FullRoundTripTest& test) {
    test.Sql("UPDATE IMOTI SET OLDIDENT = 'ст.3' WHERE IDENTN <> 0 AND IDENTA = 0");
  }
  // What the CAD2 and CAD3 files have no column for beyond the common map: the end of a right and
  // of an easement, an owner's country, locality and origin, a right's origin.
  static void FillPlain(FullRoundTripTest& test) {
    FillBuildingNumber(test);
    for (const char* sql : {
             "UPDATE PRAVA SET ENDDOC = 2, PROIZHOD = 1",
             "UPDATE Persons SET Country = 'GR', Mestnost = 1, Proizhod = 1",
             "UPDATE SERVITUTI SET ENDDATE = 46000, ENDDOC = 2",
         })
      test.Sql(sql);
  }

  // What ZEM carries beyond the common map: a building's old number, and rights of the object in
  // the tables of their kinds, a restriction of use for ten years and a lease.
  static void FillZem(FullRoundTripTest& test) {
    FillBuildingNumber(test);
    for (const char* sql : {
             "INSERT INTO DOCS (ID, EKNM, DOCTYPE, DOCNUM, DOCDATE, REGDATE, IZDATEL) VALUES"
             " (10, 68134, 501, 'Д-10', 45100, 45100, 2)",
             "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, DOCAREA, VIDS, ENDDATE) VALUES"
             " (10, (SELECT ID FROM IMOTI WHERE IDENTA <> 0), 1, 1, 45000, 12, 750, 3, 48653),"
             " (11, (SELECT ID FROM IMOTI WHERE IDENTA <> 0), 2, 10, 45100, 10, 1250, 3, 46000)",
         })
      test.Sql(sql);
  }

  // What CAD4 carries beyond the other formats: a land property whose kind keeps its category,
  // water type and entry, the cadastre's orders, rows that ended, owners' states, streets' codes of
  // the register of addresses, the sub-compartment's columns, and rights of no known day, one ended
  // and one alive, and a building's old number.
  static void FillCad4(FullRoundTripTest& test) {
    FillBuildingNumber(test);
    FullRoundTripTest& self = test;
    for (const char* sql : {
             "INSERT INTO Zapovedi (ID, EKNM, ZAPNUM, ZAPDATE, IZDATEL) VALUES (1, 68134, 'З-1', 44000, 1)",
             "UPDATE IMOTI SET VidT_n14 = 2 WHERE IDENTI = 4 AND IDENTN = 0",
             "UPDATE IMOTI SET ENDDATE = 46000 WHERE IDENTA <> 0",
             "UPDATE IMOTI SET ENDDATE = 46100 WHERE IDENTN <> 0 AND IDENTA = 0",
             // An owner's locality and origin, which PERSONS has no column for.
             "UPDATE Persons SET Mestnost = 1, Proizhod = 1",
             "UPDATE IMOTI SET ENDDATE = 45900 WHERE IDENTI = 4 AND IDENTN = 0",
             "UPDATE Persons SET Country = 'BG'",
             "UPDATE Ulici SET Grao = '123'",
             "UPDATE OGR SET ENDDOC = 2, ENDDATE = 46000",
             "UPDATE SERVITUTI SET ENDDATE = 46000, ENDDOC = 2",
             // A right's origin, which PRAVA has no column for.
             "UPDATE PRAVA SET PROIZHOD = 1 WHERE ID = 1",
             "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, VIDS,"
             " ENDDATE) VALUES (20, (SELECT ID FROM IMOTI WHERE IDENTI = 4 AND IDENTN = 0), 1, 1, 0, 3, 1, 4, 10, 1,"
             " 46000), (21, (SELECT ID FROM IMOTI WHERE IDENTI = 4 AND IDENTN = 0), 1, 2, 0, 4, 1, 4, 10, 1, NULL)",
             // Parcel 12.4 came of parcel 12.3.
             "INSERT INTO HISTORY (ID, IMOT_ID1, IMOT_ID2, HISTYPE, REGDATE) VALUES (1, (SELECT ID FROM IMOTI WHERE"
             " IDENTI = 4 AND IDENTN = 0), (SELECT ID FROM IMOTI WHERE IDENTI = 3 AND IDENTN = 0), 2, 45500)",
         })
      self.Sql(sql);
    auto& leso = *self.doc_->RegisterOf<CSDLeso>(kForestryLid);
    leso.Podotdeli().Open();
    db::Query(
        leso.Database,
        "UPDATE PODOTDELI SET DL = 'а', PODOTDEL = 'б', VT = 1, VIDGORA = 2, VIDPOD = 3, PROIZHOD = 4, PREDNA = 5,"
        " DVID = 6, WASR = 7, WISO = 8, DIAM = 9, ZAPAS = 10")
        .exec();
    leso.Close();
    auto& plan = *self.doc_->RegisterOf<CSDRegulacia>(kRegulationLid);
    plan.Conturi().Open();
    db::Query(plan.Database, "UPDATE RegConturi SET enddate = 46000").exec();
    plan.Close();
  }

protected:
  // A regulation plan: a contour of its own polygon under an order, a place of parcel 12.4 with
  // the cadastre's document 1, an assignment of parcel 12.3, every column filled.
  void AddPlan() {
    Import<TZEMReader>("plan.zem",
                       kZemHeader + Block("REGPLAN", Square(31, 1600, 2000) + Contour(1, "120300", 1650, 2050, "31")));
    ASSERT_TRUE(doc_->GetLayer(kRegulationLid, true));
    auto& plan = *doc_->RegisterOf<CSDRegulacia>(kRegulationLid);
    plan.Conturi().Open();
    for (const char* sql : {
             "UPDATE RegConturi SET otr = 1, nzastr = 2, hzastr = 3, codmer = 4, regzap = 1, regdate = 45000,"
             " comment = 'план'",
             "INSERT INTO IZDATELI (ID, Name, Eknm, CodIzd) VALUES (1, 'Областен', 68134, 20)",
             "INSERT INTO DOCS (ID, EKNM, DOCNUM, DOCDATE, REGDATE, IZDATEL) VALUES (1, 68134, 'З-1', 44000, 44000, 1)",
         })
      db::Query(plan.Database, sql).exec();
    const std::string contour = import_test::One(plan.Database, "SELECT ID FROM RegConturi");
    const auto property = [&](const char* where) {
      return import_test::One(Cadastre().Database, std::string("SELECT ID FROM IMOTI WHERE ") + where);
    };
    db::Query(plan.Database,
              "INSERT INTO RegPriMesta (ID, eknm, pri_num, reg_id, cad_id, status, doc_id, area) VALUES"
              " (1, 68134, 7, " +
                  contour + ", " + property("IDENTI = 4 AND IDENTN = 0") + ", 1, 1, 12.5)")
        .exec();
    db::Query(plan.Database,
              "INSERT INTO RegOtrejdania (ID, eknm, reg_id, cad_id, masiv, parcel, area) VALUES (1, 68134, " + contour +
                  ", " + property("IDENTI = 3 AND IDENTN = 0") + ", 2, 5, 30.5)")
        .exec();
    plan.Close();
  }
};

struct FormatCase {
  const char* Name;
  // Whether it carries the forest plan and the project layer, which the fixture has only then.
  bool ForestAndProject;
  std::span<const formatbank::CadTableDef> (*Tables)();
  std::pair<std::string, std::string> (*Run)(FullRoundTripTest&, std::vector<std::string>& said);
  // What the fixture holds beyond the common map for the columns only this format has; none: nothing.
  void (*Fill)(FullRoundTripTest&) = nullptr;
};
// A case shows as its format's name: the test's name in the runner's list stays the same each build.
void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.Name; }

class FormatRoundTripTest : public FullRoundTripTest, public ::testing::WithParamInterface<FormatCase> {
public:
  void SetUp() override {
    withForestAndProject_ = GetParam().ForestAndProject;
    FullRoundTripTest::SetUp();
  }

  template <class TExport, class TImport>
  static std::pair<std::string, std::string> Run(FullRoundTripTest& test, std::vector<std::string>& said) {
    auto& self = static_cast<FormatRoundTripTest&>(test);
    auto bytes = self.RoundTrip<TExport, TImport>("again", nullptr);
    said = self.firstSaid_;
    return bytes;
  }
  const std::vector<std::string>& FirstLines() const { return firstLines_; }
};

// A value that tells nothing: empty, 0 in any notation, false.
bool Blank(const std::string& value) {
  if (value.empty() || value == "F") return true;
  return value.find_first_not_of("0. ") == std::string::npos;
}

// The register tables the fixture fills, with their columns as the registers read and write them.
struct RegisterTable {
  const char* Name;
  std::vector<std::string> Columns;
};

template <class... Tables>
std::vector<std::string> NamesOf(const Tables&... tables) {
  std::vector<std::string> names;
  (..., [&] {
    for (const auto& c : tables) names.emplace_back(c.name);
  }());
  return names;
}

std::vector<RegisterTable> RegisterTables() {
  using namespace semantic;
  return {
      {"IMOTI", NamesOf(imotNumberColumns(), imotAreaColumns(), imotCommonColumns(), imotLandColumns(),
                        imotBuildingColumns(), imotObjectColumns())},
      {"DOCS", NamesOf(docColumns())},
      {"OGR", NamesOf(ogrColumns())},
      {"SERVITUTI", NamesOf(servitutColumns())},
      {"Persons", NamesOf(personColumns())},
      {"PRAVA", NamesOf(pravoColumns())},
  };
}

// A column that names a row of another register holds an ID of the map: the two maps are compared
// by the key the files give that row.
std::string ValueOf(const std::string& table, const std::string& column) {
  std::string upper = column;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const auto linked = [&](const char* other, const char* key) {
    return std::string("(SELECT ") + key + " FROM " + other + " WHERE ID = x." + column + ")";
  };
  if (upper == "IMOT_ID" || upper == "IMOT_ID1") return linked("IMOTI", "IDENTI || '.' || IDENTN || '.' || IDENTA");
  if (upper == "PERSON_ID") return linked("Persons", "Person");
  if (upper == "REGDOC" || upper == "ENDDOC" || upper == "LEGALZAP") return linked("DOCS", "DOCNUM");
  if (upper == "IZDATEL" && table == "DOCS") return linked("Izdateli", "CodIzd");
  if (upper == "ULIC") return linked("Ulici", "CodUlic");
  if (upper == "MESTNOST" && table == "IMOTI") return linked("Mestnosti", "CodMest");
  return "x." + column;
}

// A row of a register by what the files name it by, the same in both maps.
std::string RowKeyOf(const std::string& table) {
  const std::string property = "(SELECT IDENTI || '.' || IDENTN || '.' || IDENTA FROM IMOTI WHERE ID = x.";
  if (table == "IMOTI") return "x.IDENTI || '.' || x.IDENTN || '.' || x.IDENTA";
  if (table == "DOCS") return "x.DOCNUM";
  if (table == "Persons") return "x.Person";
  if (table == "OGR") return property + "IMOT_ID) || '/' || x.OGRTYPE";
  if (table == "SERVITUTI") return property + "IMOT_ID) || '/' || " + property + "IMOT_ID1)";
  return property +
         "IMOT_ID) || '/' || (SELECT Person FROM Persons WHERE ID = x.PERSON_ID) || '/' ||"
         " IFNULL((SELECT DOCNUM FROM DOCS WHERE ID = x.REGDOC), '')";
}

// The values that tell something of each register column: what a map holds of it. How many rows
// hold each is the business of the byte-for-byte comparison of the two exports.
using RegisterValues = std::map<std::string, std::set<std::string>>;
RegisterValues ValuesOf(const std::shared_ptr<db::Database>& database) {
  RegisterValues values;
  for (const RegisterTable& table : RegisterTables())
    for (const std::string& column : table.Columns) {
      db::Query rows(database, "SELECT " + RowKeyOf(table.Name) + ", " + ValueOf(table.Name, column) + " FROM " +
                                   table.Name + " x");
      rows.open();
      auto& held = values[std::string(table.Name) + ", колона " + column];
      for (bool row = rows.first(); row; row = rows.next())
        if (const std::string v = rows.field(1).isNull() ? std::string() : rows.field(1).asString(); !Blank(v))
          held.insert(rows.field(0).asString() + " = " + v);
    }
  return values;
}

// The register columns that hold the code by which a format's file names a row, a code each file
// numbers anew: the second map holds the numbers of the file it came from.
std::set<std::string> NumberedByTheFile(const std::string& format) {
  std::set<std::string> numbered;
  for (const column_maps::FormatMap* map :
       {&column_maps::Cad4Map(), &column_maps::Cad3Map(), &column_maps::Cad2Map(), &column_maps::ZemMap()}) {
    if (format != map->name) continue;
    for (const column_maps::TableMap& table : map->tables)
      for (const column_maps::ColumnRow& row : table.rows)
        if (row.field != nullptr && row.field->key == 1 && row.rule == column_maps::Rule::Own && !row.column.empty())
          numbered.insert(std::string(row.registerTable) + ", колона " + std::string(row.column.name()));
  }
  return numbered;
}

// The column of a register the error list names by a label of its own.
std::string ColumnOfLabel(const std::string& said) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"VIDT по нар. №14", "VidT_n14"}, {"NTP по нар. №14", "NTP_n14"}, {"FUNC по нар. №14", "FUNC_n14"},
      {"VIDT по нар. №5", "VIDT"},      {"NTP по нар. №5", "NTP"},      {"FUNC по нар. №5", "FUNC"},
  };
  const std::size_t at = said.find(", колона ");
  if (at == std::string::npos) return said;
  const std::string label = said.substr(at + std::string(", колона ").size());
  for (const auto& [name, column] : kLabels)
    if (label == name) return said.substr(0, at) + ", колона " + column;
  return said;
}

TEST_P(FormatRoundTripTest, WhatTheFileCarriesComesBackByteForByteAndEveryLossIsSaid) {
  const FormatCase& format = GetParam();
  // Every fixture has a regulation plan: a format that does not write it leaves its header as it is.
  AddPlan();
  if (format.Fill) format.Fill(*this);
  const RegisterValues given = ValuesOf(Cadastre().Database);
  // The rows of DOCS of each number: a document that several rows of the file name comes back one.
  const std::string kDocuments = "SELECT DOCNUM, COUNT(*) FROM DOCS GROUP BY DOCNUM ORDER BY DOCNUM";
  const std::vector<std::string> documents = import_test::Rows(Cadastre().Database, kDocuments);
  std::vector<std::string> said;
  const auto [first, again] = format.Run(*this, said);
  EXPECT_EQ(first, again) << "the export of the imported file differs";
  EXPECT_EQ(documents, import_test::Rows(Cadastre().Database, kDocuments)) << "the documents of the register";

  // Each register column that holds a value comes back as it was, or the error list names it:
  // the file's columns alone cannot show a register column the format has no column for.
  std::set<std::string> named;
  for (const Unplaced& u : kUnplaced)
    if (format.Name == std::string(u.Format)) named.insert(ColumnOfLabel(u.Column));
  for (const Loss& loss : kLosses)
    if (loss.Format == format.Name && !loss.Register.empty()) named.insert(loss.Register);
  const std::set<std::string> numbered = NumberedByTheFile(format.Name);
  const RegisterValues back = ValuesOf(Cadastre().Database);
  for (const auto& [column, values] : given)
    if (!values.empty() && !named.count(column) && !numbered.count(column)) {
      EXPECT_EQ(values, back.at(column)) << "Таблица " << column << " does not come back and no loss names it";
    }

  std::set<std::string> expected, unnamed;
  for (const Loss& loss : Losses()) {
    if (loss.Format != format.Name) continue;
    if (!loss.Said.empty()) expected.insert(loss.Said);
    if (!loss.File.empty()) unnamed.insert(loss.File);
  }
  // The error list of the first export says exactly the losses.
  for (const std::string& line : expected)
    EXPECT_NE(said.end(), std::find(said.begin(), said.end(), line)) << "not said: " << line;
  for (const std::string& line : said) EXPECT_EQ(1u, expected.count(line)) << "said, but no loss: " << line;

  // The import of a format's own file has nothing to say of it.
  EXPECT_EQ(std::vector<std::string>{}, importSaid_) << "the import of the file";

  // Each column of each table of the format holds something in some row, or is named as lost.
  const TableValues values = ValuesByColumn(FirstLines());
  for (const formatbank::CadTableDef& table : format.Tables()) {
    const std::string name = table.name;
    if (unnamed.count(name + ".*")) {
      EXPECT_EQ(0u, values.count(name)) << name << " is written after all: take it out of the losses";
      continue;
    }
    const auto rows = values.find(name);
    for (std::size_t i = 0; i < table.count; ++i) {
      const std::string column = name + "." + table.fields[i].name;
      bool filled = false;
      if (rows != values.end())
        if (const auto at = rows->second.find(table.fields[i].name); at != rows->second.end())
          filled = std::any_of(at->second.begin(), at->second.end(), [](const std::string& v) { return !Blank(v); });
      const bool zero = std::any_of(std::begin(kZeroByFormat), std::end(kZeroByFormat), [&](const auto& z) {
        return format.Name == std::string(z.first) && column == z.second;
      });
      if (unnamed.count(column))
        EXPECT_FALSE(filled) << column << " is written after all: take it out of the losses";
      else if (zero)
        EXPECT_FALSE(filled) << column << " is not 0 by the format in every row";
      else
        EXPECT_TRUE(filled) << column << " is written empty or 0 in every row and no loss names it";
    }
  }
}

// One row a format; its losses are rows of kUnplaced and kLosses.
const FormatCase kFormats[] = {
    {"CAD2", false, formatbank::Cad2Tables, &FormatRoundTripTest::Run<CCAD2Export, CCAD2Import>,
     &FullRoundTripTest::FillPlain},
    {"CAD3", false, formatbank::Cad3Tables, &FormatRoundTripTest::Run<CCAD3Export, CCAD3Import>,
     &FullRoundTripTest::FillPlain},
    {"CAD4", true, formatbank::Cad4Tables, &FormatRoundTripTest::Run<WholeMapCad4Export, CCAD4Import>,
     &FullRoundTripTest::FillCad4},
    {"ZEM", true, formatbank::ZemTables, &FormatRoundTripTest::Run<CZEMExport, CZEMImport>,
     &FullRoundTripTest::FillZem},
};

INSTANTIATE_TEST_SUITE_P(Formats, FormatRoundTripTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.Name); });

// A regulation order's code is the user's: the CAD4 file names the order by a number of its own,
// so a code other than that number is said; none, or the number written, is nothing lost.
TEST_F(FullRoundTripTest, ARegulationOrdersCodeOtherThanTheFilesNumberIsSaid) {
  AddPlan();
  auto& plan = *doc_->RegisterOf<CSDRegulacia>(kRegulationLid);
  const auto exported = [&](const std::string& code) {
    plan.Zapovedi().Open();
    db::Query(plan.Database, "UPDATE DOCS SET DOCCOD = " + code + " WHERE ID = 1").exec();
    plan.Close();
    const export_said::Mark before = export_said::MarkOf(lists_);
    const std::vector<std::string> orders = Rows(Export<WholeMapCad4Export>(), "ZAPOVEDI");
    std::vector<std::string> said;
    for (std::string& text : export_said::Said(lists_, before))
      if (text.find("колона DOCCOD") != std::string::npos) said.push_back(std::move(text));
    return std::pair{orders, said};
  };
  const auto [orders, none] = exported("NULL");
  EXPECT_EQ(std::vector<std::string>{}, none);
  ASSERT_EQ(1u, orders.size());
  const std::string written = orders[0].substr(2, orders[0].find(',') - 2);
  const struct {
    std::string code;
    std::vector<std::string> said;
  } cases[] = {
      {written, {}},
      {"55" + written, {NotCarried("CAD4", "DOCS на регулацията, колона DOCCOD", 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.said, exported(c.code).second);
  }
}

// The end of a cadastre order has no place in a CAD4 file: an order that ends is said, one that
// does not is nothing lost.
TEST_F(FullRoundTripTest, TheEndOfACadastreOrderIsSaidByTheCad4Export) {
  const struct {
    const char* end;
    std::vector<std::string> said;
  } cases[] = {
      {"NULL", {}},
      {"46000", {NotCarried("CAD4", "Zapovedi, колона ENDDATE", 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    Sql("DELETE FROM Zapovedi");
    Sql(std::string("INSERT INTO Zapovedi (ID, EKNM, ZAPNUM, ZAPDATE, IZDATEL, ENDDATE) VALUES (1, 68134, 'З-1', 44000,"
                    " 1, ") +
        c.end + ")");
    const export_said::Mark before = export_said::MarkOf(lists_);
    Export<WholeMapCad4Export>();
    std::vector<std::string> said;
    for (std::string& text : export_said::Said(lists_, before))
      if (text.starts_with("Таблица Zapovedi")) said.push_back(std::move(text));
    EXPECT_EQ(c.said, said);
  }
}

// The column maps say what the round trips find: each register column an export says it has no
// place for is a row the map does not carry (or takes from the layer, said when another), and a
// file column the export leaves empty is one the map gives no register value, and no other.
TEST(ColumnMapsOfTheRoundTrips, NameWhatEachFormatDoesNotCarry) {
  for (const column_maps::FormatMap* map :
       {&column_maps::Cad4Map(), &column_maps::Cad3Map(), &column_maps::Cad2Map(), &column_maps::ZemMap()}) {
    const std::string format = map->name;
    std::set<std::string> notCarried, emptyInFile;
    for (const column_maps::TableMap& table : map->tables)
      for (const column_maps::ColumnRow& row : table.rows) {
        const bool lost = row.rule == column_maps::Rule::NotCarried;
        if (row.field == nullptr && (lost || row.rule == column_maps::Rule::Layer))
          notCarried.insert(std::string(row.registerTable) + ", колона " +
                            (row.unmodelled ? std::string(row.unmodelled) : std::string(row.column.name())));
        if (row.field != nullptr && lost) emptyInFile.insert(std::string(table.table->name) + "." + row.field->name);
      }
    for (const Unplaced& u : kUnplaced)
      if (format == u.Format && u.Reason == nullptr) {
        EXPECT_TRUE(notCarried.count(ColumnOfLabel(u.Column))) << format << ": " << u.Column;
      }
    std::set<std::string> lostInFile;
    for (const Loss& loss : kLosses) {
      if (loss.Format != format || loss.File.empty()) continue;
      if (loss.File.ends_with(".*")) {
        const column_maps::TableMap& table = map->Table(loss.File.substr(0, loss.File.size() - 2));
        for (std::size_t i = 0; i < table.table->count; ++i)
          lostInFile.insert(std::string(table.table->name) + "." + table.table->fields[i].name);
      } else {
        lostInFile.insert(loss.File);
      }
    }
    EXPECT_EQ(lostInFile, emptyInFile) << format;
  }
}

// A file imported again into the map it came from leaves its registers as they were: every
// property, object, owner, right, document, restriction, easement and regulation row is met where
// it stands, nothing is made twice, a column the file does not carry keeps its value, and the user
// is told once of each property, contour, point, owner and line that is there already, in the
// words of its register or engine.
struct ReimportCase {
  const char* Name;
  bool Plan;
  // What the map holds beyond the common one for the columns only this format has.
  void (*Fill)(FullRoundTripTest&);
  std::string (*Export)(FullRoundTripTest&);
  void (*Import)(FullRoundTripTest&, const std::string& file);
  int Lines;            // the file's lines, each met again
  bool Forest = false;  // the file writes the forest plan, whose contour is met again
};
void PrintTo(const ReimportCase& format, std::ostream* out) { *out << format.Name; }

class FormatReimportTest : public FullRoundTripTest, public ::testing::WithParamInterface<ReimportCase> {
public:
  template <class TExport>
  static std::string ExportBytes(FullRoundTripTest& test) {
    auto& self = static_cast<FormatReimportTest&>(test);
    self.Export<TExport>();
    return Bytes(self.out_);
  }
  template <class TImport>
  static void ImportAgain(FullRoundTripTest& test, const std::string& file) {
    auto& self = static_cast<FormatReimportTest&>(test);
    TImportFiltersEx filters;
    TImport(file, &self.progress_, &self.sink_, self.doc_, kCadastreLid, &filters, true, false, false, false).Execute();
  }
  // The rows of every register table the fixture fills.
  std::vector<std::string> Counts() {
    std::vector<std::string> counts;
    for (const RegisterTable& table : RegisterTables())
      counts.push_back(table.Name + std::string(": ") +
                       import_test::One(Cadastre().Database, std::string("SELECT COUNT(*) FROM ") + table.Name));
    return counts;
  }
  // Every row of the kind tables of the layers the file writes: chains, polygons, signs, texts and
  // points.
  std::map<std::string, std::vector<std::string>> LayerRows() {
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& [table, held] : import_test::Snapshot(*doc_, {kCadastreLid, kRegulationLid}))
      for (const char* kind : {"/CH", "/PG", "/SB", "/TX", "/GS"})
        if (table.starts_with("L") && table.ends_with(kind)) rows[table] = held;
    return rows;
  }
};

TEST_P(FormatReimportTest, TheSameFileAgainLeavesTheRegistersAsTheyWereAndSaysWhatIsThere) {
  const ReimportCase& format = GetParam();
  if (format.Plan) AddPlan();
  format.Fill(*this);
  const std::string first = format.Export(*this);
  const std::string file = (dir_ / "first").string();
  std::filesystem::rename(out_, file);
  const RegisterValues given = ValuesOf(Cadastre().Database);
  const std::vector<std::string> counts = Counts();
  const auto layers = LayerRows();
  ASSERT_FALSE(layers.at("L" + std::to_string(kCadastreLid) + "/SB").empty());
  ASSERT_FALSE(layers.at("L" + std::to_string(kCadastreLid) + "/TX").empty());
  const std::int32_t semantic = lists_.SemErrors.Count(), graphic = lists_.GraphErrors.Count(),
                     syntax = lists_.SynErrors.Count();
  format.Import(*this, file);

  std::vector<std::string> said;
  for (std::int32_t i = semantic; i < lists_.SemErrors.Count(); ++i)
    said.push_back(std::to_string(lists_.SemErrors[i].severity) + " " + lists_.SemErrors[i].text);
  for (std::int32_t i = graphic; i < lists_.GraphErrors.Count(); ++i)
    said.push_back(std::to_string(lists_.GraphErrors[i].severity) + " " + lists_.GraphErrors[i].text);
  std::sort(said.begin(), said.end());
  const auto owner = [](const char* number) {
    return std::string("2 Вече съществува собственик с ЕГН/БУЛСТАТ ") + number +
           ". Данните ще се въведат за съществуващия собственик";
  };
  std::vector<std::string> expected(3, "2 Вече съществува имот с този кадастрален номер.");
  expected.push_back("2 Вече съществува такава геодезична точка.");
  expected.push_back(owner("7001011234"));
  expected.push_back(owner("7002021234"));
  if (format.Plan) expected.push_back("2 Вече съществува регулационнен контур с този кадастрален номер.");
  if (format.Forest) expected.push_back("2 Вече съществува такъв подотдел.");
  expected.insert(expected.end(), format.Lines, "2 " + Nxerrors::NxErrorMsg(engine_error::kDuplicateLine));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, said);
  EXPECT_EQ(syntax, lists_.SynErrors.Count());

  EXPECT_EQ(counts, Counts());
  const RegisterValues back = ValuesOf(Cadastre().Database);
  for (const auto& [column, values] : given) {
    EXPECT_EQ(values, back.at(column)) << "Таблица " << column << " is not as it was";
  }
  EXPECT_EQ(layers, LayerRows()) << "the graphics of the map imported into again";
  EXPECT_EQ(first, format.Export(*this)) << "the map imported into again differs";
}

const ReimportCase kReimports[] = {
    {"CAD2", true, &FullRoundTripTest::FillPlain, &FormatReimportTest::ExportBytes<CCAD2Export>,
     &FormatReimportTest::ImportAgain<CCAD2Import>, 4},
    {"CAD3", false, &FullRoundTripTest::FillPlain, &FormatReimportTest::ExportBytes<CCAD3Export>,
     &FormatReimportTest::ImportAgain<CCAD3Import>, 3},
    {"CAD4", true, &FullRoundTripTest::FillCad4, &FormatReimportTest::ExportBytes<WholeMapCad4Export>,
     &FormatReimportTest::ImportAgain<CCAD4Import>, 5, true},
};

INSTANTIATE_TEST_SUITE_P(Formats, FormatReimportTest, ::testing::ValuesIn(kReimports),
                         [](const ::testing::TestParamInfo<ReimportCase>& info) {
                           return std::string(info.param.Name);
                         });

// The register queries leave a range on the shared register tables: the export still writes every
// row.
struct ViewLeftCase {
  const char* Name;
  std::string (*Export)(FullRoundTripTest&);
};
void PrintTo(const ViewLeftCase& format, std::ostream* out) { *out << format.Name; }

class RegisterViewLeftTest : public FullRoundTripTest, public ::testing::WithParamInterface<ViewLeftCase> {
public:
  template <class TExport>
  static std::string ExportBytes(FullRoundTripTest& test) {
    auto& self = static_cast<RegisterViewLeftTest&>(test);
    self.Export<TExport>();
    return Bytes(self.out_);
  }
};

TEST_P(RegisterViewLeftTest, ARangeLeftOnARegisterChangesNothingInTheFile) {
  AddPlan();
  const std::string whole = GetParam().Export(*this);
  ASSERT_FALSE(whole.empty());
  CSDCadaster& cadastre = Cadastre();
  const auto narrowed = [](CSDCadBase& object, const char* index, std::vector<db::Value> key) {
    object.Open();
    object.Table().setIndexName(index);
    object.Table().setRange(key, key);
  };
  narrowed(cadastre.Imoti(), "IMOTIUNIQUE", {db::Value(68134), db::Value(12), db::Value(3)});
  narrowed(cadastre.Persons(), "", {db::Value(1)});
  narrowed(cadastre.Prava(), "", {db::Value(2)});
  narrowed(cadastre.Docs(), "", {db::Value(1)});
  EXPECT_EQ(whole, GetParam().Export(*this));
}

const ViewLeftCase kViewsLeft[] = {
    {"CAD4", &RegisterViewLeftTest::ExportBytes<WholeMapCad4Export>},
    {"CAD3", &RegisterViewLeftTest::ExportBytes<CCAD3Export>},
    {"CAD2", &RegisterViewLeftTest::ExportBytes<CCAD2Export>},
    {"ZEM", &RegisterViewLeftTest::ExportBytes<CZEMExport>},
};

INSTANTIATE_TEST_SUITE_P(Formats, RegisterViewLeftTest, ::testing::ValuesIn(kViewsLeft),
                         [](const ::testing::TestParamInfo<ViewLeftCase>& info) {
                           return std::string(info.param.Name);
                         });

// The header's origin and window are those of the layers the file holds: a regulation plan and a
// forest plan the format does not write leave them as they are, and the file comes back whole.
struct HeaderCase {
  const char* Name;
  std::vector<std::string> (*Export)(RoundTripTest&);
  std::pair<std::string, std::string> (*Run)(RoundTripTest&);
};
void PrintTo(const HeaderCase& format, std::ostream* out) { *out << format.Name; }

class HeaderRoundTripTest : public RoundTripTest, public ::testing::WithParamInterface<HeaderCase> {
public:
  template <class TExport>
  static std::vector<std::string> ExportLines(RoundTripTest& test) {
    return static_cast<HeaderRoundTripTest&>(test).Export<TExport>();
  }
  template <class TExport, class TImport>
  static std::pair<std::string, std::string> Run(RoundTripTest& test) {
    return static_cast<HeaderRoundTripTest&>(test).RoundTrip<TExport, TImport>("again", nullptr);
  }
  // The header's lines of the origin and the window.
  static std::vector<std::string> Frame(const std::vector<std::string>& lines) {
    std::vector<std::string> frame;
    for (const std::string& line : lines)
      if (line.starts_with("REFERENCE ") || line.starts_with("WINDOW ")) frame.push_back(line);
    return frame;
  }
};

TEST_P(HeaderRoundTripTest, LayersTheFileDoesNotHoldLeaveTheHeaderAsItIs) {
  const std::vector<std::string> without = Frame(GetParam().Export(*this));
  ASSERT_EQ(2u, without.size());
  // A plan lower and further left than the cadastre.
  Import<TZEMReader>("plan.zem",
                     kZemHeader + Block("REGPLAN", Square(31, 200, 500) + Contour(1, "120300", 250, 550, "31")));
  ASSERT_TRUE(doc_->GetLayer(kRegulationLid, false));
  EXPECT_EQ(without, Frame(GetParam().Export(*this)));
  const auto [first, again] = GetParam().Run(*this);
  EXPECT_EQ(first, again);
}

const HeaderCase kHeaderCases[] = {
    {"ZEM", &HeaderRoundTripTest::ExportLines<CZEMExport>, &HeaderRoundTripTest::Run<CZEMExport, CZEMImport>},
    {"CAD3", &HeaderRoundTripTest::ExportLines<CCAD3Export>, &HeaderRoundTripTest::Run<CCAD3Export, CCAD3Import>},
};
INSTANTIATE_TEST_SUITE_P(Formats, HeaderRoundTripTest, ::testing::ValuesIn(kHeaderCases),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.Name); });

// An owner without a name, a placeholder the imports make for a number they meet without its row,
// is no row of PERSONS, which every import would refuse: one that a right or (where the file has
// the column) a representative names comes back by that number, one that nothing names is said.
struct NamelessCase {
  const char* Name;
  std::pair<std::string, std::string> (*Run)(RoundTripTest&);
  bool Representatives;  // the file names an owner's representative
};
void PrintTo(const NamelessCase& format, std::ostream* out) { *out << format.Name; }

class NamelessOwnerTest : public RoundTripTest, public ::testing::WithParamInterface<NamelessCase> {
public:
  void SetUp() override {
    withForestAndProject_ = false;
    RoundTripTest::SetUp();
    for (const char* sql : {
             // 2 represents Ivan, 3 is named by nothing, 4 owns a right on 12.4.
             "INSERT INTO Persons (ID, Person, Name) VALUES (2, '7009091234', NULL), (3, '7008081234', ''),"
             " (4, '7007071234', ' ')",
             "UPDATE Persons SET Sperson = 2 WHERE ID = 1",
             "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, VIDS, "
             "PROJ)"
             " VALUES (2, (SELECT ID FROM IMOTI WHERE IDENTI = 4), 4, 1, 45000, 1, 1, 2, 1250, 1, 0)",
         })
      Sql(sql);
  }
  template <class TExport, class TImport>
  static std::pair<std::string, std::string> Run(RoundTripTest& test) {
    return static_cast<NamelessOwnerTest&>(test).RoundTrip<TExport, TImport>("again", nullptr);
  }
};

TEST_P(NamelessOwnerTest, IsNoRowOfTheFileAndComesBackByTheNumberThatNamesIt) {
  const NamelessCase& format = GetParam();
  const auto [first, again] = format.Run(*this);
  EXPECT_EQ(first, again);
  for (const std::string& row : Rows(firstLines_, "PERSONS"))
    for (const char* number : {"7009091234", "7008081234", "7007071234"})
      EXPECT_FALSE(row.starts_with(std::string("D \"") + number)) << row;
  std::vector<std::string> said;
  for (const std::string& line : firstSaid_)
    if (line.starts_with("Собственик с ID = ")) said.push_back(line);
  std::vector<std::string> expected;
  if (!format.Representatives)
    expected.push_back("Собственик с ID = 2: няма име или номер и не е изведен в таблица PERSONS");
  expected.push_back("Собственик с ID = 3: няма име или номер и не е изведен в таблица PERSONS");
  EXPECT_EQ(expected, said);
  // The numbers the file names come back, a representative as Ivan's.
  EXPECT_EQ("7007071234",
            import_test::One(Cadastre().Database, "SELECT Person FROM Persons WHERE Person = '7007071234'"));
  EXPECT_EQ(format.Representatives ? "7009091234" : "",
            import_test::One(Cadastre().Database,
                             "SELECT IFNULL((SELECT b.Person FROM Persons b WHERE b.ID = a.Sperson), '') FROM Persons a"
                             " WHERE a.Person = '7001011234'"));
  EXPECT_EQ("(0 rows)", import_test::One(Cadastre().Database, "SELECT ID FROM Persons WHERE Person = '7008081234'"));
}

const NamelessCase kNamelessCases[] = {
    {"ZEM", &NamelessOwnerTest::Run<CZEMExport, CZEMImport>, false},
    {"CAD2", &NamelessOwnerTest::Run<CCAD2Export, CCAD2Import>, false},
    {"CAD3", &NamelessOwnerTest::Run<CCAD3Export, CCAD3Import>, true},
    {"CAD4", &NamelessOwnerTest::Run<WholeMapCad4Export, CCAD4Import>, true},
};
INSTANTIATE_TEST_SUITE_P(Formats, NamelessOwnerTest, ::testing::ValuesIn(kNamelessCases),
                         [](const ::testing::TestParamInfo<NamelessCase>& info) {
                           return std::string(info.param.Name);
                         });

// The import registers an owner at the first row that names him. A register whose first right names
// its second owner gives the owners back in the order of their register ids, and the same file
// again.
struct OwnerOrderCase {
  const char* Name;
  std::pair<std::string, std::string> (*Run)(RoundTripTest&);
};
void PrintTo(const OwnerOrderCase& format, std::ostream* out) { *out << format.Name; }

class OwnerOrderTest : public RoundTripTest, public ::testing::WithParamInterface<OwnerOrderCase> {
public:
  void SetUp() override {
    withForestAndProject_ = false;
    RoundTripTest::SetUp();
    for (const char* sql : {
             "INSERT INTO Persons (ID, Person, SubType, Name, Zip, Dead) VALUES (2, '7002021234', 1, 'Мария', 1100, 0)",
             "UPDATE PRAVA SET PERSON_ID = 2 WHERE ID = 1",
             "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, VIDS, "
             "PROJ) VALUES (2, (SELECT ID FROM IMOTI WHERE IDENTI = 4), 1, 1, 45000, 1, 1, 2, 1250, 1, 0)",
         })
      Sql(sql);
  }
  template <class TExport, class TImport>
  static std::pair<std::string, std::string> Run(RoundTripTest& test) {
    return static_cast<OwnerOrderTest&>(test).RoundTrip<TExport, TImport>("again", nullptr);
  }
};

TEST_P(OwnerOrderTest, OwnersNamedByTheRightsInAnotherOrderComeBackInTheirOwn) {
  const auto [first, again] = GetParam().Run(*this);
  EXPECT_EQ((std::vector<std::string>{"7001011234", "7002021234"}),
            import_test::Rows(Cadastre().Database, "SELECT Person FROM Persons ORDER BY ID"));
  EXPECT_EQ(first, again);
}

// The formats that carry an owner's representative.
class RepresentativeOrderTest : public OwnerOrderTest {};

// Representatives whose ids are not next to their owners': the import registers each one right
// after the first owner whose row names him, and the file the trip gives is written again as it is.
TEST_P(RepresentativeOrderTest, RepresentativesComeBackAfterTheFirstOwnerWhoNamesThem) {
  for (const char* sql : {
           "INSERT INTO Persons (ID, Person, SubType, Name, Zip, Dead) VALUES (3, '7003031234', 1, 'Иван', 1100, 0)",
           "INSERT INTO Persons (ID, Person, SubType, Name, Zip, Dead) VALUES (4, '7004041234', 1, 'Петър', 1100, 0)",
           "INSERT INTO Persons (ID, Person, SubType, Name, Zip, Dead) VALUES (5, '7005051234', 1, 'Георги', 1100, 0)",
           "UPDATE Persons SET Sperson = 4 WHERE ID = 1",
           "UPDATE Persons SET Sperson = 5 WHERE ID = 4",
           "UPDATE Persons SET Sperson = 1 WHERE ID = 3",
       })
    Sql(sql);
  const auto [first, again] = GetParam().Run(*this);
  EXPECT_EQ((std::vector<std::string>{"7001011234|7004041234", "7004041234|7005051234", "7005051234|", "7002021234|",
                                      "7003031234|7001011234"}),
            import_test::Rows(Cadastre().Database,
                              "SELECT a.Person || '|' || IFNULL((SELECT b.Person FROM Persons b WHERE b.ID = "
                              "a.Sperson), '') FROM Persons a ORDER BY a.ID"));
  EXPECT_EQ(first, again);
}

const OwnerOrderCase kOwnerOrderCases[] = {
    {"ZEM", &OwnerOrderTest::Run<CZEMExport, CZEMImport>},
    {"CAD2", &OwnerOrderTest::Run<CCAD2Export, CCAD2Import>},
    {"CAD3", &OwnerOrderTest::Run<CCAD3Export, CCAD3Import>},
    {"CAD4", &OwnerOrderTest::Run<WholeMapCad4Export, CCAD4Import>},
};
// The formats from CAD3 on carry the representatives.
const auto OwnerOrderName = [](const ::testing::TestParamInfo<OwnerOrderCase>& info) {
  return std::string(info.param.Name);
};
INSTANTIATE_TEST_SUITE_P(Formats, OwnerOrderTest, ::testing::ValuesIn(kOwnerOrderCases), OwnerOrderName);
INSTANTIATE_TEST_SUITE_P(Formats, RepresentativeOrderTest,
                         ::testing::ValuesIn(std::begin(kOwnerOrderCases) + 2, std::end(kOwnerOrderCases)),
                         OwnerOrderName);

}  // namespace round_trip_test
