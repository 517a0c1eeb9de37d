/*
 * Turns rows of columns into register records by plain assignment, holding no state and looking
 * nothing up. Texts pass through FromMik, while missing numbers and dates become zero or null as
 * each field requires. Document and property ids come in as arguments, so the caller must have
 * them before it asks for a restriction or easement. OwnerKey and Representative return numbers
 * for the caller to resolve owners with.
 */
#include "app/import/table_records.h"

#include "app/import/cad4_import_rules.h"
#include "app/import/import_rules.h"
#include "layerstore/day_number.h"

namespace table_records {

using cad4_rules::FromMik;

TSDPersonData OwnerRecord(const OwnerColumns& row) {
  TSDPersonData record;
  // A decimal-text number keeps its blanks here, although OwnerKey trims them, so the stored
  // number and the lookup key can differ.
  record.person = row.numberAsDecimalText ? row.person : FromMik(row.person);
  record.subtype = cad4_rules::IntOrZero(row.subtype);
  record.name = FromMik(row.name);
  record.country = FromMik(row.country);
  // Without an address these five fields keep the record's own defaults.
  if (row.address) {
    // No settlement (none or 0) is an empty one, not the text "0".
    const int settlement = row.address->Settlement();
    record.eknm = settlement == 0 ? std::string() : std::to_string(settlement);
    record.zip = cad4_rules::IntOrZero(row.address->postcode);
    record.addrnum = FromMik(row.address->number);
    record.addrblok = FromMik(row.address->block);
    record.addrvhod = FromMik(row.address->entrance);
  }
  const OptionalInt floor = cad4_rules::WholeNumber(FromMik(row.floor));
  // Text such as "2a" gives 0, the same as an empty floor, so the two cannot be told apart later.
  record.addret = floor.IsEmpty() ? 0 : floor.Value();
  record.addrap = FromMik(row.flat);
  record.fulladdr = FromMik(row.fullAddress);
  record.dead = row.dead;
  return record;
}

std::string OwnerKey(const OwnerColumns& row) {
  return row.numberAsDecimalText ? import_rules::TrimmedIdent(row.person) : FromMik(row.person);
}

std::string Representative(const OwnerColumns& row) {
  std::string converted = FromMik(row.representative);
  // Trimming only decides whether the number is blank; a number that is present is returned with
  // its blanks.
  return import_rules::TrimmedIdent(converted).empty() ? std::string() : converted;
}

TSDDocData DocumentRecord(int ekatte, const DocumentColumns& row) {
  TSDDocData record;
  record.eknm = ekatte;
  record.doccod = row.code;
  record.doctype = row.type;
  record.docnum = FromMik(row.number);
  // Both dates are copied raw, without the DateOrNull step that restrictions and easements use.
  record.docdate = row.date.value;
  record.doctom = FromMik(row.volume);
  record.docdelo = FromMik(row.caseFile);
  record.docreg = FromMik(row.registry);
  record.regdate = row.registered.value;
  record.izdatel = row.issuer;
  record.comment = FromMik(row.comment);
  return record;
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
  // The end date stays at its default and goes through DateOrNull; the status is an explicit 0,
  // not an unset value.
  return RestrictionRecord(property, {.type = type, .registered = {day_number::Now()}, .status = OptionalInt(0)}, 0, 0);
}

TSDServData EasementRecord(std::int32_t first, std::int32_t second, const EasementColumns& row, std::int32_t document) {
  TSDServData record;
  // The order of the two ids carries the direction of the easement, so swapping them reverses it.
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
