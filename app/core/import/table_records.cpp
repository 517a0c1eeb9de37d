#include "app/core/import/table_records.h"

#include <algorithm>

#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/import_rules.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "layerstore/day_number.h"
#include "platform/db/query.h"

namespace table_records {

using cad4_rules::FromMik;

TSDPersonData OwnerRecord(const OwnerColumns& row) {
  TSDPersonData record;
  record.person = row.numberAsDecimalText ? row.person : FromMik(row.person);
  record.subtype = cad4_rules::IntOrZero(row.subtype);
  record.name = FromMik(row.name);
  record.country = FromMik(row.country);
  if (row.address) {
    record.eknm = SettlementText(row.address->ekatte);
    record.zip = cad4_rules::IntOrZero(row.address->postcode);
    record.addrnum = FromMik(row.address->number);
    record.addrblok = FromMik(row.address->block);
    record.addrvhod = FromMik(row.address->entrance);
  }
  record.addret = Floor(row.floor);
  record.addrap = FromMik(row.flat);
  record.fulladdr = FromMik(row.fullAddress);
  record.dead = row.dead;
  return record;
}

std::int32_t Floor(const std::string& text) {
  const OptionalInt floor = cad4_rules::WholeNumber(FromMik(text));
  return floor.IsEmpty() ? 0 : floor.Value();
}

std::string SettlementText(int ekatte) {
  return ekatte == kMissingInt || ekatte == 0 ? std::string() : std::to_string(ekatte);
}

std::string OwnerKey(const OwnerColumns& row) {
  return row.numberAsDecimalText ? import_rules::TrimmedIdent(row.person) : FromMik(row.person);
}

std::string Representative(const OwnerColumns& row) {
  std::string converted = FromMik(row.representative);
  return import_rules::TrimmedIdent(converted).empty() ? std::string() : converted;
}

TSDDocData DocumentRecord(int ekatte, const DocumentColumns& row) {
  TSDDocData record;
  record.eknm = ekatte;
  record.doccod = row.code;
  record.doctype = row.type;
  record.docnum = FromMik(row.number);
  record.docdate = row.date.value;
  record.doctom = FromMik(row.volume);
  record.docdelo = FromMik(row.caseFile);
  record.docreg = FromMik(row.registry);
  record.regdate = row.registered.value;
  record.izdatel = row.issuer;
  record.comment = FromMik(row.comment);
  return record;
}

namespace {

// Two values of a column agree when they are equal or one is empty.
template <class T>
bool Agree(const T& a, const T& b) {
  return a == b || a == T{} || b == T{};
}

// Fills an empty column from the other record; true when it did.
template <class T>
bool Fill(T& into, const T& from) {
  if (!(into == T{}) || from == T{}) return false;
  into = from;
  return true;
}

// The files write a kind of 85 as they write 75, and read both as 75.
bool AgreeKind(std::int32_t a, std::int32_t b) {
  constexpr std::int32_t kHighest = 85, kAsRead = 75;
  return Agree(a, b) || (std::min(a, b) == kAsRead && std::max(a, b) == kHighest);
}

// The files these documents come from carry no code: a row's 0 is none, not the code 0.
bool SameDocument(const TSDDocData& a, const TSDDocData& b) {
  return a.eknm == b.eknm && a.docnum == b.docnum && Agree(a.doccod, b.doccod) && Agree(a.docdate, b.docdate) &&
         AgreeKind(a.doctype, b.doctype) && Agree(a.izdatel, b.izdatel) && Agree(a.doctom, b.doctom) &&
         Agree(a.docdelo, b.docdelo) && Agree(a.docreg, b.docreg) && Agree(a.docbook, b.docbook) &&
         Agree(a.comment, b.comment);
}

// Fills every empty column of `into` that `from` carries; true when one changed.
bool Complete(TSDDocData& into, const TSDDocData& from) {
  bool changed = false;
  changed |= Fill(into.docdate, from.docdate);
  changed |= Fill(into.doctype, from.doctype);
  changed |= Fill(into.izdatel, from.izdatel);
  changed |= Fill(into.doctom, from.doctom);
  changed |= Fill(into.docdelo, from.docdelo);
  changed |= Fill(into.docreg, from.docreg);
  changed |= Fill(into.docbook, from.docbook);
  changed |= Fill(into.regdate, from.regdate);
  changed |= Fill(into.comment, from.comment);
  return changed;
}

}  // namespace

void DocumentRegister::Load(CSDCadaster& cadastre, std::int32_t ekatte) {
  if (!loaded_.insert(ekatte).second) return;
  db::Query rows(cadastre.Database, "SELECT ID FROM DOCS WHERE EKNM = :ekatte ORDER BY ID");
  rows.param("ekatte") = ekatte;
  rows.open();
  std::vector<std::int32_t> ids;
  for (bool row = rows.first(); row; row = rows.next()) ids.push_back(static_cast<std::int32_t>(rows.field(0).asInt()));
  for (const std::int32_t id : ids) {
    Known known{id, {}};
    cadastre.Docs().GetDoc(id, known.record);
    byNumber_[known.record.docnum].push_back(std::move(known));
  }
}

std::size_t DocumentRegister::Size() const {
  std::size_t size = 0;
  for (const auto& [number, known] : byNumber_) size += known.size();
  return size;
}

std::int32_t DocumentRegister::Of(CSDCadaster& cadastre, const TSDDocData& record) {
  // Without a number and a date a row names no document another row could name: its own.
  if (import_rules::TrimmedIdent(record.docnum).empty() && record.docdate == 0) return cadastre.Docs().AddDoc(record);
  Load(cadastre, record.eknm);
  std::vector<Known>& named = byNumber_[record.docnum];
  Known* match = nullptr;
  for (Known& known : named) {
    if (known.record == record) {
      match = &known;
      break;
    }
    if (!match && SameDocument(known.record, record)) match = &known;
  }
  if (!match) {
    named.push_back({cadastre.Docs().AddDoc(record), record});
    return named.back().id;
  }
  TSDDocData completed = match->record;
  if (Complete(completed, record)) {
    cadastre.Docs().EditDoc(match->id, completed);
    match->record = std::move(completed);
  }
  return match->id;
}

TSDOgrData RestrictionRecord(std::int32_t property, const RestrictionColumns& row, std::int32_t document,
                             std::int32_t endDocument) {
  TSDOgrData record;
  record.imot_id = property;
  record.ogrtype = cad4_rules::IntOrNull(row.type);
  record.regdate = cad4_rules::DateOrNull(row.registered);
  record.regdoc = document;
  record.enddate = cad4_rules::DateOrNull(row.ended);
  record.enddoc = endDocument;
  record.status = row.status;
  return record;
}

TSDOgrData FileRestriction(std::int32_t property, int type) {
  return RestrictionRecord(property, {.type = type, .registered = {day_number::Now()}, .status = OptionalInt(0)}, 0, 0);
}

TSDServData EasementRecord(std::int32_t first, std::int32_t second, const EasementColumns& row, std::int32_t document) {
  TSDServData record;
  record.imot_id = first;
  record.imot_id1 = second;
  record.servtype = cad4_rules::IntOrNull(row.type);
  record.regdate = cad4_rules::DateOrNull(row.registered);
  record.regdoc = document;
  record.enddate = cad4_rules::DateOrNull(row.ended);
  record.width = cad4_rules::RealOrNull(row.width);
  record.area = cad4_rules::RealOrNull(row.area);
  return record;
}

}  // namespace table_records
