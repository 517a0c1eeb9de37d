#include "app/core/import/pad4_import.h"

#include <exception>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/exchange/column_maps.h"
#include "app/core/import/import_run.h"
#include "app/core/import/mapped_record.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/pad/pad_columns.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "formatbank/pad4_tables.h"
#include "formkit/progress_mngr_base.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "utils/missing_values.h"

namespace {

constexpr int kWarningSeverity = 1, kErrorSeverity = 2;
constexpr std::int64_t kNoReference = kMissingInt;
constexpr const char* kTableNames[] = {"IZDATELI", "ULIC", "ADDRESS", "IMOTI", "SGRADI", "APARTS", "PERSONS"};
constexpr int kImotOwners = 0, kApartOwners = 1;
// An owner pair needs both of its rows: an empty reference is no key.
constexpr const char* kNoImotOwner = "Редът на собственост няма имот или собственик.";
constexpr const char* kNoApartOwner = "Редът на собственост няма апартамент или собственик.";

// The map of a table of the file.
const column_maps::TableMap& MapOf(formatbank::Pad4Table table) {
  return mapped_record::TableAt(column_maps::Pad4Map(), formatbank::Pad4Tables(), table);
}

// CODE: the low 32 bits of the file's identifier.
std::int32_t Code(std::int64_t id) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(id & 0xFFFFFFFF)); }

pad::OptionalInt RefOrNull(const std::optional<std::int32_t>& ref) {
  return ref ? pad::OptionalInt(*ref) : pad::OptionalInt();
}

}  // namespace

CPAD4Import::CPAD4Import(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                         CMapDocument* document)
    : TPAD4Reader(file, progress, errors), Errors(errors), Document(document) {
  Document->GetLayer(kCadastreLid, true);
  auto* cadastre = Document->RegisterOf<CSDCadaster>(kCadastreLid);
  if (!cadastre) throw ESemanticData("Няма слой \"Кадастър действителен\"");
  Pad = cadastre->GetPad();
  if (!Pad) {
    cadastre->CreatePadDatabase();
    Pad = cadastre->GetPad();
  }
  if (!Pad) throw ESemanticData("Грешка при създаване на PAD база данни");
  Ekatte = Document->EKNM;
  Database = Pad->Database;
  LoadEarlier();
  // Every row of the file, or none of them.
  Database->begin();
  InTransaction = true;
}

CPAD4Import::~CPAD4Import() { Rollback(); }

void CPAD4Import::Rollback() noexcept {
  if (!InTransaction) return;
  InTransaction = false;
  try {
    Database->rollback();
  } catch (...) {
    // The connection's end undoes what the rollback could not.
  }
}

void CPAD4Import::PostProcess() {
  if (!InTransaction) return;
  if (progress_ && progress_->IsStopped()) return Rollback();
  Database->commit();
  InTransaction = false;
  for (const std::string& cut : CutTextLines(Cut))
    if (Errors) Errors->AddSemError(CurrentLine(), CurrentColumn(), 0, cut, kWarningSeverity);
}

// The rows an earlier import left, so that this one rewrites them instead of adding them again.
void CPAD4Import::LoadEarlier() {
  for (int t = 0; t < kTables; ++t) {
    db::Query rows(Database,
                   std::string("SELECT ID, CODE FROM ") + kTableNames[t] + " WHERE CODE IS NOT NULL ORDER BY ID");
    rows.open();
    for (bool row = rows.first(); row; row = rows.next())
      Maps[t].earlier[static_cast<std::int32_t>(rows.field(1).asInt())].push_back(
          static_cast<std::int32_t>(rows.field(0).asInt()));
  }
  const char* owners[] = {"SELECT IMOT_ID, PERSON_ID FROM IM_OWN", "SELECT APART_ID, PERSON_ID FROM AP_OWN"};
  for (int o = 0; o < 2; ++o) {
    db::Query rows(Database, owners[o]);
    rows.open();
    for (bool row = rows.first(); row; row = rows.next())
      EarlierOwners[o].emplace(static_cast<std::int32_t>(rows.field(0).asInt()),
                               static_cast<std::int32_t>(rows.field(1).asInt()));
  }
}

