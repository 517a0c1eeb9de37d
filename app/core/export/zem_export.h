// CZEMExport: the export of a map into one ZEM file. Execute writes the header, the graphic blocks
// CADASTER and LESO (of a window or of the whole map), the register tables of the target cadastre
// layer and the forest sub-compartments. A run that fails or is stopped leaves no file; one that
// ends well is saved when the object is destroyed (or by WriteFile).
#pragma once

#include <string>
#include <vector>

#include "app/core/export/plain_export.h"

class CZEMExport : public CPlainExport<formatbank::TZemWriter, CZEMExport> {
public:
  static constexpr const char* kCaption = "Извеждане на ZEM файл...";
  static constexpr const char* kProgramName = "Тарвик 2004";
  static constexpr const char* kBlockNames[] = {"CADASTER", "LESO"};

  using CPlainExport::CPlainExport;

  void WriteHeader();
  // The register tables, the owners and documents before the rows that name them (zem_tables.cpp).
  void ExportTables(int lid);
  // The forest sub-compartments when the map has the forestry layer.
  void AfterTables();
  void ExportPodotdeli(int lid);

private:
  // The steps; those of the rights and the easements hold their rows for the documents' step,
  // which writes them after DOCS.
  void ExportProperties(plain_tables::PlainTablePass& pass);    // IMOTI
  void ExportOwnership(plain_tables::PlainTablePass& pass);     // PERSONS; SOBSTVENOST, RESTRICTIONS, DOGOVORI
  void ExportLand(plain_tables::PlainTablePass& pass);          // ZEMIMOTI
  void ExportEasements(plain_tables::PlainTablePass& pass);     // SERV, OGR
  void ExportDocuments(plain_tables::PlainTablePass& pass);     // DOCS and the rows held
  void ExportNomenclature(plain_tables::PlainTablePass& pass);  // MESTNOSTI, ULIC, IZDATELI
  void ExportBuildings(plain_tables::PlainTablePass& pass);     // SGRADI

  // The rows that name documents, in the order they are written.
  std::vector<mapped_row::MappedRow> documentRows_;
};
