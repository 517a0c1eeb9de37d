// CCAD4Import: the import of a CAD4 file. Its graphic records become dated primitives of the
// CADASTER, REGPLAN, LESO and SHEMI layers (a floor block at a time in the scratch layer of the
// floor schemes), its tables rows of the cadastral registers: land properties, buildings and
// self-contained objects, owners and rights, streets, localities, issuers, addresses, documents,
// orders, restrictions, easements, regulation contours with their places and assignments, and forest
// sub-compartments. Codes referred to before their rows get placeholders that the rows fill later; a
// re-import into a map rewrites the rows it finds there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/core/import/cad_table_import.h"
#include "app/core/import/common_import.h"
#include "app/core/import/mapped_record.h"
#include "app/core/import/table_records.h"
#include "formatbank/cad4_reader.h"

extern template class CCommonImport<formatbank::TCAD4Reader>;
extern template class CSemCommonImport<formatbank::TCAD4Reader>;
extern template class CCadTableImport<formatbank::TCAD4Reader>;

// One ADDRESS row of the file.
struct CAddressData {
  int code = 0;
  std::int32_t postcode = 0;
  std::int32_t street = 0;
  std::string number;
  std::string block;
  std::string entrance;
};

class CCAD4Import : public CCadTableImport<formatbank::TCAD4Reader> {
  using Base = CCadTableImport<formatbank::TCAD4Reader>;

public:
  CCAD4Import(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
              CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
              bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary);
  ~CCAD4Import() override;

  static bool ParseImotIdent(const std::string& text, std::int32_t& district, std::int32_t& property,
                             std::int32_t& building, std::int32_t& object);
  // The CAD4 identifier parser (ParseImotIdent) for the shared table rows and floor blocks.
  bool ParseIdent(const std::string& text, std::int32_t& district, std::int32_t& property, std::int32_t& building,
                  std::int32_t& object) const override {
    return ParseImotIdent(text, district, property, building, object);
  }
  // The property map from the rows of the target database, whatever their EKATTE.
  void LoadExistingImoti();
  // The identifier of a document or order code, a placeholder made on its first use; 0 for none.
  std::int32_t GetDocId(int code);
  std::int32_t GetZapovedId(int code);
  // The addresses of the rows read before the first ADDRESS row.
  void ApplyAddresses();

  // The rows of an order code: the cadastre's and the regulation's.
  struct TOrderIds {
    std::int32_t cadastre = 0;
    std::int32_t regulation = 0;
  };
  // The rows of an order code the run met; null for one it did not.
  const TOrderIds* KnownOrder(int code) {
    const TOrderIds* ids = ZapovedIds.Find(code);
    return ids == ZapovedIds.EmptyItem() ? nullptr : ids;
  }

protected:
  using TDateTime = formatbank::TDateTime;
  // The shared forms of the record callbacks stay visible beside the CAD4 ones.
  using Base::PutCONTUR;
  using Base::PutLINE;
  using Base::PutPOINT;
  using Base::PutSIGN;
  using Base::PutTEXT;

  // The address pass at the end of the tables.
  void FinishTables() override;
  void PutPOINT(int code, int number, double first, double second, double height, int symbolClass, double mx, double my,
                int heightClass, double mh, int mst, int msg, int sgn, int cen, const std::string& ono, TDateTime birth,
                TDateTime death, const std::string& layerName) override;
  void PutLINE(int code, int number, int lineClass, TDateTime birth, TDateTime death, double length,
               const formatbank::CAD4LinePoint* points, int pointCount, const std::string& layerName) override;
  void PutSIGN(int code, int number, double first, double second, double angle, float scale, TDateTime birth,
               TDateTime death, const std::string& layerName) override;
  void PutCONTUR(int type, const std::string& ident, double first, double second, TDateTime birth, TDateTime death,
                 const int* lines, int lineCount, const std::string& layerName) override;
  void PutTEXT(int code, int number, double first, double second, float height, TDateTime birth, TDateTime death,
               double angle, const std::string& alignment, const std::string& text, const std::string& keyword,
               const std::string& third, const std::string& fourth, const std::string& second2,
               const std::string& layerName) override;
  void PutET(int floor, const std::string& building) override;
  void PutENDET() override;
  // The file carries no right's term, number, kind of data, ending document or origin: a right the
  // map holds keeps its own when the same file comes again, and its day where the row gives none.
  void KeepUnsaidOfRight(TSDPravoData& record, const TSDPravoData& held) const override {
    if (record.regdate == 0 || (RightOnFileDay && held.regdate == 0)) record.regdate = held.regdate;
    table_records::KeepHeld(record, held, &TSDPravoData::srok, &TSDPravoData::vnum, &TSDPravoData::datatype,
                            &TSDPravoData::enddoc, &TSDPravoData::proizhod);
  }
  // Nor an owner's contacts, remarks, number, locality or origin, nor a settlement other than the
  // map's: an owner the map holds keeps them.
  void KeepUnsaidOfOwner(std::int32_t id, TSDPersonData& record) override;
  void PutDATE(TDateTime date) override { FileDay = date; }

