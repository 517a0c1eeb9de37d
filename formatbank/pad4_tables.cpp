// The field structures of the PAD4 tables.
#include "formatbank/pad4_tables.h"

#include <iterator>
#include <utility>

namespace formatbank {

namespace pad4 {

// The reference of every reference field (key 3) of a PAD4 structure line.
constexpr const char* kRef = "3";

// L fields carry 64-bit identifiers, S fields 32-bit codes.
const TableFieldDef kIzdateli[] = {
    {"ID", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"IME", 'C', 15, 0, 0, nullptr, ValueKind::Text, false},
};
// Initialisers follow TableFieldDef: name, type letter, length, decimals, key code, reference,
// value kind, required. The order of the fields matters too, since Pad4TableStructure keeps it and
// table_row::Deliver pairs values with callback parameters by position.
const TableFieldDef kUlic[] = {
    {"ID", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true}, {"TYPE", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false}, {"EKATTE", 'C', 5, 0, 0, nullptr, ValueKind::Text, false},
    {"GRAO", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
};
// NULIC has key code 3, but its reference is the text "3" and not a table name, so the definition
// does not tell which table it points to.
const TableFieldDef kAddress[] = {
    {"ID", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"NULIC", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRWH", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"MAHALA", 'C', 15, 0, 0, nullptr, ValueKind::Text, false},
};
// VID has key code 2 and a null reference, so MakeTableElement leaves its referenceTable empty.
const TableFieldDef kImoti[] = {
    {"ID", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"VID", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NOMER1", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"KVARTAL", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"PARCEL", 'C', 11, 0, 0, nullptr, ValueKind::Text, false},
    {"GODCAD", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"GODREG", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCAREA", 'N', 11, 3, 0, nullptr, ValueKind::Real, false},
    {"DOCTYPE", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCNO", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"DOCIZD", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"ADDRCODE", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"ADDRALL", 'C', 255, 0, 0, nullptr, ValueKind::Text, false},
};
const TableFieldDef kSgradi[] = {
    {"ID", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"IMOT", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"NOMER", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"ET", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ET1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
};
// VID is a text of length 35 here but an integer code in kImoti, so a field's type cannot be taken
// from its name.
const TableFieldDef kAparts[] = {
    {"ID", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"SGRADA", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"NOMER", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"VID", 'C', 35, 0, 0, nullptr, ValueKind::Text, false},
    {"PREDN", 'C', 15, 0, 0, nullptr, ValueKind::Text, false},
    {"CONSTR", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"GODINA", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"VIDS", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"DOCAREA", 'N', 11, 3, 0, nullptr, ValueKind::Real, false},
    {"DOPS", 'C', 80, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRET", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRAP", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
};
// Key code 2 does not imply a number: SUBTYPE is an integer code, NSTATE a text of length 2.
const TableFieldDef kPersons[] = {
    {"ID", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"EGNBSTAT", 'C', 15, 0, 0, nullptr, ValueKind::Text, false},
    {"SUBTYPE", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
    {"NSTATE", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"ADDRCODE", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"ADDRET", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRAP", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRALL", 'C', 255, 0, 0, nullptr, ValueKind::Text, false},
};
// No field here has key code 1 or is required, unlike the tables above, whose first field ID is
// both.
const TableFieldDef kImOwn[] = {
    {"IMOT", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"PERSON", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"DOCID1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCID2", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// One field shorter than kImOwn, as there is no BEG_DATE, so the two row shapes are not
// interchangeable.
const TableFieldDef kApOwn[] = {
    {"APART", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"PERSON", 'L', 10, 0, 3, kRef, ValueKind::Integer, false},
    {"DOCID1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCID2", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
};

// The position of an entry is its table number and must agree with enum Pad4Table: padIMOTI is 3,
// and kTables[3] is IMOTI. Too many entries for kPad4TableCount fail to compile, but too few leave
// empty ones at the end without an error. std::size keeps each field count right when a field is
// added.
const CadTableDef kTables[kPad4TableCount] = {
    {"IZDATELI", kIzdateli, std::size(kIzdateli)}, {"ULIC", kUlic, std::size(kUlic)},
    {"ADDRESS", kAddress, std::size(kAddress)},    {"IMOTI", kImoti, std::size(kImoti)},
    {"SGRADI", kSgradi, std::size(kSgradi)},       {"APARTS", kAparts, std::size(kAparts)},
    {"PERSONS", kPersons, std::size(kPersons)},    {"IM_OWN", kImOwn, std::size(kImOwn)},
    {"AP_OWN", kApOwn, std::size(kApOwn)},
};

}  // namespace pad4

// A linear search over the nine names. Case counts: "IMOTI" gives 3, "imoti" gives -1.
int Pad4TableIndex(std::string_view name) {
  for (int i = 0; i < kPad4TableCount; ++i)
    if (name == pad4::kTables[i].name) return i;
  // Callers must test for -1 before using the result as a table number, because Pad4TableStructure
  // indexes with it directly.
  return -1;
}

// Builds a fresh set of elements on each call, so row values stored in them leave the shared
// definitions untouched. The table number must lie in 0 to kPad4TableCount - 1; it is not checked
// here.
std::vector<TableElement> Pad4TableStructure(int table) {
  const CadTableDef& def = pad4::kTables[table];
  std::vector<TableElement> elements;
  // The final size is known, so the elements, which hold strings, are not moved again by a growing
  // vector.
  elements.reserve(def.count);
  for (std::size_t i = 0; i < def.count; ++i) {
    TableElement e = MakeTableElement(def.fields[i]);
    // TableFieldDef has no member for the width and MakeTableElement leaves wide false, so it is
    // derived here from the type letter. An L value such as 3000000000 exceeds the 32-bit maximum
    // 2147483647 and needs it; S fields keep the 32-bit limit.
    e.wide = def.fields[i].type == 'L';
    elements.push_back(std::move(e));
  }
  return elements;
}

// The span refers to the static array without copying it, so it stays valid for the whole run.
std::span<const CadTableDef> Pad4Tables() { return pad4::kTables; }

}  // namespace formatbank
