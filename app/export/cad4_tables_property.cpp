// The property tables of the CAD4 table pass: POZEMLIMOTI, SGRADI and APARTS from each table
// layer's IMOTI, collecting the addresses and the reference lists of the later tables.
#include <cmath>
#include <memory>
#include <span>
#include <string>

#include "app/export/cad4_export.h"
#include "app/export/cad4_table_pass.h"
#include "app/export/column_maps.h"
#include "app/export/mapped_row.h"
#include "app/semantic/cadastre/cadastre_columns.h"
#include "app/shell/helpers/roman_numerals.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/calendar.h"
#include "utils/mik.h"

using namespace cad4_tables;

namespace {

// The rows of a kind in the order of the unique index (EKATTE, then the number parts).
constexpr const char* kLandProperties =
    "SELECT * FROM IMOTI WHERE COALESCE(IDENTN, 0) = 0 AND COALESCE(IDENTA, 0) = 0 AND COALESCE(IDENTI, 0) <> 0"
    " ORDER BY EKNM, IDENTM, IDENTI, IDENTN, IDENTA";
constexpr const char* kBuildings =
    "SELECT * FROM IMOTI WHERE COALESCE(IDENTN, 0) <> 0 AND COALESCE(IDENTA, 0) = 0"
    " ORDER BY EKNM, IDENTM, IDENTI, IDENTN, IDENTA";
constexpr const char* kApartments =
    "SELECT * FROM IMOTI WHERE COALESCE(IDENTA, 0) <> 0 ORDER BY EKNM, IDENTM, IDENTI, IDENTN, IDENTA";

std::string Ident(db::DataSet& row, int parts) {
  return export_rules::MakeContourId(Int(row, "IDENTM"), Int(row, "IDENTI"), parts > 2 ? Int(row, "IDENTN") : 0,
                                     parts > 3 ? Int(row, "IDENTA") : 0);
}

// The year of a date, none for the zero date.
std::int32_t YearOf(TDateTime date) {
  if (date == 0) return formatbank::kMissingInt;
  return calendar::DateOfDay(static_cast<std::int64_t>(std::floor(date))).year;
}

using Lost = table_fields::NotCarriedColumns::Lost;
// A land property's and a building's documented area, remark, floor and apartment have no column;
// land the restitution does not reach has its category, way of restoring and entry written empty.
// An object's legalising order has no column.
constexpr const char* kOnlyRestoredLand = "форматът CAD4 я води само за възстановена земеделска земя";
constexpr Lost kCad4UnrestoredLandLost[] = {
    {"KAT", nullptr, kOnlyRestoredLand}, {"WTYPE", nullptr, kOnlyRestoredLand}, {"VAVOD", nullptr, kOnlyRestoredLand}};

}  // namespace

