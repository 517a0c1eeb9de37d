#include "app/core/import/cad_numbered_import.h"

#include "app/core/import/cad4_import_rules.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "formatbank/cad_document_kind.h"
#include "formatbank/date_time.h"
#include "layerstore/day_number.h"
#include "utils/missing_values.h"

namespace {

int DocumentKind(int nvidd) { return formatbank::RegisterDocumentKind(cad4_rules::IntOrZero(nvidd)); }

// The cadastral number of a packed property number, as the user reads it.
std::string NumberText(std::int64_t packed) {
  TSDImotBaseData number;
  if (!ImotNumber::SplitImotNumber(packed, number.identm, number.identi, number.identn)) return std::to_string(packed);
  return ImotNumber::ImotNumberToStr(number);
}

}  // namespace

template <class TReader>
bool CCadNumberedImport<TReader>::ParseIdent(const std::string& text, std::int32_t& district, std::int32_t& property,
                                             std::int32_t& building, std::int32_t& object) const {
  const OptionalInt packed = cad4_rules::WholeNumber(text);
  object = 0;
  return !packed.IsEmpty() && ImotNumber::SplitImotNumber(packed.Value(), district, property, building);
}

template <class TReader>
std::int32_t CCadNumberedImport<TReader>::EnsureImot(TImotLookupData& entry, std::int64_t number) {
  TSDImotCommonData record;
  record.eknm = this->Ekatte;
  if (entry.ID == 0 && !ImotNumber::SplitImotNumber(number, record.identm, record.identi, record.identn))
    throw ESemanticData("Невалиден номер на имот: " + std::to_string(number));
  return Base::EnsureImot(entry, record);
}

template <class TReader>
void CCadNumberedImport<TReader>::WriteImot(TImotLookupData& entry, const ImotRow& row) {
  try {
    const std::int32_t id = EnsureImot(entry, row.ident);
    CSDImoti& imoti = this->TargetCadaster->Imoti();
    TSDImotPozemlenData record;
    imoti.GetImotCommon(id, record);
    const bool land = ImotNumber::GetImotKind(record) == ImotNumber::kLand;
    if (land) imoti.GetImotPozemlen(id, record);
    // Only what the file carries is replaced: block, entrance, comment, dates and the rest stay.
    record.mestnost = DictionaryEntry(row.mestnost);
    record.ulic = DictionaryEntry(this->GetUlicaId(row.nulic, 0));
    record.addrnum = cad4_rules::AddressNumber(row.addrnum);
    if (row.oldident) record.oldident = *row.oldident;
    if (land) {
      record.vidt = cad4_rules::IntOrZero(row.vidt);
      record.ntp = cad4_rules::IntOrZero(row.ntp);
      imoti.EditImotPozemlen(id, record, false);
    } else {
      // A building's row has no land classifications.
      using mapped_record::kLandOnly;
      if (row.vidt != 0 && row.vidt != kMissingInt) Unkept.Count("IMOTI", "VIDT", kLandOnly);
      if (row.ntp != 0 && row.ntp != kMissingInt) Unkept.Count("IMOTI", "NTP", kLandOnly);
      imoti.EditImotCommon(id, record, false);
    }
  } catch (const ESemanticData& e) {
    this->SemError(e.Message());
  }
}

template <class TReader>
void CCadNumberedImport<TReader>::FinishTables() {
  for (const auto& [table, line] : Unkept.Said()) this->TableError(table, line, Base::kWarningSeverity);
}

template <class TReader>
void CCadNumberedImport<TReader>::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int) {
  if (this->SemanticRows()) this->ImportUlica(NULIC, TYPE, NAME, 0, std::string());
}

