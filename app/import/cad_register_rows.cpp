#include "app/import/cad_register_rows.h"

#include "app/import/cad4_import_rules.h"
#include "app/import/common_import.h"
#include "app/semantic/imot_number.h"
#include "app/semantic/sd_cadaster.h"
#include "formatbank/date_time.h"
#include "layerstore/day_number.h"

namespace {

constexpr int kWarning = 1, kError = 2;
// Document kinds 21 to 85 of the file are the register's 11 to 75.
constexpr int kFirstShiftedKind = 21, kLastShiftedKind = 85, kKindShift = 10;

std::int32_t DictionaryEntry(std::int32_t id) { return id != 0 ? id : kNoDictionaryEntry; }

int DocumentKind(int nvidd) {
  const int kind = cad4_rules::IntOrZero(nvidd);
  return kind >= kFirstShiftedKind && kind <= kLastShiftedKind ? kind - kKindShift : kind;
}

double YearOf(formatbank::TDateTime date) {
  if (date == formatbank::kNullDate) return 0;
  return cad4_rules::YearDate(formatbank::DecodeDateTime(date).year);
}

}  // namespace

CCadRegisterRows::CCadRegisterRows(CSDCadaster* target, Lookup& lookup, const int& ekatte,
                                   CSemNomenclature& nomenclature, Report report)
    : target_(target), lookup_(lookup), ekatte_(ekatte), nomenclature_(nomenclature), report_(std::move(report)) {}

void CCadRegisterRows::Error(const std::string& text) const { report_(text, kError); }

TImotLookupData* CCadRegisterRows::Entry(std::int64_t number, const char* noGraphics, const char* badGraphics) {
  TImotLookupData* entry = lookup_.Find(number);
  if (entry == Lookup::EmptyItem()) {
    Error(noGraphics);
    return nullptr;
  }
  if (entry->Info == 0) {
    Error(badGraphics);
    return nullptr;
  }
  return entry;
}

std::int32_t CCadRegisterRows::EnsureImot(TImotLookupData& entry, std::int64_t number) {
  if (entry.ID != 0) return entry.ID;
  TSDImotCommonData record;
  record.eknm = ekatte_;
  if (!ImotNumber::SplitImotNumber(number, record.identm, record.identi, record.identn))
    throw ESemanticData("Невалиден номер на имот: " + std::to_string(number));
  entry.ID = target_->Imoti().AddImot(record, entry.Info);
  return entry.ID;
}

void CCadRegisterRows::WriteImot(TImotLookupData& entry, const ImotRow& row) {
  try {
    const std::int32_t id = EnsureImot(entry, row.ident);
    CSDImoti& imoti = target_->Imoti();
    TSDImotPozemlenData record;
    imoti.GetImotCommon(id, record);
    const bool land = ImotNumber::GetImotKind(record) == ImotNumber::kLand;
    if (land) imoti.GetImotPozemlen(id, record);
    // Only what the file carries is replaced: block, entrance, comment, dates and the rest stay.
    record.mestnost = DictionaryEntry(row.mestnost);
    record.ulic = DictionaryEntry(nomenclature_.GetUlicaId(row.nulic, ekatte_));
    record.addrnum = cad4_rules::AddressNumber(row.addrnum);
    if (row.oldident) record.oldident = *row.oldident;
    if (land) {
      record.vidt = cad4_rules::IntOrZero(row.vidt);
      record.ntp = cad4_rules::IntOrZero(row.ntp);
      imoti.EditImotPozemlen(id, record, false);
    } else {
      imoti.EditImotCommon(id, record, false);
    }
  } catch (const ESemanticData& e) {
    Error(e.Message());
  }
}

void CCadRegisterRows::PutSgrada(int ident, int constr, int func, formatbank::TDateTime god, int et, int et1) {
  try {
    TImotLookupData* entry = lookup_.Find(ident);
    if (entry == Lookup::EmptyItem() || entry->Info == 0) return Error("Няма графична информация за имота.");
    const std::int32_t id = EnsureImot(*entry, ident);
    TSDImotSgradaData record;
    target_->Imoti().GetImotSgrada(id, record);
    record.constr = cad4_rules::IntOrZero(constr);
    record.func = cad4_rules::IntOrZero(func);
    record.et = cad4_rules::IntOrZero(et);
    record.et1 = cad4_rules::IntOrZero(et1);
    record.god = YearOf(god);
    target_->Imoti().EditImotSgrada(id, record, false);
  } catch (const ESemanticData& e) {
    Error(e.Message());
  }
}

