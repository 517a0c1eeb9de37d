// The field structures of the ZEM tables, version 2, and what versions 1, 3 and 4 change.
#include "formatbank/zem_tables.h"

#include <iterator>

namespace formatbank {

namespace zem {

// Describes the tables of a ZEM file as constant arrays in the shape of version 2, and derives
// from them the structure of a table for a given version and the text lines of a template. A table
// is addressed by its position in kTables, which ties its name to its array. For the other
// versions ZemTableStructure corrects copies of the fields from kOlderFields, so the arrays
// themselves never change; the template lines are always those of version 2. A field with key 3
// must name the table it refers to, and fields with another key name none.
const TableFieldDef kImoti[] = {
    {"IDENT", 'N', 8, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"VIDT", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"NTP", 'S', 4, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDS", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"NULIC", 'L', 5, 0, 3, "ULIC", ValueKind::Integer, false},
    {"ADDRNUM", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NOMER1", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCAREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
};
// NULIC has key 3, so its template line ends with the table it refers to: F NULIC L 5 0 3 ULIC.
// NAME is 35 characters here and 45 in versions 1, 3 and 4.
const TableFieldDef kPersons[] = {
    {"PERSON", 'C', 10, 0, 1, nullptr, ValueKind::Text, true},
    {"NAME", 'C', 35, 0, 0, nullptr, ValueKind::Text, false},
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
    {"SUBTYPE", 'C', 1, 0, 2, nullptr, ValueKind::Text, false},
    {"WNOMER", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"ADDR", 'C', 40, 0, 0, nullptr, ValueKind::Text, false},
};
// The three leading fields have key 0 although their flag is true, so their template lines stop
// after the decimals: F IDENTM N 4 0. DOCAREA grows from 8 to 12 characters in the other versions
// and keeps its 3 decimals.
const TableFieldDef kSobstvenost[] = {
    {"IDENTM", 'N', 4, 0, 0, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 0, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 0, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"PERSON", 'C', 10, 0, 3, "PERSONS", ValueKind::Text, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"DOCI1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCI2", 'N', 6, 2, 0, nullptr, ValueKind::Real, false},
    {"DOCAREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"DATATYPE", 'C', 3, 0, 2, nullptr, ValueKind::Text, false},
    {"WNOMER", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"PTYPE", 'C', 2, 0, 0, nullptr, ValueKind::Text, false},
    {"ENDDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// ZAKON stands last, so leaving it out for versions 1, 3 and 4 moves no other field: 16 elements
// become 15. STOJNOST and DANOCENKA, reals with 2 decimals here, are integers there.
const TableFieldDef kZemimoti[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"KAT", 'C', 2, 0, 0, nullptr, ValueKind::Text, false},
    {"WTYPE", 'C', 1, 0, 2, nullptr, ValueKind::Text, false},
    {"MESTNOST", 'C', 4, 0, 3, "MESTNOSTI", ValueKind::Text, false},
    {"DATATYPE", 'C', 3, 0, 2, nullptr, ValueKind::Text, false},
    {"VAVOD", 'B', 1, 0, 0, nullptr, ValueKind::Boolean, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"ENDDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"STOJNOST", 'N', 9, 2, 0, nullptr, ValueKind::Real, false},
    {"DANOCENKA", 'N', 9, 2, 0, nullptr, ValueKind::Real, false},
    {"PREMAH", 'C', 1, 0, 2, nullptr, ValueKind::Text, false},
    {"PROM", 'C', 10, 0, 0, nullptr, ValueKind::Text, false},
    {"TYPRAZP", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"ZAKON", 'C', 1, 0, 0, nullptr, ValueKind::Text, false},
};
// The DOCCOD fields of the other tables, and DOCCOD1 of kOgr, refer to this table and repeat the
// letter and length of its DOCCOD, L 10. A change of it here has to be made in them too.
const TableFieldDef kDocs[] = {
    {"DOCCOD", 'L', 10, 0, 1, nullptr, ValueKind::Integer, true},
    {"DOCVID", 'C', 4, 0, 2, nullptr, ValueKind::Text, false},
    {"DOCNOM", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"DOCTOM", 'C', 12, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCREG", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCDEL", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCIZD", 'C', 2, 0, 3, "IZDATELI", ValueKind::Text, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// NOBEKT has key 1 and the flag here and in kDogovori, so four fields lead the row. In
// kSobstvenost, kActs, kIpoteki, kTejesti and kDocs1 it is an ordinary value with key 0.
const TableFieldDef kRestrictions[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 1, nullptr, ValueKind::Integer, true},
    {"PERSON", 'C', 10, 0, 3, "PERSONS", ValueKind::Text, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"TYPE", 'C', 1, 0, 2, nullptr, ValueKind::Text, false},
    {"SROK", 'C', 3, 0, 0, nullptr, ValueKind::Text, false},
    {"AREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// The fields are those of kRestrictions, except that the dates BEGDATE and ENDDATE stand where
// that table has the texts TYPE and SROK.
const TableFieldDef kDogovori[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 1, nullptr, ValueKind::Integer, true},
    {"PERSON", 'C', 10, 0, 3, "PERSONS", ValueKind::Text, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"BEGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"ENDDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"AREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
const TableFieldDef kActs[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"NOTNOMER", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"NOTDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// The IDENTM, IDENTI, IDENTN triple comes twice, told apart by the suffixes 1 and 2, and all six
// fields have key 1 and the flag. kHistory begins in the same way.
const TableFieldDef kServ[] = {
    {"IDENTM1", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI1", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN1", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTM2", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI2", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN2", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"AREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
    {"WIDTH", 'N', 6, 3, 0, nullptr, ValueKind::Real, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// PERSONK and PERSOND both refer to PERSONS, whose own field is called PERSON: a reference names a
// table, and the field names need not agree. SUMA and TAKSA are reals here and integers of 9
// characters in the other versions, where LIHVA also grows from 8 characters to 9.
const TableFieldDef kIpoteki[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"TYPE", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"SUMA", 'N', 9, 2, 0, nullptr, ValueKind::Real, false},
    {"LIHVA", 'N', 8, 0, 0, nullptr, ValueKind::Integer, false},
    {"TAKSA", 'N', 6, 2, 0, nullptr, ValueKind::Real, false},
    {"PADEJ", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"PERSONK", 'C', 10, 0, 3, "PERSONS", ValueKind::Text, false},
    {"PERSOND", 'C', 10, 0, 3, "PERSONS", ValueKind::Text, false},
    {"NOTNOMER", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"NOTDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// SUMA changes with the version just as in kIpoteki, but has a row of its own in kOlderFields,
// because a row there holds for one table.
const TableFieldDef kTejesti[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"SUMA", 'N', 9, 2, 0, nullptr, ValueKind::Real, false},
    {"NOTNOMER", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"NOTDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// Field names within a table have to differ, hence DOCCOD1 and REGDATE1: ZemTableStructure picks
// the fields it corrects by name, and a repeated name would be corrected twice.
const TableFieldDef kOgr[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"DOCCOD1", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"STATUS", 'C', 2, 0, 0, nullptr, ValueKind::Text, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"REGDATE1", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// TYPE is an integer with key 0 here, while kServ and kOgr hold it as a text with key 2. A field
// name met in one table says nothing certain about its type or key in another.
const TableFieldDef kHistory[] = {
    {"IDENTM1", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI1", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN1", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTM2", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI2", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN2", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'S', 1, 0, 0, nullptr, ValueKind::Integer, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// Referred to by the MESTNOST fields of kZemimoti and kNiskiniva, which share its type and length,
// C 4.
const TableFieldDef kMestnosti[] = {
    {"MESTNOST", 'C', 4, 0, 1, nullptr, ValueKind::Text, true},
    {"IME", 'C', 20, 0, 0, nullptr, ValueKind::Text, false},
};
// AREA and DOCAREA have 12 characters in version 2 already, so kOlderFields has no row for them.
// STOJNOST and DANOCENKA turn into integers of 12 characters in the other versions, not of 9 as in
// kZemimoti.
const TableFieldDef kNiskiniva[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 1, 0, 0, nullptr, ValueKind::Text, false},
    {"MESTNOST", 'C', 4, 0, 3, "MESTNOSTI", ValueKind::Text, false},
    {"NTP", 'C', 4, 0, 2, nullptr, ValueKind::Text, false},
    {"KAT", 'C', 2, 0, 0, nullptr, ValueKind::Text, false},
    {"AREA", 'N', 12, 3, 0, nullptr, ValueKind::Real, false},
    {"STOJNOST", 'N', 9, 2, 0, nullptr, ValueKind::Real, false},
    {"DANOCENKA", 'N', 9, 2, 0, nullptr, ValueKind::Real, false},
    {"DOCAREA", 'N', 12, 3, 0, nullptr, ValueKind::Real, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
const TableFieldDef kProtocol[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 2, 0, 0, nullptr, ValueKind::Text, false},
    {"COD", 'C', 3, 0, 3, "OPERATORI", ValueKind::Text, false},
    {"DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// TYPE and TYPE1 look alike here, yet PutREMARKS takes the first as a text and the second as an
// int.
const TableFieldDef kRemarks[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 1, 0, 0, nullptr, ValueKind::Text, false},
    {"TYPE1", 'C', 1, 0, 0, nullptr, ValueKind::Text, false},
    {"TEXT", 'C', 65, 0, 0, nullptr, ValueKind::Text, false},
};
// The same fourteen fields in the same order as kSobstvenost. What differs is key 1 on the three
// leading fields and a DOCAREA of 12 characters, which therefore stays the same in all versions.
const TableFieldDef kDocs1[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"NOBEKT", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"PERSON", 'C', 10, 0, 3, "PERSONS", ValueKind::Text, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"DOCI1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCI2", 'N', 6, 2, 0, nullptr, ValueKind::Real, false},
    {"DOCAREA", 'N', 12, 3, 0, nullptr, ValueKind::Real, false},
    {"DATATYPE", 'C', 3, 0, 2, nullptr, ValueKind::Text, false},
    {"WNOMER", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"PTYPE", 'C', 2, 0, 0, nullptr, ValueKind::Text, false},
    {"ENDDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
const TableFieldDef kIzdateli[] = {
    {"DOCIZD", 'C', 4, 0, 1, nullptr, ValueKind::Text, true},
    {"IME", 'C', 30, 0, 0, nullptr, ValueKind::Text, false},
};
// COD has key 0 and the flag, so its template line is F COD C 3 0. The COD fields of kProtocol,
// kProtocol1 and kSkici refer to it and share its length.
const TableFieldDef kOperatori[] = {
    {"COD", 'C', 3, 0, 0, nullptr, ValueKind::Text, true},
    {"IME", 'C', 25, 0, 0, nullptr, ValueKind::Text, false},
};
const TableFieldDef kProtocol1[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"PERSON", 'C', 10, 0, 3, "PERSONS", ValueKind::Text, false},
    {"TYPE", 'C', 1, 0, 0, nullptr, ValueKind::Text, false},
    {"COD", 'C', 3, 0, 3, "OPERATORI", ValueKind::Text, false},
    {"DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"TIME", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"TNOMER", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
};
// No field of the arrays here refers to this table.
const TableFieldDef kDoctype[] = {
    {"COD", 'C', 2, 0, 1, nullptr, ValueKind::Text, true},
    {"IME", 'C', 30, 0, 0, nullptr, ValueKind::Text, false},
};
// Throughout these arrays the kind agrees with the type letter: S and L are integers, C texts, D
// dates, B booleans, and N is an integer without decimals and a real with them. A new field should
// keep to this.
const TableFieldDef kSgradi[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"CONST", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"FUNC", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"GOD", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"ET", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ET1", 'S', 3, 0, 0, nullptr, ValueKind::Integer, false},
};
// NULIC is L 5 here and in kImoti and kPersons, which refer to it.
const TableFieldDef kUlic[] = {
    {"NULIC", 'L', 5, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"NAME", 'C', 45, 0, 0, nullptr, ValueKind::Text, false},
};
// Just two fields lead the row, IDENTM and IDENTI: there is no IDENTN, unlike in the other tables
// that begin with IDENTM.
const TableFieldDef kSkici[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IZGOTVIL", 'N', 1, 0, 0, nullptr, ValueKind::Integer, false},
    {"NOMER", 'C', 6, 0, 0, nullptr, ValueKind::Text, false},
    {"DATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
    {"BROJ", 'N', 2, 0, 0, nullptr, ValueKind::Integer, false},
    {"COD", 'C', 3, 0, 3, "OPERATORI", ValueKind::Text, false},
    {"DATATYPE", 'C', 3, 0, 2, nullptr, ValueKind::Text, false},
};
const TableFieldDef kPromeni[] = {
    {"IDENTM", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 1, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 1, nullptr, ValueKind::Integer, true},
    {"TYPE", 'C', 1, 0, 0, nullptr, ValueKind::Text, false},
    {"DOCCOD", 'L', 10, 0, 3, "DOCS", ValueKind::Integer, false},
    {"NEWCOD", 'C', 9, 0, 0, nullptr, ValueKind::Text, false},
    {"REGDATE", 'D', 10, 0, 0, nullptr, ValueKind::Date, false},
};
// As in kSobstvenost, the leading three are flagged but have key 0, so no key appears in their
// template lines.
const TableFieldDef kGorimoti[] = {
    {"IDENTM", 'N', 4, 0, 0, nullptr, ValueKind::Integer, true},
    {"IDENTI", 'N', 4, 0, 0, nullptr, ValueKind::Integer, true},
    {"IDENTN", 'N', 2, 0, 0, nullptr, ValueKind::Integer, true},
    {"DL", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"OTDEL", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"PODOTDEL", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"AREA", 'N', 8, 3, 0, nullptr, ValueKind::Real, false},
};
// A single IDENT of 8 characters stands in place of the triple. DOCAREA has one decimal here,
// against three in the other tables. ZAPAS has up to nine digits, at most 999999999, which still
// fits the 32-bit int its callback takes.
const TableFieldDef kPodotdeli[] = {
    {"IDENT", 'N', 8, 0, 1, nullptr, ValueKind::Integer, true},
    {"DL", 'C', 2, 0, 2, nullptr, ValueKind::Text, false},
    {"OTDEL", 'S', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"PODOTDEL", 'C', 4, 0, 0, nullptr, ValueKind::Text, false},
    {"VT", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDGORA", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"VIDPOD", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"PROIZHOD", 'S', 1, 0, 2, nullptr, ValueKind::Integer, false},
    {"PREDNA", 'S', 2, 0, 2, nullptr, ValueKind::Integer, false},
    {"DVID", 'S', 3, 0, 2, nullptr, ValueKind::Integer, false},
    {"WASR", 'N', 4, 0, 0, nullptr, ValueKind::Integer, false},
    {"WISO", 'N', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"DIAM", 'N', 3, 0, 0, nullptr, ValueKind::Integer, false},
    {"ZAPAS", 'N', 9, 0, 0, nullptr, ValueKind::Integer, false},
    {"DOCAREA", 'N', 8, 1, 0, nullptr, ValueKind::Real, false},
};

// The order is part of the contract: ZemTableStructure indexes this array with the same number it
// compares with the ZemTable values of kOlderFields, so each row must stand at its enumerator's
// value. A row too many does not compile. A row too few does, and leaves an entry with a null name
// at the end, from which ZemTemplateLines would build a string. The counts come from std::size, so
// a field added to an array needs no change here.
const CadTableDef kTables[kZemTableCount] = {
    {"IMOTI", kImoti, std::size(kImoti)},
    {"PERSONS", kPersons, std::size(kPersons)},
    {"SOBSTVENOST", kSobstvenost, std::size(kSobstvenost)},
    {"ZEMIMOTI", kZemimoti, std::size(kZemimoti)},
    {"DOCS", kDocs, std::size(kDocs)},
    {"RESTRICTIONS", kRestrictions, std::size(kRestrictions)},
    {"DOGOVORI", kDogovori, std::size(kDogovori)},
    {"ACTS", kActs, std::size(kActs)},
    {"SERV", kServ, std::size(kServ)},
    {"IPOTEKI", kIpoteki, std::size(kIpoteki)},
    {"TEJESTI", kTejesti, std::size(kTejesti)},
    {"OGR", kOgr, std::size(kOgr)},
    {"HISTORY", kHistory, std::size(kHistory)},
    {"MESTNOSTI", kMestnosti, std::size(kMestnosti)},
    {"NISKINIVA", kNiskiniva, std::size(kNiskiniva)},
    {"PROTOCOL", kProtocol, std::size(kProtocol)},
    {"REMARKS", kRemarks, std::size(kRemarks)},
    {"DOCS1", kDocs1, std::size(kDocs1)},
    {"IZDATELI", kIzdateli, std::size(kIzdateli)},
    {"OPERATORI", kOperatori, std::size(kOperatori)},
    {"PROTOCOL1", kProtocol1, std::size(kProtocol1)},
    {"DOCTYPE", kDoctype, std::size(kDoctype)},
    {"SGRADI", kSgradi, std::size(kSgradi)},
    {"ULIC", kUlic, std::size(kUlic)},
    {"SKICI", kSkici, std::size(kSkici)},
    {"PROMENI", kPromeni, std::size(kPromeni)},
    {"GORIMOTI", kGorimoti, std::size(kGorimoti)},
    {"PODOTDELI", kPodotdeli, std::size(kPodotdeli)},
};

// Fields of versions 1, 3 and 4 that differ from version 2.
struct OlderField {
  // Needed besides the name, because DOCAREA, SUMA, STOJNOST and DANOCENKA each occur in several
  // tables and do not change alike in all of them.
  ZemTable table;
  // Spelled as in the table's array; a name that matches no field there changes nothing and raises
  // no error.
  const char* field;
  // Kind, length and decimals are replaced together, so a row gives all three even when one alone
  // differs: NAME of PERSONS just grows from 35 to 45 characters.
  ValueKind kind;
  int length;
  int decimals;
};

// Each pair of table and field occurs once, so the order of the rows does not matter. Where a real
// becomes an integer, its decimals drop to 0 with it: TAKSA goes from a real of 6 characters with
// 2 decimals to an integer of 9.
const OlderField kOlderFields[] = {
    {zemIMOTI, "DOCAREA", ValueKind::Real, 12, 3},          {zemPERSONS, "NAME", ValueKind::Text, 45, 0},
    {zemSOBSTVENOST, "DOCAREA", ValueKind::Real, 12, 3},    {zemZEMIMOTI, "STOJNOST", ValueKind::Integer, 9, 0},
    {zemZEMIMOTI, "DANOCENKA", ValueKind::Integer, 9, 0},   {zemIPOTEKI, "SUMA", ValueKind::Integer, 9, 0},
    {zemIPOTEKI, "LIHVA", ValueKind::Integer, 9, 0},        {zemIPOTEKI, "TAKSA", ValueKind::Integer, 9, 0},
    {zemTEJESTI, "SUMA", ValueKind::Integer, 9, 0},         {zemNISKINIVA, "STOJNOST", ValueKind::Integer, 12, 0},
    {zemNISKINIVA, "DANOCENKA", ValueKind::Integer, 12, 0},
};

// Present in version 2 only.
bool OnlyInVersion2(int table, std::string_view field) { return table == zemZEMIMOTI && field == "ZAKON"; }

// Writes one field in up to seven parts separated by spaces: the mark F, name, type letter,
// length, decimals, then the key and the referenced table when there are any. The value kind and
// the flag are not written. DOCAREA of IMOTI gives F DOCAREA N 8 3, and its IDENT gives F IDENT N
// 8 0 1.
std::string StructureLine(const TableFieldDef& f) {
  // The sum has to start from a std::string: a literal and a const char* cannot be added.
  std::string line =
      std::string("F ") + f.name + ' ' + f.type + ' ' + std::to_string(f.length) + ' ' + std::to_string(f.decimals);
  // Key 0 stands for no key and is left out, not written as a zero.
  if (f.key != 0) line += ' ' + std::to_string(f.key);
  // Reached for key 3 alone, where the reference must not be null: appending a null pointer to a
  // string is undefined. A field given key 3 in an array therefore needs its table's name as well.
  if (f.key == 3) line += std::string(" ") + f.reference;
  return line;
}

}  // namespace zem

// A view of the constant array, not a copy: it stays valid for the whole run of the program. The
// fields seen through it are those of version 2, whatever the version of the file at hand.
std::span<const CadTableDef> ZemTables() { return zem::kTables; }

// The lookup runs over kTables itself, so its numbers belong to the same order that
// ZemTableStructure indexes.
int ZemTableIndex(std::string_view name) { return CadTableIndex(zem::kTables, name); }

// Builds the fields of one table anew at each call, so the caller may change the result freely.
// With version2 false it gives the one shape shared by versions 1, 3 and 4. The table number is
// not checked: it must be from 0 to kZemTableCount - 1, so the result of a failed name lookup must
// not be passed on.
std::vector<TableElement> ZemTableStructure(int table, bool version2) {
  const CadTableDef& def = zem::kTables[table];
  std::vector<TableElement> elements;
  // Room for the version 2 count, which is also the most there can be, since the other versions
  // drop a field and add none.
  elements.reserve(def.count);
  for (std::size_t i = 0; i < def.count; ++i) {
    const TableFieldDef& f = def.fields[i];
    // Skipped before an element is made, so the result has no gap: positions in it are positions
    // in the row of that version. It can thus be shorter than the table's count, and a caller has
    // to go by the size of the vector.
    if (!version2 && zem::OnlyInVersion2(table, f.name)) continue;
    // The corrections below go into this element; the definition it is made from is constant and
    // shared by all versions.
    TableElement e = MakeTableElement(f);
    // Versions 1, 3 and 4 alone are corrected. All the rows are tried for each field, which costs
    // little with so few of them, and at most one matches.
    if (!version2)
      for (const zem::OlderField& o : zem::kOlderFields)
        if (o.table == table && e.name == o.field) {
          // The type letter, key and reference stay as version 2 has them. STOJNOST of ZEMIMOTI
          // arrives here as a real of 9 characters with 2 decimals and leaves as an integer of 9
          // with none, still of type N.
          e.kind = o.kind;
          e.length = o.length;
          e.decimals = o.decimals;
        }
    // Added after the corrections, since the element is moved away here and must not be used
    // below.
    elements.push_back(std::move(e));
  }
  // In the order of the array, which the parameters of the TZEMReader callbacks follow too.
  return elements;
}

// Lists all the tables in the order of kTables, each as a heading followed by its field lines. It
// works on the definitions directly, without ZemTableStructure, so ZAKON is included and no
// correction for the other versions applies.
std::vector<std::string> ZemTemplateLines() {
  std::vector<std::string> lines;
  for (const CadTableDef& def : zem::kTables) {
    // The count in the heading is the number of field lines that follow: IMOTI=11 comes before
    // eleven lines, MESTNOSTI=2 before two. Both are taken from the same count and cannot drift
    // apart.
    lines.push_back(std::string(def.name) + '=' + std::to_string(def.count));
    // Field lines keep the order of the array, so moving a field there changes the template as
    // well.
    for (std::size_t i = 0; i < def.count; ++i) lines.push_back(zem::StructureLine(def.fields[i]));
  }
  // The lines are plain texts without line ends; whoever writes them out has to add these.
  return lines;
}

}  // namespace formatbank