std::optional<std::int32_t> CPAD4Import::Known(Table table, std::int64_t id) {
  IdMap& map = Maps[table];
  if (const auto found = map.ids.find(id); found != map.ids.end()) return found->second;
  const auto earlier = map.earlier.find(Code(id));
  if (earlier == map.earlier.end() || earlier->second.empty()) return std::nullopt;
  const std::int32_t row = earlier->second.front();
  earlier->second.pop_front();
  map.ids.emplace(id, row);
  return row;
}

template <class Record, class Rows>
CPAD4Import::Reference CPAD4Import::Resolve(Table table, std::int64_t id, Record placeholder, Rows& rows,
                                            std::int32_t (Rows::*add)(const Record&)) {
  if (id == kNoReference) return std::nullopt;
  if (const auto known = Known(table, id)) return known;
  placeholder.CODE = Code(id);
  const std::int32_t row = (rows.*add)(placeholder);
  Maps[table].ids.emplace(id, row);
  return row;
}

template <class Add, class Edit>
void CPAD4Import::Write(Table table, std::int64_t id, Add&& add, Edit&& edit) {
  if (const auto known = Known(table, id)) return edit(*known);
  Maps[table].ids.emplace(id, add());
}

template <class Body>
void CPAD4Import::Row(Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    if (Errors) Errors->AddTableError(CurrentLine(), CurrentTable(), e.what(), kErrorSeverity);
  }
}

template <class Add>
void CPAD4Import::Owner(int kind, std::int32_t owned, std::int32_t person, Add&& add) {
  const std::pair<std::int32_t, std::int32_t> pair{owned, person};
  if (EarlierOwners[kind].count(pair) && !NewOwners[kind].count(pair)) return;
  add();
  NewOwners[kind].insert(pair);
}

// --- the resolvers: placeholders for rows referred to before their own ---------------------------------

CPAD4Import::Reference CPAD4Import::Izdatel(std::int64_t id) {
  if (id == 0) return std::nullopt;
  TSDPadIzdatelData placeholder;
  placeholder.NAME = "---";
  return Resolve(kIzdateli, id, placeholder, Pad->Izdateli, &CSDPadIzdateli::AddIzdatel);
}

CPAD4Import::Reference CPAD4Import::Ulica(std::int64_t id) {
  TSDPadUlicaData placeholder;
  placeholder.NAME = "---";
  placeholder.EKATTE = std::to_string(Ekatte);
  return Resolve(kUlici, id, placeholder, Pad->Ulici, &CSDPadUlici::AddUlica);
}

CPAD4Import::Reference CPAD4Import::Address(std::int64_t id) {
  TSDPadAddressData placeholder;
  placeholder.ADDRNUM = "---";
  return Resolve(kAddresses, id, placeholder, Pad->Addresses, &CSDPadAddresses::AddAddress);
}

CPAD4Import::Reference CPAD4Import::Imot(std::int64_t id) {
  return Resolve(kImoti, id, TSDPadImotData{}, Pad->Imoti, &CSDPadImoti::AddImot);
}

CPAD4Import::Reference CPAD4Import::Sgrada(std::int64_t id) {
  // The table requires a number, which only the building's own row gives: 0 until it comes.
  TSDPadSgradaData placeholder;
  placeholder.NOMER = 0;
  return Resolve(kSgradi, id, placeholder, Pad->Sgradi, &CSDPadSgradi::AddSgrada);
}

CPAD4Import::Reference CPAD4Import::Apart(std::int64_t id) {
  return Resolve(kAparts, id, TSDPadApartData{}, Pad->Aparts, &CSDPadAparts::AddApart);
}

