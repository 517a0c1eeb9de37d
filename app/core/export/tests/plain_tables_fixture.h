// The fixture of the register exports without dates (ZEM, CAD2, CAD3): the fixture map with its
// registers, a building and a right on a self-contained object, the runs of an exporter, the rows
// of a table read back, and the round trip through an import into a new map.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/core/export/cad4_export.h"
#include "app/core/export/tests/cad4_register_fixture.h"
#include "app/core/export/tests/export_map_fixture.h"
#include "app/core/export/tests/export_said.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "platform/db/query.h"

namespace export_test {

using namespace cad4_export_test;

// The CAD4 export made as the others are: of the whole map, without marked objects.
class WholeMapCad4Export : public CCAD4Export {
public:
  WholeMapCad4Export(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                     CADExportFlags* flags, CMapDocument* document, int targetLid, bool rotateArrows, bool visFilter,
                     ExportClock clock)
      : CCAD4Export(file, progress, errors, flags, document, targetLid, rotateArrows, visFilter, nullptr,
                    std::move(clock)) {}
};

class PlainTablesTest : public ExportMapTest {
protected:
  void SetUp() override {
    ExportMapTest::SetUp();
    Import<TZEMReader>("building.zem", kZemHeader + BuildingBlock());
    AddRegisters(*doc_);
    NumberBuilding(*doc_);
    // A right on the object of the building 12.3.3.
    Sql("INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, VIDS,"
        " VNUM, DATATYPE, PRIDOBIVANE, PROJ) VALUES (6, 20, 3, 3, 45000, 1, 1, 2.9, 15.5, 2, 'в1', 2, 4, 0)");
  }

  void Sql(const std::string& sql) {
    CSDCadaster& cadastre = Cadastre();
    cadastre.Imoti().Open();
    db::Query(cadastre.Database, sql).exec();
    cadastre.Close();
  }
  CSDCadaster& Cadastre() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }

  template <class Exporter>
  std::vector<std::string> Export(const TUWindow* window = nullptr, int lid = kCadastreLid) {
    Exporter exporter(out_, &progress_, &sink_, &flags_, doc_, lid, true, false, [] { return kNow; });
    exporter.Execute(window);
    exporter.WriteFile();
    return Lines();
  }
  // The message of the run's failure; no file is left.
  template <class Exporter>
  std::string Failure(int lid = kCadastreLid) {
    std::filesystem::remove(out_);
    try {
      Export<Exporter>(nullptr, lid);
    } catch (const std::exception& e) {
      EXPECT_FALSE(std::filesystem::exists(out_));
      return e.what();
    }
    return "(written)";
  }
  // The error list but the lines of register columns the format has no place for, which the
  // round trip of every format checks (round_trip_test.cpp).
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (std::string& text : export_said::Said(lists_))
      if (!IsNotCarried(text)) texts.push_back(std::move(text));
    return texts;
  }
  static bool IsNotCarried(const std::string& text) {
    return text.find(" няма място за нея, не е изведена в ") != std::string::npos;
  }
  // The data lines of a table.
  static std::vector<std::string> Rows(const std::vector<std::string>& lines, const std::string& table) {
    std::vector<std::string> rows;
    for (const std::string& line : Section(lines, "TABLE " + table, "END_TABLE"))
      if (line.rfind("D ", 0) == 0) rows.push_back(line);
    return rows;
  }
  // The tables named by the progress, in order.
  std::vector<std::string> TableSteps() const {
    const std::string step = "Извеждане на таблица ";
    std::vector<std::string> tables;
    for (const std::string& message : progress_.messages)
      if (message.rfind(step, 0) == 0) tables.push_back(message.substr(step.size()));
    return tables;
  }
};

inline std::string Mik(const std::string& text) { return WinToMik(text); }

inline const std::vector<std::string> kRegisterWarnings = {"Право с ID = 2: собственик с ID = 50 не съществува"};
// CAD2 holds no end of a right: the fixture's right that ended before the export day is left out.
inline const std::string kCad2EndedRight =
    "Право с ID = 4: прекратено на 09.12.2025, не е изведено в таблица SOBSTVENOST: форматът CAD2 няма място за края "
    "на право";
inline std::vector<std::string> Cad2RegisterWarnings() {
  std::vector<std::string> warnings = kRegisterWarnings;
  warnings.push_back(kCad2EndedRight);
  return warnings;
}
// Rights of 150.5 and 15.5 m² have four decimals in decares where a ZEM file holds three: the ZEM
// export names the rounding.
inline const std::string kZemAreaRounding =
    "Таблица SOBSTVENOST, колона DOCAREA (N 8 3): стойността на 2 реда има повече знаци след десетичната точка от "
    "полето и е закръглена";
// The fixture's right of no registration day, which a ZEM file cannot leave without one.
inline const std::string kZemRightBorn =
    "Таблица PRAVA, колона REGDATE: празна е, във файла е записан денят на експорта, не е изведена в 1 ред";
inline const TUWindow kParcel3{1000, 2000, 1050, 2050};

