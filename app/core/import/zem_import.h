// CZEMImport: the import of a ZEM file (the exchange format of the land registers). The engine
// makes the polygons of its CADASTER and LESO contours with placeholder rows; this class fills
// the registers from the tables: properties, land data, buildings, forest sub-compartments,
// streets, localities, issuers, owners, documents, rights, restrictions and easements. With the
// history and project pre-pass attached, each row goes to the database of its property's layer;
// owners, documents and the nomenclature go to every cadastral database the import writes, each
// under the identifier that database gave it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/common_import.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/mapped_record.h"
#include "formatbank/zem_reader.h"
#include "formatbank/zem_tables.h"
#include "platform/db/value.h"

class CZEMHistParser;

// A right written by a contract row, in the database that holds it.
struct ZemLayerPravo {
  CSDCadaster* cadastre = nullptr;
  std::int32_t id = 0;
};

class CZEMImport : public CSemCommonImport<formatbank::TZEMReader> {
  using Base = CSemCommonImport<formatbank::TZEMReader>;

public:
  CZEMImport(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
             CMapDocument* document, int cadLayerId, TImportFiltersEx* importFilter, bool intersectLines,
             bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary);
  ~CZEMImport() override;

  // The maps of a pre-pass over the same file, which must outlive the import; its repeated
  // contour numbers are reported. False, attaching nothing, for a pass that was stopped.
  bool AttachPrePass(CZEMHistParser& parser);

  // The database of a row that names its property by number: the layer of the property's contour
  // by the pre-pass, else the target.
  CSemNomenclature::Base SelectDatabase(int identm, int identi, int identn) const;
  CSDCadaster* DatabaseOf(CSemNomenclature::Base base) const;

protected:
  // The column map of the file's table `table`.
  static const column_maps::TableMap& MapOf(int table);

  using TDateTime = formatbank::TDateTime;