void CCadRegisterRows::PutPerson(const PersonRow& row) {
  const int addeknm = row.addeknm == kMissingInt ? 0 : row.addeknm;
  TSDPersonData record;
  record.person = row.person;
  record.subtype = cad4_rules::IntOrZero(row.subtype);
  record.name = row.name;
  record.country = "BG";
  record.eknm = std::to_string(addeknm);
  record.zip = cad4_rules::IntOrZero(row.pcod);
  record.addrnum = row.addrnum;
  record.addrblok = row.addrblok;
  record.addrvhod = row.addrvhod;
  const OptionalInt floor = cad4_rules::WholeNumber(row.addret);
  record.addret = floor.IsEmpty() ? 0 : floor.Value();
  record.addrap = row.addrap;
  record.dead = row.dead;
  try {
    record.ulic = DictionaryEntry(nomenclature_.GetUlicaId(row.nulic, addeknm != 0 ? addeknm : ekatte_));
    target_->Persons().EditPerson(nomenclature_.GetPersonId(row.key), record);
  } catch (const ESemanticData& e) {
    Error(e.Message());
  }
}

// The self-contained object a right with an object number goes to; the property itself when the
// number names none. `dropped` when the object can be neither made nor found.
std::int32_t CCadRegisterRows::ObjectOf(std::int32_t imot, const OwnershipRow& row, bool& dropped) {
  if (row.nobekt == 0 || row.nobekt == kMissingInt) return imot;
  CSDImoti& imoti = target_->Imoti();
  TSDImotApData object;
  imoti.GetImotCommon(imot, object);
  if (object.identn == 0 && !row.objectOnAnyProperty) return imot;
  object.identa = row.nobekt;
  object.grarea = 0;
  object.prednaz = 0;
  object.bret = 0;
  try {
    const std::int32_t id = imoti.AddImot(object, 0);
    imoti.EditImotAp(id, object, false);
    return id;
  } catch (const ESDImotKeyViolation&) {
    std::int32_t id = 0;
    if (imoti.FindImotByNumber(object, id) && id > 0) return id;
    Error("Грешка при търсене на самост. обект.");
  } catch (const ESemanticData& e) {
    Error(e.Message());
  }
  dropped = true;
  return 0;
}

void CCadRegisterRows::PutOwnership(const OwnershipRow& row) {
  try {
    TImotLookupData* entry = Entry(row.ident, "Няма графични данни за имота.", "Няма графични данни за имота.");
    if (!entry) return;
    bool dropped = false;
    const std::int32_t imot = ObjectOf(EnsureImot(*entry, row.ident), row, dropped);
    if (dropped) return;
    TSDDocData document;
    document.eknm = ekatte_;
    document.doctype = DocumentKind(row.nvidd);
    document.docnum = row.docnom;
    document.docdate = row.docdate.value;
    document.doctom = row.doctom;
    document.docdelo = row.docdel;
    document.docreg = row.docreg;
    document.regdate = day_number::Today();
    TSDPravoData right;
    right.imot_id = static_cast<std::uint32_t>(imot);
    right.regdoc = target_->Docs().AddDoc(document);
    right.person_id = nomenclature_.GetPersonId(row.person);
    right.regdate = row.docdate.value;
    right.enddoc = 0;
    right.chpart = cad4_rules::IntOrNull(row.docid1);
    right.znpart = row.docid2 == kMissingInt ? OptionalDouble() : OptionalDouble(row.docid2);
    right.docarea = row.docarea;
    right.pravotype = 1;
    right.vids = cad4_rules::IntOrZero(row.vids);
    std::uint8_t tested = CSDPrava::kNoOverlap;
    target_->Prava().AddPravo(right, CSDPrava::Accept(CSDPrava::kCoOwnership) | CSDPrava::Accept(CSDPrava::kConflict),
                              &tested);
    // Kept, as the register of the file has it, but not without a word.
    if (tested == CSDPrava::kConflict)
      report_("Правото на собственик " + row.person + " върху имот " + std::to_string(row.ident) +
                  " е в конфликт с вече съществуващи права.",
              kWarning);
  } catch (const std::exception& e) {
    Error(e.what());
  }
}
