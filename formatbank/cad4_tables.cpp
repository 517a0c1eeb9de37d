// The field structures of the twenty-one CAD4 tables, in table order.
#include "formatbank/cad4_tables.h"

#include <iterator>

namespace formatbank {

namespace cad4 {

// Holds the constant field templates of the CAD4 tables and hands them out as one span, in the
// same row form as the CAD3 ones. The number after the decimals is 1 on the rows whose flag is
// true and 3 on the others that name a table. The callbacks of TCAD4Reader take their parameters
// in this field order and in types that fit the value kinds, so a field added or moved here must
// be changed there too. The tables end with BEG_DATE and END_DATE, except that HISTORY has neither
// and PRAVA adds END_TIME.
const TableFieldDef kPozemlimoti[] = {
    {"IDENT", 'C', 20, 0, 1, nullptr, ValueKind::Text, true},
    {"VIDT", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDTOLD", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDS", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"NTP", 'S', 4, 0, 2, nullptr, ValueKind::Integer, false},
    {"NTPOLD", 'S', 4, 0, 2, nullptr, ValueKind::Integer, false},
    {"MESTNOST", 'S', 4, 0, 3, "MESTNOSTI", ValueKind::Integer, false},
    {"PARTIDA", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRCODE", 'L', 10, 0, 3, "ADDRESS", ValueKind::Integer, false},
    {"NOMER1", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"KVARTAL", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"PARCEL", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"GODCAD", 'N', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"GODREG", 'N', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPOVEDI", ValueKind::Integer, false},
    {"ZACON", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"KAT", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"NVAST", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"VAVOD", 'B', 1, 0, 0, nullptr, ValueKind::Boolean, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// IDENT has neither the flag nor a table name here, unlike in the CAD3 table, where it is flagged.
// The document is a reference through DOCCOD to DOCS, where the CAD3 row holds its number, date
// and issuer itself. END_TIME is the one field with the letter T and the kind DateTime.
const TableFieldDef kPrava[] = {
    {"IDENT", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"VIDS", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"PERSON", 'C', 13, 0, 3, "PERSONS", ValueKind::Text, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"DOCID1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCID2", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"PLDOC", 'N', 11, 3, 0, nullptr, ValueKind::Real, false},
    {"PTYPE", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"PRAVOVID", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"SROK", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"DOCIDENT", 'C', 30, 0, 0, nullptr, ValueKind::Text, false},
    {"DOP", 'B', 1, 0, 0, nullptr, ValueKind::Boolean, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_TIME", 'T', 5, 0, 0, nullptr, ValueKind::DateTime, false},
};
// NSTATE is two-wide text here but an integer in CAD3, and FIRMREG is text of 50 instead of a
// two-wide integer. Code that moves persons between the formats must convert both. Most of the
// address lies behind ADDRCODE, while ADDRET and ADDRAP stay in the row.
const TableFieldDef kPersons[] = {
    {"PERSON", 'C', 13, 0, 1, nullptr, ValueKind::Text, true},
    {"SUBTYPE", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
    {"NSTATE", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"ADDRCODE", 'L', 10, 0, 3, "ADDRESS", ValueKind::Integer, false},
    {"ADDR", 'C', 50, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRET", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRAP", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"FLAG", 'B', 1, 0, 0, nullptr, ValueKind::Boolean, false},
    {"SPERSON", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"FIRMREG", 'C', 50, 0, 0, nullptr, ValueKind::Text, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// GOD is a four-wide integer, not the date it is in CAD3. PutSGRADI therefore takes it as an int,
// the last of five that follow the identifier. LEGALDOC holds the place that LEGALDATA has in
// CAD3, so a lookup by field name must know the format.
const TableFieldDef kSgradi[] = {
    {"IDENT", 'C', 20, 0, 1, nullptr, ValueKind::Text, true},
    {"VIDS", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"CONST", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"VFUNC", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"VFUNCOLD", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"GOD", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"PARTIDA", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"NOMER1", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"ET", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ET1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"BRPOM", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ADDRCODE", 'L', 10, 0, 3, "ADDRESS", ValueKind::Integer, false},
    {"LEGAL", 'S', 1, 0, 0, nullptr, ValueKind::Integer, false},
    {"LEGALDOC", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// As in PERSONS, ADDRET and ADDRAP stay beside the ADDRCODE reference, because ADDRESS has no
// fields for them. PLDOC is N 11 3 and read as a real, while the two-wide BRET after it is an
// integer.
const TableFieldDef kAparts[] = {
    {"IDENT", 'C', 20, 0, 1, nullptr, ValueKind::Text, true},
    {"REM", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"PREDN", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDS", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"PARTIDA", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRCODE", 'L', 10, 0, 3, "ADDRESS", ValueKind::Integer, false},
    {"ADDRET", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRAP", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"PLDOC", 'N', 11, 3, 0, nullptr, ValueKind::Real, false},
    {"BRET", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOPS", 'C', 80, 0, 0, nullptr, ValueKind::Text, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// NULIC keeps the letter and width of CAD3, L 5, and EKATTE and GRAO are added before the dates.
// Here only ADDRESS refers to this table; the other tables reach it through their ADDRCODE.
const TableFieldDef kUlic[] = {
    {"NULIC", 'L', 5, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
    {"EKATTE", 'C', 5, 0, 0, nullptr, ValueKind::Text, false},
    {"GRAO", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// Collects the address parts that CAD3 repeats in its tables. POZEMLIMOTI, PERSONS, SGRADI and
// APARTS each hold an ADDRCODE of L 10, like the flagged field here, and NULIC leads on to ULIC.
// To get from a building to its street name takes two steps: SGRADI to ADDRESS, then ADDRESS to
// ULIC.
const TableFieldDef kAddress[] = {
    {"ADDRCODE", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"PCOD", 'L', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRSUB", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRBLK", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDRWH", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// The same two fields as in CAD3 with the date pair added, so PutMESTNOSTI takes two dates after
// the name.
const TableFieldDef kMestnosti[] = {
    {"MESTNOST", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"NAME", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// CODZAP is referred to from POZEMLIMOTI and REGCONTURI. DATAZAP is a date of the row itself and
// comes before IZDATEL, apart from the BEG_DATE and END_DATE pair, so PutZAPOVEDI has three dates
// in two places.
const TableFieldDef kZapovedi[] = {
    {"CODZAP", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOMZAP", 'C', 15, 0, 0, nullptr, ValueKind::Text, false},
    {"DATAZAP", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"IZDATEL", 'S', 4, 0, 3, "IZDATELI", ValueKind::Integer, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// Referred to as IZDATEL from ZAPOVEDI and as DOCIZD from DOCS. Both are S 4 like the flagged
// field here, and the three must stay alike.
const TableFieldDef kIzdateli[] = {
    {"DOCIZD", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IME", 'C', 30, 0, 0, nullptr, ValueKind::Text, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// Both identifiers refer to POZEMLIMOTI, so one row links two entries of the same table. No field
// is flagged, and REGDATE is the only date.
const TableFieldDef kHistory[] = {
    {"IDENT1", 'C', 20, 0, 3, "POZEMLIMOTI", ValueKind::Text, false},
    {"IDENT2", 'C', 20, 0, 3, "POZEMLIMOTI", ValueKind::Text, false},
    {"TYPE", 'S', 1, 0, 0, nullptr, ValueKind::Integer, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// Unlike in CAD3, both identifiers name POZEMLIMOTI as their table. One DOCCOD reference stands
// where CAD3 has the number, date and issuer of the document.
const TableFieldDef kServituti[] = {
    {"IDENT1", 'C', 20, 0, 3, "POZEMLIMOTI", ValueKind::Text, false},
    {"IDENT2", 'C', 20, 0, 3, "POZEMLIMOTI", ValueKind::Text, false},
    {"TYPE", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"AREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"WIDTH", 'N', 6, 3, 0, nullptr, ValueKind::Real, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// DOCCOD and DOCCOD1 both refer to DOCS, so a row can point to two documents. PutOGRPIMO gets them
// as the second and third of four ints, between TYPE and STATUS.
const TableFieldDef kOgrpimo[] = {
    {"IDENT", 'C', 20, 0, 3, "POZEMLIMOTI", ValueKind::Text, false},
    {"TYPE", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"DOCCOD1", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"STATUS", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// The shared target of the DOCCOD fields in PRAVA, SERVITUTI, OGRPIMO and PRIMESTA, and of
// DOCCOD1. Each is L 10 as here. DOCTOM is twelve wide, twice DOCREG and DOCDEL, so one width does
// not serve all three.
const TableFieldDef kDocs[] = {
    {"DOCCOD", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"DOCVID", 'S', 4, 0, 2, nullptr, ValueKind::Integer, false},
    {"DOCNOM", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"DOCTOM", 'C', 12, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCREG", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDEL", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCIZD", 'S', 4, 0, 3, "IZDATELI", ValueKind::Integer, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// AREA has the letter N but no decimals and is read as an integer, while AREA in SERVITUTI is N 8
// 3 and a real. In this file an N field is Integer exactly when its decimals are 0.
const TableFieldDef kGorimoti[] = {
    {"IDENT", 'C', 20, 0, 3, "POZEMLIMOTI", ValueKind::Text, false},
    {"DL", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"OTDEL", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"PODOTDEL", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"AREA", 'N', 8, 0, 0, nullptr, ValueKind::Integer, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// The N fields show how decimals go with the value kind: WASR, WISO, DIAM and ZAPAS have 0 and are
// integers, DOCAREA has 1 and is a real. PutPODOTDELI follows this with ints up to ZAPAS and a
// double for DOCAREA. IDENT is flagged here, whereas in GORIMOTI it is a reference to POZEMLIMOTI.
const TableFieldDef kPodotdeli[] = {
    {"IDENT", 'C', 20, 0, 1, nullptr, ValueKind::Text, true},
    {"DL", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"OTDEL", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"PODOTDEL", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"VT", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDGORA", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDPOD", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"PROIZHOD", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"PREDNA", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"DVID", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"WASR", 'N', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"WISO", 'N', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DIAM", 'N', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ZAPAS", 'N', 9, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCAREA", 'N', 8, 1, 0, nullptr, ValueKind::Real, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// The flagged field is called PIDENT, not IDENT, and names no table. OTR, NZASTR and HZASTR have
// the same letter, width and kind, so only their order tells them apart in PutREGCONTURI.
const TableFieldDef kRegconturi[] = {
    {"PIDENT", 'C', 20, 0, 1, nullptr, ValueKind::Text, true},
    {"OTR", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"NZASTR", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"HZASTR", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"CODZAP", 'S', 4, 0, 3, "ZAPOVEDI", ValueKind::Integer, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// PRIDENT is 11 wide, so 99999999999 fits the field but not a 32-bit int; PutPRIMESTA takes it as
// std::int64_t. The kind Integer alone does not show that. Of the two text identifiers only IIDENT
// names POZEMLIMOTI as its table.
const TableFieldDef kPrimesta[] = {
    {"PRIDENT", 'N', 11, 0, 1, nullptr, ValueKind::Integer, true},
    {"PIDENT", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"IIDENT", 'C', 20, 0, 3, "POZEMLIMOTI", ValueKind::Text, false},
    {"STATUS", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// Pairs two identifiers and their dates. IDENT refers to POZEMLIMOTI, while PIDENT names no table,
// and neither is flagged.
const TableFieldDef kOtregdane[] = {
    {"PIDENT", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
    {"IDENT", 'C', 20, 0, 3, "POZEMLIMOTI", ValueKind::Text, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// POCHID is the flagged field and KATEG a plain value beside it. IMOTKATEG refers here by POCHID
// and also has a KATEG of its own with the same letter and width.
const TableFieldDef kKategoria[] = {
    {"POCHID", 'S', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"KATEG", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// IDENT is the one field here that is flagged and also names a table: its number is 1, not 3,
// though it refers to POZEMLIMOTI. Code that looks for references by the number 3 would miss it,
// so the table name is the surer test. PLOSHT, N 12 3, is read as a real.
const TableFieldDef kImotkateg[] = {
    {"IDENT", 'C', 20, 0, 1, "POZEMLIMOTI", ValueKind::Text, true},
    {"POCHID", 'S', 4, 0, 3, "KATEGORIA", ValueKind::Integer, false},
    {"KATEG", 'S', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"PLOSHT", 'N', 12, 3, 0, nullptr, ValueKind::Real, false},
    {"BEG_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"END_DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};

// The order is the table order of the format: POZEMLIMOTI is entry 0 and IMOTKATEG entry 20, so a
// new table in the middle would shift the places of those after it. The names are also the targets
// of the references above and must be spelled alike. A reference may name a table further down, as
// POZEMLIMOTI does with MESTNOSTI, because it is only text.
const CadTableDef kTables[] = {
    {"POZEMLIMOTI", kPozemlimoti, std::size(kPozemlimoti)},
    {"PRAVA", kPrava, std::size(kPrava)},
    {"PERSONS", kPersons, std::size(kPersons)},
    {"SGRADI", kSgradi, std::size(kSgradi)},
    {"APARTS", kAparts, std::size(kAparts)},
    {"ULIC", kUlic, std::size(kUlic)},
    {"ADDRESS", kAddress, std::size(kAddress)},
    {"MESTNOSTI", kMestnosti, std::size(kMestnosti)},
    {"ZAPOVEDI", kZapovedi, std::size(kZapovedi)},
    {"IZDATELI", kIzdateli, std::size(kIzdateli)},
    {"HISTORY", kHistory, std::size(kHistory)},
    {"SERVITUTI", kServituti, std::size(kServituti)},
    {"OGRPIMO", kOgrpimo, std::size(kOgrpimo)},
    {"DOCS", kDocs, std::size(kDocs)},
    {"GORIMOTI", kGorimoti, std::size(kGorimoti)},
    {"PODOTDELI", kPodotdeli, std::size(kPodotdeli)},
    {"REGCONTURI", kRegconturi, std::size(kRegconturi)},
    {"PRIMESTA", kPrimesta, std::size(kPrimesta)},
    {"OTREGDANE", kOtregdane, std::size(kOtregdane)},
    {"KATEGORIA", kKategoria, std::size(kKategoria)},
    {"IMOTKATEG", kImotkateg, std::size(kImotkateg)},
};

}  // namespace cad4

// Returns a view of all 21 entries with the length taken from the array type. The cad4 namespace
// keeps kTables and arrays such as kPrava apart from their CAD3 namesakes. The data has static
// storage, so the view stays valid after the call.
std::span<const CadTableDef> Cad4Tables() { return cad4::kTables; }

}  // namespace formatbank