CPAD4Import::Reference CPAD4Import::Person(std::int64_t id) {
  TSDPadPersonData placeholder;
  placeholder.EGNBSTAT = "---";
  return Resolve(kPersons, id, placeholder, Pad->Persons, &CSDPadPersons::AddPerson);
}

// --- the rows ----------------------------------------------------------------------------------------------

void CPAD4Import::PutEKATTE(int code) {
  if (code != kMissingInt) Ekatte = code;
}

void CPAD4Import::PutIZDATELI(std::int64_t ID, const std::string& IME, int) {
  TSDPadIzdatelData r;
  r.CODE = Code(ID);
  mapped_record::FileRow(MapOf(formatbank::padIZDATELI), ID, IME).Fill(semantic::padIzdatelColumns(), r);
  if (r.NAME.find_first_not_of(' ') == std::string::npos) {
    if (Errors) Errors->AddTableError(CurrentLine(), CurrentTable(), "Празно име на издател.", kErrorSeverity);
    return;
  }
  Row([&] {
    Write(
        kIzdateli, ID, [&] { return Pad->Izdateli.AddIzdatel(r); },
        [&](std::int32_t row) { Pad->Izdateli.EditIzdatel(row, r); });
  });
}

void CPAD4Import::PutULICI(std::int64_t ID, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
                           const std::string& GRAO, int) {
  TSDPadUlicaData r;
  r.CODE = Code(ID);
  mapped_record::FileRow(MapOf(formatbank::padULIC), ID, TYPE, NAME, EKATTE, GRAO).Fill(semantic::padUlicaColumns(), r);
  Row([&] {
    Write(
        kUlici, ID, [&] { return Pad->Ulici.AddUlica(r); }, [&](std::int32_t row) { Pad->Ulici.EditUlica(row, r); });
  });
}

void CPAD4Import::PutADRESS(std::int64_t ID, std::int64_t NULIC, const std::string& ADDRNUM, const std::string& ADDRWH,
                            const std::string& MAHALA, int) {
  TSDPadAddressData r;
  r.CODE = Code(ID);
  mapped_record::FileRow(MapOf(formatbank::padADDRESS), ID, NULIC, ADDRNUM, ADDRWH, MAHALA)
      .Fill(semantic::padAddressColumns(), r);
  Row([&] {
    r.ULIC_ID = RefOrNull(Ulica(NULIC));
    Write(
        kAddresses, ID, [&] { return Pad->Addresses.AddAddress(r); },
        [&](std::int32_t row) { Pad->Addresses.EditAddress(row, r); });
  });
}

void CPAD4Import::PutIMOTI(std::int64_t ID, int VID, const std::string& NOMER1, const std::string& KVARTAL,
                           const std::string& PARCEL, int GODCAD, int GODREG, double DOCAREA,
                           const std::string& DOCTYPE, const std::string& DOCNO, const TDateTime& DOCDATE,
                           std::int64_t DOCIZD, std::int64_t ADDRCODE, const std::string& ADDRALL, int) {
  TSDPadImotData r;
  r.CODE = Code(ID);
  mapped_record::FileRow(MapOf(formatbank::padIMOTI), ID, VID, NOMER1, KVARTAL, PARCEL, GODCAD, GODREG, DOCAREA,
                         DOCTYPE, DOCNO, DOCDATE, DOCIZD, ADDRCODE, ADDRALL)
      .Fill(semantic::padImotColumns(), r);
  Row([&] {
    r.DOCIZD_ID = RefOrNull(Izdatel(DOCIZD));
    r.ADDRESS_ID = RefOrNull(Address(ADDRCODE));
    Write(
        kImoti, ID, [&] { return Pad->Imoti.AddImot(r); }, [&](std::int32_t row) { Pad->Imoti.EditImot(row, r); });
  });
}