  void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int VIDTOLD, int VIDS, int NTP, int NTPOLD, int MESTNOST,
                      const std::string& PARTIDA, int ADDRCODE, const std::string& NOMER1, const std::string& KVARTAL,
                      const std::string& PARCEL, int GODCAD, int GODREG, int CODZAP, int ZACON, int KAT, int NVAST,
                      PartVals::StateVal<bool> VAVOD, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutSGRADI(const std::string& IDENT, int VIDS, int CONST, int VFUNC, int VFUNCOLD, int GOD,
                 const std::string& PARTIDA, const std::string& NOMER1, int ET, int ET1, int BRPOM, int ADDRCODE,
                 int LEGAL, const std::string& LEGALDOC, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutAPARTS(const std::string& IDENT, const std::string& REM, int PREDN, int VIDS, const std::string& PARTIDA,
                 int ADDRCODE, const std::string& ADDRET, const std::string& ADDRAP, double PLDOC, int BRET,
                 const std::string& DOPS, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
               const std::string& GRAO, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutADDRESS(int ADDRCODE, int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRSUB,
                  const std::string& ADDRBLK, const std::string& ADDRWH, TDateTime BEG_DATE, TDateTime END_DATE,
                  int line) override;
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutIZDATELI(int DOCIZD, const std::string& IME, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, TDateTime BEG_DATE,
                   TDateTime END_DATE, int line) override;
  void PutDOCS(int DOCCOD, int DOCVID, const std::string& DOCNOM, TDateTime DOCDATE, const std::string& DOCTOM,
               const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD, TDateTime BEG_DATE, TDateTime END_DATE,
               int line) override;
  void PutOGRPIMO(const std::string& IDENT, int TYPE, int DOCCOD, int DOCCOD1, int STATUS, TDateTime BEG_DATE,
                  TDateTime END_DATE, int line) override;
  void PutHISTORY(const std::string& IDENT1, const std::string& IDENT2, int TYPE, TDateTime REGDATE, int line) override;
  void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                    int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, const std::string& NSTATE,
                  int ADDRCODE, const std::string& ADDR, const std::string& ADDRET, const std::string& ADDRAP,
                  bool FLAG, const std::string& SPERSON, const std::string& FIRMREG, TDateTime BEG_DATE,
                  TDateTime END_DATE, int line) override;
  void PutPROGRAM(const std::string& program) override;
  void PutPRAVA(const std::string& IDENT, int VIDS, const std::string& PERSON, int DOCCOD, int DOCID1, double DOCID2,
                double PLDOC, int PTYPE, int PRAVOVID, TDateTime SROK, const std::string& DOCIDENT, bool DOP,
                TDateTime BEG_DATE, TDateTime END_DATE, TDateTime END_TIME, int line) override;
  void PutREGCONTURI(const std::string& PIDENT, int OTR, int NZASTR, int HZASTR, int CODZAP, TDateTime BEG_DATE,
                     TDateTime END_DATE, int line) override;
  void PutPRIMESTA(std::int64_t PRIDENT, const std::string& PIDENT, const std::string& IIDENT, int STATUS, int DOCCOD,
                   TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutOTREGDANE(const std::string& PIDENT, const std::string& IDENT, TDateTime BEG_DATE, TDateTime END_DATE,
                    int line) override;
  // Forest properties and soil categories: the map holds none, each table's rows are said.
  void PutGORIMOTI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int AREA,
                   TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutKATEGORIA(int POCHID, int KATEG, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;
  void PutIMOTKATEG(const std::string& IDENT, int POCHID, int KATEG, double PLOSHT, TDateTime BEG_DATE,
                    TDateTime END_DATE, int line) override;
  void PutPODOTDELI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int VT,
                    int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO, int DIAM,
                    int ZAPAS, double DOCAREA, TDateTime BEG_DATE, TDateTime END_DATE, int line) override;

private:
  class PastView;
  class RowDates;

  bool RecordAdmitted(int kindFlag, const std::string& layerName) const;
  // The record's dates on the new primitive; a failure is a warning and leaves it without them.
  void GiveDates(TPrimitive* kind, int info, TDateTime birth, TDateTime death);
  void LinkContour(int type, const std::string& ident, const std::string& layerName, int info);
  // The address fields of a property row from the address code, or the row marked for the pass.
  template <class Record>
  void TakeAddress(Record& record, int code);
  void RememberAddress(std::int32_t id, int code);
  // The column map of the file's table `table`.
  static const column_maps::TableMap& MapOf(int table);
  // The address of a file's ADDRESS row into a property's or an owner's record.
  static void GiveAddress(TSDImotCommonData& record, const CAddressData& address);
  void GiveAddress(TSDPersonData& record, const CAddressData& address) const;
  // Writes the pending addresses into the properties or owners of the target, row id -> address
  // code; false when stopped.
  bool PassAddresses(const std::map<std::int32_t, int>& pending, bool owners);
  const CAddressData* FindAddress(int code) const;
  TOrderIds OrderIds(int code);
  // The regulation contour and the property of a place or an assignment; false, reported, when
  // either is missing.
  bool RegulationPair(const std::string& pident, const std::string& ident, std::int32_t& contour, std::int32_t& imot);
  // Names each building's legalising document by the number its row gave, once the file's
  // documents are in.
  void ApplyLegalisingDocuments();

  // Document and order codes -> their rows.
  CHashStorage<std::int32_t, int> DocIds{kSmallLookup};
  CHashStorage<TOrderIds, int> ZapovedIds{kSmallLookup};
  std::vector<CAddressData> Addresses;
  std::unordered_map<int, std::size_t> AddressIndex;  // the first row of each address code
  std::map<std::int32_t, int> ImotAddressCodes;
  std::map<std::int32_t, std::string> LegalisingDocNumbers;
  std::map<std::int32_t, int> PersonAddressCodes;
  bool AddressesSeen = false;
  bool AllImotiResolved = true;
  bool AllPersonsResolved = true;
  // The file was written by this program, whose rights without days are project owners' for sure.
  bool OwnFile = false;
  // The day the file was written, which this program's export gives a row without a day.
  TDateTime FileDay;
  // A property row the map holds keeps the days the file cannot say: none where this program's
  // file gives its own day, an end after that day, which it leaves empty.
  void KeepUnsaidDays(TSDImotCommonData& record, const TSDImotCommonData& held, TDateTime begin, TDateTime end) const;
  // The right being written is dated the file's day by this program's file, its day of none.
  bool RightOnFileDay = false;
  // The pairs of contour and property this run assigned.
  std::set<std::pair<std::int32_t, std::int32_t>> AssignmentsOfRun;
  // The order of the plan's place of the record's number in its pair, when the map held it.
  std::optional<std::int32_t> HeldPlaceOrder(const TSDPriMestoData& place);
  // The owners the map held by name, whose settlement the file's addresses do not rewrite.
  std::set<std::int32_t> OwnersKeepingSettlement;
  void MatchEarlierCodes();
  // The file's documents and orders that the map holds already, met by what they say.
  class RegisterScan;
  void MeetByContent();
  void MeetDocuments(const RegisterScan& scan);
  void MeetOrders(const RegisterScan& scan);
  bool CodedAs(int code, int held) const;
  bool CodesMatched = false;
  std::unordered_set<int> MetDocuments;
  std::map<int, TOrderIds> MetOrders;

  // A value of the file the map has no place for, counted by its table and column and said once
  // each at the end of the tables; an empty one is nothing lost.
  void NotKept(bool held, const char* table, const char* column);
  // A row of a table the map has no register for, said with the column map's reason.
  void TableNotKept(const char* table);
  // A property's address whose postcode is not the map's: the map keeps one postcode for its
  // properties.
  void NotePropertyPostcode(const CAddressData& address);
  mapped_record::UnkeptColumns Unkept;
  std::optional<int> MapPostcode;
};