void CCAD4Export::ExportPropertyTables(Cad4TablePass& pass) {
  const TDateTime now = Now();
  // The dates of a row under the layer's output settings.
  struct Dates {
    formatbank::TDateTime birth, death;
  };
  const auto dates = [&](db::DataSet& row, const LayerExportFlags& flags) {
    const TDateTime birth = IsNull(row, "REGDATE") ? now : Date(row, "REGDATE");
    const Dates d{FileDate(export_rules::OutputBirthDate(&flags, birth)),
                  FileDate(export_rules::OutputDeathDate(&flags, Date(row, "ENDDATE"), now))};
    pass.PropertiesNotCarried[CurrentLID].Count(IsNull(row, "REGDATE") && d.birth != kEmptyDate, "IMOTI", "REGDATE",
                                                table_fields::kBornOnExportDay);
    return d;
  };
  const auto streetCode = [&](CSDCadaster& cadastre, db::DataSet& row) {
    return DictionaryCode(pass.StreetCodes, cadastre.Ulici(), CurrentLID, Int(row, "ULIC"));
  };
  const auto addressCode = [&](db::DataSet& row, std::int32_t street) {
    return pass.Addresses.CodeOf(pass.PostCode, street, Text(row, "ADDRNUM"), Text(row, "ADDRBLOK"),
                                 Text(row, "ADDRVHOD"));
  };
  // The rows of a layer bound to polygons that were written, all of them outside window mode.
  const auto exported = [&](db::DataSet& row) {
    return !WindowMode || Listed(ExportedCadContours, CurrentLID, Int(row, "GR_ID"));
  };

  const column_maps::TableMap& landMap = column_maps::Cad4Map().Table("POZEMLIMOTI");
  const column_maps::TableMap& buildingMap = column_maps::Cad4Map().Table("SGRADI");
  const column_maps::TableMap& objectMap = column_maps::Cad4Map().Table("APARTS");

  TableStep("POZEMLIMOTI");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    cadastre.Imoti().Open();
    db::Query rows(cadastre.Database, kLandProperties);
    rows.open();
    for (bool row = rows.first(); row; row = rows.next(), Step(0, {})) {
      if (!exported(rows)) continue;
      const std::optional<std::int32_t> street = streetCode(cadastre, rows);
      const std::optional<std::int32_t> locality =
          DictionaryCode(pass.LocalityCodes, cadastre.Mestnosti(), CurrentLID, Int(rows, "MESTNOST"));
      // The category, the way of restoring and the entry are those of restored farm land: urbanised
      // territory (code 1 of the classifier by Ordinance 14) and forest (code 3 by Ordinance 5) has none.
      const bool unrestored = Int(rows, "VidT_n14") == 1 || Int(rows, "VIDT") == 3;
      const std::int32_t regdoc = Int(rows, "REGDOC");
      const auto order = pass.OrderCodes.find({CurrentLID, regdoc});
      if (order == pass.OrderCodes.end() && regdoc != 0)
        Warn(CurrentLID, "Имот " + Ident(rows, 2) + ": заповед с ID = " + std::to_string(regdoc) + " не съществува");
      PartVals::StateVal<bool> entry;
      if (!unrestored && !IsNull(rows, "VAVOD")) entry.Set(rows.fieldByName("VAVOD").asBool());
      const Dates d = dates(rows, flags);
      mapped_row::CountNotCarried(pass.PropertiesNotCarried[CurrentLID], landMap, semantic::imotCommonColumns(), rows,
                                  "IMOTI");
      if (unrestored) pass.PropertiesNotCarried[CurrentLID].Count(rows, "IMOTI", kCad4UnrestoredLandLost);
      PutPOZEMLIMOTI(
          Ident(rows, 2), NonZero(rows, "VidT_n14"), NonZero(rows, "VIDT"), Int(rows, "VIDS"), NonZero(rows, "NTP_n14"),
          NonZero(rows, "NTP"), locality ? NonZero(*locality) : formatbank::kMissingInt, "",
          street ? addressCode(rows, *street) : formatbank::kMissingInt, Mik(rows, "OLDIDENT"), Text(rows, "KVARTAL"),
          IsNull(rows, "PARCEL") ? std::string() : IntToRoman(Int(rows, "PARCEL")), formatbank::kMissingInt,
          formatbank::kMissingInt, order == pass.OrderCodes.end() ? formatbank::kMissingInt : order->second,
          NonZero(rows, "ZAKON"), unrestored ? formatbank::kMissingInt : Int(rows, "KAT"),
          unrestored ? formatbank::kMissingInt : NonZero(rows, "WTYPE"), entry, d.birth, d.death);
      pass.StreetRefs.Add({CurrentLID, Int(rows, "ULIC")});
      if (WindowMode) {
        pass.PropertyRefs.Add({CurrentLID, Int(rows, "ID")});
        pass.LocalityRefs.Add({CurrentLID, Int(rows, "MESTNOST")});
        pass.OrderRefs.Add({CurrentLID, regdoc});
      }
    }
  });

  TableStep("SGRADI");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    cadastre.Docs().Open();
    db::Table& docs = cadastre.Docs().Table();
    docs.setIndexName("");
    db::Query rows(cadastre.Database, kBuildings);
    rows.open();
    for (bool row = rows.first(); row; row = rows.next(), Step(0, {})) {
      if (!exported(rows)) continue;
      const std::int32_t street = streetCode(cadastre, rows).value_or(0);
      // The building's legalising document is named by its number; it is not a code of the file.
      const std::string legal =
          docs.findKey({Int(rows, "LEGALZAP")}) ? WinToMik(docs.fieldByName("DOCNUM").asString()) : std::string();
      const Dates d = dates(rows, flags);
      mapped_row::CountNotCarried(pass.PropertiesNotCarried[CurrentLID], buildingMap, semantic::imotCommonColumns(),
                                  rows, "IMOTI");
      PutSGRADI(Ident(rows, 3), Int(rows, "VIDS"), Int(rows, "CONSTR"), NonZero(rows, "FUNC_n14"),
                NonZero(rows, "FUNC"), YearOf(Date(rows, "GOD")), "", Mik(rows, "OLDIDENT"), Int(rows, "ET"),
                Int(rows, "ET1"), Int(rows, "BRPOM"), addressCode(rows, street), Int(rows, "LEGAL"), legal, d.birth,
                d.death);
      pass.StreetRefs.Add({CurrentLID, Int(rows, "ULIC")});
      if (WindowMode) {
        pass.PropertyRefs.Add({CurrentLID, Int(rows, "ID")});
        pass.BuildingRefs.Add({CurrentLID, Int(rows, "ID")});
      }
    }
    cadastre.Docs().Close();
  });

  TableStep("APARTS");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    const auto write = [&](db::DataSet& row) {
      const std::int32_t street = streetCode(cadastre, row).value_or(0);
      const double area = Real(row, "DOCAREA");
      const Dates d = dates(row, flags);
      PutAPARTS(Ident(row, 4), "", Int(row, "PREDNAZ"), Int(row, "VIDS"), "", addressCode(row, street),
                std::to_string(Int(row, "ADDRET")), Mik(row, "ADDRAP"), area == 0 ? formatbank::kMissingReal : area,
                Int(row, "BRET"), Mik(row, "COMMENT"), d.birth, d.death);
      mapped_row::CountNotCarried(pass.PropertiesNotCarried[CurrentLID], objectMap, semantic::imotBuildingColumns(),
                                  row, "IMOTI");
    };
    if (!WindowMode) {
      cadastre.Imoti().Open();
      db::Query rows(cadastre.Database, kApartments);
      rows.open();
      // Their streets are written too: an object may lie on another street than its building.
      for (bool row = rows.first(); row; row = rows.next()) {
        write(rows);
        pass.StreetRefs.Add({CurrentLID, Int(rows, "ULIC")});
      }
      SayNotCarried(pass.PropertiesNotCarried[CurrentLID]);
      return;
    }
    // The objects of the buildings written, building by building; a query that fails ends the run.
    for (const CAD4ExportTableValue& building : pass.BuildingRefs.Keys()) {
      if (building.LID != CurrentLID) continue;
      std::unique_ptr<db::Query> rows = cadastre.Imoti().QueryApartsOfSgradaById(building.ID);
      for (bool row = rows->first(); row; row = rows->next()) {
        write(*rows);
        pass.StreetRefs.Add({CurrentLID, Int(*rows, "ULIC")});
        pass.PropertyRefs.Add({CurrentLID, Int(*rows, "ID")});
      }
    }
    SayNotCarried(pass.PropertiesNotCarried[CurrentLID]);
  });
  if (WindowMode) pass.PropertyRefs.Sort();
}
