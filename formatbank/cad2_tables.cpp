// The field structures of the nineteen CAD2 tables, in table order.
#include "formatbank/cad2_tables.h"

#include <iterator>

namespace formatbank {

namespace cad2 {

// Describes the CAD2 tables as constant data: one array of fields per table, gathered in kTables
// and handed out by Cad2Tables(). The order of fields is a contract, since the writer's row
// methods and the reader's callbacks pass values by position. The type letter and the value kind
// must agree: C goes with Text, D with Date, B with Boolean, S and L with Integer, and N with
// Integer when the fourth value is 0 and Real when it is 3. The fifth value is 3 exactly where a
// table name follows.
const TableFieldDef kImoti[] = {
    {"IDENT", 'N', 9, 0, 1, nullptr, ValueKind::Integer, true},
    {"VIDT", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NTP", 'S', 4, 0, 2, nullptr, ValueKind::Integer, false},
    {"MESTNOST", 'S', 4, 0, 3, "MESTNOSTI", ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NOMER1", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
};
// PERSON names the PERSONS table and repeats the C 13 of that table's first field; the two have to
// change together. VIDS belongs to this table in CAD2, while the CAD1 writer passes it with IMOTI.
const TableFieldDef kSobstvenost[] = {
    {"IDENT", 'N', 9, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"VIDS", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"PERSON", 'C', 13, 0, 3, "PERSONS", ValueKind::Text, false},
    {"NVIDD", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"DOCNOM", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"DOCID1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCID2", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCTOM", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCREG", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDEL", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"NOMAP", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"PLDOC", 'N', 11, 3, 0, nullptr, ValueKind::Real, false},
};
// PERSON is the only text field in these tables that is flagged true; the other flagged fields are
// integers. SUBTYPE stands second, a place that CAD1 rows give to NAME.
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
};
const TableFieldDef kSgradi[] = {
    {"IDENT", 'N', 9, 0, 1, nullptr, ValueKind::Integer, true},
    {"CONST", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"VFUNC", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"GOD", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"ET", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ET1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
};
// NULIC is the field that IMOTI and PERSONS refer to, with the same L 5. Both tables stand before
// this one, so the table order does not put a referenced table first.
const TableFieldDef kUlic[] = {
    {"NULIC", 'L', 5, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
};
// IDENT both names IMOTI and is flagged true, unlike IDENT in SOBSTVENOST and SGRADI, which is
// flagged but names no table. OGRPIMO follows the same pattern.
const TableFieldDef kZemimoti[] = {
    {"IDENT", 'N', 9, 0, 3, "IMOTI", ValueKind::Integer, true},
    {"KATEG", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"NVAST", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
};
const TableFieldDef kOgrpimo[] = {
    {"IDENT", 'N', 9, 0, 3, "IMOTI", ValueKind::Integer, true},
    {"OGRP", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
};
// Two property numbers appear side by side, and neither names IMOTI or is flagged, although both
// have the N 9 form of IDENT. Nothing in this structure therefore marks a row as unique or ties it
// to a property.
const TableFieldDef kServituti[] = {
    {"IDENT1", 'N', 9, 0, 0, nullptr, ValueKind::Integer, false},
    {"IDENT2", 'N', 9, 0, 0, nullptr, ValueKind::Integer, false},
    {"TYPE", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"AREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"WIDTH", 'N', 6, 3, 0, nullptr, ValueKind::Real, false},
    {"NOMDOC", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"DATEDOC", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"IZDATEL", 'C', 25, 0, 0, nullptr, ValueKind::Text, false},
};
const TableFieldDef kMestnosti[] = {
    {"MESTNOST", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"NAME", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
};
// SCALE is an N field with 0 in fourth place, hence Integer and an int in the reader and writer.
// CODZAP refers to ZAPOVEDI, which comes later in the table order.
const TableFieldDef kCadrajon[] = {
    {"NOMRAJON", 'S', 3, 0, 1, nullptr, ValueKind::Integer, true},
    {"SCALE", 'N', 5, 0, 0, nullptr, ValueKind::Integer, false},
    {"IMERAJON", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPOVEDI", ValueKind::Integer, false},
};
// PIDENT is declared N 11 and travels as std::int64_t in the reader and writer: an 11-digit number
// can reach 99999999999, past the int limit of 2147483647. The N 9 identifiers stay int, since
// nine digits end at 999999999.
const TableFieldDef kRegconturi[] = {
    {"PIDENT", 'N', 11, 0, 1, nullptr, ValueKind::Integer, true},
    {"OTR", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"NZASTR", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"HZASTR", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"IDCODMER", 'S', 4, 0, 3, "CODMER", ValueKind::Integer, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPOVEDI", ValueKind::Integer, false},
};
const TableFieldDef kCodmer[] = {
    {"IDCODMER", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IMEMER", 'C', 30, 0, 0, nullptr, ValueKind::Text, false},
};
// CODZAP is the target of the references in CADRAJON, REGCONTURI and REGRAJON, so its name, letter
// and size are repeated in those three structures.
const TableFieldDef kZapovedi[] = {
    {"CODZAP", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOMZAP", 'C', 15, 0, 0, nullptr, ValueKind::Text, false},
    {"DATAZAP", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"IZDATEL", 'C', 25, 0, 0, nullptr, ValueKind::Text, false},
};
// Mixes both identifier sizes: PRIDENT and PIDENT are N 11 and 64-bit in the code, IIDENT is N 9
// and an int. PIDENT names no table here, although REGCONTURI has a field of that name.
const TableFieldDef kPrimesta[] = {
    {"PRIDENT", 'N', 11, 0, 1, nullptr, ValueKind::Integer, true},
    {"PIDENT", 'N', 11, 0, 0, nullptr, ValueKind::Integer, false},
    {"IIDENT", 'N', 9, 0, 0, nullptr, ValueKind::Integer, false},
    {"STATUS", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NOMDOC", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"DATEDOC", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"IZDATEL", 'C', 25, 0, 0, nullptr, ValueKind::Text, false},
};
// Field for field the same as CADRAJON, yet a table of its own with its own position; a change to
// one structure does not carry over to the other.
const TableFieldDef kRegrajon[] = {
    {"NOMRAJON", 'S', 3, 0, 1, nullptr, ValueKind::Integer, true},
    {"SCALE", 'N', 5, 0, 0, nullptr, ValueKind::Integer, false},
    {"IMERAJON", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPOVEDI", ValueKind::Integer, false},
};
const TableFieldDef kOtregdane[] = {
    {"PIDENT", 'N', 11, 0, 0, nullptr, ValueKind::Integer, false},
    {"IDENT", 'N', 9, 0, 0, nullptr, ValueKind::Integer, false},
};
// The first two fields equal those of OTREGDANE, and PLOSHT adds a Real with three decimals.
const TableFieldDef kSechenia[] = {
    {"PIDENT", 'N', 11, 0, 0, nullptr, ValueKind::Integer, false},
    {"IDENT", 'N', 9, 0, 0, nullptr, ValueKind::Integer, false},
    {"PLOSHT", 'N', 12, 3, 0, nullptr, ValueKind::Real, false},
};
const TableFieldDef kKategoria[] = {
    {"POCHID", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"KATEG", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
};
// The only structure with two flagged fields, IDENT and POCHID, and both also name a table. KATEG
// stands here as well as in KATEGORIA, without a reference between them.
const TableFieldDef kImotkateg[] = {
    {"IDENT", 'N', 9, 0, 3, "IMOTI", ValueKind::Integer, true},
    {"POCHID", 'S', 4, 0, 3, "KATEGORIA", ValueKind::Integer, true},
    {"KATEG", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"PLOSHT", 'N', 12, 3, 0, nullptr, ValueKind::Real, false},
};

// The position in this array is the table's Cad2Table value: ZEMIMOTI is sixth, so cad2ZEMIMOTI is
// 5. A new table needs an entry here, an enumerator at the same place and a higher
// kCad2TableCount. The field counts come from std::size, so a field added to an array is counted
// without further change.
const CadTableDef kTables[] = {
    {"IMOTI", kImoti, std::size(kImoti)},
    {"SOBSTVENOST", kSobstvenost, std::size(kSobstvenost)},
    {"PERSONS", kPersons, std::size(kPersons)},
    {"SGRADI", kSgradi, std::size(kSgradi)},
    {"ULIC", kUlic, std::size(kUlic)},
    {"ZEMIMOTI", kZemimoti, std::size(kZemimoti)},
    {"OGRPIMO", kOgrpimo, std::size(kOgrpimo)},
    {"SERVITUTI", kServituti, std::size(kServituti)},
    {"MESTNOSTI", kMestnosti, std::size(kMestnosti)},
    {"CADRAJON", kCadrajon, std::size(kCadrajon)},
    {"REGCONTURI", kRegconturi, std::size(kRegconturi)},
    {"CODMER", kCodmer, std::size(kCodmer)},
    {"ZAPOVEDI", kZapovedi, std::size(kZapovedi)},
    {"PRIMESTA", kPrimesta, std::size(kPrimesta)},
    {"REGRAJON", kRegrajon, std::size(kRegrajon)},
    {"OTREGDANE", kOtregdane, std::size(kOtregdane)},
    {"SECHENIA", kSechenia, std::size(kSechenia)},
    {"KATEGORIA", kKategoria, std::size(kKategoria)},
    {"IMOTKATEG", kImotkateg, std::size(kImotkateg)},
};

}  // namespace cad2

// The span takes its length from the array and only views it; the array has static storage, so the
// caller may keep the span and must not free anything.
std::span<const CadTableDef> Cad2Tables() { return cad2::kTables; }

}  // namespace formatbank
