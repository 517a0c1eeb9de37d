// The table rows of a CAD4 file: properties, nomenclature, addresses, documents, orders,
// restrictions and easements.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "app/core/document/map_document.h"
#include "app/core/exchange/column_maps.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/mapped_record.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "formatbank/cad4_tables.h"
#include "layerstore/day_number.h"
#include "platform/db/query.h"
#include "utils/trimmed.h"

namespace {

constexpr const char* kPlaceholderNumber = "<nnn>";

using cad4_rules::FromMik;

std::string PlaceholderWarning(const char* what, int code, const std::string& message) {
  char text[512];
  std::snprintf(text, sizeof text, "Грешка при въвеждане на %s %d - %s", what, code, message.c_str());
  return text;
}

}  // namespace

// --- properties ------------------------------------------------------------------------------------

const CAddressData* CCAD4Import::FindAddress(int code) const {
  const auto found = AddressIndex.find(code);
  return found == AddressIndex.end() ? nullptr : &Addresses[found->second];
}

template <class Record>
void CCAD4Import::TakeAddress(Record& record, int code) {
  record.ulic = kNoDictionaryEntry;
  if (code == kMissingInt) return;
  if (!AddressesSeen) {
    AllImotiResolved = false;
    return;
  }
  if (const CAddressData* address = FindAddress(code)) {
    NotePropertyPostcode(*address);
    GiveAddress(record, *address);
  }
}

void CCAD4Import::GiveAddress(TSDImotCommonData& record, const CAddressData& address) {
  record.ulic = DictionaryEntry(address.street);
  record.addrnum = address.number;
  record.addrblok = address.block;
  record.addrvhod = address.entrance;
}

void CCAD4Import::GiveAddress(TSDPersonData& record, const CAddressData& address) const {
  // An owner's address is whole with its postcode and settlement.
  record.eknm = std::to_string(Ekatte);
  record.zip = address.postcode;
  record.ulic = address.street;
  record.addrnum = address.number;
  record.addrblok = address.block;
  record.addrvhod = address.entrance;
}

const column_maps::TableMap& CCAD4Import::MapOf(int table) {
  return mapped_record::TableAt(column_maps::Cad4Map(), formatbank::Cad4Tables(), table);
}

void CCAD4Import::ApplyLegalisingDocuments() {
  if (!TargetCadaster || LegalisingDocNumbers.empty()) return;
  db::Query update(TargetCadaster->Database,
                   "UPDATE IMOTI SET LEGALZAP = COALESCE((SELECT MIN(ID) FROM DOCS WHERE DOCNUM = :number), 0)"
                   " WHERE ID = :id");
  try {
    for (const auto& [id, number] : LegalisingDocNumbers) {
      update.param("number") = db::Value(number);
      update.param("id") = db::Value(static_cast<long long>(id));
      update.exec();
    }
  } catch (const std::exception& e) {
    SemError(e.what());
  }
}

void CCAD4Import::NotKept(bool held, const char* table, const char* column) {
  if (held) Unkept.Count(table, column, nullptr);
}

void CCAD4Import::TableNotKept(const char* table) {
  if (SemanticRows()) Unkept.CountTable(column_maps::Cad4Map().Table(table));
}

void CCAD4Import::NotePropertyPostcode(const CAddressData& address) {
  if (!MapPostcode) {
    const std::string_view text = trimmed(Document->PostCode);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    MapPostcode = error == std::errc() && end == text.data() + text.size() ? value : 0;
  }
  if (address.postcode != 0 && address.postcode != *MapPostcode)
    Unkept.Count("ADDRESS", "PCOD", "пощенският код на адреса на имот не е този на картата");
}

void CCAD4Import::RememberAddress(std::int32_t id, int code) {
  if (!AddressesSeen && code != kMissingInt) ImotAddressCodes.emplace(id, code);
}

