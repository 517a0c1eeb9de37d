// The property tables of the CAD4 table pass: POZEMLIMOTI, SGRADI and APARTS from each table
// layer's IMOTI, collecting the addresses and the reference lists of the later tables.
#include <memory>
#include <span>
#include <string>
#include <type_traits>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad4_export.h"
#include "app/core/export/cad4_table_pass.h"
#include "app/core/export/mapped_row.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "formatbank/cad4_tables.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/mik.h"

using namespace cad4_tables;

namespace {

// Calls take(row) for each land property of the register in the order of the numbers (EKATTE,
// then the parts: the number columns are the register's unique index), and keeps the ids of its
// buildings and objects in that order for their steps. A land property has no building part, a
// building no object part, an object has one.
template <class Take>
void ForEachLandProperty(CSDCadaster& cadastre, PropertiesInOrder& others, const Take& take) {
  std::string order;
  for (const semantic::Column<TSDImotBaseData>& c : semantic::imotNumberColumns())
    order += (order.empty() ? "" : ";") + std::string(c.name);
  cadastre.Imoti().Open();
  db::Table& rows = cadastre.Imoti().Table();
  rows.setIndexFields(order);
  others = {};
  for (bool row = rows.first(); row; row = rows.next()) {
    TSDImotBaseData n;
    semantic::readRow(rows, semantic::imotNumberColumns(), n);
    if (n.identa != 0)
      others.Objects.push_back(RowId(rows));
    else if (n.identn != 0)
      others.Buildings.push_back(RowId(rows));
    else if (n.identi != 0)
      take(rows);
  }
  rows.setIndexName("");
}

// Calls take(row) for each property of `ids` the register holds, in their order.
template <class Take>
void ForEachPropertyOf(CSDCadaster& cadastre, const std::vector<std::int32_t>& ids, const Take& take) {
  db::Table& rows = KeyedTable(cadastre.Imoti());
  for (const std::int32_t id : ids)
    if (rows.findKey({id})) take(rows);
}

using Lost = table_fields::NotCarriedColumns::Lost;
// A land property's and a building's documented area, remark, floor and apartment have no column;
// land the restitution does not reach has its category, way of restoring and entry written empty.
// An object's legalising order has no column.
constexpr const char* kOnlyRestoredLand = "форматът CAD4 я води само за възстановена земеделска земя";
constexpr Lost kCad4UnrestoredLandLost[] = {{"KAT", nullptr, kOnlyRestoredLand}, {"WTYPE", nullptr, kOnlyRestoredLand}};

// A property's record: its number, its common columns and those of its kind.
template <class Property, class Kind>
void ReadProperty(db::DataSet& row, Property& property, const semantic::Columns<Kind>& kindColumns) {
  semantic::readRow(row, semantic::imotNumberColumns(), property);
  semantic::readRow(row, semantic::imotCommonColumns(), property);
  semantic::readRow(row, kindColumns, property);
}

}  // namespace

// The columns of a property's row of the file that its common columns fill, its address and its
// days under the layer's output settings. A land property whose street the dictionary lacks has no
// address; a building's or an object's is one without a street.
void CCAD4Export::FillProperty(Cad4TablePass& pass, mapped_row::MappedRow& file, db::DataSet& row,
                               const TSDImotCommonData& common, bool land, CSDCadaster& cadastre,
                               const LayerExportFlags& flags) {
  const TDateTime now = Now();
  file.Fill(semantic::imotCommonColumns(), common, row);
  const std::optional<std::int32_t> street =
      DictionaryCode(pass.StreetCodes, cadastre.Ulici(), CurrentLID, common.ulic);
  if (street || !land)
    file.Set("ADDRCODE", pass.Addresses.CodeOf(pass.PostCode, street.value_or(0), common.addrnum, common.addrblok,
                                               common.addrvhod));
  const TDateTime birth =
      export_rules::OutputBirthDate(&flags, common.regdate.IsEmpty() ? now : common.regdate.Value());
  file.Set("BEG_DATE", birth)
      .Set("END_DATE",
           export_rules::OutputDeathDate(&flags, common.enddate.IsEmpty() ? 0 : common.enddate.Value(), now));
  pass.PropertiesNotCarried[CurrentLID].Count(common.regdate.IsEmpty() && birth != 0, "IMOTI", "REGDATE",
                                              table_fields::kBornOnExportDay);
  pass.StreetRefs.Add({CurrentLID, common.ulic});
}

bool CCAD4Export::PropertyExported(db::DataSet& row) {
  return !WindowMode || Listed(ExportedCadContours, CurrentLID, Int(row, "GR_ID"));
}

void CCAD4Export::ExportPropertyTables(Cad4TablePass& pass) {
  ExportLandProperties(pass);
  ExportBuildings(pass);
  ExportObjects(pass);
  if (WindowMode) pass.PropertyRefs.Sort();
}

