#include "app/core/export/tests/cad4_register_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "app/core/document/map_document.h"
#include "app/core/export/tests/export_map_fixture.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "platform/db/query.h"
#include "utils/mik.h"

namespace cad4_export_test {
namespace {

void RunStatements(CSDCadaster& cadastre, const std::vector<std::string>& statements) {
  cadastre.Imoti().Open();
  for (const std::string& sql : statements) db::Query(cadastre.Database, sql).exec();
}

}  // namespace

void AddRegisters(CMapDocument& document) {
  auto& actual = *document.RegisterOf<CSDCadaster>(0);
  auto& project = *document.RegisterOf<CSDCadaster>(2);
  RunStatements(
      actual,
      {
          "INSERT INTO Ulici (ID, Name, Prefix, Eknm, CodUlic, Grao) VALUES (1, 'Витоша', 'ул.', 68134, 101, 'Г1'),"
          " (2, 'Рила', 'бул.', 123, 102, NULL), (3, 'Пирин', 'ул.', 68134, 103, NULL)",
          "INSERT INTO Mestnosti (ID, Name, Prefix, Eknm, CodMest) VALUES (1, 'Център', NULL, 68134, 7),"
          " (2, 'Поле', NULL, 68134, 8)",
          "INSERT INTO Izdateli (ID, Name, Eknm, CodIzd) VALUES (1, 'Община', 68134, 5), (2, 'Съд', 68134, 6)",
          // Order 3 repeats the number of order 1.
          "INSERT INTO Zapovedi (ID, EKNM, ZAPNUM, ZAPDATE, IZDATEL) VALUES (1, 68134, 'З-1', 44000, 1),"
          " (2, 68134, 'З-2', NULL, 9), (3, 68134, 'З-1', 44100, 2)",
          "INSERT INTO DOCS (ID, EKNM, DOCTYPE, DOCNUM, DOCDATE, DOCTOM, DOCDELO, DOCREG, REGDATE, IZDATEL) VALUES"
          " (1, 68134, 1, 'Н-1', 44500, 'т1', 'д1', 'р1', 44600, 1),"
          " (2, 68134, 0, 'Н-0', 44500, NULL, NULL, NULL, NULL, 2),"
          " (3, 68134, 2, 'Н-3', 44700, NULL, NULL, NULL, 0, 9)",
          "UPDATE IMOTI SET ULIC = 1, MESTNOST = 1, ADDRNUM = '5', ADDRBLOK = 'Б', ADDRVHOD = 'А', REGDOC = 3,"
          " VidT_n14 = 2, VIDT = 1, VIDS = 4, NTP_n14 = 11, KVARTAL = 7, PARCEL = 14, ZAKON = 2, KAT = 3, WTYPE = 2,"
          " VAVOD = 1, OLDIDENT = 'стар', REGDATE = 45000 WHERE IDENTI = 3",
          "UPDATE IMOTI SET ULIC = 99, MESTNOST = 2, VidT_n14 = 1, KAT = 4, WTYPE = 1, VAVOD = 0, REGDOC = 2"
          " WHERE IDENTI = 4",
          "INSERT INTO IMOTI (ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA, ULIC, ADDRNUM, ADDRBLOK, ADDRVHOD, VIDS, "
          "CONSTR,"
          " FUNC_n14, FUNC, GOD, ET, ET1, BRPOM, LEGAL, LEGALZAP, REGDATE, ENDDATE) VALUES"
          " (10, 68134, 12, 3, 1, 0, 1, '5', 'Б', 'А', 2, 1, 3, 0, 24999, 4, 1, 12, 1, 1, 45000, NULL),"
          " (11, 68134, 12, 3, 2, 0, 98, '5', 'Б', 'а', 2, 1, 0, 5, 0, 2, 0, 3, 0, 7, 45000, 45100)",
          "INSERT INTO IMOTI (ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA, ULIC, ADDRNUM, ADDRBLOK, ADDRVHOD, ADDRET, "
          "ADDRAP,"
          " PREDNAZ, VIDS, DOCAREA, BRET, COMMENT, REGDATE) VALUES"
          " (12, 68134, 12, 3, 1, 2, 3, '5', 'Б', 'А', 3, '7', 1, 2, 54.3, 1, 'на двор', 45000),"
          " (13, 68134, 12, 3, 1, 1, 1, '5', 'Б', 'А', NULL, NULL, 1, 2, 0, 1, NULL, 45000)",
          // Ivan is represented by Petar, who is represented by Georgi; Maria's representative is gone.
          "INSERT INTO Persons (ID, Person, SubType, Name, Country, Zip, Ulic, AddrNum, AddrBlok, AddrVhod, AddrEt, "
          "AddrAp,"
          " FullAddr, Dead, Sperson, Firmreg) VALUES"
          " (1, '7001011234', 1, 'Иван', 'BG', 1000, 1, '5', 'Б', 'А', 2, '3', 'ул. Витоша 5', 0, 2, NULL),"
          " (2, '7002021234', 1, 'Петър', 'BG', 1000, 3, '9', NULL, NULL, NULL, NULL, NULL, NULL, 3, NULL),"
          " (3, '7003031234', 1, 'Георги', 'BG', 0, 99, '9', NULL, NULL, NULL, NULL, NULL, 1, 0, NULL),"
          " (4, 'ab12', 2, 'Фирма', 'BG', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'рег'),"
          " (5, 'AB12', 2, 'Друга', 'BG', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
          " (6, '7006061234', 1, 'Мария', 'BG', NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 77, NULL)",
          // A right on a person that is gone, one on a document of type 0, a whole share with a comment
          // of two lines, a project right.
          "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, ENDDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, "
          "VIDS,"
          " COMMENT, PRIDOBIVANE, DOP, PROJ) VALUES"
          " (1, (SELECT ID FROM IMOTI WHERE IDENTI = 3 AND IDENTN = 0), 1, 1, 45000, NULL, 1, 1, 2, 150.5, 1, NULL, 3, "
          "1, 0),"
          " (2, (SELECT ID FROM IMOTI WHERE IDENTI = 3 AND IDENTN = 0), 50, 1, 45000, NULL, 1, 1, 2, 10, 1, NULL, "
          "NULL, 0, 0),"
          " (3, (SELECT ID FROM IMOTI WHERE IDENTI = 4), 4, 2, 45000, NULL, 2, 1, 4, 20, 1, NULL, NULL, NULL, 0),"
          " (4, (SELECT ID FROM IMOTI WHERE IDENTI = 4), 5, 3, 0, 46000, 1, 1, 1, 30, 1, 'ред 1\r\nред 2', NULL, 0, 0),"
          " (5, 13, 6, 3, 45000, NULL, 1, 1, 1, 0, 1, NULL, NULL, 0, 1)",
          "INSERT INTO OGR (ID, IMOT_ID, OGRTYPE, REGDATE, REGDOC, ENDDATE, ENDDOC, STATUS) VALUES"
          " (1, (SELECT ID FROM IMOTI WHERE IDENTI = 3 AND IDENTN = 0), 2, NULL, 1, NULL, NULL, 1),"
          " (2, (SELECT ID FROM IMOTI WHERE IDENTI = 4), 3, 45000, 3, 45500, 1, 0)",
          "INSERT INTO SERVITUTI (ID, IMOT_ID, IMOT_ID1, SERVTYPE, REGDATE, REGDOC, ENDDATE, WIDTH, AREA) VALUES"
          " (1, (SELECT ID FROM IMOTI WHERE IDENTI = 3 AND IDENTN = 0), 12, 1, 45000, 1, NULL, 3.4, 12.5)",
      });
  // The project layer: the same street code under another name, an order number of layer 0, the
  // address and an owner of layer 0.
  RunStatements(
      project,
      {
          "INSERT INTO Ulici (ID, Name, Prefix, Eknm, CodUlic, Grao) VALUES (1, 'Друга', 'ул.', 68134, 101, NULL),"
          " (2, 'Нова', 'ул.', 68134, 104, NULL)",
          "INSERT INTO Mestnosti (ID, Name, Prefix, Eknm, CodMest) VALUES (1, 'Център 2', NULL, 68134, 7)",
          "INSERT INTO Izdateli (ID, Name, Eknm, CodIzd) VALUES (1, 'Община 2', 68134, 5), (2, 'Кмет', 68134, 11)",
          "INSERT INTO Zapovedi (ID, EKNM, ZAPNUM, ZAPDATE, IZDATEL) VALUES (1, 68134, 'З-2', 44000, 2),"
          " (2, 68134, 'З-9', 44000, 2)",
          "INSERT INTO DOCS (ID, EKNM, DOCTYPE, DOCNUM, DOCDATE, REGDATE, IZDATEL) VALUES (1, 68134, 1, 'П-1', 44500, "
          "44600, 2)",
          "INSERT INTO IMOTI (ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA, ULIC, MESTNOST, ADDRNUM, ADDRBLOK, ADDRVHOD, "
          "REGDOC,"
          " VIDS, REGDATE) VALUES (1, 68134, 12, 50, 0, 0, 1, 1, '5', 'Б', 'А', 1, 1, 45000),"
          " (2, 68134, 12, 51, 0, 0, 2, 1, '6', NULL, NULL, 2, 1, 45000)",
          "INSERT INTO Persons (ID, Person, SubType, Name, Country, Zip, Ulic, AddrNum, Sperson) VALUES"
          " (1, '7001011234', 1, 'Иван 2', 'BG', 1000, 2, '1', 0), (2, '8001011234', 1, 'Нов', 'BG', 1000, 1, '5', 0)",
          "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, VIDS, DOP, "
          "PROJ)"
          " VALUES (1, 1, 1, 1, 45000, 1, 1, 1, 10, 1, 0, 0), (2, 2, 2, 1, 45000, 1, 1, 1, 10, 1, 0, 0)",
      });
  actual.Close();
  project.Close();
}

std::string BuildingSquare(int number, double x, int line) {
  const auto v = [](int n, double px, double py) {
    return std::to_string(n) + " " + std::to_string(py) + " " + std::to_string(px) + " 0; ";
  };
  const std::string id = std::to_string(line);
  return "L 1 " + id + " 1 0\n" + v(1, x, 2010) + v(2, x + 20, 2010) + v(3, x + 20, 2030) + v(4, x, 2030) +
         v(5, x, 2010) + "\n" + export_test::Contour(1, "12000" + std::to_string(number) + "00", x + 10, 2020, id);
}

std::string BuildingBlock(const std::string& squares) { return export_test::Block("CADASTER", squares); }

void NumberBuilding(CMapDocument& document) {
  RunStatements(*document.RegisterOf<CSDCadaster>(0),
                {"UPDATE IMOTI SET IDENTI = 3, IDENTN = 3, ULIC = 3, ADDRNUM = '7', VIDS = 1 WHERE IDENTI = 5",
                 "INSERT INTO IMOTI (ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA, ULIC, ADDRNUM, ADDRET, VIDS,"
                 " DOCAREA, REGDATE) VALUES (20, 68134, 12, 3, 3, 1, 3, '7', 1, 1, 40, 45000)"});
  document.RegisterOf<CSDCadaster>(0)->Close();
}

void AddRegulation(CMapDocument& document) {
  document.GetLayer(4, true);
  auto& regulation = *document.RegisterOf<CSDRegulacia>(4);
  regulation.Conturi().Open();
  for (const char* sql :
       {"INSERT INTO RegConturi (ID, eknm, regnum, regkv, regpar, regzap, regdate, otr, nzastr, hzastr, gr_id)"
        " VALUES (1, 68134, 0, 5, 2, 1, 45000, 1, 2, 3, 9001), (2, 68134, 0, 6, 0, 2, NULL, NULL, NULL, NULL, 9002)",
        "INSERT INTO DOCS (ID, EKNM, DOCNUM, DOCDATE, REGDATE, IZDATEL) VALUES (1, 68134, 'З-1', 44000, 44000, 1),"
        " (2, 68134, 'Р-2', 44100, NULL, 2)",
        "INSERT INTO IZDATELI (ID, Name, Eknm, CodIzd) VALUES (1, 'Двойник', 68134, 5), (2, 'Областен', 68134, 20)",
        "INSERT INTO RegPriMesta (ID, eknm, pri_num, reg_id, cad_id, status) VALUES"
        " (1, 68134, 7, 1, 1, 1)",
        "INSERT INTO RegOtrejdania (ID, eknm, reg_id, cad_id) VALUES (1, 68134, 1, 2), (2, 68134, 50, 1)"})
    db::Query(regulation.Database, sql).exec();
  regulation.Close();
}

std::vector<std::string> DLineValues(const std::string& line) {
  std::vector<std::string> values(1);
  bool quoted = false;
  for (std::size_t i = 2; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      values.emplace_back();
    else
      values.back() += c;
  }
  for (std::string& v : values)
    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
  return values;
}

TableValues ValuesByColumn(const std::vector<std::string>& lines) {
  TableValues tables;
  std::string table;
  std::vector<std::string> columns;
  for (const std::string& line : lines) {
    if (line.rfind("TABLE ", 0) == 0) {
      table = line.substr(6);
      columns.clear();
    } else if (line.rfind("F ", 0) == 0 && !table.empty()) {
      columns.push_back(line.substr(2, line.find(' ', 2) - 2));
    } else if (line.rfind("D ", 0) == 0 && !table.empty()) {
      const std::vector<std::string> values = DLineValues(line);
      for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i)
        tables[table][columns[i]].push_back(values[i]);
    } else if (line == "END_TABLE") {
      table.clear();
    }
  }
  return tables;
}