  void PostProcess() override;
  // A CADASTER or LESO contour whose property or sub-compartment the map holds with its polygon
  // where the file puts it (the same file again) is that row: no second polygon, and the file's
  // rows rewrite it. A line the layer holds is refused as the duplicate it is.
  using Base::PutCONTUR;
  void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override;
  void PutIMOTI(int IDENT, int IDENTM, int IDENTI, int IDENTN, int VIDT, int NTP, int VIDS, int NULIC,
                const std::string& ADDRNUM, const std::string& NOMER1, double DOCAREA, int line) override;
  void PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD, int NULIC,
                  const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int SUBTYPE,
                  const std::string& WNOMER, const std::string& ADDR, int line) override;
  void PutSOBSTVENOST(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD, int DOCI1,
                      double DOCI2, double DOCAREA, const std::string& DATATYPE, const std::string& WNOMER,
                      const std::string& PTYPE, TDateTime ENDDATE, TDateTime REGDATE, int line) override;
  void PutZEMIMOTI(int IDENTM, int IDENTI, int IDENTN, int KAT, int WTYPE, const std::string& MESTNOST,
                   const std::string& DATATYPE, bool VAVOD, TDateTime REGDATE, TDateTime ENDDATE, double STOJNOST,
                   double DANOCENKA, const std::string& PREMAH, const std::string& PROM, int TYPRAZP,
                   const std::string& ZAKON, int line) override;
  void PutDOCS(int DOCCOD, const std::string& DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
               const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL,
               const std::string& DOCIZD, TDateTime REGDATE, int line) override;
  void PutRESTRICTIONS(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD, int TYPE,
                       const std::string& SROK, double AREA, TDateTime REGDATE, int line) override;
  void PutDOGOVORI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                   TDateTime BEGDATE, TDateTime ENDDATE, double AREA, TDateTime REGDATE, int line) override;
  void PutSERV(int IDENTM1, int IDENTI1, int IDENTN1, int IDENTM2, int IDENTI2, int IDENTN2, int TYPE, double AREA,
               double WIDTH, int DOCCOD, TDateTime REGDATE, int line) override;
  void PutOGR(int IDENTM, int IDENTI, int IDENTN, int TYPE, int DOCCOD, int DOCCOD1, const std::string& STATUS,
              TDateTime REGDATE, TDateTime REGDATE1, int line) override;
  void PutMESTNOSTI(const std::string& MESTNOST, const std::string& IME, int line) override;
  void PutIZDATELI(const std::string& DOCIZD, const std::string& IME, int line) override;
  void PutSGRADI(int IDENTM, int IDENTI, int IDENTN, int CONST, int FUNC, int GOD, int ET, int ET1, int line) override;
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) override;
  void PutPODOTDELI(int IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int VT, int VIDGORA,
                    int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO, int DIAM, int ZAPAS,
                    double DOCAREA, int line) override;
  // The tables of the municipal land registers and the history have no register in the map: their
  // rows are counted and said at the end.
  void PutACTS(int, int, int, int, int, const std::string&, TDateTime, TDateTime, int) override {
    Unread(formatbank::zemACTS);
  }
  void PutIPOTEKI(int, int, int, int, int, int, double, int, double, TDateTime, const std::string&, const std::string&,
                  const std::string&, TDateTime, TDateTime, int) override {
    Unread(formatbank::zemIPOTEKI);
  }
  void PutTEJESTI(int, int, int, int, int, double, const std::string&, TDateTime, TDateTime, int) override {
    Unread(formatbank::zemTEJESTI);
  }
  void PutHISTORY(int, int, int, int, int, int, int, TDateTime, int) override { Unread(formatbank::zemHISTORY); }
  void PutNISKINIVA(int, int, int, int, const std::string&, int, int, double, double, double, double, TDateTime,
                    int) override {
    Unread(formatbank::zemNISKINIVA);
  }
  void PutPROTOCOL(int, int, int, int, int, TDateTime, int) override { Unread(formatbank::zemPROTOCOL); }
  void PutREMARKS(int, int, int, const std::string&, int, const std::string&, int) override {
    Unread(formatbank::zemREMARKS);
  }
  void PutDOCS1(int, int, int, int, const std::string&, int, int, double, double, const std::string&,
                const std::string&, const std::string&, TDateTime, TDateTime, int) override {
    Unread(formatbank::zemDOCS1);
  }
  void PutOPERATORI(int, const std::string&, int) override { Unread(formatbank::zemOPERATORI); }
  void PutPROTOCOL1(int, int, int, const std::string&, int, int, TDateTime, const std::string&, int, int) override {
    Unread(formatbank::zemPROTOCOL1);
  }
  void PutDOCTYPE(const std::string&, const std::string&, int) override { Unread(formatbank::zemDOCTYPE); }
  void PutSKICI(int, int, int, int, TDateTime, int, int, const std::string&, int) override {
    Unread(formatbank::zemSKICI);
  }
  void PutPROMENI(int, int, int, int, int, const std::string&, TDateTime, int) override {
    Unread(formatbank::zemPROMENI);
  }
  void PutGORIMOTI(int, int, int, const std::string&, int, const std::string&, double, int) override {
    Unread(formatbank::zemGORIMOTI);
  }