void CCAD4Export::ExportLandProperties(Cad4TablePass& pass) {
  const column_maps::TableMap& landMap = column_maps::Cad4Map().Table("POZEMLIMOTI");
  TableStep("POZEMLIMOTI");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    ForEachLandProperty(cadastre, pass.OtherProperties[CurrentLID], [&](db::DataSet& rows) {
      Step(0, {});
      if (!PropertyExported(rows)) return;
      TSDImotPozemlenData land;
      ReadProperty(rows, land, semantic::imotLandColumns());
      const std::string ident = export_rules::MakeContourId(land.identm, land.identi, 0, 0);
      const std::optional<std::int32_t> locality =
          DictionaryCode(pass.LocalityCodes, cadastre.Mestnosti(), CurrentLID, land.mestnost);
      // The category, the way of restoring and the entry are those of restored farm land.
      const bool unrestored = column_maps::Cad4UnrestoredLand(land.vidt_n14, land.vidt);
      const auto order = pass.OrderCodes.find({CurrentLID, land.regdoc});
      if (order == pass.OrderCodes.end() && land.regdoc != 0)
        WarnTable(CurrentLID, "Имот " + ident + ": заповед с ID = " + std::to_string(land.regdoc) + " не съществува");
      mapped_row::MappedRow file(landMap);
      file.Set("IDENT", ident);
      FillProperty(pass, file, rows, land, true, cadastre, flags);
      file.Fill(semantic::imotLandColumns(), land, rows);
      file.Set("MESTNOST", locality && *locality != 0 ? db::Value(*locality) : db::Value())
          .Set("CODZAP", order == pass.OrderCodes.end() ? db::Value() : db::Value(order->second));
      if (unrestored)
        for (const char* restored : {"KAT", "NVAST", "VAVOD"}) file.Set(restored, db::Value());
      mapped_row::CountNotCarried(pass.PropertiesNotCarried[CurrentLID], landMap, semantic::imotCommonColumns(),
                                  static_cast<const TSDImotCommonData&>(land), rows, "IMOTI");
      if (unrestored) {
        pass.PropertiesNotCarried[CurrentLID].Count(rows, "IMOTI", kCad4UnrestoredLandLost);
        // An entry stated as none is a value too.
        pass.PropertiesNotCarried[CurrentLID].Count(!land.vavod.IsEmpty(), "IMOTI", "VAVOD", kOnlyRestoredLand);
      }
      PutMapped(formatbank::cad4POZEMLIMOTI, file);
      if (WindowMode) {
        pass.PropertyRefs.Add({CurrentLID, RowId(rows)});
        pass.LocalityRefs.Add({CurrentLID, land.mestnost});
        pass.OrderRefs.Add({CurrentLID, land.regdoc});
      }
    });
  });
}

void CCAD4Export::ExportBuildings(Cad4TablePass& pass) {
  const column_maps::TableMap& buildingMap = column_maps::Cad4Map().Table("SGRADI");
  TableStep("SGRADI");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    db::Table& docs = KeyedTable(cadastre.Docs());
    ForEachPropertyOf(cadastre, pass.OtherProperties[CurrentLID].Buildings, [&](db::DataSet& rows) {
      Step(0, {});
      if (!PropertyExported(rows)) return;
      TSDImotSgradaData building;
      ReadProperty(rows, building, semantic::imotBuildingColumns());
      mapped_row::MappedRow file(buildingMap);
      file.Set("IDENT", export_rules::MakeContourId(building.identm, building.identi, building.identn, 0));
      FillProperty(pass, file, rows, building, false, cadastre, flags);
      file.Fill(semantic::imotBuildingColumns(), building, rows);
      // The building's legalising document is named by its number; it is not a code of the file.
      TSDDocData legal;
      if (docs.findKey({building.legalzap})) semantic::readRow(docs, semantic::docColumns(), legal);
      file.Set("LEGALDOC", WinToMik(legal.docnum));
      mapped_row::CountNotCarried(pass.PropertiesNotCarried[CurrentLID], buildingMap, semantic::imotCommonColumns(),
                                  static_cast<const TSDImotCommonData&>(building), rows, "IMOTI");
      PutMapped(formatbank::cad4SGRADI, file);
      if (WindowMode) {
        pass.PropertyRefs.Add({CurrentLID, RowId(rows)});
        pass.BuildingRefs.Add({CurrentLID, RowId(rows)});
      }
    });
    cadastre.Docs().Close();
  });
}

void CCAD4Export::ExportObjects(Cad4TablePass& pass) {
  const column_maps::TableMap& objectMap = column_maps::Cad4Map().Table("APARTS");
  TableStep("APARTS");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    const auto write = [&](db::DataSet& row) {
      TSDImotApData object;
      ReadProperty(row, object, semantic::imotObjectColumns());
      mapped_row::MappedRow file(objectMap);
      file.Set("IDENT", export_rules::MakeContourId(object.identm, object.identi, object.identn, object.identa));
      FillProperty(pass, file, row, object, false, cadastre, flags);
      file.Fill(semantic::imotObjectColumns(), object, row);
      // An area of 0 is none.
      if (object.docarea == 0) file.Set("PLDOC", db::Value());
      PutMapped(formatbank::cad4APARTS, file);
      TSDImotSgradaData building;
      semantic::readRow(row, semantic::imotBuildingColumns(), building);
      mapped_row::CountNotCarried(pass.PropertiesNotCarried[CurrentLID], objectMap, semantic::imotBuildingColumns(),
                                  building, row, "IMOTI");
    };
    if (!WindowMode) {
      // Their streets are written too: an object may lie on another street than its building.
      ForEachPropertyOf(cadastre, pass.OtherProperties[CurrentLID].Objects, write);
      SayNotCarried(pass.PropertiesNotCarried[CurrentLID]);
      return;
    }
    // The objects of the buildings written, building by building; a query that fails ends the run.
    for (const CAD4ExportTableValue& building : pass.BuildingRefs.Keys()) {
      if (building.LID != CurrentLID) continue;
      std::unique_ptr<db::Query> rows = cadastre.Imoti().QueryApartsOfSgradaById(building.ID);
      for (bool row = rows->first(); row; row = rows->next()) {
        write(*rows);
        pass.PropertyRefs.Add({CurrentLID, RowId(*rows)});
      }
    }
    SayNotCarried(pass.PropertiesNotCarried[CurrentLID]);
  });
}
