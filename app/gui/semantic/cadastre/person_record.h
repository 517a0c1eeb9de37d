// The owner record of the person sheet: the binding table of its fields and the rule of the
// subject kinds, pure, so that the rules of a save are tested without the sheet.
#pragma once

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/semantic/common/sheet_fields.h"

// The fields of the sheet, in the order the save reads them: an empty name or number, or a postal
// code or floor that is no integer, stops it there.
enum class PersonField {
  kNone,
  kSubtype,
  kName,
  kNumber,
  kCountry,
  kEknm,
  kZip,
  kMestnost,
  kUlic,
  kAddrNum,
  kAddrBlok,
  kAddrVhod,
  kAddrEt,
  kAddrAp,
  kFullAddr,
  kDead,
  kSperson,
  kFirmreg,
  kTel,
  kEmail,
  kComment,
};

// The groups of the table: the owner's kind, name and number; the address; the person's; the
// firm's; the contacts. The group boxes are named by theirs.
inline constexpr const char *kPersonGroup = "owner", *kPersonAddressGroup = "AddrAddGB",
                            *kPersonOnlyGroup = "grpPerson", *kFirmGroup = "grpFirm", *kContactsGroup = "contacts";

// The table's fields of the owners' register; what the sheet does not show keeps its stored value.
const sheets::FieldTable<TSDPersonData, PersonField>& PersonFields();

// Subject kinds of a person and of a firm.
bool IsPersonKind(int subtype);
bool IsFirmKind(int subtype);

// Only the group of the owner's kind counts: the other one is written empty.
void KeepKindGroups(TSDPersonData& person);