void CCAD4Import::KeepUnsaidDays(TSDImotCommonData& record, const TSDImotCommonData& held, TDateTime begin,
                                 TDateTime end) const {
  if (OwnFile && held.regdate.IsEmpty() && begin != formatbank::kNullDate && begin.value == FileDay.value)
    record.regdate = held.regdate;
  if (FileDay != formatbank::kNullDate && end == formatbank::kNullDate && !held.enddate.IsEmpty() &&
      held.enddate.Value() > FileDay.value)
    record.enddate = held.enddate;
}

void CCAD4Import::PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int VIDTOLD, int VIDS, int NTP, int NTPOLD,
                                 int MESTNOST, const std::string& PARTIDA, int ADDRCODE, const std::string& NOMER1,
                                 const std::string& KVARTAL, const std::string& PARCEL, int GODCAD, int GODREG,
                                 int CODZAP, int ZACON, int KAT, int NVAST, PartVals::StateVal<bool> VAVOD,
                                 TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TImotLookupData* entry =
      PolygonEntry(IDENT, "Няма графични данни за този имот.", "Невалиден графичен идентификатор за имота.");
  if (!entry) return;
  TSDImotPozemlenData r;
  if (!TableIdent(IDENT, r, "POZEMLIMOTI")) return;
  // The quarter is a whole number in a text column: any other text is none.
  const mapped_record::FileRow file(MapOf(formatbank::cad4POZEMLIMOTI), IDENT, VIDT, VIDTOLD, VIDS, NTP, NTPOLD,
                                    MESTNOST, PARTIDA, ADDRCODE, NOMER1, cad4_rules::WholeNumber(KVARTAL), PARCEL,
                                    GODCAD, GODREG, CODZAP, ZACON, KAT, NVAST, VAVOD, BEG_DATE, END_DATE);
  Unkept.Count(file);
  try {
    r.eknm = Ekatte;
    // A property the map holds keeps what the file does not carry: its document area, its
    // order where the row names none, and the category, way of restoring and entry of land
    // the file holds as not restored, where the row of the map's own property gives none.
    const std::int32_t id = HeldImot(*entry, r, &CSDImoti::GetImotPozemlen);
    const TSDImotPozemlenData held = r;
    file.Fill(semantic::imotCommonColumns(), r).Fill(semantic::imotLandColumns(), r);
    KeepUnsaidDays(r, held, BEG_DATE, END_DATE);
    if (column_maps::Cad4UnrestoredLand(r.vidt_n14, r.vidt) && MetImots[TargetCadaster].count(id)) {
      if (file["KAT"].isNull()) r.kat = held.kat;
      if (file["NVAST"].isNull()) r.wtype = held.wtype;
      if (file["VAVOD"].isNull()) r.vavod = held.vavod;
    }
    r.docarea = held.docarea;
    r.mestnost = DictionaryEntry(GetMestnostId(MESTNOST));
    TakeAddress(r, ADDRCODE);
    if (CODZAP != 0 && CODZAP != kMissingInt) r.regdoc = GetZapovedId(CODZAP);
    RememberAddress(id, ADDRCODE);
    TargetCadaster->Imoti().EditImotPozemlen(id, r, false);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD4Import::PutSGRADI(const std::string& IDENT, int VIDS, int CONST, int VFUNC, int VFUNCOLD, int GOD,
                            const std::string& PARTIDA, const std::string& NOMER1, int ET, int ET1, int BRPOM,
                            int ADDRCODE, int LEGAL, const std::string& LEGALDOC, TDateTime BEG_DATE,
                            TDateTime END_DATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TSDImotSgradaData r;
  TImotLookupData* entry = BuildingEntry(IDENT, r, CONST, VFUNC, ET, ET1, BRPOM, LEGAL);
  if (!entry) return;
  const mapped_record::FileRow file(MapOf(formatbank::cad4SGRADI), IDENT, VIDS, CONST, VFUNC, VFUNCOLD, GOD, PARTIDA,
                                    NOMER1, ET, ET1, BRPOM, ADDRCODE, LEGAL, LEGALDOC, BEG_DATE, END_DATE);
  Unkept.Count(file);
  try {
    // NOMER1 is the old number of a building, as of a land property: what the export writes and
    // other readers of the file take it for.
    const std::int32_t id = HeldImot(*entry, r, &CSDImoti::GetImotSgrada);
    const TSDImotCommonData held = r;
    BuildingColumns(r, CONST, VFUNC, ET, ET1, BRPOM, LEGAL);
    r.mestnost = kNoDictionaryEntry;
    file.Fill(semantic::imotCommonColumns(), r).Fill(semantic::imotBuildingColumns(), r);
    KeepUnsaidDays(r, held, BEG_DATE, END_DATE);
    TakeAddress(r, ADDRCODE);
    RememberAddress(id, ADDRCODE);
    if (const std::string number = FromMik(LEGALDOC); !number.empty()) LegalisingDocNumbers[id] = number;
    TargetCadaster->Imoti().EditImotSgrada(id, r, false);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD4Import::PutAPARTS(const std::string& IDENT, const std::string& REM, int PREDN, int VIDS,
                            const std::string& PARTIDA, int ADDRCODE, const std::string& ADDRET,
                            const std::string& ADDRAP, double PLDOC, int BRET, const std::string& DOPS,
                            TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TSDImotApData r;
  if (!TableIdent(IDENT, r, "APARTS")) return;
  // The floor is a whole number in a text column: any other text is none.
  const mapped_record::FileRow file(MapOf(formatbank::cad4APARTS), IDENT, REM, PREDN, VIDS, PARTIDA, ADDRCODE,
                                    cad4_rules::WholeNumber(FromMik(ADDRET)), ADDRAP, PLDOC, BRET, DOPS, BEG_DATE,
                                    END_DATE);
  Unkept.Count(file);
  try {
    r.eknm = Ekatte;
    const std::int32_t id = EnsureObjectImot(IDENT, r);
    HeldRecord(id, r, &CSDImoti::GetImotAp);
    const TSDImotCommonData held = r;
    file.Fill(semantic::imotCommonColumns(), r).Fill(semantic::imotObjectColumns(), r);
    KeepUnsaidDays(r, held, BEG_DATE, END_DATE);
    r.mestnost = kNoDictionaryEntry;
    TakeAddress(r, ADDRCODE);
    RememberAddress(id, ADDRCODE);
    TargetCadaster->Imoti().EditImotAp(id, r, false);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

// --- nomenclature and addresses --------------------------------------------------------------------

void CCAD4Import::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
                          const std::string& GRAO, TDateTime, TDateTime END_DATE, int) {
  if (!SemanticRows()) return;
  NotKept(END_DATE != formatbank::kNullDate, "ULIC", "END_DATE");
  const OptionalInt ekatte = cad4_rules::WholeNumber(EKATTE);
  ImportUlica(NULIC, TYPE, NAME, ekatte.IsEmpty() ? 0 : ekatte.Value(), GRAO);
}

void CCAD4Import::PutMESTNOSTI(int MESTNOST, const std::string& NAME, TDateTime, TDateTime END_DATE, int) {
  if (!SemanticRows()) return;
  NotKept(END_DATE != formatbank::kNullDate, "MESTNOSTI", "END_DATE");
  Nomenclature.ImportNamed(CSemNomenclature::Named::Mestnost, MESTNOST, NAME, Ekatte);
}

void CCAD4Import::PutIZDATELI(int DOCIZD, const std::string& IME, TDateTime, TDateTime END_DATE, int) {
  if (!SemanticRows()) return;
  NotKept(END_DATE != formatbank::kNullDate, "IZDATELI", "END_DATE");
  Nomenclature.ImportNamed(CSemNomenclature::Named::Izdatel, DOCIZD, IME, Ekatte);
}

void CCAD4Import::PutADDRESS(int ADDRCODE, int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRSUB,
                             const std::string& ADDRBLK, const std::string& ADDRWH, TDateTime, TDateTime END_DATE,
                             int) {
  if (!SemanticRows()) return;
  NotKept(END_DATE != formatbank::kNullDate, "ADDRESS", "END_DATE");
  NotKept(!trimmed(ADDRSUB).empty(), "ADDRESS", "ADDRSUB");
  CAddressData address;
  address.code = ADDRCODE;
  address.postcode = cad4_rules::IntOrZero(PCOD);
  try {
    address.street = GetUlicaId(NULIC, 0);
  } catch (const std::exception& e) {
    SemError(e.what());
  }
  address.number = cad4_rules::AddressNumber(FromMik(ADDRNUM));
  address.block = FromMik(ADDRBLK);
  address.entrance = FromMik(ADDRWH);
  AddressIndex.emplace(ADDRCODE, Addresses.size());
  Addresses.push_back(std::move(address));
  AddressesSeen = true;
}

void CCAD4Import::ApplyAddresses() {
  if (progress_) {
    progress_->SetMessage("Въвеждане на адреси");
    progress_->SetProgress(0);
  }
  if (!TargetCadaster) return;
  if (!AllImotiResolved && !PassAddresses(ImotAddressCodes, false)) return;
  if (!AllPersonsResolved) {
    if (progress_) progress_->SetProgress(0);
    PassAddresses(PersonAddressCodes, true);
  }
}

bool CCAD4Import::PassAddresses(const std::map<std::int32_t, int>& pending, bool owners) {
  if (progress_) progress_->SetInterval(0, static_cast<int>(pending.size()));
  int unwritten = 0;
  bool stopped = false;
  // A property's row is written back whole: a column it holds null stays so.
  CSDImoti& imoti = TargetCadaster->Imoti();
  imoti.KeepNullsOnEdit(true);
  for (auto at = pending.begin(); at != pending.end() && !stopped; ++at) {
    const auto& [id, code] = *at;
    if (const CAddressData* address = FindAddress(code)) {
      // Through the register's columns, as every row of the run: what the address leaves empty stays null.
      try {
        if (owners) {
          TSDPersonData r;
          TargetCadaster->Persons().GetPerson(id, r);
          const std::string settlement = r.eknm;
          GiveAddress(r, *address);
          if (OwnersKeepingSettlement.count(id)) r.eknm = settlement;
          TargetCadaster->Persons().EditPerson(id, r);
        } else {
          NotePropertyPostcode(*address);
          TSDImotCommonData r;
          imoti.GetImotCommon(id, r);
          GiveAddress(r, *address);
          imoti.EditImotCommon(id, r, false);
        }
      } catch (const std::exception&) {
        ++unwritten;
      }
    }
    if (!progress_) continue;
    progress_->IncProgress(1);
    stopped = progress_->IsStopped();
  }
  imoti.KeepNullsOnEdit(false);
  // The pass goes on past a row it cannot write, but says how many kept no address.
  if (unwritten > 0)
    SemError("Адресите на " + std::to_string(unwritten) + (owners ? " собственика" : " имота") + " не бяха записани.",
             kWarningSeverity);
  return !stopped;
}

// --- documents, orders, restrictions, easements ------------------------------------------------------

// The documents and orders of the file's rows, read ahead of the rows that name them: a code of
// this program's file is only its place in that file, so the map's own rows are met by what they say.
class CCAD4Import::RegisterScan : public formatbank::TCAD4Reader {
public:
  explicit RegisterScan(const std::string& fileName) : TCAD4Reader(fileName, nullptr, nullptr) {}

  std::map<int, TSDDocData> Documents;  // by code, the first row of each; the issuer is its file code
  std::map<int, std::pair<TSDCadZapovedData, TSDZapovedData>> Orders;

protected:
  void PutDOCS(int DOCCOD, int DOCVID, const std::string& DOCNOM, TDateTime DOCDATE, const std::string& DOCTOM,
               const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD, TDateTime BEG_DATE, TDateTime END_DATE,
               int) override {
    if (DOCCOD == kMissingInt || Documents.count(DOCCOD)) return;
    TSDDocData record;
    mapped_record::FileRow(MapOf(formatbank::cad4DOCS), DOCCOD, DOCVID, DOCNOM, DOCDATE, DOCTOM, DOCREG, DOCDEL, DOCIZD,
                           BEG_DATE, END_DATE)
        .Fill(semantic::docColumns(), record);
    record.izdatel = DOCIZD;
    Documents.emplace(DOCCOD, std::move(record));
  }
  void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, TDateTime BEG_DATE,
                   TDateTime END_DATE, int) override {
    if (CODZAP == kMissingInt || Orders.count(CODZAP)) return;
    const mapped_record::FileRow file(MapOf(formatbank::cad4ZAPOVEDI), CODZAP, NOMZAP, DATAZAP, IZDATEL, BEG_DATE,
                                      END_DATE);
    auto& [cadastre, regulation] = Orders[CODZAP];
    file.Fill(semantic::zapovedColumns(), cadastre);
    file.Fill(semantic::regZapovedColumns(), regulation);
  }
};

namespace {

// The day of a day number; 0 is none.
long long DayOf(double day) { return static_cast<long long>(std::floor(day)); }

// The code an issuer row is written under; none for a row the dictionary lacks.
int IssuerCode(CSDRechnik& issuers, std::int32_t id) {
  if (id == 0) return kMissingInt;
  try {
    TSDRechnikData entry;
    issuers.GetRechnik(id, entry);
    return entry.code;
  } catch (const ESemanticData&) {
    return kMissingInt;
  }
}

// The ids of a settlement's rows of a table, in id order.
std::vector<std::int32_t> SettlementRows(const std::shared_ptr<db::Database>& database, const char* table, int ekatte) {
  db::Query rows(database,
                 std::string("SELECT ID FROM ") + table + " WHERE EKNM = " + std::to_string(ekatte) + " ORDER BY ID");
  rows.open();
  std::vector<std::int32_t> ids;
  for (bool row = rows.first(); row; row = rows.next()) ids.push_back(static_cast<std::int32_t>(rows.field(0).asInt()));
  return ids;
}

// Takes the first row of `held` that `same` finds the same, so that each of the map's rows is met once.
template <class Row, class Same>
std::int32_t TakeSame(std::vector<std::pair<std::int32_t, Row>>& held, Same same) {
  for (auto at = held.begin(); at != held.end(); ++at)
    if (same(at->second)) {
      const std::int32_t id = at->first;
      held.erase(at);
      return id;
    }
  return 0;
}

// An order of the map and one of the file are the same order by their number, and by their day
// where the map has one: an order of no known day is written dated on the day of the export.
bool SameOrder(const std::string& heldNumber, double heldDay, const std::string& number, double day) {
  return trimmed(heldNumber) == trimmed(number) && (heldDay == 0 || DayOf(heldDay) == DayOf(day));
}

}  // namespace

void CCAD4Import::MeetByContent() {
  bool held = false;
  for (const char* table : {"DOCS", "Zapovedi"})
    held = held || !SettlementRows(TargetCadaster->Database, table, Ekatte).empty();
  if (Regulacia) held = held || !SettlementRows(Regulacia->Database, "DOCS", Ekatte).empty();
  if (!held) return;
  RegisterScan scan(fileName_);
  try {
    scan.Execute();
  } catch (const std::exception&) {
    return;  // the main reading says what is wrong with the file
  }
  MeetDocuments(scan);
  MeetOrders(scan);
}

// Another program's code is its own: of two rows alike the one under the file's code is the row's.
bool CCAD4Import::CodedAs(int code, int held) const { return OwnFile || held == code; }

void CCAD4Import::MeetDocuments(const RegisterScan& scan) {
  // A document is the same by its number, kind, day and issuer, as the export writes them: a
  // document of no kind (0) or of kind 9 goes without day and issuer.
  std::vector<std::pair<std::int32_t, TSDDocData>> documents;
  for (const std::int32_t id : SettlementRows(TargetCadaster->Database, "DOCS", Ekatte)) {
    TSDDocData d;
    TargetCadaster->Docs().GetDoc(id, d);
    const bool plain = d.doctype == 0 || d.doctype == 9;
    d.docdate = plain ? 0 : d.docdate;
    d.izdatel = plain ? kMissingInt : IssuerCode(TargetCadaster->Izdateli(), d.izdatel);
    documents.emplace_back(id, std::move(d));
  }
  for (const auto& [code, file] : scan.Documents) {
    const auto same = [&](const TSDDocData& d) {
      return trimmed(d.docnum) == trimmed(file.docnum) && d.doctype == file.doctype &&
             DayOf(d.docdate) == DayOf(file.docdate) && d.izdatel == file.izdatel;
    };
    std::int32_t id = TakeSame(documents, [&](const TSDDocData& d) { return same(d) && CodedAs(code, d.doccod); });
    if (id == 0) id = TakeSame(documents, same);
    if (id == 0) continue;
    DocIds.Add(code, id);
    MetDocuments.insert(code);
  }
}

void CCAD4Import::MeetOrders(const RegisterScan& scan) {
  std::vector<std::pair<std::int32_t, TSDCadZapovedData>> orders;
  for (const std::int32_t id : SettlementRows(TargetCadaster->Database, "Zapovedi", Ekatte)) {
    TSDCadZapovedData z;
    TargetCadaster->Zapovedi().GetZapoved(id, z);
    orders.emplace_back(id, std::move(z));
  }
  std::vector<std::pair<std::int32_t, TSDZapovedData>> regulationOrders;
  if (Regulacia)
    for (const std::int32_t id : SettlementRows(Regulacia->Database, "DOCS", Ekatte)) {
      TSDZapovedData z;
      Regulacia->Zapovedi().GetZapoved(id, z);
      regulationOrders.emplace_back(id, std::move(z));
    }
  for (const auto& [code, file] : scan.Orders) {
    const auto& [cadastre, regulation] = file;
    const auto sameHere = [&](const TSDCadZapovedData& z) {
      return SameOrder(z.zapnum, z.zapdate, cadastre.zapnum, cadastre.zapdate);
    };
    const auto samePlanned = [&](const TSDZapovedData& z) {
      return SameOrder(z.docnum, z.regdate, regulation.docnum, regulation.regdate);
    };
    TOrderIds ids = {
        TakeSame(orders, [&](const TSDCadZapovedData& z) { return sameHere(z) && CodedAs(code, z.zapcode); }),
        TakeSame(regulationOrders, [&](const TSDZapovedData& z) { return samePlanned(z) && CodedAs(code, z.doccod); })};
    if (ids.cadastre == 0) ids.cadastre = TakeSame(orders, sameHere);
    if (ids.regulation == 0) ids.regulation = TakeSame(regulationOrders, samePlanned);
    if (ids.cadastre == 0 && ids.regulation == 0) continue;
    ZapovedIds.Add(code, ids);
    MetOrders.emplace(code, ids);
  }
}

// The documents and orders the map holds already for the settlement, found once per run.
void CCAD4Import::MatchEarlierCodes() {
  if (CodesMatched) return;
  CodesMatched = true;
  try {
    if (!NewMapMode) MeetByContent();
  } catch (const std::exception& e) {
    SemError(e.what());
  }
  // This program's codes number the rows of the map it wrote: met by code, they would be other rows.
  if (OwnFile) return;
  for (const auto& [code, id] : RowsByCode(TargetCadaster->Database, "DOCS", "DOCCOD", Ekatte))
    if (DocIds.Find(code) == DocIds.EmptyItem()) DocIds.Add(code, id);
  std::unordered_map<int, std::int32_t> regulation;
  if (Regulacia) regulation = RowsByCode(Regulacia->Database, "DOCS", "DOCCOD", Ekatte);
  // An order met by what it says in one register only is the other's row under the file's code.
  for (const auto& [code, id] : RowsByCode(TargetCadaster->Database, "Zapovedi", "ZAPCODE", Ekatte)) {
    const auto other = regulation.find(code);
    const std::int32_t planned = other == regulation.end() ? 0 : other->second;
    if (TOrderIds* known = ZapovedIds.Find(code); known != ZapovedIds.EmptyItem()) {
      if (known->cadastre == 0) known->cadastre = id;
      if (known->regulation == 0) known->regulation = planned;
    } else {
      ZapovedIds.Add(code, {id, planned});
    }
  }
  for (const auto& [code, id] : regulation)
    if (TOrderIds* known = ZapovedIds.Find(code); known == ZapovedIds.EmptyItem())
      ZapovedIds.Add(code, {0, id});
    else if (known->regulation == 0)
      known->regulation = id;
}

std::int32_t CCAD4Import::GetDocId(int code) {
  if (code == kMissingInt || !TargetCadaster) return 0;
  MatchEarlierCodes();
  if (const std::int32_t* known = DocIds.Find(code); known != DocIds.EmptyItem()) return *known;
  TSDDocData record;
  record.eknm = Ekatte;
  record.doccod = code;
  record.docnum = kPlaceholderNumber;
  record.docdate = day_number::Now();
  try {
    const std::int32_t id = TargetCadaster->Docs().AddDoc(record);
    DocIds.Add(code, id);
    return id;
  } catch (const ESemanticData& e) {
    SemError(PlaceholderWarning("документ", code, e.Message()), kWarningSeverity);
    return 0;
  }
}

CCAD4Import::TOrderIds CCAD4Import::OrderIds(int code) {
  if (code == kMissingInt || !TargetCadaster) return {};
  MatchEarlierCodes();
  TOrderIds* known = ZapovedIds.Find(code);
  if (known == ZapovedIds.EmptyItem()) {
    ZapovedIds.Add(code, {});
    known = ZapovedIds.Find(code);
  }
  // An earlier run may have written the order to one database only: the other gets its row now.
  TOrderIds& ids = *known;
  const double now = day_number::Now();
  try {
    if (ids.cadastre == 0) {
      TSDCadZapovedData cadastre;
      cadastre.eknm = Ekatte;
      cadastre.zapcode = code;
      cadastre.zapnum = kPlaceholderNumber;
      cadastre.zapdate = now;
      ids.cadastre = TargetCadaster->Zapovedi().AddZapoved(cadastre);
    }
    if (Regulacia && ids.regulation == 0) {
      TSDZapovedData regulation;
      regulation.eknm = Ekatte;
      regulation.doccod = code;
      regulation.docnum = kPlaceholderNumber;
      regulation.regdate = now;
      ids.regulation = Regulacia->Zapovedi().AddZapoved(regulation);
    }
  } catch (const ESemanticData& e) {
    SemError(PlaceholderWarning("заповед", code, e.Message()), kWarningSeverity);
  }
  return ids;
}

std::int32_t CCAD4Import::GetZapovedId(int code) { return OrderIds(code).cadastre; }

void CCAD4Import::PutDOCS(int DOCCOD, int DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
                          const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD,
                          TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const mapped_record::FileRow file(MapOf(formatbank::cad4DOCS), DOCCOD, DOCVID, DOCNOM, DOCDATE, DOCTOM, DOCREG,
                                    DOCDEL, DOCIZD, BEG_DATE, END_DATE);
  Unkept.Count(file);
  try {
    TSDDocData record;
    file.Fill(semantic::docColumns(), record);
    record.eknm = Ekatte;
    record.doccod = DOCCOD;
    // A file without the day of registration has the document registered on its own date.
    if (BEG_DATE == formatbank::kNullDate) record.regdate = record.docdate;
    record.izdatel = GetIzdatelId(DOCIZD);
    const std::int32_t id = GetDocId(DOCCOD);
    // A document the map had keeps its own code and what the file has no place for.
    if (MetDocuments.count(DOCCOD)) return;
    TargetCadaster->Docs().EditDoc(id, record);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD4Import::PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, TDateTime BEG_DATE,
                              TDateTime END_DATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const mapped_record::FileRow file(MapOf(formatbank::cad4ZAPOVEDI), CODZAP, NOMZAP, DATAZAP, IZDATEL, BEG_DATE,
                                    END_DATE);
  Unkept.Count(file);
  // The register keeps one day of an order, the file's DATAZAP: a beginning of another day is lost.
  if (DayOf(BEG_DATE.value) != 0 && DayOf(BEG_DATE.value) != DayOf(DATAZAP.value))
    Unkept.Count("ZAPOVEDI", "BEG_DATE", "картата пази един ден на заповедта, този от DATAZAP");
  try {
    const std::int32_t issuer = GetIzdatelId(IZDATEL);
    const TOrderIds ids = OrderIds(CODZAP);
    TSDCadZapovedData cadastre;
    file.Fill(semantic::zapovedColumns(), cadastre);
    cadastre.eknm = Ekatte;
    cadastre.zapcode = CODZAP;
    cadastre.izdatel = issuer;
    // An order the map had is left as it is there; a side it lacked gets the file's row.
    const auto met = MetOrders.find(CODZAP);
    const TOrderIds held = met == MetOrders.end() ? TOrderIds{} : met->second;
    if (held.cadastre == 0) TargetCadaster->Zapovedi().EditZapoved(ids.cadastre, cadastre);
    if (!Regulacia || held.regulation != 0) return;
    TSDZapovedData regulation;
    file.Fill(semantic::regZapovedColumns(), regulation);
    regulation.eknm = Ekatte;
    regulation.doccod = CODZAP;
    regulation.izdatel = issuer;
    // A contour's date is its own row's (BEG_DATE), which the file gives apart from its order's.
    Regulacia->Zapovedi().EditZapoved(ids.regulation, regulation, true);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD4Import::PutOGRPIMO(const std::string& IDENT, int TYPE, int DOCCOD, int DOCCOD1, int STATUS,
                             TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  try {
    const std::int32_t imot = EncumberedImot(IDENT);
    if (imot == 0) return;
    const std::int32_t document = GetDocId(DOCCOD);
    const std::int32_t ending = DOCCOD1 != 0 ? GetDocId(DOCCOD1) : 0;
    WriteRestriction(table_records::RestrictionRecord(imot, {TYPE, BEG_DATE, END_DATE, cad4_rules::IntOrNull(STATUS)},
                                                      document, ending));
  } catch (const std::exception& e) {
    SemError(e.what());
  }
}

void CCAD4Import::PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA,
                               double WIDTH, int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const std::int32_t first = EncumberedImot(IDENT1);
  if (first == 0) return;
  AddEasement(first, EncumberedImot(IDENT2), {TYPE, AREA, WIDTH, BEG_DATE, END_DATE}, [&] { return GetDocId(DOCCOD); });
}

void CCAD4Import::PutHISTORY(const std::string& IDENT1, const std::string& IDENT2, int TYPE, TDateTime REGDATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TSDHistoryData r;
  r.imot_id1 = EncumberedImot(IDENT1);
  if (r.imot_id1 == 0) return;
  r.imot_id2 = EncumberedImot(IDENT2);
  if (r.imot_id2 == 0) return;
  try {
    mapped_record::FileRow(MapOf(formatbank::cad4HISTORY), IDENT1, IDENT2, TYPE, REGDATE)
        .Fill(semantic::historyColumns(), r)
        .Fill(semantic::historyDayColumns(), r);
    TargetCadaster->History().AddHistory(r);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD4Import::PutGORIMOTI(const std::string&, const std::string&, int, const std::string&, int, TDateTime,
                              TDateTime, int) {
  TableNotKept("GORIMOTI");
}

void CCAD4Import::PutKATEGORIA(int, int, TDateTime, TDateTime, int) { TableNotKept("KATEGORIA"); }

void CCAD4Import::PutIMOTKATEG(const std::string&, int, int, double, TDateTime, TDateTime, int) {
  TableNotKept("IMOTKATEG");
}