void ExpectGolden(const std::vector<std::string>& lines, const std::string& from, const std::string& to,
                  const std::string& name) {
  const auto first = std::find(lines.begin(), lines.end(), from);
  const auto last = std::find(first, lines.end(), to);
  std::string text;
  for (auto at = first; at != last; ++at) text += *at + "\n";
  const std::string path = std::string(TRV_EXPORT_GOLDEN) + "/" + name;
  if (std::getenv("TRV_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(golden.str(), text) << name;
}

const CodeScheme& Cad4Codes() {
  static const CodeScheme scheme{{{"PRAVA", "DOCCOD", "DOCS", "DOCCOD"},
                                  {"OGRPIMO", "DOCCOD", "DOCS", "DOCCOD"},
                                  {"OGRPIMO", "DOCCOD1", "DOCS", "DOCCOD"},
                                  {"SERVITUTI", "DOCCOD", "DOCS", "DOCCOD"},
                                  {"POZEMLIMOTI", "CODZAP", "ZAPOVEDI", "CODZAP"},
                                  {"REGCONTURI", "CODZAP", "ZAPOVEDI", "CODZAP"},
                                  {"POZEMLIMOTI", "ADDRCODE", "ADDRESS", "ADDRCODE"},
                                  {"SGRADI", "ADDRCODE", "ADDRESS", "ADDRCODE"},
                                  {"APARTS", "ADDRCODE", "ADDRESS", "ADDRCODE"},
                                  {"PERSONS", "ADDRCODE", "ADDRESS", "ADDRCODE"},
                                  {"ADDRESS", "NULIC", "ULIC", "NULIC"},
                                  {"POZEMLIMOTI", "MESTNOST", "MESTNOSTI", "MESTNOST"},
                                  {"ZAPOVEDI", "IZDATEL", "IZDATELI", "DOCIZD"},
                                  {"DOCS", "DOCIZD", "IZDATELI", "DOCIZD"},
                                  {"PRAVA", "PERSON", "PERSONS", "PERSON"},
                                  {"PERSONS", "SPERSON", "PERSONS", "PERSON"},
                                  {"PRIMESTA", "PIDENT", "REGCONTURI", "PIDENT"},
                                  {"OTREGDANE", "PIDENT", "REGCONTURI", "PIDENT"}},
                                 {{"DOCS", "DOCCOD"},
                                  {"ZAPOVEDI", "CODZAP"},
                                  {"ADDRESS", "ADDRCODE"},
                                  {"ULIC", "NULIC"},
                                  {"MESTNOSTI", "MESTNOST"},
                                  {"IZDATELI", "DOCIZD"},
                                  {"PERSONS", "PERSON"}}};
  return scheme;
}

const CodeScheme& ZemCodes() {
  // An easement without a document names 0.
  static const CodeScheme scheme{{{"IMOTI", "NULIC", "ULIC", "NULIC"},
                                  {"PERSONS", "NULIC", "ULIC", "NULIC"},
                                  {"SOBSTVENOST", "PERSON", "PERSONS", "PERSON"},
                                  {"SOBSTVENOST", "DOCCOD", "DOCS", "DOCCOD"},
                                  {"SERV", "DOCCOD", "DOCS", "DOCCOD", true},
                                  {"OGR", "DOCCOD", "DOCS", "DOCCOD"},
                                  {"OGR", "DOCCOD1", "DOCS", "DOCCOD"},
                                  {"ZEMIMOTI", "MESTNOST", "MESTNOSTI", "MESTNOST"},
                                  {"DOCS", "DOCIZD", "IZDATELI", "DOCIZD"}},
                                 {{"IMOTI", "IDENT"},
                                  {"DOCS", "DOCCOD"},
                                  {"ULIC", "NULIC"},
                                  {"MESTNOSTI", "MESTNOST"},
                                  {"IZDATELI", "DOCIZD"},
                                  {"PERSONS", "PERSON"}}};
  return scheme;
}

const CodeScheme& Cad2Codes() {
  static const CodeScheme scheme{{{"IMOTI", "NULIC", "ULIC", "NULIC"},
                                  {"PERSONS", "NULIC", "ULIC", "NULIC"},
                                  {"IMOTI", "MESTNOST", "MESTNOSTI", "MESTNOST"},
                                  {"SOBSTVENOST", "PERSON", "PERSONS", "PERSON"},
                                  {"SOBSTVENOST", "IDENT", "IMOTI", "IDENT"},
                                  {"ZEMIMOTI", "IDENT", "IMOTI", "IDENT"},
                                  {"SGRADI", "IDENT", "IMOTI", "IDENT"},
                                  {"OGRPIMO", "IDENT", "IMOTI", "IDENT"},
                                  {"REGCONTURI", "CODZAP", "ZAPOVEDI", "CODZAP"},
                                  {"PRIMESTA", "PIDENT", "REGCONTURI", "PIDENT"},
                                  {"PRIMESTA", "IIDENT", "IMOTI", "IDENT"},
                                  {"OTREGDANE", "PIDENT", "REGCONTURI", "PIDENT"},
                                  {"OTREGDANE", "IDENT", "IMOTI", "IDENT"}},
                                 {{"IMOTI", "IDENT"},
                                  {"REGCONTURI", "PIDENT"},
                                  {"ZAPOVEDI", "CODZAP"},
                                  {"ULIC", "NULIC"},
                                  {"MESTNOSTI", "MESTNOST"},
                                  {"PERSONS", "PERSON"}}};
  return scheme;
}

const CodeScheme& Cad3Codes() {
  // A dictionary code 0 names no row: the register's row lacked it.
  static const CodeScheme scheme{{{"POZEML_IMOTI", "MESTNOST", "MESTNOSTI", "MESTNOST", true},
                                  {"POZEML_IMOTI", "NULIC", "ULIC", "NULIC", true},
                                  {"SGRADI", "NULIC", "ULIC", "NULIC", true},
                                  {"SGRADI", "DOCIZD", "IZDATELI", "DOCIZD", true},
                                  {"APARTS", "NULIC", "ULIC", "NULIC", true},
                                  {"PRAVA", "PERSON", "PERSONS", "PERSON"},
                                  {"PRAVA", "DOCIZD", "IZDATELI", "DOCIZD", true},
                                  {"PERSONS", "NULIC", "ULIC", "NULIC", true},
                                  {"PERSONS", "SPERSON", "PERSONS", "PERSON"},
                                  {"SERVITUTI", "IZDATEL", "IZDATELI", "DOCIZD", true}},
                                 {{"POZEML_IMOTI", "IDENT"},
                                  {"SGRADI", "IDENT"},
                                  {"APARTS", "IDENT"},
                                  {"PERSONS", "PERSON"},
                                  {"ULIC", "NULIC"},
                                  {"MESTNOSTI", "MESTNOST"},
                                  {"IZDATELI", "DOCIZD"}}};
  return scheme;
}

std::vector<std::string> UndefinedCodes(const std::vector<std::string>& lines, const CodeScheme& scheme) {
  TableValues tables = ValuesByColumn(lines);
  std::vector<std::string> faults;
  for (const CodeReference& ref : scheme.References) {
    const std::vector<std::string>& defined = tables[ref.DefiningTable][ref.DefiningColumn];
    for (const std::string& code : tables[ref.Table][ref.Column]) {
      if (code.empty() || (ref.ZeroNamesNone && code == "0")) continue;
      const auto count = std::count(defined.begin(), defined.end(), code);
      if (count != 1)
        faults.push_back(ref.Table + "." + ref.Column + " " + code + ": " + std::to_string(count) + " in " +
                         ref.DefiningTable);
    }
  }
  for (const auto& [name, column] : scheme.Defining) {
    std::map<std::string, int> seen;
    for (const std::string& code : tables[name][column])
      if (++seen[code] == 2) faults.push_back(name + "." + column + " " + code + " twice");
  }
  return faults;
}

}  // namespace cad4_export_test
