// CCAD2Import: the import of a CAD2 file. The engine writes its graphics; its tables become rows
// of the cadastral registers of the target layer (properties, buildings, localities, streets,
// owners, ownership, restrictions, easements) and of the regulation database (regulation
// contours, orders, places to be added, assignments). Contours are found by their full 64-bit
// numbers; issuers, which the file names by text, get one row per distinct name.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "app/core/exchange/column_maps.h"
#include "app/core/import/cad_numbered_import.h"
#include "app/core/import/mapped_record.h"

class CCAD2Import : public CCadNumberedImport<formatbank::TCAD2Reader> {
  using Base = CCadNumberedImport<formatbank::TCAD2Reader>;

public:
  CCAD2Import(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
              CMapDocument* document, int cadLayerId, TImportFiltersEx* importFilter, bool intersectLines,
              bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary);
  ~CCAD2Import() override;

  // The regulation order of a file order code, a placeholder made on its first use; 0 for none.
  std::int32_t GetZapovedId(int code);

protected:
  // The column map of the file's table `table`.
  static const column_maps::TableMap& MapOf(int table);

  void PutIMOTI(int IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                const std::string& NOMER1, int line) override;
  void PutSOBSTVENOST(int IDENT, int NOBEKT, int VIDS, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                      TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                      const std::string& DOCDEL, const std::string& NOMAP, double PLDOC, int line) override;
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                  int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int line) override;
  void PutOGRPIMO(int IDENT, int OGRP, int line) override;
  void PutSERVITUTI(int IDENT1, int IDENT2, int TYPE, double AREA, double WIDTH, const std::string& NOMDOC,
                    TDateTime DATEDOC, const std::string& IZDATEL, int line) override;
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, int line) override;
  void PutZEMIMOTI(int IDENT, int KATEG, int NVAST, int line) override;
  void PutREGCONTURI(std::int64_t PIDENT, int OTR, int NZASTR, int HZASTR, int IDCODMER, int CODZAP, int line) override;
  void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, const std::string& IZDATEL,
                   int line) override;
  void PutPRIMESTA(std::int64_t PRIDENT, std::int64_t PIDENT, int IIDENT, int STATUS, const std::string& NOMDOC,
                   TDateTime DATEDOC, const std::string& IZDATEL, int line) override;
  void PutOTREGDANE(std::int64_t PIDENT, int IDENT, int line) override;
  // The districts, the measures' names, the sections and the soil categories have no register:
  // their rows are said.
  void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) override;
  void PutCODMER(int IDCODMER, const std::string& IMEMER, int line) override;
  void PutREGRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) override;
  void PutSECHENIA(std::int64_t PIDENT, int IDENT, double PLOSHT, int line) override;
  void PutKATEGORIA(int POCHID, int KATEG, int line) override;
  void PutIMOTKATEG(int IDENT, int POCHID, int KATEG, double PLOSHT, int line) override;

private:
  // The register row of a property a restriction or easement hangs on; 0, reported, for none.
  std::int32_t EncumberedImot(int ident);
  // The issuer of a name of the file (converted), one row per distinct name; 0 for none.
  std::int32_t CadastreIssuer(const std::string& written);
  // The cadastre's document a row names by its number, date and issuer's name (in MIK), through
  // the row's map.
  TSDDocData RowDocument(const mapped_record::FileRow& file, const std::string& issuer);
  std::int32_t RegulationIssuer(const std::string& written);
  // Files write an issuer as its empty prefix, a blank and its name: the blank is no part of the
  // name, or each trip through a file would add one. Empty for none.
  static std::string IssuerName(const std::string& written);
  // The regulation contour with the number's parts (zero parts match any) and the property of a
  // place or an assignment; false when the row is to be dropped.
  bool RegulationPair(std::int64_t pident, int ident, std::int32_t& contour, std::int32_t& imot);

  // The map's place of the row's number, contour and property not yet met by this run, its area in
  // HeldPlaceArea; 0 for none.
  std::int32_t HeldPlace(const TSDPriMestoData& record);

  const TImportFiltersEx* const Flags;
  std::set<std::int32_t> PlacesMade;
  double HeldPlaceArea = 0;
  std::set<std::pair<std::int32_t, std::int32_t>> AssignmentsMade;
  CHashStorage<std::int32_t, int> ZapovedIds{kSmallLookup};
  bool OrdersMatched = false;
  CHashStorage<std::int32_t, std::string> RegIssuersByName{kSmallLookup};
};
