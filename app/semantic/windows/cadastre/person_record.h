// The owner record that the person sheet writes, made from the texts of its fields: pure, so that
// the rules of a save are tested without the sheet.
#pragma once

#include <QString>

#include <cstdint>

#include "app/semantic/cadastre/cadastre_records.h"

// What the user has in the sheet's fields.
struct PersonFields {
  int subtype = 0;  // the selected subject kind, 0 for none
  QString name, number, country, eknm, zip;
  std::int32_t mestnost = 0, ulic = 0;  // the selected entries, 0 for none
  QString addrnum, addrblok, addrvhod, addret, addrap;
  bool dead = false;
  std::int32_t sperson = 0;
  QString firmreg, tel, email, comment;
};

// The field that stops a save: empty name or number, or a floor or postal code that is no integer.
enum class PersonFieldFault { kNone, kName, kNumber, kZip, kFloor };

// Subject kinds of a person and of a firm.
bool IsPersonKind(int subtype);
bool IsFirmKind(int subtype);

struct PersonRecord {
  PersonFieldFault fault = PersonFieldFault::kNone;
  TSDPersonData data;
};

// `stored` is the owner's row as read (a new owner's is empty): what the sheet does not show keeps
// its stored value.
PersonRecord PersonRecordFromFields(const PersonFields& fields, const TSDPersonData& stored);