template <class TReader>
void CCadNumberedImport<TReader>::PutSGRADI(int ident, int constr, int func, TDateTime god, int et, int et1, int) {
  if (!this->SemanticRows() || !this->TargetCadaster) return;
  try {
    TImotLookupData* entry = this->ImotByNumber.Find(ident);
    if (entry == decltype(this->ImotByNumber)::EmptyItem() || entry->Info == 0)
      return this->SemError("Няма графична информация за имота.");
    const std::int32_t id = EnsureImot(*entry, ident);
    TSDImotSgradaData record;
    this->TargetCadaster->Imoti().GetImotSgrada(id, record);
    record.constr = cad4_rules::IntOrZero(constr);
    record.func = cad4_rules::IntOrZero(func);
    record.et = cad4_rules::IntOrZero(et);
    record.et1 = cad4_rules::IntOrZero(et1);
    // The register keeps the date the file gives, its day and month with its year.
    record.god = god == formatbank::kNullDate ? 0 : god.value;
    this->TargetCadaster->Imoti().EditImotSgrada(id, record, false);
  } catch (const ESemanticData& e) {
    this->SemError(e.Message());
  }
}

template <class TReader>
typename CCadNumberedImport<TReader>::ImotRow CCadNumberedImport<TReader>::ImotColumns(int IDENT, int VIDT, int NTP,
                                                                                       int NULIC,
                                                                                       const std::string& ADDRNUM) {
  ImotRow row;
  row.ident = IDENT;
  row.vidt = VIDT;
  row.ntp = NTP;
  row.nulic = NULIC;
  row.addrnum = cad4_rules::FromMik(ADDRNUM);
  return row;
}

template <class TReader>
typename CCadNumberedImport<TReader>::OwnershipRow CCadNumberedImport<TReader>::OwnershipColumns(
    int IDENT, int NOBEKT, int NVIDD, const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, int DOCID2,
    const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL) {
  OwnershipRow row;
  row.ident = IDENT;
  row.nobekt = NOBEKT;
  row.document = {.type = DocumentKind(NVIDD),
                  .number = DOCNOM,
                  .volume = DOCTOM,
                  .registry = DOCREG,
                  .caseFile = DOCDEL,
                  .date = DOCDATE,
                  .registered = {day_number::Today()}};
  row.docid1 = DOCID1;
  row.docid2 = DOCID2;
  return row;
}

// The self-contained object a right with an object number goes to; the property itself when the
// number names none. `dropped` when the object can be neither made nor found.
template <class TReader>
std::int32_t CCadNumberedImport<TReader>::ObjectOf(std::int32_t imot, const OwnershipRow& row, bool& dropped) {
  if (row.nobekt == 0 || row.nobekt == kMissingInt) return imot;
  CSDImoti& imoti = this->TargetCadaster->Imoti();
  TSDImotCommonData building;
  imoti.GetImotCommon(imot, building);
  if (building.identn == 0 && !row.objectOnAnyProperty) return imot;
  TSDImotApData object = cad4_rules::ObjectOfBuilding(building, row.nobekt);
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
    this->SemError("Грешка при търсене на самост. обект.");
  } catch (const ESemanticData& e) {
    this->SemError(e.Message());
  }
  dropped = true;
  return 0;
}

template <class TReader>
void CCadNumberedImport<TReader>::WriteOwnership(const OwnershipRow& row) {
  try {
    TImotLookupData* entry = this->Entry(row.ident, "Няма графични данни за имота.", "Няма графични данни за имота.");
    if (!entry) return;
    bool dropped = false;
    const std::int32_t imot = ObjectOf(EnsureImot(*entry, row.ident), row, dropped);
    if (dropped) return;
    TSDPravoData right;
    right.imot_id = static_cast<std::uint32_t>(imot);
    right.regdoc = this->DocumentOf(table_records::DocumentRecord(this->Ekatte, row.document));
    right.person_id = this->GetPersonId(row.person);
    right.regdate = row.document.date.value;
    right.enddoc = 0;
    right.chpart = cad4_rules::IntOrNull(row.docid1);
    right.znpart = row.docid2 == kMissingInt ? OptionalDouble() : OptionalDouble(row.docid2);
    right.docarea = row.docarea;
    right.pravotype = 1;
    right.vids = cad4_rules::IntOrZero(row.vids);
    right.comment = row.comment;
    this->AddRight(right, row.person, NumberText(row.ident));
  } catch (const std::exception& e) {
    this->SemError(e.what());
  }
}

template class CCadTableImport<formatbank::TCAD2Reader>;
template class CCadNumberedImport<formatbank::TCAD2Reader>;
template class CCadTableImport<formatbank::TCAD1Reader>;
template class CCadNumberedImport<formatbank::TCAD1Reader>;