// The fixture map with registers that name only rows they have: what a file can carry whole.
// Export, import into a new map, export again. The fixture leaves no VIDT, NTP, KAT, WTYPE or
// DOCAREA empty: the imports store an empty one as 0, which the second export writes as 0.
class RoundTripTest : public PlainTablesTest {
protected:
  void SetUp() override {
    ExportMapTest::SetUp();
    for (const char* sql :
         {"INSERT INTO Ulici (ID, Name, Prefix, Eknm, CodUlic) VALUES (1, 'Витоша', 'ул.', 68134, 101)",
          "INSERT INTO Mestnosti (ID, Name, Prefix, Eknm, CodMest) VALUES (1, 'Център', NULL, 68134, 7)",
          "INSERT INTO Izdateli (ID, Name, Eknm, CodIzd) VALUES (1, 'Община', 68134, 5)",
          "INSERT INTO DOCS (ID, EKNM, DOCTYPE, DOCNUM, DOCDATE, DOCTOM, DOCDELO, DOCREG, REGDATE, IZDATEL) VALUES"
          " (1, 68134, 1, 'Н-1', 44500, 'т1', 'д1', 'р1', 44600, 1)",
          "UPDATE IMOTI SET ULIC = 1, MESTNOST = 1, ADDRNUM = '5', VIDT = 1, NTP = 2, KAT = 3, WTYPE = 2,"
          " REGDATE = 45000, DOCAREA = 2500 WHERE IDENTI = 3",
          "UPDATE IMOTI SET VIDT = 2, NTP = 1, KAT = 4, WTYPE = 1, DOCAREA = 1250 WHERE IDENTI = 4",
          // An owner's EKATTE too: an empty one comes back as 0.
          "INSERT INTO Persons (ID, Person, SubType, Name, Eknm, Zip, Ulic, AddrNum, AddrEt, FullAddr, Dead) VALUES"
          " (1, '7001011234', 1, 'Иван', '68134', 1000, 1, '5', 2, 'ул. Витоша 5', 0)",
          "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, VIDS, PROJ)"
          " VALUES (1, (SELECT ID FROM IMOTI WHERE IDENTI = 3), 1, 1, 45000, 1, 1, 2, 1500, 1, 0)",
          "INSERT INTO SERVITUTI (ID, IMOT_ID, IMOT_ID1, SERVTYPE, REGDATE, REGDOC, WIDTH, AREA) VALUES"
          " (1, (SELECT ID FROM IMOTI WHERE IDENTI = 3), (SELECT ID FROM IMOTI WHERE IDENTI = 4), 1, 45000, 1, 3.4,"
          " 12.5)"})
      Sql(sql);
    if (!withForestAndProject_) return;
    auto& leso = *doc_->RegisterOf<CSDLeso>(kForestryLid);
    leso.Podotdeli().Open();
    db::Query(leso.Database, "UPDATE PODOTDELI SET DOCAREA = 1.25").exec();
    leso.Close();
  }

  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The bytes of the first export and of the export of the new map that the import filled; the
  // first export's lines and error list and the import's error list are kept. A table of rights, when named, holds one
  // row.
  template <class TExport, class TImport>
  std::pair<std::string, std::string> RoundTrip(const char* again, const char* rights = "SOBSTVENOST") {
    const export_said::Mark before = export_said::MarkOf(lists_);
    const std::vector<std::string> first = Export<TExport>();
    for (std::string& text : export_said::Said(lists_, before)) firstSaid_.push_back(std::move(text));
    firstLines_ = first;
    if (rights) {
      EXPECT_EQ(1u, Rows(first, rights).size());
    }
    const std::string file = out_;
    doc_ = &NewMap("  Карта  ", kMapEkatte);
    doc_->UserAttributes[6] = " Фирма ООД ";
    EXPECT_TRUE(doc_->GetLayer(kCadastreLid, true));
    const std::int32_t semantic = lists_.SemErrors.Count(), syntax = lists_.SynErrors.Count(),
                       graphic = lists_.GraphErrors.Count();
    TImportFiltersEx filters;
    TImport(file, &progress_, &sink_, doc_, kCadastreLid, &filters, true, false, true, false).Execute();
    for (std::int32_t i = semantic; i < lists_.SemErrors.Count(); ++i) ADD_FAILURE() << lists_.SemErrors[i].text;
    // The reader finds nothing to say of the program's own file.
    for (std::int32_t i = syntax; i < lists_.SynErrors.Count(); ++i)
      ADD_FAILURE() << "(" << lists_.SynErrors[i].code << ") line " << lists_.SynErrors[i].line;
    for (std::int32_t i = graphic; i < lists_.GraphErrors.Count(); ++i)
      importSaid_.push_back(lists_.GraphErrors[i].text);
    out_ = (dir_ / again).string();
    Export<TExport>();
    return {Bytes(file), Bytes(out_)};
  }

  std::vector<std::string> firstLines_, firstSaid_, importSaid_;
};

}  // namespace export_test
