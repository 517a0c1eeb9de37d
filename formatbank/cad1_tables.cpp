// The field structures of the five CAD1 tables, in table order. A person's number is kept as the
// file writes it, leading zeros and all.
#include "formatbank/cad1_tables.h"

#include <iterator>

namespace formatbank {

namespace {

// Describes the rows of the tables as constant data, which Cad1Tables hands out as one list. The
// fields of a table stand in the order of the parameters of its callback in TCAD1Reader, and the
// ValueKind fits the parameter's type, so a field that is added, moved or given another kind needs
// the same change there. A field that refers to another table names it as text.
const TableFieldDef kImoti[] = {
    {"IDENT", 'N', 9, 0, 1, nullptr, ValueKind::Integer, true},
    {"VIDT", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NTP", 'S', 4, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDS", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NOMER1", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
};
// PERSON is RawText although its type letter is N, like that of the integer IDENT: ten digits go
// up to 9999999999, past the 2147483647 of a 32-bit int, while the nine of IDENT fit.
const TableFieldDef kSobstvenost[] = {
    {"IDENT", 'N', 9, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"PERSON", 'N', 10, 0, 3, "PERSONS", ValueKind::RawText, false},
    {"NVIDD", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"DOCNOM", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDATE", 'D', 8, 0, 0, nullptr, ValueKind::Date, false},
    {"DOCID1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCID2", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCTOM", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCREG", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDEL", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"NOMAP", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
};
// PERSON must keep the kind it has in kSobstvenost, which refers to it: as a number here,
// 0012345678 would become 12345678 and no longer match the text there.
const TableFieldDef kPersons[] = {
    {"PERSON", 'N', 10, 0, 1, nullptr, ValueKind::RawText, true},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
    {"NSTATE", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"ADDEKNM", 'L', 5, 0, 2, nullptr, ValueKind::Integer, false},
    {"PCOD", 'L', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRBLK", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRWH", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRET", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRAP", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"FLAG", 'B', 1, 0, 0, nullptr, ValueKind::Boolean, false},
};
// GOD is read as a date of eight characters, not as a number, and its callback takes a TDateTime.
const TableFieldDef kSgradi[] = {
    {"IDENT", 'N', 9, 0, 1, nullptr, ValueKind::Integer, true},
    {"CONST", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"VFUNC", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"GOD", 'D', 8, 0, 0, nullptr, ValueKind::Date, false},
    {"ET", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ET1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
};
const TableFieldDef kUlic[] = {
    {"NULIC", 'L', 5, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
};

// Tables may refer to later ones: IMOTI, the first, names ULIC, the last. The field counts come
// from std::size, so they follow the arrays when a field is added.
const CadTableDef kTables[] = {
    {"IMOTI", kImoti, std::size(kImoti)},       {"SOBSTVENOST", kSobstvenost, std::size(kSobstvenost)},
    {"PERSONS", kPersons, std::size(kPersons)}, {"SGRADI", kSgradi, std::size(kSgradi)},
    {"ULIC", kUlic, std::size(kUlic)},
};

}  // namespace

// The span only points at kTables, which lives as long as the program, so callers may keep it.
std::span<const CadTableDef> Cad1Tables() { return kTables; }

}  // namespace formatbank
