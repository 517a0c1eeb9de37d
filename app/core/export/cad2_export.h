// CCAD2Export: the export of a map into one CAD2 file. Execute writes the header, the graphic
// blocks CADASTER, REGPLAN and POCHKATEG (of a window or of the whole map), the register tables of
// the target cadastre layer, those of the regulation plan when the map has one, and the streets
// and localities. A run that fails or is stopped leaves no file; one that ends well is saved when
// the object is destroyed (or by WriteFile).
#pragma once

#include <string>
#include <vector>

#include "app/core/export/plain_export.h"

class CCAD2Export : public CPlainExport<formatbank::TCAD2Writer, CCAD2Export> {
public:
  static constexpr const char* kCaption = "Извеждане на CAD2 файл...";
  static constexpr const char* kProgramName = "Tarvix2003";
  static constexpr const char* kBlockNames[] = {"CADASTER", "REGPLAN", "POCHKATEG"};

  using CPlainExport::CPlainExport;

  void WriteHeader();
  // The register tables in the order of the format; the cadastre database is closed at the end.
  void ExportTables(int lid);
  void AfterTables() {}

private:
  void ExportProperties(plain_tables::PlainTablePass& pass);  // IMOTI
  void ExportOwnership(plain_tables::PlainTablePass& pass);   // PERSONS, SOBSTVENOST
  // The rows of SOBSTVENOST, held to follow their owners.
  void ExportRights(plain_tables::PlainTablePass& pass, std::vector<mapped_row::MappedRow>& held);
  void ExportOwners(plain_tables::PlainTablePass& pass);        // PERSONS
  void ExportKinds(plain_tables::PlainTablePass& pass);         // ZEMIMOTI, SGRADI
  void ExportEncumbrances(plain_tables::PlainTablePass& pass);  // OGRPIMO, SERVITUTI
  // REGCONTURI, PRIMESTA, OTREGDANE, ZAPOVEDI (cad2_tables_regulation.cpp).
  void ExportRegulation(plain_tables::PlainTablePass& pass, CSDRegulacia& regulation);
  // In window mode the plan contours written: those of the written polygons and those the
  // written properties' places and assignments name.
  plain_tables::KeySet WindowPlanContours(plain_tables::PlainTablePass& pass, CSDRegulacia& regulation);
  void ExportPlanContours(plain_tables::PlainTablePass& pass, CSDRegulacia& regulation,
                          const plain_tables::KeySet& contours, db::Table& orders);     // REGCONTURI
  void ExportPlanRows(plain_tables::PlainTablePass& pass, CSDRegulacia& regulation);    // PRIMESTA, OTREGDANE
  void ExportPlanOrders(plain_tables::PlainTablePass& pass, CSDRegulacia& regulation);  // ZAPOVEDI
  void ExportNomenclature(plain_tables::PlainTablePass& pass);                          // ULIC, MESTNOSTI
};
