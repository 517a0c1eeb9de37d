// The field structures of the twelve CAD3 tables, in table order. The value kind follows the
// callback's argument, so SCALE of CADRAJON (N 5 0) is read as an integer, other N fields as reals.
#include "formatbank/cad3_tables.h"

#include <iterator>

namespace formatbank {

namespace cad3 {

// Holds the constant field templates of the CAD3 tables and hands them out as one span. Each array
// is one table with a row per field: name, type letter, width, decimals, a number, the table
// referred to or null, the value kind and a flag. The number is 3 on the rows that name another
// table and 1 on the rows whose flag is true. kTables joins each array to its table name and
// length, and TCAD3Writer installs the whole. Its Put methods pass their values in this field
// order, so both must change together.
const TableFieldDef kPozemlImoti[] = {
    {"IDENT", 'C', 17, 0, 1, nullptr, ValueKind::Text, true},
    {"VIDT", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NTP", 'S', 4, 0, 2, nullptr, ValueKind::Integer, false},
    {"MESTNOST", 'S', 4, 0, 3, "MESTNOSTI", ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NOMER1", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPODOBR", ValueKind::Integer, false},
    {"ZACON", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
};
// VIDS is 13 wide although its letter is S. A 32-bit int ends at 2147483647, ten digits, so
// PutPRAVA passes this field as std::int64_t while the other Integer fields go as int.
const TableFieldDef kPrava[] = {
    {"IDENT", 'C', 17, 0, 1, nullptr, ValueKind::Text, true},
    {"VIDS", 'S', 13, 0, 2, nullptr, ValueKind::Integer, false},
    {"PERSON", 'C', 13, 0, 3, "PERSONS", ValueKind::Text, false},
    {"NVIDD", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"DOCNOM", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"DOCID1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCID2", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"PARTIDA", 'C', 17, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCTOM", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCREG", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDEL", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCIZD", 'S', 4, 0, 3, "IZDATELI", ValueKind::Integer, false},
    {"PLDOC", 'N', 11, 3, 0, nullptr, ValueKind::Real, false},
    {"PRAVOVID", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"SROK", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"DOCIDENT", 'C', 30, 0, 0, nullptr, ValueKind::Text, false},
};
// A reference names only the table, never the field in it: FIRMS points to IZDATELI, whose flagged
// field is called DOCIZD. ADDEKNM is a plain Integer here, but PutPERSONS wraps its value in a
// type of its own before writing it.
const TableFieldDef kPersons[] = {
    {"PERSON", 'C', 13, 0, 1, nullptr, ValueKind::Text, true},
    {"SUBTYPE", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
    {"NSTATE", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"ADDEKNM", 'L', 5, 0, 2, nullptr, ValueKind::Integer, false},
    {"PCOD", 'L', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRBLK", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRWH", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRET", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRAP", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"FLAG", 'B', 1, 0, 0, nullptr, ValueKind::Boolean, false},
    {"SPERSON", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"FIRMS", 'S', 4, 0, 3, "IZDATELI", ValueKind::Integer, false},
    {"FIRMREG", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"FIRMPART", 'C', 8, 0, 0, nullptr, ValueKind::Text, false},
    {"FIRMTOM", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"FIRMASTR", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
};
// GOD is a full date in this template and a TDateTime in PutSGRADI. The CAD4 table of the same
// name keeps GOD as a four-wide integer, so the two rows cannot be exchanged.
const TableFieldDef kSgradi[] = {
    {"IDENT", 'C', 17, 0, 1, nullptr, ValueKind::Text, true},
    {"CONST", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"VFUNC", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"GOD", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"ET", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ET1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"BRPOM", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRBLK", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"LEGAL", 'S', 1, 0, 0, nullptr, ValueKind::Integer, false},
    {"LEGALDATA", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCIZD", 'S', 4, 0, 3, "IZDATELI", ValueKind::Integer, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPODOBR", ValueKind::Integer, false},
};
// NULIC has the letter L and width 5 here and in the four tables that refer to it: POZEML_IMOTI,
// PERSONS, SGRADI and APARTS. A wider number here would need the same change in each of them.
const TableFieldDef kUlic[] = {
    {"NULIC", 'L', 5, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
};
// MESTNOST matches the field of POZEML_IMOTI that refers to this table in letter, width and value
// kind.
const TableFieldDef kMestnosti[] = {
    {"MESTNOST", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"NAME", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
};
// Stands in the middle of a chain: POZEML_IMOTI, SGRADI and APARTS refer here by CODZAP, and
// IZDATEL refers on to IZDATELI.
const TableFieldDef kZapodobr[] = {
    {"CODZAP", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOMZAP", 'C', 15, 0, 0, nullptr, ValueKind::Text, false},
    {"DATAZAP", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"IZDATEL", 'S', 4, 0, 3, "IZDATELI", ValueKind::Integer, false},
};
// Referred to under three field names, DOCIZD, FIRMS and IZDATEL, each of them S 4 like the
// flagged field here. Searching for DOCIZD alone does not find every user of this table.
const TableFieldDef kIzdateli[] = {
    {"DOCIZD", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IME", 'C', 30, 0, 0, nullptr, ValueKind::Text, false},
};
// No field has the flag set; IDENT is a reference to POZEML_IMOTI. The referenced name must be
// spelled as in kTables, with the underscore, which the CAD4 name lacks.
const TableFieldDef kOgrpimo[] = {
    {"IDENT", 'C', 17, 0, 3, "POZEML_IMOTI", ValueKind::Text, false},
    {"OGRP", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
};
// IDENT1 and IDENT2 carry no table name, so this template does not tie them to POZEML_IMOTI. AREA
// and WIDTH have three decimals and go through PutSERVITUTI as doubles.
const TableFieldDef kServituti[] = {
    {"IDENT1", 'C', 17, 0, 0, nullptr, ValueKind::Text, false},
    {"IDENT2", 'C', 17, 0, 0, nullptr, ValueKind::Text, false},
    {"TYPE", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"AREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"WIDTH", 'N', 6, 3, 0, nullptr, ValueKind::Real, false},
    {"NOMDOC", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"DATEDOC", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"IZDATEL", 'S', 4, 0, 3, "IZDATELI", ValueKind::Integer, false},
};
const TableFieldDef kCadrajon[] = {
    {"NOMRAJON", 'S', 3, 0, 1, nullptr, ValueKind::Integer, true},
    {"SCALE", 'N', 5, 0, 0, nullptr, ValueKind::Integer, false},
    {"IMERAJON", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPOVEDI", ValueKind::Integer, false},
};
// The address stands in the row itself, as in PERSONS: NULIC refers to ULIC and the five text
// parts follow it. Those five are alike in letter, width and kind, so a swapped pair shows only in
// the data.
const TableFieldDef kAparts[] = {
    {"IDENT", 'C', 17, 0, 1, nullptr, ValueKind::Text, true},
    {"PREDN", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRBLK", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRWH", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRET", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRAP", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"PLDOC", 'N', 11, 3, 0, nullptr, ValueKind::Real, false},
    {"BRET", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOPS", 'C', 30, 0, 0, nullptr, ValueKind::Text, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPODOBR", ValueKind::Integer, false},
};

// The order must be that of the Cad3Table enum, whose values start at 0: cad3PRAVA is 1 and PRAVA
// is entry 1, cad3APARTS is 11 and APARTS is the last entry. A table put in the middle of one list
// alone would pair later numbers with the wrong template. std::size takes the lengths from the
// arrays, so an added field needs no count changed.
const CadTableDef kTables[] = {
    {"POZEML_IMOTI", kPozemlImoti, std::size(kPozemlImoti)},
    {"PRAVA", kPrava, std::size(kPrava)},
    {"PERSONS", kPersons, std::size(kPersons)},
    {"SGRADI", kSgradi, std::size(kSgradi)},
    {"ULIC", kUlic, std::size(kUlic)},
    {"MESTNOSTI", kMestnosti, std::size(kMestnosti)},
    {"ZAPODOBR", kZapodobr, std::size(kZapodobr)},
    {"IZDATELI", kIzdateli, std::size(kIzdateli)},
    {"OGRPIMO", kOgrpimo, std::size(kOgrpimo)},
    {"SERVITUTI", kServituti, std::size(kServituti)},
    {"CADRAJON", kCadrajon, std::size(kCadrajon)},
    {"APARTS", kAparts, std::size(kAparts)},
};

}  // namespace cad3

// The span takes its length, 12, from the array type and copies nothing. The array has static
// storage, so the caller neither owns nor frees it and may keep the view.
std::span<const CadTableDef> Cad3Tables() { return cad3::kTables; }

}  // namespace formatbank