private:
  using DbBase = CSemNomenclature::Base;
  using TextIds = CHashStorage<TNomenIds, std::string>;

  bool SemanticRows() const { return ImportFilter->SemanticData; }
  bool OwnerRows() const { return SemanticRows() && Filters->ExFlag(TImportFiltersEx::kOwners); }
  bool RightRows() const { return SemanticRows() && Filters->ExFlag(TImportFiltersEx::kRights); }
  // A row of a table the map has no register for, counted.
  void Unread(int table) {
    if (SemanticRows()) Unkept.CountTable(MapOf(table));
  }
  // A row's values the map has no place for, counted.
  void Unread(const mapped_record::FileRow& row) {
    if (SemanticRows()) Unkept.Count(row);
  }

  // Calls each(base, cadastre) for every database the import writes.
  template <class Each>
  void ForEachDatabase(Each&& each) {
    for (int base = CSemNomenclature::kTarget; base < CSemNomenclature::kBases; ++base) {
      const auto which = static_cast<DbBase>(base);
      CSDCadaster* cadastre = DatabaseOf(which);
      if (!cadastre) continue;
      // The engine opens the project layer for its polygons without the nomenclature's knowing.
      Nomenclature.Attach(which, cadastre);
      each(which, *cadastre);
    }
  }

  // Enters the held property or sub-compartment of the contour (the one of the polygon whose
  // marker lies where the file puts the contour's) in its layer's lookup; false when there is
  // none, or the engine's own checks of the contour are to speak.
  bool MeetHeldContour(int type, std::int64_t number, TUPoint at, const int* lines, int lineCount,
                       const std::string& layerName);
  // The polygon of the layer with its marker at the point that `owned` (Info) takes for the
  // contour's; 0 for none.
  template <class Owned>
  int HeldPolygonAt(TLayer& layer, TUPoint at, Owned&& owned);
  // The databases the engine opened, known to the nomenclature too.
  void AttachOpenDatabases();
  // The row of (file EKATTE, identm, identi, identn, 0) in the database; 0, reported, for none.
  std::int32_t FindImot(CSDCadaster& cadastre, int identm, int identi, int identn);
  // The same in the database of the row, which `base` receives.
  std::int32_t RowImot(int identm, int identi, int identn, DbBase& base);
  // The kind's record of the row's property read, filled and written back.
  template <class Record, class Fill>
  void EditPropertyRow(int identm, int identi, int identn, void (CSDImoti::*get)(std::int32_t, Record&),
                       void (CSDImoti::*edit)(std::int32_t, const Record&, bool), Fill&& fill);
  // The locality of a property's code; `held` is the locality the property holds in its database.
  TNomenIds GetMestnostByCode(const std::string& code, DbBase base, std::int32_t held);
  TNomenIds HeldPlaceholder(DbBase base, std::int32_t held);
  TNomenIds GetIzdatelByCode(const std::string& code);
  TNomenIds GetDocByCode(int code);
  std::int32_t GetRightTarget(CSDCadaster& cadastre, std::int32_t imot, int nobekt);
  // A locality or issuer row of the file into every database.
  void ImportNamed(bool locality, const std::string& code, const std::string& name);
  // The common start of the three right tables: the record with its property, owner, document
  // and registration date, and its database; false, reported, when the row stops.
  bool RightRecord(int identm, int identi, int identn, int nobekt, const std::string& person, int doccod,
                   TDateTime registered, TSDPravoData& record, DbBase& base);
  static std::string NumberText(int identm, int identi, int identn, int nobekt);
  // Adds the right of a row that RightRecord started; its ID, or 0, reported.
  std::int32_t AddRight(DbBase base, const TSDPravoData& record, const std::string& person, const std::string& number);
  cad4_rules::RightsOfRun RightsWritten;
  // What of the file's rows the map has no place for, said at the end.
  mapped_record::UnkeptColumns Unkept;
  // The restriction or easement the register held before the run under the key of a file's row,
  // which the row rewrites; 0 for none, or for one the run wrote already (a double of the file).
  // The key's values are the statement's :a, :b and on.
  std::int32_t HeldRow(CSDCadaster& cadastre, const CSDEncumbrance& table, const std::string& sql,
                       const std::vector<db::Value>& key);
  template <class T>
  static db::Value Nullable(const T& value) {
    return value.IsEmpty() ? db::Value(nullptr) : db::Value(value.Value());
  }
  // The restrictions and easements the run wrote or rewrote, by their table.
  std::set<std::pair<const CSDEncumbrance*, std::int32_t>> RowsWritten;
  void UpdateRightsVids();
  // Contracts whose document never came are reported at the end.
  void ReportUntypedContracts();

  TImportFiltersEx* Filters;
  TextIds Localities{kLargeLookup};
  TextIds Issuers{kSmallLookup};
  CHashStorage<TNomenIds, int> Documents{kLargeLookup};
  // The documents each database held before the run, by code: a second import of a file meets them.
  std::unordered_map<int, std::int32_t> HeldDocuments[CSemNomenclature::kBases];
  bool HeldDocumentsRead[CSemNomenclature::kBases] = {};
  std::unordered_map<int, std::int32_t> DocumentKinds;  // DOCCOD -> the type its row gave
  // A contract right waiting for the type of its document, with the number it was reported under.
  struct PendingContract {
    ZemLayerPravo right;
    std::string number;
    bool typed = false;
  };
  std::unordered_multimap<int, PendingContract> PendingContracts;
  std::unordered_map<std::int64_t, std::int32_t> Vids[CSemNomenclature::kBases];
  CZEMHistParser* PrePass = nullptr;
};
