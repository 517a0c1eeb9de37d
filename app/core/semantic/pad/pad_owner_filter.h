// What the owner lists and the person search of the PAD side database share: the columns of an
// owner with the address of the property, the columns of the title document, and the four
// optional conditions (person, street, street number, entrance), always bound as parameters.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/core/semantic/pad/pad_records.h"
#include "platform/db/value.h"

namespace pad {

// Mahala .. OwnerType: the address of the property (addr, u) and the owner (p).
extern const char* const kOwnerColumns;
// OldNum .. AddrAll: the number, title document and address text of the property (im, izd).
extern const char* const kDocumentColumns;

using Params = std::vector<std::pair<std::string, db::Value>>;

// The conditions of the filters that are given, each with its bound value: the person's ID on
// p.id, the street's ID on <address>.ulic_id, the number on <address>.addrnum and the entrance on
// <address>.addrwh. `trim` drops blanks around number and entrance first; an empty text, like an
// empty ID, adds no condition.
std::vector<std::string> addressConditions(const OptionalInt& person, const OptionalInt& street, std::string number,
                                           std::string entrance, bool trim, const char* address, Params& params);

// The conditions joined by AND, each after `lead` (" AND " or " WHERE " for the first).
std::string joinConditions(const std::vector<std::string>& conditions, const char* lead);

}  // namespace pad