void CPAD4Import::PutSGRADI(std::int64_t ID, std::int64_t IMOT, int NOMER, int ET, int ET1, int) {
  TSDPadSgradaData r;
  r.CODE = Code(ID);
  mapped_record::FileRow(MapOf(formatbank::padSGRADI), ID, IMOT, NOMER, ET, ET1).Fill(semantic::padSgradaColumns(), r);
  Row([&] {
    r.IMOT_ID = RefOrNull(Imot(IMOT));
    Write(
        kSgradi, ID, [&] { return Pad->Sgradi.AddSgrada(r); },
        [&](std::int32_t row) { Pad->Sgradi.EditSgrada(row, r); });
  });
}

void CPAD4Import::PutAPARTS(std::int64_t ID, std::int64_t SGRADA, int NOMER, const std::string& VID,
                            const std::string& PREDN, int CONSTR, int GODINA, int VIDS, double DOCAREA,
                            const std::string& DOPS, const std::string& ADDRET, const std::string& ADDRAP, int) {
  TSDPadApartData r;
  r.CODE = Code(ID);
  mapped_record::FileRow(MapOf(formatbank::padAPARTS), ID, SGRADA, NOMER, VID, PREDN, CONSTR, GODINA, VIDS, DOCAREA,
                         DOPS, ADDRET, ADDRAP)
      .Fill(semantic::padApartColumns(), r);
  Row([&] {
    r.SGRADA_ID = RefOrNull(Sgrada(SGRADA));
    Write(
        kAparts, ID, [&] { return Pad->Aparts.AddApart(r); }, [&](std::int32_t row) { Pad->Aparts.EditApart(row, r); });
  });
}

void CPAD4Import::PutPERSONS(std::int64_t ID, const std::string& EGNBSTAT, int SUBTYPE, const std::string& NAME,
                             const std::string& NSTATE, std::int64_t ADDRCODE, const std::string& ADDRET,
                             const std::string& ADDRAP, const std::string& ADDRALL, int) {
  TSDPadPersonData r;
  r.CODE = Code(ID);
  mapped_record::FileRow(MapOf(formatbank::padPERSONS), ID, EGNBSTAT, SUBTYPE, NAME, NSTATE, ADDRCODE, ADDRET, ADDRAP,
                         ADDRALL)
      .Fill(semantic::padPersonColumns(), r);
  Row([&] {
    r.ADDR_ID = RefOrNull(Address(ADDRCODE));
    Write(
        kPersons, ID, [&] { return Pad->Persons.AddPerson(r); },
        [&](std::int32_t row) { Pad->Persons.EditPerson(row, r); });
  });
}

void CPAD4Import::PutIM_OWN(std::int64_t IMOT, std::int64_t PERSON, int DOCID1, double DOCID2,
                            const TDateTime& BEG_DATE, int) {
  TSDPadImOwnerData r;
  mapped_record::FileRow(MapOf(formatbank::padIM_OWN), IMOT, PERSON, DOCID1, DOCID2, BEG_DATE)
      .Fill(semantic::padImOwnerColumns(), r);
  Row([&] {
    const Reference imot = Imot(IMOT), person = Person(PERSON);
    if (!imot || !person) throw ESemanticData(kNoImotOwner);
    r.IMOT_ID = *imot;
    r.PERSON_ID = *person;
    Owner(kImotOwners, r.IMOT_ID, r.PERSON_ID, [&] { Pad->ImOwners.AddOwner(r); });
  });
}

void CPAD4Import::PutAP_OWN(std::int64_t APART, std::int64_t PERSON, int DOCID1, double DOCID2, int) {
  TSDPadApOwnerData r;
  mapped_record::FileRow(MapOf(formatbank::padAP_OWN), APART, PERSON, DOCID1, DOCID2)
      .Fill(semantic::padApOwnerColumns(), r);
  Row([&] {
    const Reference apart = Apart(APART), person = Person(PERSON);
    if (!apart || !person) throw ESemanticData(kNoApartOwner);
    r.APART_ID = *apart;
    r.PERSON_ID = *person;
    Owner(kApartOwners, r.APART_ID, r.PERSON_ID, [&] { Pad->ApOwners.AddOwner(r); });
  });
}
