// CCAD3Export: the export of a map into one CAD3 file. Execute writes the header, the graphic block
// CADASTER (of a window or of the whole map) and the register tables of the target cadastre layer:
// POZEML_IMOTI, SGRADI, APARTS, PERSONS, PRAVA, SERVITUTI, ULIC, MESTNOSTI and IZDATELI. Properties
// are named by their cadastral identifier in text. A run that fails or is stopped leaves no file;
// one that ends well is saved when the object is destroyed (or by WriteFile).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/export/plain_export.h"

class CCAD3Export : public CPlainExport<formatbank::TCAD3Writer, CCAD3Export> {
public:
  static constexpr const char* kCaption = "Извеждане на CAD3 файл...";
  static constexpr const char* kProgramName = "Tarvix2003";
  static constexpr const char* kBlockNames[] = {"CADASTER"};

  using CPlainExport::CPlainExport;

  void WriteHeader();
  // The register tables of a cadastre layer (0, 1 or 2; any other writes none); the cadastre
  // database is closed at the end (cad3_tables.cpp).
  void ExportTables(int lid);
  void AfterTables() {}

  // The five parts of an owner's FIRMREG text "FIRMS|FIRMREG|FIRMPART|FIRMTOM|FIRMASTR" (in the
  // code page of the file); a part that is no integer reads 0, missing parts are empty.
  struct FirmParts {
    int S = 0, Reg = 0;
    std::string Part, Tom;
    int Astr = 0;
    friend bool operator==(const FirmParts&, const FirmParts&) = default;
  };
  static FirmParts SplitFirm(std::string text);

private:
  void ExportProperties(plain_tables::PlainTablePass& pass);  // POZEML_IMOTI, SGRADI, APARTS
  void ExportLand(plain_tables::PlainTablePass& pass);        // POZEML_IMOTI
  // The buildings written, in their order.
  std::vector<std::int32_t> ExportBuildings(plain_tables::PlainTablePass& pass);                       // SGRADI
  void ExportObjects(plain_tables::PlainTablePass& pass, const std::vector<std::int32_t>& buildings);  // APARTS
  void ExportRights(plain_tables::PlainTablePass& pass);  // PERSONS, PRAVA, OGRPIMO, SERVITUTI
  // The rows of PRAVA, held to follow their owners.
  void ExportRightRows(plain_tables::PlainTablePass& pass, std::vector<mapped_row::MappedRow>& held);
  void ExportOwners(plain_tables::PlainTablePass& pass);        // PERSONS, before the rights that name them
  void ExportNomenclature(plain_tables::PlainTablePass& pass);  // ULIC, MESTNOSTI, IZDATELI
};
